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

// A rectangle of the paint list and the region's pixels inside it. The
// rectangles never overlap, so the pixels outside the region that a union
// paints are its area less the pixels of the rectangles it takes in.
struct Part {
  Rect rect;
  int64_t pixels = 0;
};

int64_t Waste(const Part& p) { return Area(p.rect) - p.pixels; }
int64_t Waste(const Part& a, const Part& b) { return Area(a.rect.Union(b.rect)) - a.pixels - b.pixels; }

// The union of `joined` and every part it reaches, again with each one it
// takes in; their places in `taken`.
Part Closure(const std::vector<Part>& parts, Part joined, std::vector<size_t>& taken) {
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t k = 0; k < parts.size(); ++k) {
      if (std::find(taken.begin(), taken.end(), k) != taken.end() || parts[k].rect.Intersection(joined.rect).IsEmpty())
        continue;
      joined = Part{joined.rect.Union(parts[k].rect), joined.pixels + parts[k].pixels};
      taken.push_back(k);
      grew = true;
    }
  }
  return joined;
}

void Erase(std::vector<Part>& parts, std::vector<size_t> taken) {
  std::sort(taken.rbegin(), taken.rend());
  for (size_t k : taken) parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(k));
}

// Adds the part to the list, joined with a part whose union (with every
// part that union reaches) paints little outside the region, and looks
// again with the grown one.
void Insert(std::vector<Part>& parts, Part p) {
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t k = 0; k < parts.size() && !grew; ++k) {
      if (Waste(p, parts[k]) > kMergeSlack) continue;
      std::vector<size_t> taken{k};
      const Part joined = Closure(parts, Part{p.rect.Union(parts[k].rect), p.pixels + parts[k].pixels}, taken);
      if (Waste(joined) > kMergeSlack) continue;
      Erase(parts, taken);
      p = joined;
      grew = true;
    }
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
  for (const Rect& r : mRegion.Rects()) Insert(parts, Part{r, Area(r)});
  // Too many: join the pair whose union wastes least.
  while (parts.size() > kMaxRects) {
    size_t bestI = 0, bestJ = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j) {
        const int64_t waste = Waste(parts[i], parts[j]);
        if (waste < best) best = waste, bestI = i, bestJ = j;
      }
    std::vector<size_t> taken{bestI, bestJ};
    const Part joined =
        Closure(parts, Part{parts[bestI].rect.Union(parts[bestJ].rect), parts[bestI].pixels + parts[bestJ].pixels},
                taken);
    Erase(parts, taken);
    Insert(parts, joined);
  }
  std::vector<Rect> rects;
  rects.reserve(parts.size());
  for (const Part& p : parts) rects.push_back(p.rect);
  return rects;
}

}  // namespace Plix
