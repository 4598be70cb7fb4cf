#pragma once
// Integer and double rectangles (x, y, width, height) and a two-word point.
#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Plix {

struct Point {
  int32_t mX = 0;
  int32_t mY = 0;

  constexpr Point() = default;
  constexpr Point(int32_t x, int32_t y) : mX(x), mY(y) {}
  constexpr bool operator==(const Point&) const = default;
};

template <typename T>
struct TRect {
  T mX = 0;
  T mY = 0;
  T mWidth = 0;
  T mHeight = 0;

  constexpr TRect() = default;
  constexpr TRect(T x, T y, T width, T height) : mX(x), mY(y), mWidth(width), mHeight(height) {}
  constexpr bool operator==(const TRect&) const = default;

  // The overlap of two rectangles. One that only touches keeps its edge
  // position with a width or height of 0; no overlap at all is (0, 0, 0, 0).
  // Integer edges are summed in 64 bits so that no input can overflow.
  constexpr TRect Intersection(const TRect& o) const {
    using W = std::conditional_t<std::is_integral_v<T>, int64_t, T>;
    W x = std::max<W>(mX, o.mX);
    W width = std::min<W>(W(mX) + mWidth, W(o.mX) + o.mWidth) - x;
    if (width < 0) return TRect();
    W y = std::max<W>(mY, o.mY);
    W height = std::min<W>(W(mY) + mHeight, W(o.mY) + o.mHeight) - y;
    if (height < 0) return TRect();
    return TRect(T(x), T(y), T(width), T(height));
  }
};

using Rect = TRect<int32_t>;
using FRect = TRect<double>;

// The smallest box holding the pixels added, for the messages that say where
// two pictures differ: "(x0,y0)-(x1,y1)", both corners inside.
struct PixelBounds {
  int32_t mX0 = INT32_MAX, mY0 = INT32_MAX, mX1 = -1, mY1 = -1;

  void Add(int32_t x, int32_t y) {
    mX0 = std::min(mX0, x), mY0 = std::min(mY0, y), mX1 = std::max(mX1, x), mY1 = std::max(mY1, y);
  }
  bool IsEmpty() const { return mX1 < 0; }
  std::string Describe() const {
    return "(" + std::to_string(mX0) + "," + std::to_string(mY0) + ")-(" + std::to_string(mX1) + "," +
           std::to_string(mY1) + ")";
  }
};

}  // namespace Plix
