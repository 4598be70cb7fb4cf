#include "framework/widget/DirtyRegion.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "framework/vector/VectorKernels.h"

// The list is weighed eight parts at a time in vectors, inlined into the one
// kernel that joins it.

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
};

PLIX_INLINE Part Union(const Part& a, const Part& b) {
  return Part{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1),
              a.pixels + b.pixels};
}

PLIX_INLINE int64_t Waste(const Part& p) { return static_cast<int64_t>(p.x1 - p.x0) * (p.y1 - p.y0) - p.pixels; }
PLIX_INLINE int64_t Waste(const Part& a, const Part& b) { return Waste(Union(a, b)); }

typedef int32_t I8 __attribute__((vector_size(32)));
typedef int32_t I4 __attribute__((vector_size(16)));

// Lanes of all ones or zero, as bits.
PLIX_INLINE unsigned Bits(I8 m) {
#if defined(__x86_64__)
  typedef float F4 __attribute__((vector_size(16)));
  const F4 lo = F4(__builtin_shufflevector(m, m, 0, 1, 2, 3)), hi = F4(__builtin_shufflevector(m, m, 4, 5, 6, 7));
  return static_cast<unsigned>(__builtin_ia32_movmskps(lo) | __builtin_ia32_movmskps(hi) << 4);
#else
  m &= I8{1, 2, 4, 8, 16, 32, 64, 128};
  const I4 h = __builtin_shufflevector(m, m, 0, 1, 2, 3) | __builtin_shufflevector(m, m, 4, 5, 6, 7);
  return static_cast<unsigned>(h[0] | h[1] | h[2] | h[3]);
#endif
}

// The paint list by columns. Each column holds a whole number of eights,
// so eight parts are always read at once; the lanes past the last part are
// masked off.
class PartList {
public:
  size_t Size() const { return mSize; }
  Part operator[](size_t k) const { return Part{mX0[k], mY0[k], mX1[k], mY1[k], mPixels[k]}; }

  // Narrow: every union of parts fits in an area of 2^30 pixels, so that
  // its waste is weighed exactly in 32-bit lanes. A wider one is weighed
  // one part at a time.
  void Clear(bool narrow) {
    mSize = 0;
    mNarrow = narrow;
  }
  void PushBack(const Part& p) {
    if (mSize == mX0.size()) {
      for (auto* c : {&mX0, &mY0, &mX1, &mY1, &mNarrowPixels}) c->resize(mSize + 8);
      mPixels.resize(mSize + 8);
    }
    mX0[mSize] = p.x0, mY0[mSize] = p.y0, mX1[mSize] = p.x1, mY1[mSize] = p.y1;
    mPixels[mSize] = p.pixels, mNarrowPixels[mSize] = static_cast<int32_t>(p.pixels);
    ++mSize;
  }
  // Drops the parts marked in `taken` (a bit a part), the others kept in
  // order.
  void Erase(const uint8_t* taken) {
    size_t kept = 0;
    while (taken[kept / 8] == 0) kept += 8;
    kept += static_cast<size_t>(std::countr_zero(taken[kept / 8]));
    for (size_t k = kept + 1; k < mSize; ++k) {
      if ((taken[k / 8] >> (k % 8)) & 1) continue;
      mX0[kept] = mX0[k], mY0[kept] = mY0[k], mX1[kept] = mX1[k], mY1[kept] = mY1[k];
      mPixels[kept] = mPixels[k], mNarrowPixels[kept] = mNarrowPixels[k];
      ++kept;
    }
    mSize = kept;
  }

  // Bit j: part base + j is in the list and its union with p paints at
  // most `limit` pixels outside the region.
  PLIX_INLINE unsigned WastingAtMost(size_t base, const Part& p, int64_t limit) const {
    const unsigned lanes = mSize - base >= 8 ? 0xFF : (1u << (mSize - base)) - 1;
    if (!mNarrow) {
      unsigned bits = 0;
      for (unsigned j = 0; j < 8; ++j)
        bits |= static_cast<unsigned>(base + j < mSize && Waste(p, (*this)[base + j]) <= limit) << j;
      return bits;
    }
    // Unsigned lanes: the lanes past the end may hold anything.
    const W8 w = W8(Max(Load(mX1, base), p.x1)) - W8(Min(Load(mX0, base), p.x0));
    const W8 h = W8(Max(Load(mY1, base), p.y1)) - W8(Min(Load(mY0, base), p.y0));
    const W8 pixels = W8(Load(mNarrowPixels, base));
    // Every waste is at most 2^30: a larger limit lets all through.
    const int64_t cap = std::min<int64_t>(limit, INT32_MAX) + p.pixels;
    return Bits(I8(w * h - pixels) <= static_cast<int32_t>(std::min<int64_t>(cap, INT32_MAX))) & lanes;
  }
  // Bit j: part base + j is in the list and overlaps p.
  PLIX_INLINE unsigned Overlapping(size_t base, const Part& p) const {
    const unsigned lanes = mSize - base >= 8 ? 0xFF : (1u << (mSize - base)) - 1;
    return Bits((Load(mX0, base) < p.x1) & (Load(mX1, base) > p.x0) & (Load(mY0, base) < p.y1) &
                (Load(mY1, base) > p.y0)) &
           lanes;
  }

private:
  PLIX_INLINE static I8 Load(const std::vector<int32_t>& c, size_t base) {
    I8 v;
    std::memcpy(&v, &c[base], sizeof v);
    return v;
  }
  PLIX_INLINE static I8 Min(I8 v, int32_t s) {
    const I8 w = I8{} + s;
    return v < w ? v : w;
  }
  PLIX_INLINE static I8 Max(I8 v, int32_t s) {
    const I8 w = I8{} + s;
    return v > w ? v : w;
  }

