// Partial redraws: the region's rectangles, the clip no draw escapes, the
// pass that repaints only the region, and the check that catches a screen
// which changed more than it said.
#include "framework/widget/DirtyRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widget/Repainter.h"
#include "framework/widget/Slider.h"
#include "framework/widget/Widget.h"
#include "framework/widget/WidgetHost.h"
#include "framework/widget/WidgetManager.h"
#include "tests/widget/RecordingWidget.h"
#include "tests/widget/WidgetTestSupport.h"

namespace Plix::dirty_region_test {
namespace {

// The pixels the paint list paints; each once, as its rectangles never
// overlap.
int64_t Covered(const std::vector<Rect>& rects) {
  int64_t sum = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    sum += static_cast<int64_t>(rects[i].mWidth) * rects[i].mHeight;
    for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_TRUE(rects[i].Intersection(rects[j]).IsEmpty());
  }
  return sum;
}
int64_t Covered(const DirtyRegion& region) { return region.GetRegion().Area(); }

TEST(DirtyRegion, HoldsWhatWasAddedPaintsItInFewRectanglesAndFillsUpWhenLarge) {
  constexpr size_t kWhole = 0, kNothing = 1000;
  const struct {
    const char* name;
    std::vector<Rect> added;
    size_t rects;  // at most this many
  } cases[] = {
      {"one", {Rect(10, 10, 20, 20)}, 1},
      {"overlapping", {Rect(10, 10, 40, 40), Rect(30, 30, 40, 40)}, 3},
      {"touching", {Rect(10, 10, 20, 20), Rect(30, 10, 20, 20)}, 1},
      {"two pixels apart", {Rect(10, 10, 20, 20), Rect(32, 10, 20, 20)}, 1},
      {"far apart", {Rect(0, 0, 20, 20), Rect(700, 500, 20, 20)}, 2},
      {"off the screen", {Rect(-50, -50, 40, 40), Rect(800, 0, 10, 10)}, kNothing},
      {"half the screen", {Rect(0, 0, 800, 300)}, kWhole},
      {"half in overlapping parts", {Rect(0, 0, 800, 200), Rect(0, 100, 800, 200)}, kWhole},
      {"many small ones", {}, DirtyRegion::kMaxRects},
  };
  const Rect screen(0, 0, 800, 600);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DirtyRegion region;
    region.SetBounds(screen);
    std::vector<Rect> added = c.added;
    if (added.empty())
      for (int i = 0; i < 20; ++i) added.push_back(Rect(i * 40, (i % 2) * 550, 8, 8));
    for (const Rect& r : added) region.Add(r);
    if (c.rects == kNothing) {
      EXPECT_TRUE(region.IsEmpty());
      EXPECT_TRUE(region.GetPaintRects().empty());
      continue;
    }
    if (c.rects == kWhole) {
      EXPECT_TRUE(region.IsFull());
      EXPECT_EQ(region.GetPaintRects(), std::vector<Rect>{screen});
      EXPECT_EQ(Covered(region), 800 * 600);
      continue;
    }
    EXPECT_FALSE(region.IsFull());
    const std::vector<Rect> paint = region.GetPaintRects();
    EXPECT_LE(paint.size(), c.rects);
    // Exactly the pixels added, each once; every one of them painted, and
    // nothing off the screen.
    Region exact;
    for (const Rect& r : added) exact.Add(r.Intersection(screen));
    EXPECT_TRUE(region.GetRegion() == exact);
    Region painted;
    for (const Rect& r : paint) {
      EXPECT_TRUE(screen.Contains(r));
      painted.Add(r);
    }
    for (const Rect& r : exact.Rects()) EXPECT_TRUE(painted.Contains(r));
    EXPECT_LT(Covered(paint), 800 * 600 / 2);
  }
}

