#pragma once
// The picture SDL's own blit makes of a frame: black all round, the frame
// blitted (scaled when the sizes differ, converted to 32 bits) into
// `dest`, as 0x00RRGGBB words of an outWidth x outHeight picture. What a
// window showed before our own scaler, and must show still.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Plix::Testing {

inline std::vector<uint32_t> SdlBlitPixels(const void* frame, int width, int height, int pitch, uint32_t format,
                                           int outWidth, int outHeight, SDL_Rect dest) {
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<void*>(frame), width, height,
                                                        SDL_BITSPERPIXEL(format), pitch, format);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, outWidth, outHeight, 32, SDL_PIXELFORMAT_RGB888);
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_FillRect(dst, nullptr, 0);
  const bool scaled = dest.w != width || dest.h != height;
  EXPECT_EQ(scaled ? SDL_BlitScaled(src, nullptr, dst, &dest) : SDL_BlitSurface(src, nullptr, dst, &dest), 0);
  std::vector<uint32_t> out(static_cast<size_t>(outWidth) * outHeight);
  for (int y = 0; y < outHeight; ++y)
    for (int x = 0; x < outWidth; ++x)
      out[static_cast<size_t>(y) * outWidth + x] =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(dst->pixels) + y * dst->pitch)[x] & 0xFFFFFF;
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
  return out;
}

}  // namespace Plix::Testing
