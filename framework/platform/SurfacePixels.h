#pragma once
// One pixel of an emulated surface read or written in its own width, and
// the rectangle checks the surfaces and the present share.
#include <cstdint>
#include <cstring>

#include "framework/platform/WinTypes.h"

namespace Plix::SurfacePixels {

inline bool ValidRect(const RECT& r) { return r.left < r.right && r.top < r.bottom; }

inline bool Inside(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
}

inline uint32_t ReadPixel(const uint8_t* p, int bytes) {
  switch (bytes) {
    case 1: return p[0];
    case 2: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case 3: return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
    default: { uint32_t v; std::memcpy(&v, p, 4); return v; }
  }
}

inline void WritePixel(uint8_t* p, int bytes, uint32_t v) {
  switch (bytes) {
    case 1: p[0] = static_cast<uint8_t>(v); break;
    case 2: { uint16_t w = static_cast<uint16_t>(v); std::memcpy(p, &w, 2); break; }
    case 3: p[0] = static_cast<uint8_t>(v); p[1] = static_cast<uint8_t>(v >> 8); p[2] = static_cast<uint8_t>(v >> 16); break;
    default: std::memcpy(p, &v, 4); break;
  }
}

}  // namespace Plix::SurfacePixels
