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
  // Integer edges are summed in 64 bits, so that no input can overflow.
  using Wide = std::conditional_t<std::is_integral_v<T>, int64_t, T>;

  T mX = 0;
  T mY = 0;
  T mWidth = 0;
  T mHeight = 0;

  constexpr TRect() = default;
  constexpr TRect(T x, T y, T width, T height) : mX(x), mY(y), mWidth(width), mHeight(height) {}
  constexpr bool operator==(const TRect&) const = default;

  // No pixel: a width or height of 0 or less.
  constexpr bool IsEmpty() const { return mWidth <= 0 || mHeight <= 0; }

  constexpr bool Contains(T x, T y) const {
    return x >= mX && y >= mY && Wide(x) < Wide(mX) + mWidth && Wide(y) < Wide(mY) + mHeight;
  }
  // Every pixel of `o` is inside; an empty one is inside any rectangle.
  constexpr bool Contains(const TRect& o) const {
    return o.IsEmpty() || (!IsEmpty() && o.mX >= mX && o.mY >= mY && Wide(o.mX) + o.mWidth <= Wide(mX) + mWidth &&
                           Wide(o.mY) + o.mHeight <= Wide(mY) + mHeight);
  }

  // The smallest rectangle holding both; an empty one adds nothing.
  constexpr TRect Union(const TRect& o) const {
    if (o.IsEmpty()) return *this;
    if (IsEmpty()) return o;
    const Wide x = std::min<Wide>(mX, o.mX), y = std::min<Wide>(mY, o.mY);
    const Wide right = std::max<Wide>(Wide(mX) + mWidth, Wide(o.mX) + o.mWidth);
    const Wide bottom = std::max<Wide>(Wide(mY) + mHeight, Wide(o.mY) + o.mHeight);
    return TRect(T(x), T(y), T(right - x), T(bottom - y));
  }

  // Grown by dx on the left and on the right, by dy at the top and at the
  // bottom (shrunk where they are negative).
  constexpr TRect Inflate(T dx, T dy) const { return TRect(mX - dx, mY - dy, mWidth + 2 * dx, mHeight + 2 * dy); }

  // The overlap of two rectangles. One that only touches keeps its edge
  // position with a width or height of 0; no overlap at all is (0, 0, 0, 0).
  constexpr TRect Intersection(const TRect& o) const {
    Wide x = std::max<Wide>(mX, o.mX);
    Wide width = std::min<Wide>(Wide(mX) + mWidth, Wide(o.mX) + o.mWidth) - x;
    if (width < 0) return TRect();
    Wide y = std::max<Wide>(mY, o.mY);
    Wide height = std::min<Wide>(Wide(mY) + mHeight, Wide(o.mY) + o.mHeight) - y;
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
