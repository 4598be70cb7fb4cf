#include "framework/platform/Region.h"

#include <pixman.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

namespace Plix {

namespace {

static_assert(sizeof(pixman_box32_t) == 4 * sizeof(int32_t));

// Edges past pixman's 32-bit coordinates are cut to them.
pixman_box32_t BoxOf(const Rect& r) {
  const int64_t x2 = static_cast<int64_t>(r.mX) + r.mWidth, y2 = static_cast<int64_t>(r.mY) + r.mHeight;
  return pixman_box32_t{r.mX, r.mY, static_cast<int32_t>(std::min<int64_t>(x2, INT32_MAX)),
                        static_cast<int32_t>(std::min<int64_t>(y2, INT32_MAX))};
}

Rect RectOf(const pixman_box32_t& b) { return Rect(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1); }

// The union of many boxes that lie close together, as pixman keeps a
// region: bands of rows, each a list of boxes left to right, no band the
// same as the one it touches above. Drawn as bits over the boxes' extent
// and read back row by row, which costs less than pixman merging boxes
// that overlap (a frame's changes overlap a lot). False, with nothing
// made, for an extent too large to draw, or large for the boxes in it:
// the bits cost by the word, pixman by the box.
bool BandsOfUnion(const std::vector<pixman_box32_t>& boxes, std::vector<pixman_box32_t>& bands) {
  const int64_t mostWords = std::min<int64_t>(1 << 14, 64 * static_cast<int64_t>(boxes.size()));
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (const pixman_box32_t& b : boxes) {
    left = std::min(left, b.x1);
    top = std::min(top, b.y1);
    right = std::max(right, b.x2);
    bottom = std::max(bottom, b.y2);
  }
  const int64_t width = int64_t{right} - left, height = int64_t{bottom} - top;
  const int64_t rowWords = (width + 63) / 64;
  if (rowWords * height > mostWords) return false;
  static thread_local std::vector<uint64_t> bits;
  bits.assign(static_cast<size_t>(rowWords * height), 0);
  for (const pixman_box32_t& b : boxes) {
    const int32_t x0 = b.x1 - left, x1 = b.x2 - left;
    const size_t w0 = static_cast<size_t>(x0 / 64), w1 = static_cast<size_t>((x1 - 1) / 64);
    const uint64_t first = ~uint64_t{0} << (x0 % 64);
    const uint64_t last = ~uint64_t{0} >> (63 - (x1 - 1) % 64);
    for (int32_t y = b.y1 - top; y < b.y2 - top; ++y) {
      uint64_t* row = bits.data() + static_cast<size_t>(y) * static_cast<size_t>(rowWords);
      if (w0 == w1) {
        row[w0] |= first & last;
        continue;
      }
      row[w0] |= first;
      for (size_t w = w0 + 1; w < w1; ++w) row[w] = ~uint64_t{0};
      row[w1] |= last;
    }
  }
  static thread_local std::vector<int32_t> runs, bandRuns;
  // Each row's runs of set bits; a band goes on while the rows' runs stay
  // the same.
  bands.clear();
  bandRuns.clear();
  int32_t bandTop = 0;
  auto endBand = [&](int32_t y) {
    for (size_t i = 0; i < bandRuns.size(); i += 2)
      bands.push_back(pixman_box32_t{left + bandRuns[i], top + bandTop, left + bandRuns[i + 1], top + y});
  };
  const size_t rowBytes = static_cast<size_t>(rowWords) * sizeof(uint64_t);
  for (int32_t y = 0; y < height; ++y) {
    const uint64_t* row = bits.data() + static_cast<size_t>(y) * static_cast<size_t>(rowWords);
    // A row drawn as the one above is in its band.
    if (y > 0 && std::memcmp(row, row - rowWords, rowBytes) == 0) continue;
    runs.clear();
    bool inRun = false;
    for (int64_t w = 0; w < rowWords; ++w) {
      const uint64_t word = row[w];
      const int32_t base = static_cast<int32_t>(w * 64);
      for (int bit = 0; bit < 64;) {
        // The next bit that ends a run or starts one.
        const uint64_t rest = (inRun ? ~word : word) >> bit;
        if (rest == 0) break;
        bit += std::countr_zero(rest);
        runs.push_back(base + bit);
        inRun = !inRun;
      }
    }
    if (inRun) runs.push_back(static_cast<int32_t>(width));
    if (runs == bandRuns) continue;
    endBand(y);
    bandRuns.swap(runs);
    bandTop = y;
  }
  endBand(static_cast<int32_t>(height));
  return true;
}

}  // namespace

pixman_region32_t* Region::Native() {
  static_assert(sizeof(Data) == sizeof(pixman_region32_t) && alignof(Data) == alignof(pixman_region32_t));
  static_assert(offsetof(Data, data) == offsetof(pixman_region32_t, data));
  return reinterpret_cast<pixman_region32_t*>(&mData);
}

const pixman_region32_t* Region::Native() const { return reinterpret_cast<const pixman_region32_t*>(&mData); }

Region::Region() { pixman_region32_init(Native()); }

Region::Region(const Rect& r) : Region() { Add(r); }

Region::Region(const std::vector<Rect>& rects) {
  // Kept from one region to the next: a frame makes many.
  static thread_local std::vector<pixman_box32_t> boxes, bands;
  boxes.clear();
  for (const Rect& r : rects)
    if (!r.IsEmpty()) boxes.push_back(BoxOf(r));
  // A few boxes pixman merges at little cost.
  constexpr size_t kFewBoxes = 8;
  if (boxes.size() > kFewBoxes && BandsOfUnion(boxes, bands)) {
    pixman_region32_init_rects(Native(), bands.data(), static_cast<int>(bands.size()));
    return;
  }
  // Boxes of the same columns that meet or touch down the picture are one
  // box: lists of changes hold many (a figure's bands, its old and new
  // place), and pixman's cost grows with boxes that overlap.
  std::sort(boxes.begin(), boxes.end(), [](const pixman_box32_t& a, const pixman_box32_t& b) {
    return a.x1 != b.x1 ? a.x1 < b.x1 : a.x2 != b.x2 ? a.x2 < b.x2 : a.y1 < b.y1;
  });
  size_t kept = 0;
  for (const pixman_box32_t& b : boxes) {
    pixman_box32_t* last = kept > 0 ? &boxes[kept - 1] : nullptr;
    if (last != nullptr && last->x1 == b.x1 && last->x2 == b.x2 && b.y1 <= last->y2)
      last->y2 = std::max(last->y2, b.y2);
    else
      boxes[kept++] = b;
  }
  pixman_region32_init_rects(Native(), boxes.data(), static_cast<int>(kept));
}

Region::Region(const Region& o) : Region() { pixman_region32_copy(Native(), o.Native()); }

Region::Region(Region&& o) noexcept : Region() { std::swap(mData, o.mData); }

Region& Region::operator=(const Region& o) {
  if (this != &o) pixman_region32_copy(Native(), o.Native());
  return *this;
}

Region& Region::operator=(Region&& o) noexcept {
  std::swap(mData, o.mData);
  return *this;
}

Region::~Region() { pixman_region32_fini(Native()); }

bool Region::IsEmpty() const { return !pixman_region32_not_empty(Native()); }

void Region::Clear() { pixman_region32_clear(Native()); }

void Region::Add(const Rect& r) {
  if (r.IsEmpty()) return;
  const pixman_box32_t b = BoxOf(r);
  pixman_region32_union_rect(Native(), Native(), b.x1, b.y1, static_cast<unsigned>(b.x2 - b.x1),
                             static_cast<unsigned>(b.y2 - b.y1));
}

void Region::Add(const Region& o) {
  pixman_region32_union(Native(), Native(), o.Native());
}

void Region::Intersect(const Region& o) { pixman_region32_intersect(Native(), Native(), o.Native()); }

void Region::Subtract(const Region& o) { pixman_region32_subtract(Native(), Native(), o.Native()); }

void Region::Clip(const Rect& r) {
  if (r.IsEmpty()) {
    Clear();
    return;
  }
  const pixman_box32_t b = BoxOf(r);
  pixman_region32_intersect_rect(Native(), Native(), b.x1, b.y1,
                                 static_cast<unsigned>(b.x2 - b.x1), static_cast<unsigned>(b.y2 - b.y1));
}

void Region::Translate(int32_t dx, int32_t dy) { pixman_region32_translate(Native(), dx, dy); }

bool Region::Contains(int32_t x, int32_t y) const {
  return pixman_region32_contains_point(Native(), x, y, nullptr);
}

bool Region::Contains(const Rect& r) const {
  if (r.IsEmpty()) return true;
  const pixman_box32_t b = BoxOf(r);
  return pixman_region32_contains_rectangle(Native(), &b) == PIXMAN_REGION_IN;
}

Rect Region::Bounds() const { return IsEmpty() ? Rect() : RectOf(*pixman_region32_extents(Native())); }

int64_t Region::Area() const {
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(Native(), &count);
  int64_t area = 0;
  for (int i = 0; i < count; ++i)
    area += static_cast<int64_t>(boxes[i].x2 - boxes[i].x1) * (boxes[i].y2 - boxes[i].y1);
  return area;
}

size_t Region::RectCount() const {
  return static_cast<size_t>(pixman_region32_n_rects(Native()));
}

std::vector<Rect> Region::Rects() const {
  std::vector<Rect> rects;
  rects.reserve(RectCount());
  AppendRects(rects);
  return rects;
}

void Region::AppendRects(std::vector<Rect>& out) const {
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(Native(), &count);
  for (int i = 0; i < count; ++i) out.push_back(RectOf(boxes[i]));
}

bool Region::operator==(const Region& o) const {
  return pixman_region32_equal(Native(), o.Native());
}

}  // namespace Plix