// Past the limit the pair whose union paints least beyond the region is
// joined: seventeen boxes, each pair of neighbours too far apart to join
// while there is room, and one pair a little closer than the rest.
TEST(DirtyRegion, JoinsThePairThatWastesLeastPastTheLimit) {
  DirtyRegion region;
  region.SetBounds(Rect(0, 0, 800, 600));
  // One box more than the limit: one alone, then rows of eight boxes 60
  // apart (the rows 60 apart too), the last row's two middle ones 58.
  static_assert(DirtyRegion::kMaxRects % 8 == 0);
  const int rows = static_cast<int>(DirtyRegion::kMaxRects / 8), boxes = rows * 8 + 1;
  region.Add(Rect(10, 10, 40, 40));
  for (int row = 0; row < rows; ++row) {
    const bool last = row == rows - 1;
    for (int i = 0; i < 8; ++i) region.Add(Rect(10 + i * 100 - (last && i >= 5 ? 2 : 0), 110 + row * 100, 40, 40));
  }
  ASSERT_EQ(region.GetRegion().RectCount(), static_cast<size_t>(boxes));
  const std::vector<Rect> paint = region.GetPaintRects();
  ASSERT_EQ(paint.size(), DirtyRegion::kMaxRects);
  // The boxes at 410 and 508 as one, the rest as they were.
  EXPECT_NE(std::find(paint.begin(), paint.end(), Rect(410, 110 + (rows - 1) * 100, 138, 40)), paint.end());
  EXPECT_EQ(Covered(paint), boxes * 40 * 40 + 58 * 40);
}

// No clip set or cleared inside a partial pass reaches beyond its part.
TEST(DirtyRegion, TheBaseClipHoldsWhateverClipIsSetOrCleared) {
  MemoryImage image;
  image.Create(40, 30);
  std::fill_n(image.GetBits(), 40 * 30, 0xFF000000u);
  Graphics g(&image);
  g.SetBaseClipRect(Rect(10, 5, 10, 10));
  g.SetColor(Color(255, 255, 255));
  g.ClearClipRect();
  g.FillRect(0, 0, 40, 30);
  g.SetClipRect(0, 0, 40, 30);
  g.FillRect(0, 0, 40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 10 && x < 20 && y >= 5 && y < 15;
      ASSERT_EQ(image.GetBits()[y * 40 + x] & 0xFFFFFF, inside ? 0xFFFFFFu : 0u) << x << "," << y;
    }
}

// A backdrop and a box that moves over it; the box reports where it was
// and where it is (or, when told to lie, only where it is).
class Backdrop : public Widget {
public:
  void Draw(Graphics* g) override {
    for (int y = 0; y < mHeight; y += 10)
      for (int x = 0; x < mWidth; x += 10) {
        if (x >= mHole.mX && x < mHole.mX + mHole.mWidth && y >= mHole.mY && y < mHole.mY + mHole.mHeight) continue;
        g->SetColor(Color((x * 3) & 255, (y * 5) & 255, ((x + y) * 7) & 255));
        g->FillRect(x, y, 10, 10);
      }
  }
  Rect mHole;  // left undrawn
};
class MovingBox : public Widget {
public:
  void Step(int dx, bool honest) {
    const Rect before(mBoxX, 20, 16, 16);
    mBoxX += dx;
    if (honest) MarkDirtyRect(before);
    MarkDirtyRect(Rect(mBoxX, 20, 16, 16));
  }
  void Draw(Graphics* g) override {
    g->SetColor(Color(255, 255, 255, 200));  // translucent: a stale background would show
    g->FillRect(mBoxX, 20, 16, 16);
  }
  int mBoxX = 10;
};

class PartialPass : public ::testing::Test {
protected:
  void SetUp() override {
    mScreen.Create(200, 100);
    Testing::SizeManager(mManager);
    mManager.mImage = &mScreen;
    mBack.Resize(0, 0, 200, 100);
    mBox.Resize(0, 0, 200, 100);
    mBox.mHasTransparentParts = true;
    mManager.AddWidget(&mBack);
    mManager.AddWidget(&mBox);
    mManager.MarkAllDirty();
    ASSERT_TRUE(mManager.DrawDirtyWidgets());
  }
  void TearDown() override {
    mManager.RemoveWidget(&mBox);
    mManager.RemoveWidget(&mBack);
  }
  // The whole picture drawn from scratch, as a full redraw would.
  std::vector<uint32_t> Whole() {
    MemoryImage other;
    other.Create(200, 100);
    Image* mine = mManager.mImage;
    mManager.mImage = &other;
    mManager.MarkAllDirty();
    mManager.DrawDirtyWidgets();
    mManager.mImage = mine;
    return std::vector<uint32_t>(other.GetBits(), other.GetBits() + 200 * 100);
  }
  std::vector<uint32_t> Shown() { return std::vector<uint32_t>(mScreen.GetBits(), mScreen.GetBits() + 200 * 100); }

