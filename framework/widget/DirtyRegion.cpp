#include "framework/widget/DirtyRegion.h"

#include <algorithm>
#include <cstdint>

namespace Plix {

namespace {

// Two rectangles whose union paints at most this many pixels outside the
// region are painted as one: a pass of its own costs more than a few stray
// pixels. Small: a pass over recorded draws costs little (redraw_bench:
// 48 x 48 repainted 5.1 times what changed on the busy day, this 4.6,
// the exact region 4.5).
constexpr int64_t kMergeSlack = 16 * 16;

int64_t Area(const Rect& r) { return static_cast<int64_t>(r.mWidth) * r.mHeight; }

// A rectangle of the paint list, by its edges, and the region's pixels
// inside it. The rectangles never overlap, so the pixels outside the
// region that a union paints are its area less the pixels of the
// rectangles it takes in.
struct Part {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int64_t pixels = 0;

  static Part Of(const Rect& r) { return Part{r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight, Area(r)}; }
  Rect ToRect() const { return Rect(x0, y0, x1 - x0, y1 - y0); }
  bool Overlaps(const Part& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Part Union(const Part& a, const Part& b) {
  return Part{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1),
              a.pixels + b.pixels};
}

int64_t Waste(const Part& p) { return static_cast<int64_t>(p.x1 - p.x0) * (p.y1 - p.y0) - p.pixels; }
int64_t Waste(const Part& a, const Part& b) { return Waste(Union(a, b)); }

// The union of `joined` and every part it reaches, again with each one it
// takes in; those taken are marked. Which reaches first makes no
// difference: the parts taken are those the final union overlaps.
Part Closure(const std::vector<Part>& parts, Part joined, std::vector<bool>& taken) {
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t k = 0; k < parts.size(); ++k) {
      if (taken[k] || !parts[k].Overlaps(joined)) continue;
      joined = Union(joined, parts[k]);
      taken[k] = true;
      grew = true;
    }
  }
  return joined;
}

// Drops the parts taken, the others kept in order.
void Erase(std::vector<Part>& parts, const std::vector<bool>& taken) {
  size_t kept = 0;
  for (size_t k = 0; k < parts.size(); ++k)
    if (!taken[k]) parts[kept++] = parts[k];
  parts.resize(kept);
}

// Adds the part to the list, joined with a part whose union (with every
// part that union reaches) paints little outside the region, and looks
// again with the grown one.
void Insert(std::vector<Part>& parts, Part p) {
  for (size_t k = 0; k < parts.size();) {
    if (Waste(p, parts[k]) > kMergeSlack) {
      ++k;
      continue;
    }
    std::vector<bool> taken(parts.size());
    taken[k] = true;
    const Part joined = Closure(parts, Union(p, parts[k]), taken);
    if (Waste(joined) > kMergeSlack) {
      ++k;
      continue;
    }
    Erase(parts, taken);
    p = joined;
    k = 0;
  }
  parts.push_back(p);
}

}  // namespace

void DirtyRegion::SetBounds(const Rect& bounds) {
  mBounds = bounds;
  if (mFull) {
    MakeFull();
    return;
  }
  mRegion.Clip(bounds);
  FillUpWhenLarge();
}

void DirtyRegion::Clear() {
  mRegion.Clear();
  mFull = false;
}

void DirtyRegion::MakeFull() {
  mRegion = Region(mBounds);
  mFull = true;
}

void DirtyRegion::Add(const Rect& r) {
  if (mFull) return;
  const Rect clipped = r.Intersection(mBounds);
  if (clipped.IsEmpty()) return;
  mRegion.Add(clipped);
  FillUpWhenLarge();
}

void DirtyRegion::Add(const std::vector<Rect>& rects) {
  if (mFull || rects.empty()) return;
  Region added(rects);
  added.Clip(mBounds);
  mRegion.Add(added);
  FillUpWhenLarge();
}

void DirtyRegion::FillUpWhenLarge() {
  if (!mRegion.IsEmpty() && mRegion.Area() * 2 >= Area(mBounds)) MakeFull();
}

std::vector<Rect> DirtyRegion::GetPaintRects() const {
  if (mFull) return {mBounds};
  std::vector<Part> parts;
  for (const Rect& r : mRegion.Rects()) Insert(parts, Part::Of(r));
  // Too many: join the pair whose union wastes least (the first of equal
  // ones).
  while (parts.size() > kMaxRects) {
    size_t bestI = 0, bestJ = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j)
        if (const int64_t waste = Waste(parts[i], parts[j]); waste < best) best = waste, bestI = i, bestJ = j;
    std::vector<bool> taken(parts.size());
    taken[bestI] = taken[bestJ] = true;
    const Part joined = Closure(parts, Union(parts[bestI], parts[bestJ]), taken);
    Erase(parts, taken);
    Insert(parts, joined);
  }
  std::vector<Rect> rects;
  rects.reserve(parts.size());
  for (const Part& p : parts) rects.push_back(p.ToRect());
  return rects;
}

}  // namespace Plix
