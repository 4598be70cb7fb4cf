#include "framework/platform/FrameScaler.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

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

// No pixel of sixteen left partly written.
bool NoneStale(const uint8_t* stale) {
  uint64_t a, b;
  std::memcpy(&a, stale, 8);
  std::memcpy(&b, stale + 8, 8);
  return (a | b) == 0;
}

// Sixteen pixels at a time are passed over, then eight bytes, where the
// lowest or highest byte that differs names the pixel.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
inline uint64_t Eight(const void* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The first of [begin, end) where a and b differ; end if none.
template <typename P>
int FirstDiffering(const P* a, const P* b, int begin, int end) {
  constexpr int kInEight = 8 / sizeof(P);
  int c = begin;
  while (c + 16 <= end && std::memcmp(a + c, b + c, 16 * sizeof(P)) == 0) c += 16;
  if constexpr (kLittleEndian) {
    for (; c + kInEight <= end; c += kInEight)
      if (const uint64_t x = Eight(a + c) ^ Eight(b + c); x != 0)
        return c + std::countr_zero(x) / static_cast<int>(8 * sizeof(P));
  }
  while (c < end && a[c] == b[c]) ++c;
  return c;
}

// One past the last of [begin, end) where a and b differ; begin if none.
template <typename P>
int EndOfDiffering(const P* a, const P* b, int begin, int end) {
  constexpr int kInEight = 8 / sizeof(P);
  int c = end;
  while (c - 16 >= begin && std::memcmp(a + c - 16, b + c - 16, 16 * sizeof(P)) == 0) c -= 16;
  if constexpr (kLittleEndian) {
    for (; c - kInEight >= begin; c -= kInEight)
      if (const uint64_t x = Eight(a + c - kInEight) ^ Eight(b + c - kInEight); x != 0)
        return c - kInEight + (63 - std::countl_zero(x)) / static_cast<int>(8 * sizeof(P)) + 1;
  }
  while (c > begin && a[c - 1] == b[c - 1]) --c;
  return c;
}

// One to one: for each row y of [y0, y1), the frame's pixels from its first
// that differs from keptRow(y) to its last are copied into the kept row
// and handed to put(y, frame row, first, end) whole (those that did not
// change, as they are). The bounds of what changed.
template <typename P, typename KeptRow, typename Put>
RECT PutChangedSpans(const uint8_t* frame, size_t framePitchBytes, int x0, int x1, int y0, int y1, KeptRow keptRow,
                     Put put) {
  RECT written{x1, y1, x0, y0};
  for (int y = y0; y < y1; ++y) {
    const P* from = reinterpret_cast<const P*>(frame + static_cast<size_t>(y) * framePitchBytes);
    P* kept = keptRow(y);
    const int first = FirstDiffering(from, kept, x0, x1);
    if (first == x1) continue;
    const int end = EndOfDiffering(from, kept, first, x1);
    std::memcpy(kept + first, from + first, static_cast<size_t>(end - first) * sizeof(P));
    put(y, from, first, end);
    written = RECT{std::min<LONG>(written.left, first), std::min<LONG>(written.top, y),
                   std::max<LONG>(written.right, end), std::max<LONG>(written.bottom, y + 1)};
  }
  return written.left < written.right ? written : RECT{0, 0, 0, 0};
}

// The pixels of n 16-bit values read one after another.
void WidenRow(const FrameColours& colours, const uint16_t* from, uint32_t* to, int n) {
  const uint32_t* all = colours.all.data();
  for (int i = 0; i < n; ++i) to[i] = all[from[i]];
}

}  // namespace

FrameColours FrameColours::Of(std::vector<uint32_t> all) {
  FrameColours c;
  if (all.size() == 65536) c.all = std::move(all);
  return c;
}

void FrameScaler::SetSizes(int frameWidth, int frameHeight, int outWidth, int outHeight) {
  if (frameWidth == mFrameWidth && frameHeight == mFrameHeight && outWidth == OutWidth() &&
      outHeight == OutHeight())
    return;
  mFrameWidth = frameWidth;
  mFrameHeight = frameHeight;
  MakeMap(mColumns, frameWidth, std::max(outWidth, 0));
  MakeMap(mRows, frameHeight, std::max(outHeight, 0));
  auto firsts = [](std::vector<int>& first, const std::vector<int>& map, int from) {
    first.resize(static_cast<size_t>(std::max(from, 0)) + 1);
    for (int i = 0; i <= from; ++i) first[static_cast<size_t>(i)] = FirstReaching(map, i);
  };
  firsts(mFirstColumn, mColumns, frameWidth);
  firsts(mFirstRow, mRows, frameHeight);
  Forget();
}

