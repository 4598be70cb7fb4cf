#pragma once
// The part of the screen a draw pass must repaint, inside the screen's
// bounds: exactly the pixels added (a Region), and the short list of
// rectangles that paints them. Each rectangle painted costs a pass over the
// screen's draws, so the list joins rectangles that lie close (their union
// wastes few pixels) and, past kMaxRects, the two whose union wastes least.
// Once the pixels cover half the screen, the region becomes the whole
// screen, which is drawn in one pass like any full redraw.
#include <cstddef>
#include <vector>

#include "framework/platform/Rect.h"
#include "framework/platform/Region.h"

namespace Plix {

class DirtyRegion {
public:
  static constexpr size_t kMaxRects = 32;
  // Bounds that clip nothing away (until the screen's size is known).
  static constexpr Rect kUnbounded{0, 0, 1 << 20, 1 << 20};

  // The bounds everything is clipped to; what the region holds is clipped
  // to the new ones.
  void SetBounds(const Rect& bounds);
  const Rect& GetBounds() const { return mBounds; }
  void Add(const Rect& r);
  void Add(const std::vector<Rect>& rects);
  // The region becomes the whole bounds; adding to it changes nothing until
  // it is cleared.
  void MakeFull();
  void Clear();
  bool IsEmpty() const { return mRegion.IsEmpty(); }
  bool IsFull() const { return mFull; }
  bool Contains(int32_t x, int32_t y) const { return mRegion.Contains(x, y); }
  // Exactly the pixels added, each once.
  const Region& GetRegion() const { return mRegion; }
  // At most kMaxRects rectangles inside the bounds that cover the region;
  // the whole bounds when full.
  std::vector<Rect> GetPaintRects() const;

private:
  void FillUpWhenLarge();

  Rect mBounds = kUnbounded;
  Region mRegion;
  bool mFull = false;
};

}  // namespace Plix
