#include "framework/platform/FrameScaler.h"

#include <algorithm>
#include <cstring>

namespace Plix {
namespace {

// Sixteen bits of fraction, stepping from the first pixel's centre.
void MakeMap(std::vector<int>& map, int from, int to) {
  map.resize(static_cast<size_t>(to));
  const uint32_t step = (static_cast<uint32_t>(from) << 16) / static_cast<uint32_t>(to);
  uint32_t at = step / 2;
  for (int i = 0; i < to; ++i, at += step) map[static_cast<size_t>(i)] = std::min(static_cast<int>(at >> 16), from - 1);
}

// The first output index whose source is at least `source` (map ascending).
int FirstReaching(const std::vector<int>& map, int source) {
  return static_cast<int>(std::lower_bound(map.begin(), map.end(), source) - map.begin());
}

}  // namespace

void FrameScaler::SetSizes(int frameWidth, int frameHeight, int outWidth, int outHeight) {
  if (frameWidth == mFrameWidth && frameHeight == mFrameHeight && outWidth == OutWidth() &&
      outHeight == OutHeight())
    return;
  mFrameWidth = frameWidth;
  mFrameHeight = frameHeight;
  MakeMap(mColumns, frameWidth, std::max(outWidth, 0));
  MakeMap(mRows, frameHeight, std::max(outHeight, 0));
}

RECT FrameScaler::Reach(const RECT& frame) const {
  RECT r;
  r.left = std::max(FirstReaching(mColumns, frame.left) - 1, 0);
  r.right = std::min(FirstReaching(mColumns, frame.right) + 1, OutWidth());
  r.top = std::max(FirstReaching(mRows, frame.top) - 1, 0);
  r.bottom = std::min(FirstReaching(mRows, frame.bottom) + 1, OutHeight());
  return r;
}

void FrameScaler::ScalePart(const void* frame, size_t framePitchBytes, uint32_t* out, size_t outPitchBytes,
                            const RECT& part, const uint32_t* colours16) const {
  const int x0 = std::max<int>(part.left, 0), x1 = std::min<int>(part.right, OutWidth());
  const int y0 = std::max<int>(part.top, 0), y1 = std::min<int>(part.bottom, OutHeight());
  if (x0 >= x1 || y0 >= y1) return;
  const int* columns = mColumns.data();
  const auto* frameBytes = static_cast<const uint8_t*>(frame);
  auto* outBytes = reinterpret_cast<uint8_t*>(out);
  const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4;
  for (int y = y0; y < y1; ++y) {
    uint32_t* to = reinterpret_cast<uint32_t*>(outBytes + static_cast<size_t>(y) * outPitchBytes) + x0;
    // Rows that read the same frame row are the same: copied.
    if (y > y0 && mRows[static_cast<size_t>(y)] == mRows[static_cast<size_t>(y - 1)]) {
      std::memcpy(to, reinterpret_cast<const uint8_t*>(to) - outPitchBytes, rowBytes);
      continue;
    }
    const uint8_t* row = frameBytes + static_cast<size_t>(mRows[static_cast<size_t>(y)]) * framePitchBytes;
    if (colours16) {
      const auto* from = reinterpret_cast<const uint16_t*>(row);
      for (int x = x0; x < x1; ++x) *to++ = colours16[from[columns[x]]];
    } else {
      const auto* from = reinterpret_cast<const uint32_t*>(row);
      for (int x = x0; x < x1; ++x) *to++ = from[columns[x]];
    }
  }
}

}  // namespace Plix
