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
  const int64_t x2 = static_cast<int64_t>(r.mX) + r.mWidth, y2 = static_cast<int64_t>(r.mY) + r.mHeight;
  return pixman_box32_t{r.mX, r.mY, static_cast<int32_t>(std::min<int64_t>(x2, INT32_MAX)),
                        static_cast<int32_t>(std::min<int64_t>(y2, INT32_MAX))};
}

Rect RectOf(const pixman_box32_t& b) { return Rect(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1); }

// Boxes in order of their top edge. Counted out by row when the rows are
// few for the boxes: a comparison sort of boxes in no order costs more.
void SortByTop(std::vector<pixman_box32_t>& boxes) {
  int32_t top = INT32_MAX, bottom = INT32_MIN;
  for (const pixman_box32_t& b : boxes) {
    top = std::min(top, b.y1);
    bottom = std::max(bottom, b.y1);
  }
  const int64_t rows = int64_t{bottom} - top + 1;
  if (rows > 64 * static_cast<int64_t>(boxes.size())) {
    std::sort(boxes.begin(), boxes.end(), [](const pixman_box32_t& a, const pixman_box32_t& b) {
      return a.y1 != b.y1 ? a.y1 < b.y1 : a.x1 < b.x1;
    });
    return;
  }
  static thread_local std::vector<uint32_t> starts;
  static thread_local std::vector<pixman_box32_t> sorted;
  starts.assign(static_cast<size_t>(rows) + 1, 0);
  for (const pixman_box32_t& b : boxes) ++starts[static_cast<size_t>(b.y1 - top) + 1];
  for (size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
  sorted.resize(boxes.size());
  for (const pixman_box32_t& b : boxes) sorted[starts[static_cast<size_t>(b.y1 - top)]++] = b;
  boxes.swap(sorted);
}

// The union of boxes as pixman keeps a region: bands of rows, each a list
// of boxes left to right that neither overlap nor touch, no band the same
// as the one it touches above. One sweep down the boxes' top and bottom
// edges, the boxes that cover the band between two edges kept in order of
// their left edge; costs less than pixman merging boxes that overlap (a
// frame's changes overlap a lot). Sorts `boxes`.
void BandsOfUnion(std::vector<pixman_box32_t>& boxes, std::vector<pixman_box32_t>& bands) {
  bands.clear();
  if (boxes.empty()) return;
  SortByTop(boxes);
  struct Cover {
    int32_t x1, x2, y2;
  };
  // The covers open in this band and in the next, at most one a box each;
  // read and written by pointer, as this loop is the cost.
  static thread_local std::vector<Cover> coverStore;
  const size_t count = boxes.size();
  if (coverStore.size() < 2 * count) coverStore.resize(2 * count);
  Cover* covers = coverStore.data();
  Cover* next = covers + count;
  size_t open = 0;
  pixman_box32_t* box = boxes.data();
  size_t entering = 0, above = 0, aboveEnd = 0;
  int32_t top = box[0].y1, aboveBottom = top;
  while (true) {
    size_t entered = entering;
    while (entered < count && box[entered].y1 == top) ++entered;
    // Those starting here in order of their left edge: a few, as a rule.
    for (size_t i = entering + 1; i < entered; ++i) {
      const pixman_box32_t b = box[i];
      size_t j = i;
      for (; j > entering && box[j - 1].x1 > b.x1; --j) box[j] = box[j - 1];
      box[j] = b;
    }
    int32_t bottom = entered < count ? box[entered].y1 : INT32_MAX;
    // The covers still open and those starting here, merged by left edge,
    // and read as runs of columns on the way.
    size_t kept = 0, old = 0, fresh = entering;
    const size_t bandStart = bands.size();
    int32_t runX1 = 0, runX2 = 0;
    Cover widest{0, INT32_MIN, INT32_MIN};
    while (true) {
      while (old < open && covers[old].y2 <= top) ++old;
      Cover c;
      if (old < open && (fresh == entered || covers[old].x1 <= box[fresh].x1))
        c = covers[old++];
      else if (fresh < entered)
        c = Cover{box[fresh].x1, box[fresh].x2, box[fresh].y2}, ++fresh;
      else
        break;
      // A cover inside one further left that ends no higher adds nothing,
      // now or below: dropped (lists of changes repeat boxes, and hold
      // boxes within others).
      if (c.x2 <= widest.x2 && c.y2 <= widest.y2) continue;
      if (c.x2 > widest.x2 || (c.x2 == widest.x2 && c.y2 > widest.y2)) widest = c;
      next[kept++] = c;
      bottom = std::min(bottom, c.y2);
      // Boxes that only touch are one run, as in pixman.
      if (kept > 1 && c.x1 <= runX2) {
        runX2 = std::max(runX2, c.x2);
        continue;
      }
      if (kept > 1) bands.push_back(pixman_box32_t{runX1, top, runX2, 0});
      runX1 = c.x1;
      runX2 = c.x2;
    }
    if (kept > 0) bands.push_back(pixman_box32_t{runX1, top, runX2, 0});
    std::swap(covers, next);
    open = kept;
    entering = entered;
    const size_t bandEnd = bands.size();
    if (bandEnd == bandStart) {
      // A gap: nothing covers these rows.
      if (entering == count) return;
      top = box[entering].y1;
      continue;
    }
    // The same runs as the band right above: that band grows down.
    bool same = aboveBottom == top && aboveEnd - above == bandEnd - bandStart;
    for (size_t i = 0; same && i < bandEnd - bandStart; ++i)
      same = bands[above + i].x1 == bands[bandStart + i].x1 && bands[above + i].x2 == bands[bandStart + i].x2;
    if (same) {
      bands.resize(bandStart);
    } else {
      above = bandStart;
      aboveEnd = bandEnd;
    }
    for (size_t i = above; i < aboveEnd; ++i) bands[i].y2 = bottom;
    aboveBottom = bottom;
    top = bottom;
  }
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
  for (const Rect& r : rects) {
    if (r.IsEmpty()) continue;
    // One that starts at the largest coordinate is cut to nothing.
    const pixman_box32_t b = BoxOf(r);
    if (b.x1 < b.x2 && b.y1 < b.y2) boxes.push_back(b);
  }
  BandsOfUnion(boxes, bands);
  pixman_region32_init_rects(Native(), bands.data(), static_cast<int>(bands.size()));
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
