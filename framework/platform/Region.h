#pragma once
// A set of pixels held exactly, as rectangles that never overlap, sorted
// top to bottom and left to right (pixman's banded region): the parts of a
// picture that changed, on their way from the widgets that drew them to the
// window that shows them. Adding what it holds already adds nothing, so its
// area is the pixels changed, counted once.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/platform/Rect.h"

struct pixman_region32;

namespace Plix {

class Region {
public:
  Region();
  explicit Region(const Rect& r);
  // The union of many rectangles, made at once (adding them one by one
  // costs more with each).
  explicit Region(const std::vector<Rect>& rects);
  Region(const Region& o);
  Region(Region&& o) noexcept;
  Region& operator=(const Region& o);
  Region& operator=(Region&& o) noexcept;
  ~Region();

  bool IsEmpty() const;
  void Clear();
  // An empty rectangle adds nothing.
  void Add(const Rect& r);
  void Add(const Region& o);
  // Keeps only what lies inside `r`.
  void Clip(const Rect& r);
  // Keeps only what lies in both.
  void Intersect(const Region& o);
  // Takes away what `o` holds.
  void Subtract(const Region& o);
  void Translate(int32_t dx, int32_t dy);

  bool Contains(int32_t x, int32_t y) const;
  // Every pixel of `r` is in the region.
  bool Contains(const Rect& r) const;
  // The smallest rectangle holding the region; empty for an empty one.
  Rect Bounds() const;
  int64_t Area() const;
  size_t RectCount() const;
  std::vector<Rect> Rects() const;
  // The same rectangles, added to the end of out.
  void AppendRects(std::vector<Rect>& out) const;

  bool operator==(const Region& o) const;

private:
  // pixman_region32_t, kept out of sight so that no user needs pixman's
  // header; Region.cpp checks that the layouts agree.
  struct Box {
    int32_t x1, y1, x2, y2;
  };
  struct Data {
    Box extents;
    void* data;
  };
  Data mData;
  pixman_region32* Native();
  const pixman_region32* Native() const;
};

}  // namespace Plix
