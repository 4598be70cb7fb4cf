#pragma once
// What a drawing leaves on a clear 800 x 600 canvas: how many pixels it
// painted, their box, whether any lies outside a box given, and a hash of
// every pixel, to tell two pictures apart.
#include <algorithm>
#include <cstdint>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace Plix::Testing {

struct Painted {
  int count = 0;
  int left = 800, top = 600, right = -1, bottom = -1;
  bool outside = false;
  uint64_t hash = 0;
};

// `draw` paints with the Graphics it is given; `outside` is measured
// against (left, top, right, bottom), both ends inside.
template <class Draw>
Painted Paint(Draw&& draw, int left = 0, int top = 0, int right = 799, int bottom = 599) {
  MemoryImage canvas;
  canvas.Create(800, 600);
  Graphics g(&canvas);
  draw(g);
  Painted p;
  const uint32_t* bits = canvas.GetBits();
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      p.hash = p.hash * 1099511628211ull + bits[y * 800 + x];
      if ((bits[y * 800 + x] & 0xFF000000u) == 0) continue;
      ++p.count;
      p.left = std::min(p.left, x);
      p.right = std::max(p.right, x);
      p.top = std::min(p.top, y);
      p.bottom = std::max(p.bottom, y);
      if (x < left || x > right || y < top || y > bottom) p.outside = true;
    }
  }
  return p;
}

}  // namespace Plix::Testing