  std::vector<int32_t> mX0, mY0, mX1, mY1;
  std::vector<int64_t> mPixels;
  std::vector<int32_t> mNarrowPixels;  // the same, exact while narrow
  size_t mSize = 0;
  bool mNarrow = true;
};

// The union of `joined` and every part it reaches, again with each one it
// takes in; those taken are marked (a bit a part). Which reaches first
// makes no difference: the parts taken are those the final union overlaps.
PLIX_INLINE Part Closure(const PartList& parts, Part joined, uint8_t* taken) {
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t base = 0; base < parts.Size(); base += 8) {
      unsigned reached = parts.Overlapping(base, joined) & ~taken[base / 8];
      if (reached == 0) continue;
      taken[base / 8] |= static_cast<uint8_t>(reached);
      grew = true;
      for (; reached != 0; reached &= reached - 1)
        joined = Union(joined, parts[base + static_cast<size_t>(std::countr_zero(reached))]);
    }
  }
  return joined;
}

// The first part from `from` on whose union with p paints little outside
// the region; parts.Size() when none does.
PLIX_INLINE size_t FirstClose(const PartList& parts, const Part& p, size_t from) {
  for (size_t base = from / 8 * 8; base < parts.Size(); base += 8) {
    unsigned close = parts.WastingAtMost(base, p, kMergeSlack);
    if (base < from) close &= 0xFFu << (from - base);
    if (close != 0) return base + static_cast<size_t>(std::countr_zero(close));
  }
  return parts.Size();
}

// Adds the part to the list, joined with a part whose union (with every
// part that union reaches) paints little outside the region, and looks
// again with the grown one. `taken` is scratch.
PLIX_INLINE void Insert(PartList& parts, Part p, std::vector<uint8_t>& taken) {
  for (size_t k = FirstClose(parts, p, 0); k < parts.Size();) {
    taken.assign((parts.Size() + 7) / 8, 0);
    taken[k / 8] = static_cast<uint8_t>(1u << (k % 8));
    const Part joined = Closure(parts, Union(p, parts[k]), taken.data());
    if (Waste(joined) > kMergeSlack) {
      k = FirstClose(parts, p, k + 1);
      continue;
    }
    parts.Erase(taken.data());
    p = joined;
    k = FirstClose(parts, p, 0);
  }
  parts.PushBack(p);
}

// The paint list of the region's rectangles: each inserted in turn, then,
// while there are too many, the pair whose union wastes least joined.
PLIX_KERNEL void JoinParts(const std::vector<Rect>& region, PartList& parts, std::vector<uint8_t>& taken) {
  for (const Rect& r : region) Insert(parts, Part::Of(r), taken);
  while (parts.Size() > DirtyRegion::kMaxRects) {
    size_t bestI = 0, bestJ = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < parts.Size(); ++i) {
      const Part a = parts[i];
      for (size_t base = (i + 1) / 8 * 8; base < parts.Size(); base += 8) {
        // Those that may beat the best so far, weighed again one by one
        // in order: the first of equal ones stays.
        unsigned below = parts.WastingAtMost(base, a, best - 1);
        if (base <= i) below &= 0xFFu << (i + 1 - base);
        for (; below != 0; below &= below - 1) {
          const size_t j = base + static_cast<size_t>(std::countr_zero(below));
          const int64_t waste = Waste(a, parts[j]);
          if (waste < best) best = waste, bestI = i, bestJ = j;
        }
      }
    }
    taken.assign((parts.Size() + 7) / 8, 0);
    taken[bestI / 8] |= static_cast<uint8_t>(1u << (bestI % 8));
    taken[bestJ / 8] |= static_cast<uint8_t>(1u << (bestJ % 8));
    const Part joined = Closure(parts, Union(parts[bestI], parts[bestJ]), taken.data());
    parts.Erase(taken.data());
    Insert(parts, joined, taken);
  }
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
  // Kept from one call to the next: every pass makes one.
  static thread_local std::vector<Rect> region;
  static thread_local PartList parts;
  static thread_local std::vector<uint8_t> taken;
  region.clear();
  mRegion.AppendRects(region);
  parts.Clear(Area(mRegion.Bounds()) <= int64_t{1} << 30);
  JoinParts(region, parts, taken);
  std::vector<Rect> rects;
  rects.reserve(parts.Size());
  for (size_t k = 0; k < parts.Size(); ++k) rects.push_back(parts[k].ToRect());
  return rects;
}

}  // namespace Plix