RECT FrameScaler::Reach(const RECT& frame) const {
  // From the tables of firsts, not a search of the maps: a present asks for
  // dozens of parts. Past the frame's edges they hold what a search gives.
  auto first = [](const std::vector<int>& firsts, int at) {
    if (firsts.empty()) return 0;  // no sizes yet: nothing is reached
    return firsts[static_cast<size_t>(std::clamp(at, 0, static_cast<int>(firsts.size()) - 1))];
  };
  RECT r;
  r.left = std::max(first(mFirstColumn, frame.left) - 1, 0);
  r.right = std::min(first(mFirstColumn, frame.right) + 1, OutWidth());
  r.top = std::max(first(mFirstRow, frame.top) - 1, 0);
  r.bottom = std::min(first(mFirstRow, frame.bottom) + 1, OutHeight());
  return r;
}

template <typename P>
RECT FrameScaler::ScaleChanged(const uint8_t* frame, size_t framePitchBytes, uint8_t* out, size_t outPitchBytes,
                               int x0, int x1, int y0, int y1, const FrameColours* colours16) const {
  const size_t width = static_cast<size_t>(mFrameWidth);
  RECT written{x1, y1, x0, y0};
  if (OneToOne()) {
    // One output pixel a frame pixel, each written whole: no stale pixels,
    // no maps to read. From 32 bits the output is the kept frame.
    auto outRow = [&](int y) { return reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outPitchBytes); };
    if constexpr (sizeof(P) == 4) {
      return PutChangedSpans<P>(frame, framePitchBytes, x0, x1, y0, y1, outRow, [](int, const P*, int, int) {});
    } else {
      auto keptRow = [&](int y) { return reinterpret_cast<P*>(mFrame.data()) + static_cast<size_t>(y) * width; };
      return PutChangedSpans<P>(frame, framePitchBytes, x0, x1, y0, y1, keptRow,
                                [&](int y, const P* from, int first, int end) {
                                  WidenRow(*colours16, from + first, outRow(y) + first, end - first);
                                });
    }
  }
  const int firstColumn = mColumns[static_cast<size_t>(x0)], lastColumn = mColumns[static_cast<size_t>(x1 - 1)];
  for (int r = mRows[static_cast<size_t>(y0)]; r <= mRows[static_cast<size_t>(y1 - 1)]; ++r) {
    const int top = mFirstRow[static_cast<size_t>(r)], bottom = mFirstRow[static_cast<size_t>(r) + 1];
    const int oy0 = std::max(top, y0), oy1 = std::min(bottom, y1);
    if (oy0 >= oy1) continue;
    const bool rowWhole = top >= y0 && bottom <= y1;
    const P* from = reinterpret_cast<const P*>(frame + static_cast<size_t>(r) * framePitchBytes);
    P* kept = reinterpret_cast<P*>(mFrame.data()) + static_cast<size_t>(r) * width;
    uint8_t* stale = mStale.data() + static_cast<size_t>(r) * width;
    int& staleInRow = mStaleInRow[static_cast<size_t>(r)];
    for (int c = firstColumn; c <= lastColumn;) {
      // Most of a part is as it was: sixteen pixels at a time.
      if (c + 16 <= lastColumn + 1 && std::memcmp(from + c, kept + c, 16 * sizeof(P)) == 0 &&
          (staleInRow == 0 || NoneStale(stale + c))) {
        c += 16;
        continue;
      }
      if (from[c] == kept[c] && !stale[c]) {
        ++c;
        continue;
      }
      // A run of changed frame pixels: their output pixels in the part
      // written on the first row, copied to the others.
      const int start = c;
      for (; c <= lastColumn && (from[c] != kept[c] || stale[c]); ++c) {
        const bool whole = rowWhole && mFirstColumn[static_cast<size_t>(c)] >= x0 &&
                           mFirstColumn[static_cast<size_t>(c) + 1] <= x1;
        kept[c] = from[c];
        staleInRow += (whole ? 0 : 1) - stale[c];
        stale[c] = whole ? 0 : 1;
      }
      const int ox0 = std::max(mFirstColumn[static_cast<size_t>(start)], x0);
      const int ox1 = std::min(mFirstColumn[static_cast<size_t>(c)], x1);
      if (ox0 >= ox1) continue;
      written = RECT{std::min<LONG>(written.left, ox0), std::min<LONG>(written.top, oy0),
                     std::max<LONG>(written.right, ox1), std::max<LONG>(written.bottom, oy1)};
      uint32_t* to = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(oy0) * outPitchBytes);
      for (int x = ox0; x < ox1; ++x) {
        const P v = from[mColumns[static_cast<size_t>(x)]];
        to[x] = colours16 ? colours16->all[v] : static_cast<uint32_t>(v);
      }
      for (int y = oy0 + 1; y < oy1; ++y)
        std::memcpy(reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outPitchBytes) + ox0, to + ox0,
                    static_cast<size_t>(ox1 - ox0) * 4);
    }
  }
  return written.left < written.right ? written : RECT{0, 0, 0, 0};
}