  FakeWidgetHost mHost;
  ScopedWidgetHost mScopedHost{&mHost};
  MemoryImage mScreen;
  WidgetManager mManager;
  Backdrop mBack;
  MovingBox mBox;
};

TEST_F(PartialPass, RepaintsOnlyTheRegionAndEqualsAWholeRedraw) {
  for (int step = 0; step < 10; ++step) {
    SCOPED_TRACE(step);
    mBox.Step(7, true);
    ASSERT_TRUE(mManager.DrawDirtyWidgets());
    const DirtyRegion& drawn = mManager.GetDrawnRegion();
    ASSERT_FALSE(drawn.IsFull());
    EXPECT_LT(Covered(drawn), 200 * 100 / 4);
    ASSERT_EQ(Shown(), Whole());
  }
  // Nothing reported, nothing drawn.
  EXPECT_FALSE(mManager.DrawDirtyWidgets());
}

TEST_F(PartialPass, TheCheckNamesThePassTheScreenAndThePlaceOfAStaleRectangle) {
  mManager.GetRepainter().SetCheckMode(true);
  mBox.Step(7, true);
  mManager.DrawDirtyWidgets();
  mBox.Step(7, true);
  mManager.DrawDirtyWidgets();
  EXPECT_EQ(mManager.GetRepainter().GetCheckFault(), "");
  // The box forgets where it was: its old place changes unreported.
  mBox.Step(30, false);
  mManager.DrawDirtyWidgets();
  const std::string& fault = mManager.GetRepainter().GetCheckFault();
  ASSERT_NE(fault, "");
  EXPECT_EQ(fault.rfind("pass 3, screen ", 0), 0u) << fault;
  EXPECT_NE(fault.find("MovingBox"), std::string::npos) << fault;
  EXPECT_NE(fault.find("(24,20)-(39,35)"), std::string::npos) << fault;
}

// The check's blind spots: a change nobody reported (the pass has nothing
// to draw), a picture with a hole that lets the old screen through a whole
// redraw, and the present, which stays partial while the check runs.
TEST_F(PartialPass, TheCheckSeesAnUnreportedChangeAHoleAndKeepsThePresentPartial) {
  mManager.GetRepainter().SetCheckMode(true);
  mBox.Step(7, true);
  ASSERT_TRUE(mManager.DrawDirtyWidgets());
  EXPECT_EQ(mManager.GetRepainter().GetCheckFault(), "");
  EXPECT_FALSE(mManager.GetDrawnRegion().IsFull());

  // The box moves and says nothing: no pass, yet the screen is stale.
  mBox.mBoxX += 30;
  EXPECT_FALSE(mManager.DrawDirtyWidgets());
  const std::string& fault = mManager.GetRepainter().GetCheckFault();
  EXPECT_NE(fault.find("MovingBox"), std::string::npos) << fault;

  // A backdrop that leaves a hole: redrawn whole, the old screen shows
  // through it, which a redraw over a cleared frame does not repeat.
  mManager.GetRepainter().ClearCheckFault();
  mBox.mBoxX -= 30;
  mManager.MarkAllDirty();
  mManager.DrawDirtyWidgets();
  EXPECT_EQ(mManager.GetRepainter().GetCheckFault(), "");
  mBack.mHole = Rect(100, 50, 10, 10);
  mManager.MarkAllDirty();
  mManager.DrawDirtyWidgets();
  EXPECT_NE(fault.find("(100,50)-(109,59)"), std::string::npos) << fault;
}

// A floor that draws its tiles and a square moving over them, marking
// itself dirty whole: the manager records its draws and repaints where
// they changed.
class Floor : public Backdrop {
public:
  Floor() { SetRepaintsChangesOnly(true); }
  void Step(int dx) {
    mSquareX += dx;
    if (mOtherX >= 0) mOtherX -= dx;
    MarkDirty();
  }
  void Draw(Graphics* g) override {
    ++mDraws;
    Backdrop::Draw(g);
    g->SetColor(Color(250, 250, 0, 180));
    g->FillRect(mSquareX, 60, 12, 12);
    if (mOtherX >= 0) g->FillRect(mOtherX, 15, 12, 12);
    if (mPicture) g->DrawImage(mPicture, 120, 20);
  }
  int mSquareX = 20;
  int mOtherX = -1;  // a second square, far from the first, when set
  int mDraws = 0;
  MemoryImage* mPicture = nullptr;
};

