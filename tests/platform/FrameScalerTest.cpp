#include "framework/platform/FrameScaler.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/platform/SdlBlitPixels.h"

namespace Plix {
namespace {

std::vector<uint32_t> Noise(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> v(static_cast<size_t>(w) * h);
  for (auto& p : v) p = rng() & 0xFFFFFF;
  return v;
}

// SDL's own stretch of the whole frame: the picture players saw before.
std::vector<uint32_t> SdlScale(const std::vector<uint32_t>& frame, int fw, int fh, int ow, int oh) {
  return Testing::SdlBlitPixels(frame.data(), fw, fh, fw * 4, SDL_PIXELFORMAT_RGB888, ow, oh, SDL_Rect{0, 0, ow, oh});
}

// Scaled whole, the picture is SDL's; scaled again in parts after the frame
// changed in those parts only (each part the reach of a changed frame
// rectangle), it is the whole scale of the new frame: no seams, nothing
// missed at a part's edge.
TEST(FrameScaler, PartsScaledAloneMatchTheWholeAndTheWholeMatchesSdl) {
  const struct {
    int fw, fh, ow, oh;
  } sizes[] = {{800, 600, 1024, 768}, {800, 600, 1440, 1080}, {801, 599, 1333, 1000},
               {200, 150, 150, 100},  {64, 48, 64, 48},        {640, 480, 1920, 1080}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh << " -> " << c.ow << "x" << c.oh);
    std::vector<uint32_t> frame = Noise(c.fw, c.fh, 1);
    FrameScaler scaler;
    scaler.SetSizes(c.fw, c.fh, c.ow, c.oh);
    std::vector<uint32_t> out(static_cast<size_t>(c.ow) * c.oh, 0xABCDEF);
    scaler.Scale(frame.data(), c.fw * 4, out.data(), c.ow * 4);
    ASSERT_EQ(out, SdlScale(frame, c.fw, c.fh, c.ow, c.oh));

    std::mt19937 rng(7);
    for (int step = 0; step < 8; ++step) {
      for (int n = 0; n < 3; ++n) {
        const int x0 = static_cast<int>(rng() % c.fw), y0 = static_cast<int>(rng() % c.fh);
        const RECT changed{x0, y0, x0 + 1 + static_cast<int>(rng() % std::min(c.fw - x0, 60)),
                           y0 + 1 + static_cast<int>(rng() % std::min(c.fh - y0, 60))};
        const uint32_t colour = rng() & 0xFFFFFF;
        for (int y = changed.top; y < changed.bottom; ++y)
          for (int x = changed.left; x < changed.right; ++x) frame[static_cast<size_t>(y) * c.fw + x] = colour;
        scaler.ScalePart(frame.data(), c.fw * 4, out.data(), c.ow * 4, scaler.Reach(changed));
      }
      ASSERT_EQ(out, SdlScale(frame, c.fw, c.fh, c.ow, c.oh)) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace Plix
