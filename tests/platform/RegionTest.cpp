// The exact region: every pixel added is in it once, nothing else is, and
// its rectangles never overlap, whatever was added, clipped or moved.
#include "framework/platform/Region.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace Plix::region_test {
namespace {

constexpr int kSide = 64;

// The same pixels as a plain picture of flags.
struct Pixels {
  std::vector<uint8_t> in = std::vector<uint8_t>(kSide * kSide, 0);
  void Set(const Rect& r, uint8_t v) {
    const Rect on = r.Intersection(Rect(0, 0, kSide, kSide));
    for (int y = on.mY; y < on.mY + on.mHeight; ++y)
      for (int x = on.mX; x < on.mX + on.mWidth; ++x) in[y * kSide + x] = v;
  }
};

void ExpectSame(const Region& region, const Pixels& pixels) {
  int64_t count = 0;
  Rect bounds;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      ASSERT_EQ(region.Contains(x, y), pixels.in[y * kSide + x] != 0) << x << "," << y;
      if (pixels.in[y * kSide + x]) ++count, bounds = bounds.Union(Rect(x, y, 1, 1));
    }
  EXPECT_EQ(region.Area(), count);
  EXPECT_EQ(region.IsEmpty(), count == 0);
  EXPECT_EQ(region.Bounds(), bounds);
  const std::vector<Rect> rects = region.Rects();
  EXPECT_EQ(rects.size(), region.RectCount());
  int64_t sum = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_FALSE(rects[i].IsEmpty());
    EXPECT_TRUE(region.Contains(rects[i]));
    sum += static_cast<int64_t>(rects[i].mWidth) * rects[i].mHeight;
  }
  EXPECT_EQ(sum, count) << "the rectangles overlap";
}

// Random rectangles added, some reaching off the picture or empty, then
// clips, a move, a union, an intersection and a difference, against the
// plain picture.
TEST(Region, HoldsExactlyThePixelsAddedClippedAndMoved) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Region region;
    Pixels pixels;
    const int count = pick(1, 30);
    std::vector<Rect> added;
    for (int i = 0; i < count; ++i) {
      Rect r(pick(-8, kSide), pick(-8, kSide), pick(-2, 24), pick(-2, 24));
      // Often in the columns of one before, overlapping it, touching it or
      // a little below, as a figure's bands are.
      if (!added.empty() && pick(0, 1) == 1) {
        const Rect& above = added[static_cast<size_t>(pick(0, static_cast<int>(added.size()) - 1))];
        r.mX = above.mX, r.mWidth = above.mWidth;
        r.mY = above.mY + above.mHeight + pick(-6, 2);
      }
      region.Add(r);
      pixels.Set(r, 1);
      added.push_back(r);
    }
    region.Clip(Rect(0, 0, kSide, kSide));
    ASSERT_NO_FATAL_FAILURE(ExpectSame(region, pixels));
    // Made at once from the same rectangles.
    Region atOnce(added);
    atOnce.Clip(Rect(0, 0, kSide, kSide));
    ASSERT_NO_FATAL_FAILURE(ExpectSame(atOnce, pixels));
    EXPECT_TRUE(atOnce == region);

    const Rect clip(pick(0, 20), pick(0, 20), pick(10, 50), pick(10, 50));
    region.Clip(clip);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (!clip.Contains(x, y)) pixels.in[y * kSide + x] = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectSame(region, pixels));

    const int dx = pick(-10, 10), dy = pick(-10, 10);
    region.Translate(dx, dy);
    Pixels moved;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (pixels.in[y * kSide + x]) moved.Set(Rect(x + dx, y + dy, 1, 1), 1);
    region.Clip(Rect(0, 0, kSide, kSide));
    ASSERT_NO_FATAL_FAILURE(ExpectSame(region, moved));

    // The union of two regions is the union of their pixels.
    Region other(Rect(pick(0, 40), pick(0, 40), pick(1, 20), pick(1, 20)));
    Pixels both = moved;
    for (const Rect& r : other.Rects()) both.Set(r, 1);
    region.Add(other);
    ASSERT_NO_FATAL_FAILURE(ExpectSame(region, both));

    // Taking away and keeping what two regions share.
    Region third(Rect(pick(0, 40), pick(0, 40), pick(1, 30), pick(1, 30)));
    third.Add(Rect(pick(0, 40), pick(0, 40), pick(1, 30), pick(1, 30)));
    Pixels rest = both, shared;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (third.Contains(x, y)) {
          if (both.in[y * kSide + x]) shared.in[y * kSide + x] = 1;
          rest.in[y * kSide + x] = 0;
        }
    Region kept = region;
    kept.Intersect(third);
    ASSERT_NO_FATAL_FAILURE(ExpectSame(kept, shared));
    region.Subtract(third);
    ASSERT_NO_FATAL_FAILURE(ExpectSame(region, rest));
  }
}

// Many rectangles made into a region at once give the region adding them
// one by one gives, whether they lie close (a frame's changes) or far
// apart, far from the origin or on its smallest coordinates, some empty
// ones reaching back past them.
TEST(Region, MadeAtOnceIsTheUnionOfItsRectanglesNearOrFar) {
  const struct {
    int32_t x, y, spread, count;
  } cases[] = {{0, 0, 64, 40},
               {-70, 130, 200, 9},
               {61, -5, 900, 120},
               {-100000, 5000, 200000, 60},
               {2000000000, -2000000000, 100, 30},
               {INT32_MIN, INT32_MIN, 8, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spread);
    std::mt19937 random(static_cast<uint32_t>(c.count));
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<Rect> rects;
    Region oneByOne;
    for (int i = 0; i < c.count; ++i) {
      const Rect r(c.x + pick(0, c.spread), c.y + pick(0, c.spread), pick(-3, 70), pick(-3, 30));
      rects.push_back(r);
      oneByOne.Add(r);
    }
    EXPECT_TRUE(Region(rects) == oneByOne);
    EXPECT_EQ(Region(rects).Area(), oneByOne.Area());
  }
}

TEST(Region, CopiesMovesComparesAndKeepsFarEdges) {
  Region a(Rect(0, 0, 10, 10));
  a.Add(Rect(20, 0, 10, 10));
  Region b = a;
  EXPECT_TRUE(b == a);
  b.Add(Rect(5, 5, 1, 1));  // inside already: the same region
  EXPECT_TRUE(b == a);
  b.Add(Rect(10, 0, 10, 10));
  EXPECT_FALSE(b == a);
  EXPECT_EQ(b.Rects(), std::vector<Rect>{Rect(0, 0, 30, 10)});
  EXPECT_EQ(a.RectCount(), 2u);

  Region c = std::move(b);
  EXPECT_EQ(c.Area(), 300);
  b = c;  // a moved-from region takes a value again
  EXPECT_TRUE(b == c);
  a = std::move(c);
  EXPECT_EQ(a.Area(), 300);
  a.Clear();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Bounds(), Rect());
  EXPECT_TRUE(a.Contains(Rect(3, 3, 0, 0)));
  EXPECT_FALSE(a.Contains(Rect(3, 3, 1, 1)));
  a.Add(Rect(1, 1, 0, 5));
  EXPECT_TRUE(a.IsEmpty());

  // A rectangle reaching past the largest coordinate is cut there.
  Region far(Rect(INT32_MAX - 5, 0, 100, 2));
  EXPECT_EQ(far.Bounds(), Rect(INT32_MAX - 5, 0, 5, 2));
  far.Clip(Rect(0, 0, 0, 0));
  EXPECT_TRUE(far.IsEmpty());
}

}  // namespace
}  // namespace Plix::region_test