RECT FrameScaler::ScalePart(const void* frame, size_t framePitchBytes, uint32_t* out, size_t outPitchBytes,
                            const RECT& part, const FrameColours* colours16) const {
  const int x0 = std::max<int>(part.left, 0), x1 = std::min<int>(part.right, OutWidth());
  const int y0 = std::max<int>(part.top, 0), y1 = std::min<int>(part.bottom, OutHeight());
  if (x0 >= x1 || y0 >= y1) return RECT{0, 0, 0, 0};
  const auto* frameBytes = static_cast<const uint8_t*>(frame);
  auto* outBytes = reinterpret_cast<uint8_t*>(out);
  const size_t bytes = colours16 ? 2 : 4;
  const uint32_t* table = colours16 ? colours16->all.data() : nullptr;
  const bool whole = x0 == 0 && y0 == 0 && x1 == OutWidth() && y1 == OutHeight();
  if (!whole && mKept.out == out && mKept.outPitchBytes == outPitchBytes && mKept.colours16 == table) {
    if (colours16)
      return ScaleChanged<uint16_t>(frameBytes, framePitchBytes, outBytes, outPitchBytes, x0, x1, y0, y1, colours16);
    return ScaleChanged<uint32_t>(frameBytes, framePitchBytes, outBytes, outPitchBytes, x0, x1, y0, y1, nullptr);
  }
  const int* columns = mColumns.data();
  const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4;
  for (int y = y0; y < y1; ++y) {
    uint32_t* to = reinterpret_cast<uint32_t*>(outBytes + static_cast<size_t>(y) * outPitchBytes) + x0;
    // Rows that read the same frame row are the same: copied.
    if (y > y0 && mRows[static_cast<size_t>(y)] == mRows[static_cast<size_t>(y - 1)]) {
      std::memcpy(to, reinterpret_cast<const uint8_t*>(to) - outPitchBytes, rowBytes);
      continue;
    }
    const uint8_t* row = frameBytes + static_cast<size_t>(mRows[static_cast<size_t>(y)]) * framePitchBytes;
    if (colours16 && OneToOne()) {
      WidenRow(*colours16, reinterpret_cast<const uint16_t*>(row) + x0, to, x1 - x0);
    } else if (colours16) {
      const auto* from = reinterpret_cast<const uint16_t*>(row);
      for (int x = x0; x < x1; ++x) *to++ = table[from[columns[x]]];
    } else {
      const auto* from = reinterpret_cast<const uint32_t*>(row);
      for (int x = x0; x < x1; ++x) *to++ = from[columns[x]];
    }
  }
  const RECT written{x0, y0, x1, y1};
  if (!whole) {
    // Written into an output the kept frame does not describe.
    Forget();
    return written;
  }
  // Scaled whole: the frame as it is now is what the output shows. One to
  // one, no pixel is left partly written; from 32 bits, the output holds
  // the frame itself.
  const size_t frameRow = static_cast<size_t>(mFrameWidth) * bytes;
  if (OneToOne() && !colours16) {
    std::vector<uint8_t>().swap(mFrame);
  } else {
    mFrame.resize(frameRow * static_cast<size_t>(mFrameHeight));
    for (int r = 0; r < mFrameHeight; ++r)
      std::memcpy(mFrame.data() + static_cast<size_t>(r) * frameRow,
                  frameBytes + static_cast<size_t>(r) * framePitchBytes, frameRow);
  }
  if (OneToOne()) {
    std::vector<uint8_t>().swap(mStale);
    std::vector<int>().swap(mStaleInRow);
  } else {
    mStale.assign(static_cast<size_t>(mFrameWidth) * static_cast<size_t>(mFrameHeight), 0);
    mStaleInRow.assign(static_cast<size_t>(mFrameHeight), 0);
  }
  mKept = Kept{out, outPitchBytes, table};
  return written;
}

}  // namespace Plix
