#pragma once
// The part of the screen a draw pass must repaint: a short list of
// rectangles inside the screen's bounds. Rectangles that overlap or lie
// close are merged; past kMaxRects the two whose union wastes least are
// joined (a glow's ring around its sign takes four); once they cover half
// the screen, the region becomes the whole screen, which is drawn in one
// pass like any full redraw.
#include <cstddef>
#include <vector>

#include "framework/platform/Rect.h"

namespace Plix {

class DirtyRegion {
public:
  static constexpr size_t kMaxRects = 16;
  // Bounds that clip nothing away (until the screen's size is known).
  static constexpr Rect kUnbounded{0, 0, 1 << 20, 1 << 20};

  // The bounds everything is clipped to; what the region holds is clipped
  // to the new ones.
  void SetBounds(const Rect& bounds);
  const Rect& GetBounds() const { return mBounds; }
  void Add(const Rect& r);
  // The region becomes the whole bounds; adding to it changes nothing until
  // it is cleared.
  void MakeFull();
  void Clear();
  bool IsEmpty() const { return mRects.empty(); }
  bool IsFull() const { return mFull; }
  bool Contains(int32_t x, int32_t y) const;
  const std::vector<Rect>& GetRects() const { return mRects; }

private:
  static int64_t Area(const Rect& r) { return static_cast<int64_t>(r.mWidth) * r.mHeight; }
  static Rect Union(const Rect& a, const Rect& b);
  void Insert(Rect r);

  Rect mBounds = kUnbounded;
  std::vector<Rect> mRects;
  bool mFull = false;
};

}  // namespace Plix
