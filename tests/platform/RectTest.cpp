// Rectangles: their overlap, bounding box, emptiness, containment and
// growth, edges summed without overflow near the integer limits.
#include "framework/platform/Rect.h"

#include <gtest/gtest.h>

namespace Plix::rect_test {
namespace {

// Rectangles that touch give a zero-width result that keeps its position, while separate ones give
// all zeros. In the last case the right edge would be 2147483700, beyond int32_t, so edges must be
// summed in a wider type.
TEST(Rect, Intersection) {
  struct Case {
    Rect a, b, expect;
  } cases[] = {
      {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},
      {{0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 0, 0}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
      {{5, 5, 10, 10}, {0, 0, 8, 20}, {5, 5, 3, 10}},
      {{0, 0, 10, 10}, {0, 12, 5, 5}, {0, 0, 0, 0}},
      {{0, 0, 0, 0}, {0, 0, 5, 5}, {0, 0, 0, 0}},
      {{2147483600, 0, 100, 5}, {2147483640, 0, 10, 5}, {2147483640, 0, 10, 5}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.Intersection(c.b), c.expect);
    // Swapping the operands must not change the result.
    EXPECT_EQ(c.b.Intersection(c.a), c.expect);
  }
  EXPECT_EQ(FRect(0, 0, 10, 10).Intersection(FRect(9.5, 1, 5, 2)), FRect(9.5, 1, 0.5, 2));
  EXPECT_EQ(FRect(0, 0, 10, 10).Intersection(FRect(10.5, 1, 5, 2)), FRect());
}

TEST(Rect, UnionIsTheBoundingBoxAndAnEmptyOneAddsNothing) {
  // A zero or negative size makes a rectangle empty, so even one far away at (50, 50) or (-50,
  // -50) does not stretch the box. The last right edge is exactly 2147483647, the largest int32_t.
  struct Case {
    Rect a, b, expect;
  } cases[] = {
      {{0, 0, 10, 10}, {20, 5, 5, 30}, {0, 0, 25, 35}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {0, 0, 10, 10}},
      {{-5, -5, 2, 2}, {3, 4, 1, 1}, {-5, -5, 9, 10}},
      {{0, 0, 10, 10}, {50, 50, 0, 5}, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, {-50, -50, 5, -1}, {0, 0, 10, 10}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {{2147483600, 0, 40, 5}, {2147483640, 0, 7, 5}, {2147483600, 0, 47, 5}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.Union(c.b), c.expect);
    EXPECT_EQ(c.b.Union(c.a), c.expect);
  }
}

TEST(Rect, EmptinessContainmentAndInflation) {
  const Rect r(10, 20, 30, 40);
  EXPECT_FALSE(r.IsEmpty());
  for (const Rect& empty : {Rect(), Rect(5, 5, 0, 3), Rect(5, 5, 3, 0), Rect(5, 5, -1, 3), Rect(5, 5, 3, -2)})
    EXPECT_TRUE(empty.IsEmpty()) << empty.mWidth << "x" << empty.mHeight;

  // The right and bottom edges are exclusive: 10 + 30 = 40 is outside and 39 is inside.
  const struct {
    int32_t x, y;
    bool inside;
  } points[] = {{10, 20, true}, {39, 59, true}, {40, 30, false}, {20, 60, false}, {9, 30, false}, {20, 19, false}};
  for (const auto& p : points) EXPECT_EQ(r.Contains(p.x, p.y), p.inside) << p.x << "," << p.y;
  EXPECT_FALSE(Rect(0, 0, 0, 5).Contains(0, 0));
  // The lowest int32_t is written as a difference because 2147483648 does not fit an int literal.
  EXPECT_FALSE(Rect(2147483640, 0, 7, 1).Contains(-2147483647 - 1, 0));

  // Here a shared edge is allowed: 35 + 5 ends at 40 just as r does, while 36 + 5 is one too far.
  // An empty rectangle counts as inside wherever it lies.
  const struct {
    Rect o;
    bool inside;
  } rects[] = {{r, true},           {Rect(11, 21, 5, 5), true}, {Rect(35, 55, 5, 5), true},
               {Rect(36, 55, 5, 5), false}, {Rect(9, 20, 5, 5), false}, {Rect(0, 0, 100, 100), false},
               {Rect(500, 500, 0, 0), true}};
  for (const auto& c : rects) EXPECT_EQ(r.Contains(c.o), c.inside) << c.o.mX << "," << c.o.mY;
  EXPECT_FALSE(Rect().Contains(Rect(0, 0, 1, 1)));

  // The margin applies to both sides: x drops by 2 and the width grows by 4. Shrinking by 16
  // leaves a width of -2, which is empty.
  EXPECT_EQ(r.Inflate(2, 3), Rect(8, 17, 34, 46));
  EXPECT_EQ(r.Inflate(-15, 0), Rect(25, 20, 0, 40));
  EXPECT_TRUE(r.Inflate(-16, 0).IsEmpty());
}

}  // namespace
}  // namespace Plix::rect_test
