/*
 * Checks what the base Image does by itself, how cel animations work out their frames and times,
 * and how matrices combine. The base class breaks outlines and spans down into FillRect calls,
 * which a small subclass records. The animation tests set the type, delays and frame map first and
 * then call Compute, which derives the frame count and total time from them. The matrix tests pin
 * down the order in which transforms take effect.
 */
#include "framework/graphics/Image.h"

#include <gtest/gtest.h>

#include "framework/graphics/Matrix3.h"

namespace Plix::image_test {
namespace {

// Records the FillRect calls the base operations make.
class RecordingImage : public Image {
public:
  std::vector<Rect> fills;
  void FillRect(const Rect& r, const Color&, int32_t) override { fills.push_back(r); }
};

TEST(Image, DrawRectIsFourFills) {
  RecordingImage image;
  // The outline of a 4 x 3 rectangle covers 5 x 4 pixels. Top and bottom take the full 5 columns;
  // the sides start one row lower and are 3 - 1 = 2 high, so no corner is filled twice.
  image.DrawRect(Rect(0, 0, 4, 3), Color::White, 0);
  std::vector<Rect> expect = {Rect(0, 0, 5, 1), Rect(0, 3, 5, 1), Rect(0, 1, 1, 2), Rect(4, 1, 1, 2)};
  EXPECT_EQ(image.fills, expect);

  image.fills.clear();
  // At size 0 the top and bottom fall on the same pixel and the sides get a height of -1. An
  // override of FillRect must therefore accept heights below 1.
  image.DrawRect(Rect(10, 20, 0, 0), Color::White, 0);
  expect = {Rect(10, 20, 1, 1), Rect(10, 20, 1, 1), Rect(10, 21, 1, -1), Rect(10, 21, 1, -1)};
  EXPECT_EQ(image.fills, expect);
}

TEST(Image, FillSpansFillsOneRowEach) {
  RecordingImage image;
  // A span is given as y, x and width, so {3, 1, 4} becomes the rectangle 1,3,4,1. A span of width
  // 0 is still passed on.
  Span spans[] = {{3, 1, 4}, {5, 2, 0}};
  image.FillSpans(spans, 2, Color::White, 0);
  std::vector<Rect> expect = {Rect(1, 3, 4, 1), Rect(2, 5, 0, 1)};
  EXPECT_EQ(image.fills, expect);
}

TEST(Image, BaseOperationsDrawNothing) {
  Image image;
  // False tells the caller that the polygon was not drawn and has to be filled another way.
  EXPECT_FALSE(image.FillPolygonAccel(nullptr, 0, nullptr, Color::White, 0, 0, 0));
  EXPECT_EQ(image.GetCellWidth(), 0);
}

TEST(Image, CopyGetsOwnAnimationAndNoName) {
  auto first = std::make_unique<Image>();
  first->mName = "images/thing";
  first->mWidth = 30;
  first->mHeight = 20;
  first->mCelColumns = 3;
  first->mCelRows = 2;
  first->mDrawn = true;
  first->mAnimInfo = std::make_unique<CellAnimInfo>();
  first->mAnimInfo->mFrameDelay = 7;
  Image copy(*first);
  // Destroying the source first proves that the copy has its own animation and does not point into
  // the old image.
  first.reset();
  EXPECT_TRUE(copy.mName.empty());
  EXPECT_FALSE(copy.mDrawn);
  EXPECT_EQ(copy.GetCellWidth(), 10);
  EXPECT_EQ(copy.GetCellHeight(), 10);
  ASSERT_TRUE(copy.mAnimInfo);
  EXPECT_EQ(copy.mAnimInfo->mFrameDelay, 7);

  Image other;
  other.mWidth = 5;
  other.mAnimInfo = std::make_unique<CellAnimInfo>();
  // Takes over the cel grid and the animation but leaves the size, so the width stays 5.
  other.CopyAttributes(copy);
  EXPECT_EQ(other.mCelColumns, 3);
  EXPECT_EQ(other.mWidth, 5);
  EXPECT_NE(other.mAnimInfo.get(), copy.mAnimInfo.get());
  Image plain;
  // A source without an animation removes the one the target had.
  other.CopyAttributes(plain);
  EXPECT_FALSE(other.mAnimInfo);
}

TEST(CellAnimInfo, Compute) {
  // A ping-pong over 4 cels has 2 * 4 - 2 = 6 frames, 0 1 2 3 2 1, because the two end cels are
  // not repeated. With one cel no map is needed. No cels and a delay of 0 still give one frame
  // lasting 1.
  struct Case {
    int32_t type, frameDelay, cels, begin, end;
    std::vector<int32_t> frameMap, delays;
    int32_t frameCount, total;
  } cases[] = {
      {ANIM_PINGPONG, 3, 1, 0, 0, {}, {}, 1, 3},
      {ANIM_PINGPONG, 1, 4, 0, 0, {0, 1, 2, 3, 2, 1}, {}, 6, 6},
      {ANIM_PINGPONG, 1, 3, 0, 0, {0, 1, 2, 1}, {}, 4, 4},
      {ANIM_ONCE, 2, 3, 5, 7, {}, {5, 2, 7}, 3, 14},
      {ANIM_LOOP, 0, 0, 0, 0, {}, {}, 1, 1},
      {ANIM_LOOP, 4, 2, 0, 9, {}, {4, 9}, 2, 13},
  };
  for (const auto& c : cases) {
    CellAnimInfo info;
    info.mAnimType = c.type;
    info.mFrameDelay = c.frameDelay;
    // A begin or end delay above 0 replaces that of the first or last frame: 5 + 2 + 7 = 14. With
    // both at 0 no list of delays is made.
    info.Compute(c.cels, c.begin, c.end);
    EXPECT_EQ(info.mFrameMap, c.frameMap) << c.type << " " << c.cels;
    EXPECT_EQ(info.mPerFrameDelays, c.delays) << c.type << " " << c.cels;
    EXPECT_EQ(info.mFrameCount, c.frameCount) << c.type << " " << c.cels;
    EXPECT_EQ(info.mTotalTime, c.total) << c.type << " " << c.cels;
  }
}

TEST(CellAnimInfo, FrameMapDecidesFrameCount) {
  CellAnimInfo info;
  info.mAnimType = ANIM_LOOP;
  info.mFrameDelay = 2;
  info.mFrameMap = {0, 0, 1};
  info.SetPerFrameDelay(1, 5);
  // The frame map's 3 entries win over the 8 cels. Setting index 1 left {0, 5}; Compute extends
  // the list to 3 and puts the general delay of 2 where it finds 0: 2 + 5 + 2 = 9.
  info.Compute(8);
  EXPECT_EQ(info.mFrameCount, 3);
  EXPECT_EQ(info.mPerFrameDelays, (std::vector<int32_t>{2, 5, 2}));
  EXPECT_EQ(info.mTotalTime, 9);
}

TEST(CellAnimInfo, SetPerFrameDelayGrows) {
  CellAnimInfo info;
  info.SetPerFrameDelay(4, 9);
  EXPECT_EQ(info.mPerFrameDelays, (std::vector<int32_t>{0, 0, 0, 0, 9}));
  // A negative index is ignored and the list keeps its size.
  info.SetPerFrameDelay(-1, 3);
  EXPECT_EQ(info.mPerFrameDelays.size(), 5u);
  CellAnimInfo copy(info);
  EXPECT_EQ(copy.mPerFrameDelays, info.mPerFrameDelays);
}

TEST(CellAnimInfo, RefusesWhatNoImageHolds) {
  struct Case {
    int32_t type, cels, end;
    size_t frameMap, delays;
    bool ok;
  } cases[] = {
      {ANIM_PINGPONG, 1500000000, 0, 0, 0, false},  // 2 * cels - 2 overflowed
      {ANIM_LOOP, 2000000000, 1, 0, 0, false},      // the end delay asked for 8 GB
      {ANIM_LOOP, CellAnimInfo::kMaxCels + 1, 0, 0, 0, false},
      {ANIM_ONCE, 4, 0, CellAnimInfo::kMaxFrames + 1, 0, false},
      {ANIM_ONCE, 4, 0, 0, CellAnimInfo::kMaxFrames + 1, false},
      {ANIM_PINGPONG, CellAnimInfo::kMaxCels, 1, 0, 0, true},
      {ANIM_ONCE, 4, 1, CellAnimInfo::kMaxFrames, CellAnimInfo::kMaxFrames, true},
  };
  for (const auto& c : cases) {
    CellAnimInfo info;
    info.mAnimType = c.type;
    info.mFrameMap.resize(c.frameMap);
    info.mPerFrameDelays.resize(c.delays);
    EXPECT_EQ(info.Compute(c.cels, 0, c.end), c.ok) << c.cels << " " << c.frameMap << " " << c.delays;
    // A refused Compute falls back to a single frame and leaves the frame map as it was.
    if (!c.ok) {
      EXPECT_EQ(info.mFrameCount, 1);
      EXPECT_EQ(info.mFrameMap.size(), c.frameMap);
    }
  }
  CellAnimInfo info;
  EXPECT_FALSE(info.SetPerFrameDelay(2000000000, 1));
  // The limit counts entries, so kMaxFrames - 1 is the last usable index. The refusal comes before
  // the list grows, which is why it is still empty.
  EXPECT_FALSE(info.SetPerFrameDelay(CellAnimInfo::kMaxFrames, 1));
  EXPECT_TRUE(info.mPerFrameDelays.empty());
  EXPECT_TRUE(info.SetPerFrameDelay(CellAnimInfo::kMaxFrames - 1, 1));
}

TEST(Matrix3, Transforms) {
  Matrix3 m;
  // A positive angle turns (1, 0) to (0, -1), which is anticlockwise where y points down.
  m.Rotate(3.14159265f / 2);
  Vector2 p = m.TransformPoint(1, 0);
  EXPECT_NEAR(p.mX, 0, 1e-6);
  EXPECT_NEAR(p.mY, -1, 1e-6);

  Matrix3 t;
  // Later calls act on the result of earlier ones: (1 + 5) * 2 = 12. In the other order x would be
  // 1 * 2 + 5 = 7.
  t.Translate(5, 0);
  t.Scale(2, 2);
  p = t.TransformPoint(1, 1);
  EXPECT_FLOAT_EQ(p.mX, 12);
  EXPECT_FLOAT_EQ(p.mY, 2);

  Matrix3 a;
  a.Translate(1, 2);
  Matrix3 b;
  b.Scale(3, 4);
  a.Multiply(b);  // a = b x a: translate, then scale
  p = a.TransformPoint(0, 0);
  EXPECT_FLOAT_EQ(p.mX, 3);
  EXPECT_FLOAT_EQ(p.mY, 8);
  // A third component of 0 switches the translation off, so the scale of 3 and 4 is what remains.
  Vector3 v = a.MultiplyVector(Vector3{1, 1, 0});
  EXPECT_FLOAT_EQ(v.mX, 3);
  EXPECT_FLOAT_EQ(v.mY, 4);
  EXPECT_FLOAT_EQ(v.mZ, 0);
  Matrix3 c;
  c.Assign(a);
  c.LoadIdentity();
  EXPECT_FLOAT_EQ(c.TransformPoint(7, 8).mX, 7);
}

}  // namespace
}  // namespace Plix::image_test
