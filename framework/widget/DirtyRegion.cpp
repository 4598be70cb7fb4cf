#include "framework/widget/DirtyRegion.h"

#include <algorithm>
#include <cstdint>

namespace Plix {

namespace {

// Two rectangles whose union wastes less than this many pixels are drawn as
// one: a pass of its own costs more than a few stray pixels.
constexpr int64_t kMergeSlack = 48 * 48;

}  // namespace

void DirtyRegion::SetBounds(const Rect& bounds) {
  const std::vector<Rect> held = mRects;
  const bool full = mFull;
  mBounds = bounds;
  Clear();
  if (full) {
    MakeFull();
    return;
  }
  for (const Rect& r : held) Add(r);
}

void DirtyRegion::Clear() {
  mRects.clear();
  mFull = false;
}

void DirtyRegion::MakeFull() {
  mRects.assign(1, mBounds);
  mFull = true;
}

Rect DirtyRegion::Union(const Rect& a, const Rect& b) {
  const int32_t x0 = std::min(a.mX, b.mX), y0 = std::min(a.mY, b.mY);
  const int32_t x1 = std::max(a.mX + a.mWidth, b.mX + b.mWidth), y1 = std::max(a.mY + a.mHeight, b.mY + b.mHeight);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

void DirtyRegion::Add(const Rect& r) {
  if (mFull) return;
  const Rect clipped = r.Intersection(mBounds);
  if (clipped.mWidth <= 0 || clipped.mHeight <= 0) return;
  Insert(clipped);
  int64_t covered = 0;
  for (const Rect& x : mRects) covered += Area(x);
  if (covered * 2 >= Area(mBounds)) MakeFull();
}

void DirtyRegion::Insert(Rect r) {
  // Swallow every rectangle the new one overlaps or lies close to, and
  // look again with the grown one.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < mRects.size(); ++i) {
      const Rect u = Union(mRects[i], r);
      const Rect both = mRects[i].Intersection(r);
      const int64_t waste = Area(u) - Area(mRects[i]) - Area(r) + Area(both);
      if (waste <= kMergeSlack) {
        r = u;
        mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
  }
  mRects.push_back(r);
  // Too many: join the pair whose union wastes least.
  while (mRects.size() > kMaxRects) {
    // Overlapping pairs waste less than nothing: no sentinel below zero.
    size_t bestI = 0, bestJ = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < mRects.size(); ++i) {
      for (size_t j = i + 1; j < mRects.size(); ++j) {
        const int64_t waste = Area(Union(mRects[i], mRects[j])) - Area(mRects[i]) - Area(mRects[j]);
        if (waste < best) {
          best = waste;
          bestI = i;
          bestJ = j;
        }
      }
    }
    const Rect u = Union(mRects[bestI], mRects[bestJ]);
    mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(bestJ));
    mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(bestI));
    Insert(u);
  }
}

bool DirtyRegion::Contains(int32_t x, int32_t y) const {
  for (const Rect& r : mRects)
    if (x >= r.mX && x < r.mX + r.mWidth && y >= r.mY && y < r.mY + r.mHeight) return true;
  return false;
}

}  // namespace Plix
