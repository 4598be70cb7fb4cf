/*
 * Keeps a set of pixels in a pixman region while callers deal only in Rects. Rectangles go in
 * through BoxOf, which turns position and size into two corners, and come out through RectOf,
 * which turns them back. Set operations write their result over the region's own storage, reached
 * through Native. Every constructor initialises that storage first, and the destructor releases
 * what pixman allocated for it.
 */
#include "framework/platform/Region.h"

#include <pixman.h>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace Plix {

namespace {

static_assert(sizeof(pixman_box32_t) == 4 * sizeof(int32_t));

// Edges past pixman's 32-bit coordinates are cut to them.
pixman_box32_t BoxOf(const Rect& r) {
  // The sums need 64 bits: x = 2147483600 with a width of 100 would overflow 32. The cut then
  // gives x2 = 2147483647.
  const int64_t x2 = static_cast<int64_t>(r.mX) + r.mWidth, y2 = static_cast<int64_t>(r.mY) + r.mHeight;
  return pixman_box32_t{r.mX, r.mY, static_cast<int32_t>(std::min<int64_t>(x2, INT32_MAX)),
                        static_cast<int32_t>(std::min<int64_t>(y2, INT32_MAX))};
}

// x2 and y2 lie one past the last pixel, so a size is a plain difference: the box 10, 20, 40, 60
// is Rect(10, 20, 30, 40).
Rect RectOf(const pixman_box32_t& b) { return Rect(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1); }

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
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(rects.size());
  for (const Rect& r : rects) {
    if (r.IsEmpty()) continue;
    // One that starts at the largest coordinate is cut to nothing.
    const pixman_box32_t b = BoxOf(r);
    if (b.x1 < b.x2 && b.y1 < b.y2) boxes.push_back(b);
  }
  // Initialises the region itself, so this constructor does not start from Region(). Overlapping
  // or repeated boxes are merged; no boxes make an empty region.
  pixman_region32_init_rects(Native(), boxes.data(), static_cast<int>(boxes.size()));
}

Region::Region(const Region& o) : Region() { pixman_region32_copy(Native(), o.Native()); }

// Swapping with a fresh empty region leaves `o` empty, and pixman's allocation keeps a single
// owner.
Region::Region(Region&& o) noexcept : Region() { std::swap(mData, o.mData); }

Region& Region::operator=(const Region& o) {
  if (this != &o) pixman_region32_copy(Native(), o.Native());
  return *this;
}

// `o` takes the old contents and frees them in its destructor; a move onto itself changes nothing.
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
  // Returning here also keeps a negative size from being cast to unsigned below.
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
  // A rectangle covered only in part gives PIXMAN_REGION_PART, which counts as not contained.
  return pixman_region32_contains_rectangle(Native(), &b) == PIXMAN_REGION_IN;
}

Rect Region::Bounds() const { return IsEmpty() ? Rect() : RectOf(*pixman_region32_extents(Native())); }

int64_t Region::Area() const {
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(Native(), &count);
  // The product is made in 64 bits, since a single box of 65536 by 65536 is already past 32.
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