// Over the floor: an opaque card, or one whose veil darkens the whole
// screen beyond its rectangle.
class Card : public Widget {
public:
  void Draw(Graphics* g) override {
    if (mDrawsOutside) {
      g->ClearClipRect();
      g->SetColor(Color(0, 0, 32, 120));
      g->FillRect(-mX, -mY, 200, 100);
    }
    g->SetColor(mInk);
    g->FillRect(0, 0, mWidth, mHeight);
  }
  Color mInk{200, 30, 30};
};

class ChangesOnly : public PartialPass {
protected:
  void SetUp() override {
    PartialPass::SetUp();
    mManager.RemoveWidget(&mBox);
    mManager.RemoveWidget(&mBack);
    mFloor.Resize(0, 0, 200, 100);
    mCard.Resize(150, 10, 30, 20);
    mManager.AddWidget(&mFloor);
    mManager.AddWidget(&mCard);
    ASSERT_TRUE(mManager.DrawDirtyWidgets());
  }
  void TearDown() override {
    mManager.RemoveWidget(&mCard);
    mManager.RemoveWidget(&mFloor);
  }
  Floor mFloor;
  Card mCard;
};

TEST_F(ChangesOnly, TheFloorRepaintsWhereItsDrawsChanged) {
  for (int step = 0; step < 5; ++step) {
    SCOPED_TRACE(step);
    mFloor.Step(9);
    ASSERT_TRUE(mManager.DrawDirtyWidgets());
    const DirtyRegion& drawn = mManager.GetDrawnRegion();
    // Where the square was and is, nothing more.
    EXPECT_TRUE(drawn.Contains(mFloor.mSquareX - 9, 60));
    EXPECT_TRUE(drawn.Contains(mFloor.mSquareX + 11, 71));
    EXPECT_LE(Covered(drawn), 2 * 21 * 12);
    ASSERT_EQ(Shown(), Whole());
  }
  // Marked dirty with nothing changed: nothing drawn.
  mFloor.Step(0);
  EXPECT_FALSE(mManager.DrawDirtyWidgets());
}

// Its draws are recorded once a frame and made again into each rectangle
// repainted: the floor's Draw runs once however many rectangles there are,
// also with a card drawn over one of them.
TEST_F(ChangesOnly, TheFloorDrawsOnceAFrameWhateverTheRectanglesRepainted) {
  mFloor.mOtherX = 170;
  mFloor.MarkDirty();
  ASSERT_TRUE(mManager.DrawDirtyWidgets());
  for (int step = 0; step < 5; ++step) {
    SCOPED_TRACE(step);
    mFloor.Step(9);
    mFloor.mDraws = 0;
    ASSERT_TRUE(mManager.DrawDirtyWidgets());
    EXPECT_GE(mManager.GetDrawnRegion().GetRegion().RectCount(), 2u);
    EXPECT_EQ(mFloor.mDraws, 1);
    ASSERT_EQ(Shown(), Whole());
  }
}

// A widget over such a floor that moves, hides or leaves must have its
// old place repainted: the floor's own changes do not cover it.
TEST_F(ChangesOnly, ACardsOldPlaceIsRepaintedWhenItMovesHidesOrLeaves) {
  for (const char* change : {"moves", "hides", "leaves"}) {
    SCOPED_TRACE(change);
    mManager.AddWidget(&mCard);
    mCard.SetVisible(true);
    mCard.Resize(150, 10, 30, 20);
    mManager.DrawDirtyWidgets();
    ASSERT_EQ(Shown(), Whole());
    if (change[0] == 'm') mCard.Resize(100, 40, 30, 20);
    if (change[0] == 'h') mCard.SetVisible(false);
    if (change[0] == 'l') mManager.RemoveWidget(&mCard);
    mFloor.Step(3);
    mManager.DrawDirtyWidgets();
    EXPECT_EQ(Shown(), Whole());
  }
}

// A card whose veil covers the whole screen is drawn in every pass, also
// in one that repaints only the floor's square far from the card.
TEST_F(ChangesOnly, AVeilBeyondTheCardsRectangleIsDrawnInEveryPass) {
  mCard.mDrawsOutside = true;
  mCard.MarkDirty();
  ASSERT_TRUE(mManager.DrawDirtyWidgets());
  for (int step = 0; step < 3; ++step) {
    mFloor.Step(7);
    ASSERT_TRUE(mManager.DrawDirtyWidgets());
    EXPECT_FALSE(mManager.GetDrawnRegion().IsFull());
    ASSERT_EQ(Shown(), Whole()) << step;
  }
}

