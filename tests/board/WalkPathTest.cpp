// Tracks on the floor: straight pieces, a path's own walker and cursors
// that share a path's pieces.
#include "game/board/WalkPath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Plix::walk_path_test {
namespace {

// One straight piece from (x0, y0) to (x1, y1) and what it must report. hasLength is the expected
// result of ComputeDirection; a piece with no length faces kFacingNone both ways.
struct FacingCase {
  float x0, y0, x1, y1;
  bool hasLength;
  int32_t forward;
  int32_t backward;
};

TEST(PathSegment, FacingsFromTheDirection) {
  const FacingCase cases[] = {
      {0, 0, 10, 10, true, kFacingRight, kFacingLeft},   // a diagonal counts as horizontal
      {5, 5, 5, 0, true, kFacingUp, kFacingDown},         //
      {0, 0, -10, 0, true, kFacingLeft, kFacingRight},    //
      {0, 0, -10, -10, true, kFacingLeft, kFacingRight},  //
      {0, 0, 3, 10, true, kFacingDown, kFacingUp},        //
      {7, 7, 7, 7, false, kFacingNone, kFacingNone},      //
  };
  for (const FacingCase& c : cases) {
    PathSegment s(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(s.ComputeDirection(), c.hasLength) << c.x1 << "," << c.y1;
    EXPECT_EQ(s.GetDirection(), c.forward) << c.x1 << "," << c.y1;
    EXPECT_EQ(s.GetBackwardDirection(), c.backward) << c.x1 << "," << c.y1;
  }
  // A piece without length reports 0 as its reciprocal instead of dividing by zero.
  EXPECT_EQ(PathSegment(7, 7, 7, 7).GetReciprocalLength(), 0);
  EXPECT_FLOAT_EQ(PathSegment(0, 0, 3, 4).GetLength(), 5);
}

TEST(PathSegment, AdvanceStopsAtTheEndAndPointsClampOnlyWhenAsked) {
  PathSegment s(0, 0, 10, 0);
  // Progress is a fraction of the length, so 4 of 10 pixels gives 0.4. Another 7 would pass the
  // end, so progress is held at exactly 1, and from then on even a zero advance reports the end.
  EXPECT_FALSE(s.Advance(4));
  EXPECT_FLOAT_EQ(s.GetProgress(), 0.4f);
  EXPECT_TRUE(s.Advance(7));
  EXPECT_EQ(s.GetProgress(), 1);
  EXPECT_TRUE(s.Advance(0));
  // A progress set directly is kept as given: 1.5 puts the current point at 15, beyond the end.
  // GetXAt instead limits its argument to 0..1, hence 10 and 0.
  s.SetProgress(1.5f);
  EXPECT_FLOAT_EQ(s.GetCurrentX(), 15);
  EXPECT_FLOAT_EQ(s.GetXAt(1.5f), 10);
  EXPECT_FLOAT_EQ(s.GetXAt(-1), 0);
  s.Reset();
  EXPECT_EQ(s.GetEndX(), 0);
  EXPECT_EQ(s.GetDirection(), 0);
}

TEST(WalkPath, PointsMakePieces) {
  WalkPath path;
  // Without points both coordinates read -1, and Clear brings that state back.
  EXPECT_EQ(path.GetX(), -1);
  EXPECT_EQ(path.GetY(), -1);
  path.AddPoint(3, 4);
  EXPECT_EQ(path.GetSegmentCount(), 0);
  EXPECT_EQ(path.GetX(), 3);
  // One point: no piece; Start stays there, GoToEnd changes nothing and
  // there is nowhere to walk.
  path.Start();
  EXPECT_EQ(path.GetX(), 3);
  EXPECT_EQ(path.GetY(), 4);
  path.GoToEnd();
  EXPECT_EQ(path.GetX(), 3);
  EXPECT_EQ(path.GetProgress(), 0);
  EXPECT_TRUE(path.Advance(5));

  // Repeating the last point adds no piece, so no zero-length piece gets into the path. What
  // remains is (3, 4) to (6, 8), length 5, and (6, 8) to (6, 18), length 10.
  path.AddPoint(3, 4);
  EXPECT_EQ(path.GetSegmentCount(), 0);
  path.AddPoint(6, 8);
  path.AddPoint(6, 8);
  path.AddPoint(6, 18);
  EXPECT_EQ(path.GetSegmentCount(), 2);
  EXPECT_FLOAT_EQ(path.GetTotalLength(), 15);
  path.Start();
  EXPECT_EQ(path.GetCurrentDirection(), kFacingDown);  // |dy| > |dx|

  path.Clear();
  EXPECT_EQ(path.GetSegmentCount(), 0);
  EXPECT_EQ(path.GetX(), -1);
  EXPECT_EQ(path.GetTotalLength(), 0);
  EXPECT_EQ(path.GetCurrentDirection(), kFacingNone);
}

// A 10-pixel piece, then a 100-pixel one, both to the right.
void ShortThenLong(WalkPath& path) {
  // The unequal lengths matter: a remainder carried as a fraction instead of pixels would land in
  // the wrong place.
  path.AddPoint(0, 0);
  path.AddPoint(10, 0);
  path.AddPoint(110, 0);
  path.Start();
}

TEST(WalkPath, AWalkCarriesTheRestIntoTheNextPiece) {
  WalkPath path;
  ShortThenLong(path);
  EXPECT_FALSE(path.Advance(5));
  EXPECT_FLOAT_EQ(path.GetProgress(), 0.5f);
  EXPECT_FALSE(path.Advance(0));
  // From x = 5, the first piece takes 5 of the 20 pixels and 15 carry over. On the 100-pixel piece
  // that is a progress of 0.15, at x = 25.
  EXPECT_FALSE(path.Advance(20));
  EXPECT_EQ(path.GetSegmentIndex(), 1);
  EXPECT_FLOAT_EQ(path.GetProgress(), 0.15f);
  EXPECT_FLOAT_EQ(path.GetX(), 25);
  // Past the end it stops there, and stays.
  EXPECT_TRUE(path.Advance(200));
  EXPECT_FLOAT_EQ(path.GetX(), 110);
  EXPECT_EQ(path.GetProgress(), 1);
  EXPECT_TRUE(path.Advance(1));
  EXPECT_FLOAT_EQ(path.GetX(), 110);
}

TEST(WalkPath, OneFurtherPiecePerCallTheRestFollowsLater) {
  WalkPath path;
  for (float x : {0.f, 10.f, 20.f, 30.f}) path.AddPoint(x, 0);
  path.Start();
  // The first piece uses 10 of the 25 pixels and the second another 10. The last 5 are kept for
  // the next call, where 5 + 1 leads from 20 to 26. The result is false because the path goes on.
  EXPECT_FALSE(path.Advance(25));
  EXPECT_EQ(path.GetSegmentIndex(), 1);
  EXPECT_FLOAT_EQ(path.GetX(), 20);  // held at that piece's end
  EXPECT_FALSE(path.Advance(1));
  EXPECT_EQ(path.GetSegmentIndex(), 2);
  EXPECT_FLOAT_EQ(path.GetX(), 26);
}

TEST(WalkPath, BackwardToTheStart) {
  WalkPath path;
  ShortThenLong(path);
  path.GoToEnd();
  EXPECT_FLOAT_EQ(path.GetX(), 110);
  // Going back from 110, the long piece uses 100 of the 105 pixels and the short one the other 5,
  // which leaves x = 5, half of its length.
  EXPECT_FALSE(path.AdvanceBackward(105));
  EXPECT_EQ(path.GetSegmentIndex(), 0);
  EXPECT_FLOAT_EQ(path.GetProgress(), 0.5f);
  EXPECT_FLOAT_EQ(path.GetX(), 5);
  EXPECT_TRUE(path.AdvanceBackward(10));
  EXPECT_EQ(path.GetX(), 0);
  EXPECT_EQ(path.GetProgress(), 0);
  EXPECT_TRUE(path.AdvanceBackward(1));
  // A negative distance turns round.
  EXPECT_FALSE(path.AdvanceBackward(-4));
  EXPECT_FLOAT_EQ(path.GetX(), 4);
  EXPECT_FALSE(path.Advance(-2));
  EXPECT_FLOAT_EQ(path.GetX(), 2);
}

// Right 10, then down 10.
void Corner(WalkPath& path) {
  // The path is not started here, since each cursor starts itself on it.
  path.AddPoint(0, 0);
  path.AddPoint(10, 0);
  path.AddPoint(10, 10);
}

TEST(PathCursor, LoopingStartsAgainNonLoopingStaysAtTheEnd) {
  WalkPath path;
  Corner(path);
  // A cursor holds just its own position and takes the path on every call, so two of them can walk
  // the same pieces independently.
  PathCursor looping;
  PathCursor stopping;
  EXPECT_EQ(looping.GetX(), -1);
  looping.Start(path);
  stopping.Start(path);
  EXPECT_FALSE(looping.Advance(path, 15, true));
  EXPECT_FALSE(stopping.Advance(path, 15, false));
  EXPECT_EQ(looping.GetCurrentDirection(), kFacingDown);
  EXPECT_FLOAT_EQ(looping.GetY(), 5);

  // From (10, 5) the end is 5 pixels away. The looping cursor spends the other 5 on the first
  // piece and reports no end.
  EXPECT_FALSE(looping.Advance(path, 10, true));
  EXPECT_EQ(looping.GetSegmentIndex(), 0);
  EXPECT_FLOAT_EQ(looping.GetX(), 5);
  EXPECT_FLOAT_EQ(looping.GetY(), 0);

  // Without looping the surplus is dropped, not saved. That is why stepping back 12 later starts
  // from the corner's very end: 10 up, then 2 left, to x = 8.
  EXPECT_TRUE(stopping.Advance(path, 10, false));
  EXPECT_FLOAT_EQ(stopping.GetX(), 10);
  EXPECT_FLOAT_EQ(stopping.GetY(), 10);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(stopping.Advance(path, 3, false));
  EXPECT_FLOAT_EQ(stopping.GetY(), 10);
  // The path's own walker never moved.
  path.Start();
  EXPECT_EQ(path.GetX(), 0);

  EXPECT_FALSE(stopping.AdvanceBackward(path, 12));
  EXPECT_FLOAT_EQ(stopping.GetX(), 8);
  EXPECT_TRUE(stopping.AdvanceBackward(path, 20));
  EXPECT_EQ(stopping.GetX(), 0);
}

// Up-right, flat, then down-right.
void Hill(WalkPath& path) {
  // The x values rise from point to point, so a given x lies on one piece, or on a joint where
  // both pieces agree.
  path.AddPoint(0, 10);
  path.AddPoint(10, 20);
  path.AddPoint(30, 20);
  path.AddPoint(40, 0);
}

struct AtXCase {
  float x;
  float outX;
  float outY;
};

TEST(PathCursor, PointAtX) {
  WalkPath path;
  Hill(path);
  PathCursor cursor;
  // An x outside 0..40 gives the nearest end point. Inside, y is interpolated: 35 is halfway along
  // the last piece, so y is halfway from 20 to 0.
  const AtXCase cases[] = {{-5, 0, 10}, {0, 0, 10}, {5, 5, 15}, {20, 20, 20}, {35, 35, 10}, {50, 40, 0}};
  for (const AtXCase& c : cases) {
    float x = 0;
    float y = 0;
    cursor.PointAtX(path, c.x, x, y);
    EXPECT_FLOAT_EQ(x, c.outX) << c.x;
    EXPECT_FLOAT_EQ(y, c.outY) << c.x;
  }
  // The lookup needs no started cursor and does not place it.
  EXPECT_EQ(cursor.GetX(), -1);
}

TEST(PathCursor, SeekToXPlacesTheCursorOnItsPiece) {
  WalkPath path;
  Hill(path);
  PathCursor cursor;
  cursor.Start(path);
  // Unlike PointAtX, seeking refuses an x outside the path and leaves the cursor where it was.
  EXPECT_FALSE(cursor.SeekToX(path, 100));
  EXPECT_EQ(cursor.GetX(), 0);
  EXPECT_EQ(cursor.GetY(), 10);
  ASSERT_TRUE(cursor.SeekToX(path, 20));
  EXPECT_EQ(cursor.GetSegmentIndex(), 1);
  EXPECT_FLOAT_EQ(cursor.GetProgress(), 0.5f);
  EXPECT_FLOAT_EQ(cursor.GetY(), 20);
  // The flat piece has 10 pixels left, so 5 go into the descent, whose length is the root of 10 *
  // 10 + 20 * 20, about 22.36. That is a progress of about 0.224, near (32.24, 15.53).
  EXPECT_FALSE(cursor.Advance(path, 15, false));
  EXPECT_EQ(cursor.GetSegmentIndex(), 2);
  const float t = 5 / std::sqrt(500.0f);
  EXPECT_NEAR(cursor.GetX(), 30 + 10 * t, 1e-4);
  EXPECT_NEAR(cursor.GetY(), 20 - 20 * t, 1e-4);
}

TEST(ObjectListIterator, SeekToAnIndexOfTheList) {
  ObjectList list;
  int items[3] = {};
  // The list holds the addresses of the array's elements, so the checks compare pointers, not
  // values.
  for (int& i : items) list.PushBack(&i);
  ObjectListIterator it;
  it.Begin(list);
  ASSERT_TRUE(it.SeekTo(2));
  EXPECT_EQ(it.Get(), &items[2]);
  EXPECT_EQ(it.GetIndex(), 2);
  // An index outside the list is refused and the iterator keeps its element.
  EXPECT_FALSE(it.SeekTo(3));
  EXPECT_FALSE(it.SeekTo(-1));
  EXPECT_EQ(it.Get(), &items[2]);
  ASSERT_TRUE(it.SeekTo(0));
  EXPECT_EQ(it.Get(), &items[0]);
  ObjectList empty;
  // Begin moves the same iterator to another list; in an empty one even index 0 is out of range.
  it.Begin(empty);
  EXPECT_FALSE(it.SeekTo(0));
  EXPECT_TRUE(it.AtEnd());
}

}  // namespace
}  // namespace Plix::walk_path_test