// A slider whose thumb is taller than its track draws past its own
// rectangle, above and below the track: over the floor, that part is
// repainted when the slider comes, changes, moves or hides, and the slider
// is drawn into a repaint that meets only that part.
TEST_F(ChangesOnly, ASliderIsRepaintedWhereItsThumbReachesPastItsRectangle) {
  auto track = Testing::SolidImage(30, 6, 0xFFFF0000);
  auto thumb = Testing::SolidImage(8, 14, 0xFF00FF00);  // 4 pixels over each side of the track
  Slider slider(1, nullptr);
  slider.mTrackImage = track.get();
  slider.mThumbImage = thumb.get();
  slider.Resize(40, 50, 120, 6);
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"added", [&] { mManager.AddWidget(&slider); }},
      {"its value set", [&] { slider.SetValue(0.75); }},
      {"its thumb dragged",
       [&] {
         mManager.MouseDown(125, 52, 1);  // on the thumb, at x 124
         mManager.MouseMove(60, 52);
         mManager.MouseUp(60, 52, 1);
       }},
      {"the floor repainted over the thumb's top only", [&] { mManager.MarkDirtyRect(Rect(40, 44, 40, 5)); }},
      {"the floor repainted under the thumb's foot only", [&] { mManager.MarkDirtyRect(Rect(40, 56, 40, 4)); }},
      {"moved", [&] { slider.Resize(40, 70, 120, 6); }},
      {"hidden", [&] { slider.SetVisible(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    ASSERT_TRUE(mManager.DrawDirtyWidgets());
    EXPECT_FALSE(mManager.GetDrawnRegion().IsFull());
    EXPECT_EQ(Shown(), Whole());
    // The next case starts from the right picture.
    mManager.MarkAllDirty();
    mManager.DrawDirtyWidgets();
  }
  mManager.RemoveWidget(&slider);
}

// Such a card that reports only its changes is recorded over the whole
// picture: a change inside it repaints that change, not the screen.
TEST_F(ChangesOnly, ARecordedVeilRepaintsOnlyWhatChangedUnderIt) {
  mCard.mDrawsOutside = true;
  mCard.SetRepaintsChangesOnly(true);
  ASSERT_TRUE(mManager.DrawDirtyWidgets());
  ASSERT_EQ(Shown(), Whole());
  for (const Color ink : {Color(30, 200, 30), Color(30, 30, 200)}) {
    mCard.mInk = ink;
    mCard.MarkDirty();
    ASSERT_TRUE(mManager.DrawDirtyWidgets());
    EXPECT_EQ(mManager.GetDrawnRegion().GetRegion().Rects(), std::vector<Rect>{mCard.GetRect()});
    ASSERT_EQ(Shown(), Whole());
    mFloor.Step(7);
    ASSERT_TRUE(mManager.DrawDirtyWidgets());
    EXPECT_FALSE(mManager.GetDrawnRegion().IsFull());
    ASSERT_EQ(Shown(), Whole());
  }
}

// The check still sees a stale picture on a screen that reports only its
// changes: a picture whose pixels were written without telling keeps its
// key, so the recorder repaints nothing there, and the check names the
// floor and the place where the screen differs from a whole redraw.
TEST_F(ChangesOnly, TheCheckCatchesAPictureTheRecorderTookForUnchanged) {
  MemoryImage picture;
  picture.Create(6, 4);
  std::fill_n(picture.GetBits(), 24, 0xFF204080u);
  picture.OnBitsChanged();
  mFloor.mPicture = &picture;
  mManager.GetRepainter().SetCheckMode(true);
  for (int step = 0; step < 2; ++step) {
    mFloor.Step(5);
    ASSERT_TRUE(mManager.DrawDirtyWidgets());
  }
  ASSERT_EQ(mManager.GetRepainter().GetCheckFault(), "");
  picture.GetBits()[2 * 6 + 3] = 0xFFFFFFFFu;  // written without OnBitsChanged
  mFloor.Step(5);
  mManager.DrawDirtyWidgets();
  const std::string& fault = mManager.GetRepainter().GetCheckFault();
  EXPECT_NE(fault.find("Floor"), std::string::npos) << fault;
  EXPECT_NE(fault.find("(123,22)-(123,22)"), std::string::npos) << fault;
  mFloor.mPicture = nullptr;
}

}  // namespace
}  // namespace Plix::dirty_region_test
