/*
 * Exercises a widget manager's tree: the back-to-front order of children, the spread of dirty
 * marks, the update pass, layout, colour tables, digit counting and deletion. Fixtures build named
 * recording widgets that write to one shared log, so a test compares a string of names or a list
 * of events with what it expects. The tree works with plain pointers while the fixture owns the
 * widgets. Marks and log entries left by set-up are cleared first, so that only the step under
 * test shows.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/widget/WidgetHost.h"
#include "tests/widget/RecordingWidget.h"

namespace Plix::widget_tree_test {
namespace {

using Testing::EventLog;
using Testing::RecordingWidget;

// Joins the names of the direct children in list order, which runs from back to front. The cast is
// unchecked, so every child of the node must be a RecordingWidget.
std::string Order(WidgetContainer& node) {
  std::string out;
  for (Widget* w : node.mWidgets) out += static_cast<RecordingWidget*>(w)->mName;
  return out;
}

// Writes the flags directly and recurses through the whole subtree, so clearing sets off none of
// the marking rules the tests look at.
void ClearDirty(WidgetContainer& node) {
  node.mDirty = false;
  for (Widget* w : node.mWidgets) ClearDirty(*w);
}

class WidgetTreeTest : public ::testing::Test {
protected:
  // The fixture keeps ownership and hands out a plain pointer. It stays valid when mOwned grows,
  // because only the unique_ptr moves, not the widget.
  RecordingWidget* Make(const char* name, int x, int y, int w, int h) {
    mOwned.push_back(std::make_unique<RecordingWidget>(&mLog, name, x, y, w, h));
    return mOwned.back().get();
  }

  FakeWidgetHost mHost;
  ScopedWidgetHost mScopedHost{&mHost};
  EventLog mLog;
  WidgetManager mManager;
  // Declared last and so destroyed first: the widgets go while the manager, the log and the host
  // they may still refer to exist.
  std::vector<std::unique_ptr<RecordingWidget>> mOwned;
};

// A, B and C share a z-order and line up in the order they were added, while T with z-order 1
// stays at the end although it was added first.
TEST_F(WidgetTreeTest, AddingInsertsByZOrderNewestInFront) {
  RecordingWidget* top = Make("T", 0, 0, 1, 1);
  top->mZOrder = 1;
  mManager.AddWidget(top);
  mManager.AddWidget(Make("A", 0, 0, 1, 1));
  mManager.AddWidget(Make("B", 0, 0, 1, 1));
  mManager.AddWidget(Make("C", 0, 0, 1, 1));
  EXPECT_EQ(Order(mManager), "ABCT");
  ClearDirty(mManager);
  // Index 1 is A, since T was made first.
  mManager.AddWidget(mOwned[1].get());  // already a child: nothing
  EXPECT_EQ(Order(mManager), "ABCT");
  EXPECT_FALSE(mManager.mDirty);
  EXPECT_EQ(mOwned[1]->mParent, &mManager);
  EXPECT_EQ(mOwned[1]->mWidgetManager, &mManager);
}

// Each move starts from the order the previous one left, so the steps cannot be shuffled. A move
// only works among children of equal z-order: A brought to the front of CABT stops before T,
// giving CBAT.
TEST_F(WidgetTreeTest, ReorderingKeepsZOrder) {
  RecordingWidget *a = Make("A", 0, 0, 1, 1), *b = Make("B", 0, 0, 1, 1), *c = Make("C", 0, 0, 1, 1);
  RecordingWidget* top = Make("T", 0, 0, 1, 1);
  top->mZOrder = 1;
  for (Widget* w : {static_cast<Widget*>(a), static_cast<Widget*>(b), static_cast<Widget*>(c), static_cast<Widget*>(top)})
    mManager.AddWidget(w);
  mManager.SendToBack(c);
  EXPECT_EQ(Order(mManager), "CABT");
  mManager.BringToFront(a);
  EXPECT_EQ(Order(mManager), "CBAT");
  mManager.PlaceBehind(a, c);
  EXPECT_EQ(Order(mManager), "ACBT");
  mManager.PlaceInFront(a, c);
  EXPECT_EQ(Order(mManager), "CABT");
  mManager.BringToFront(top);
  mManager.SendToBack(top);  // cannot go behind lower z-orders
  EXPECT_EQ(Order(mManager), "CABT");
  // Asking for C in front of T would break the z-order, so C ends as far forward as its own
  // z-order allows, just behind T.
  mManager.PlaceInFront(c, top);
  EXPECT_EQ(Order(mManager), "ABCT");
}

// The walk visits a parent before its children and those before the next sibling: A, a, B.
// Whatever comes earlier counts as behind, and two widgets outside the tree give false.
TEST_F(WidgetTreeTest, IsBehindWalksDepthFirst) {
  RecordingWidget *a = Make("A", 0, 0, 1, 1), *a1 = Make("a", 0, 0, 1, 1), *b = Make("B", 0, 0, 1, 1);
  mManager.AddWidget(a);
  a->AddWidget(a1);
  mManager.AddWidget(b);
  EXPECT_TRUE(mManager.IsBehind(a1, b));
  EXPECT_FALSE(mManager.IsBehind(b, a1));
  EXPECT_TRUE(mManager.IsBehind(a, a1));
  EXPECT_FALSE(mManager.IsBehind(Make("X", 0, 0, 1, 1), Make("Y", 0, 0, 1, 1)));
}

// Four top-level widgets with known overlaps: K fills the whole area, M spans 100 to 300 both
// ways, F lies wholly inside M, and R at 500 meets only K.
class DirtyTest : public WidgetTreeTest {
protected:
  void SetUp() override {
    Testing::SizeManager(mManager);
    mBack = Make("K", 0, 0, 800, 600);
    mMid = Make("M", 100, 100, 200, 200);
    mFront = Make("F", 150, 150, 100, 100);
    mFar = Make("R", 500, 500, 50, 50);
    for (Widget* w : {static_cast<Widget*>(mBack), static_cast<Widget*>(mMid), static_cast<Widget*>(mFront),
                      static_cast<Widget*>(mFar)})
      mManager.AddWidget(w);
    ClearDirty(mManager);
  }

  // Lists only marked top-level widgets, from back to front; nested ones need a check of their own
  // mDirty.
  std::string Dirty() {
    std::string out;
    for (Widget* w : mManager.mWidgets)
      if (w->mDirty) out += static_cast<RecordingWidget*>(w)->mName;
    return out;
  }

  RecordingWidget *mBack, *mMid, *mFront, *mFar;
};

// F overlaps M and lies in front, so it must be drawn again over it. R is in front too but does
// not touch M, and K lies behind.
TEST_F(DirtyTest, MarkingAlsoMarksWhatLiesInFront) {
  mMid->MarkDirty();
  EXPECT_EQ(Dirty(), "MF");
  EXPECT_TRUE(mManager.mDirty);
}

TEST_F(DirtyTest, HidingMarksWhatLiesBehindUpToAnOpaqueCover) {
  mFront->SetVisible(false);
  EXPECT_EQ(Dirty(), "MF");  // the opaque middle widget covers it: the back stays
}

TEST_F(DirtyTest, HidingInFrontOfATranslucentWidgetReachesFurther) {
  mMid->mTranslucent = true;
  // With M translucent the search goes on to K, and marking K in turn marks everything that
  // overlaps it in front, R included.
  mFront->SetVisible(false);
  EXPECT_EQ(Dirty(), "KMFR");  // the back covers the far widget too
}

// A widget that appears covers what is behind it, so nothing behind needs a mark; hiding it is the
// case that uncovers something.
TEST_F(DirtyTest, ShowingMarksOnlyItselfAndWhatLiesInFront) {
  mFront->SetVisible(false);
  ClearDirty(mManager);
  mFront->SetVisible(true);
  EXPECT_EQ(Dirty(), "F");
  ClearDirty(mManager);
  mMid->SetVisible(false);
  ClearDirty(mManager);
  mMid->SetVisible(true);
  EXPECT_EQ(Dirty(), "MF");
}

// Below the top level a mark only climbs through the parents. At the top level the overlap rule
// applies again, which is why F is marked along with M.
TEST_F(DirtyTest, NestedMarksReachTheTopLevelAncestorWithoutOverlapRules) {
  RecordingWidget* child = Make("c", 10, 10, 50, 50);
  RecordingWidget* sibling = Make("s", 20, 20, 50, 50);
  RecordingWidget* grandchild = Make("g", 5, 5, 10, 10);
  mMid->AddWidget(child);
  mMid->AddWidget(sibling);
  child->AddWidget(grandchild);
  ClearDirty(mManager);
  grandchild->MarkDirty();
  EXPECT_TRUE(grandchild->mDirty);
  EXPECT_TRUE(child->mDirty);
  EXPECT_FALSE(sibling->mDirty);  // overlaps, but below the root
  EXPECT_EQ(Dirty(), "MF");
}

TEST_F(DirtyTest, MarkAllDirtyMarksEveryNode) {
  RecordingWidget* child = Make("c", 10, 10, 50, 50);
  mFar->AddWidget(child);
  ClearDirty(mManager);
  mManager.MarkAllDirty();
  EXPECT_EQ(Dirty(), "KMFR");
  EXPECT_TRUE(child->mDirty);
  EXPECT_TRUE(mManager.mDirty);
}

// Setting the same rectangle is a no-op, while a real move uncovers a strip of K at M's old left
// edge, from 100 to 120.
TEST_F(DirtyTest, ResizeWithoutChangeMarksNothing) {
  mMid->Resize(100, 100, 200, 200);
  EXPECT_EQ(Dirty(), "");
  mMid->Move(120, 100);
  EXPECT_EQ(Dirty(), "KMFR");  // the back covers the far widget too
}

class UpdatePassTest : public WidgetTreeTest {
protected:
  void SetUp() override {
    mA = Make("A", 0, 0, 10, 10);
    mB = Make("B", 0, 0, 10, 10);
    mC = Make("C", 0, 0, 10, 10);
    mManager.AddWidget(mA);
    mManager.AddWidget(mB);
    mManager.AddWidget(mC);
    // Drops whatever adding the widgets logged, so that the log holds update events alone.
    mLog.clear();
  }
  RecordingWidget *mA, *mB, *mC;
};

TEST_F(UpdatePassTest, EveryWidgetUpdatesOncePerTickHiddenOrNot) {
  mB->SetVisible(false);
  mManager.UpdateTick();
  mManager.UpdateTick();
  EXPECT_EQ(mLog, (EventLog{"A.update", "B.update", "C.update", "A.update", "B.update", "C.update"}));
  EXPECT_EQ(mManager.mUpdateCnt, 2);
}

// B is still ahead in the pass when A removes it, so it gets no update, yet C is reached.
TEST_F(UpdatePassTest, RemovingASiblingDuringThePassSkipsNobodyElse) {
  mA->mOnUpdate = [&] { mManager.RemoveWidget(mB); };
  mManager.UpdateTick();
  EXPECT_EQ(mLog, (EventLog{"A.update", "C.update"}));
}

TEST_F(UpdatePassTest, RemovingItselfDuringThePassSkipsNobodyElse) {
  mB->mOnUpdate = [&] { mManager.RemoveWidget(mB); };
  mManager.UpdateTick();
  EXPECT_EQ(mLog, (EventLog{"A.update", "B.update", "C.update"}));
}

TEST_F(UpdatePassTest, AWidgetAddedDuringThePassIsUpdatedOnce) {
  RecordingWidget* d = Make("D", 0, 0, 10, 10);
  // D joins in front of C, ahead of the point the pass has reached, so the same tick still gets to
  // it.
  mA->mOnUpdate = [&] {
    mManager.AddWidget(d);
    mA->mOnUpdate = nullptr;
  };
  mManager.UpdateTick();
  EXPECT_EQ(mLog, (EventLog{"A.update", "B.update", "C.update", "D.update"}));
}

// Moving A to the front turns ABC into BCA with A already updated, so it is not visited again. The
// second tick starts from BCA, and B moving itself behind the pass's back is likewise counted
// once.
TEST_F(UpdatePassTest, AWidgetMovedForwardDuringThePassIsNotUpdatedTwice) {
  mB->mOnUpdate = [&] { mManager.BringToFront(mA); };
  mManager.UpdateTick();
  EXPECT_EQ(mLog, (EventLog{"A.update", "B.update", "C.update"}));
  mLog.clear();
  mB->mOnUpdate = [&] { mManager.BringToFront(mB); };
  mManager.UpdateTick();
  EXPECT_EQ(mLog, (EventLog{"B.update", "C.update", "A.update"}));
}

TEST_F(UpdatePassTest, ModifiersBelowTheModalBaseApply) {
  // Widgets behind B lose the update flag; B and those in front keep it.
  mManager.PushModalBaseWithModifiers(mB, FlagsMod{0, FlagUpdate});
  mManager.UpdateTick();
  EXPECT_EQ(mLog, (EventLog{"B.update", "C.update"}));
  mManager.PopModalBase(mB);
}

// The added flag marks B on each tick and leaves A behind it alone. Taking the update flag from C
// afterwards silences only C.
TEST_F(UpdatePassTest, MarkDirtyEachUpdateFlag) {
  mB->mWidgetFlagsMod.mAddFlags = FlagMarkDirtyEachUpdate;
  ClearDirty(mManager);
  EXPECT_TRUE(mManager.UpdateTick());
  EXPECT_TRUE(mB->mDirty);
  EXPECT_FALSE(mA->mDirty);
  mC->mWidgetFlagsMod.mRemoveFlags = FlagUpdate;
  mLog.clear();
  mManager.UpdateTick();
  EXPECT_EQ(mLog, (EventLog{"A.update", "B.update"}));
}

// The flags are passed in by hand here; without a manager the widget still logs no update.
TEST_F(UpdatePassTest, NotInAManagedTreeNothingUpdates) {
  RecordingWidget lone(&mLog, "L", 0, 0, 1, 1);
  ModalFlags flags{0x3D, 0x3D, true};
  lone.UpdateTree(&flags);
  EXPECT_TRUE(mLog.empty());
}

// Each row starts from the same rectangles and names the result of one flag set. Order shows with
// 0x400 and 0x10000: x first becomes 10 + 100 + 5 = 115, then the width is the reference's right
// edge less x, 110 - 115 = -5, and is kept negative.
TEST(WidgetLayout, FlagsApplyInRisingBitOrder) {
  struct Case {
    int32_t flags, leftPad, topPad;
    Rect expected;
  };
  // Reference (10, 20, 100, 50); the widget starts at (1, 2, 30, 40).
  const Case cases[] = {
      {0x1 | 0x2, 0, 0, Rect(1, 2, 100, 50)},
      {0x4 | 0x8, 7, 7, Rect(1, 2, 30, 40)},
      {0x10 | 0x20, 7, 9, Rect(7, 9, 30, 40)},
      {0x40 | 0x80, 0, 0, Rect(1, 2, 0, 0)},
      {0x100, 0, -1, Rect(1, -21, 30, 40)},
      {0x200, 0, 3, Rect(1, 73, 30, 40)},
      {0x400, 5, 0, Rect(115, 2, 30, 40)},
      {0x400 | 0x10000, 5, 0, Rect(115, 2, -5, 40)},
      {0x800, 0, 0, Rect(-20, 2, 30, 40)},
      {0x1000 | 0x4000, 2, 3, Rect(12, 23, 30, 40)},
      {0x2000 | 0x8000, 0, 0, Rect(80, 30, 30, 40)},
      {0x20000 | 0x40000, 0, 0, Rect(1, 2, 9, 18)},
      {0x80000, 0, 0, Rect(1, 2, 30, 68)},
      {0x100000 | 0x200000, 0, 0, Rect(45, 25, 30, 40)},
      {0x100000 | 0x200000 | 0x400000, 1, 1, Rect(46, 26, 30, 40)},
  };
  for (const Case& c : cases) {
    Widget parent, reference, widget;
    parent.Resize(0, 0, 300, 200);
    reference.Resize(10, 20, 100, 50);
    widget.Resize(1, 2, 30, 40);
    parent.AddWidget(&widget);
    widget.Layout(&reference, &widget, c.flags, c.leftPad, c.topPad);
    EXPECT_EQ(widget.GetRect(), c.expected) << std::hex << c.flags;
    // Takes the widget out of the parent before both locals go at the end of the round.
    parent.RemoveWidget(&widget);
  }
}

TEST(WidgetLayout, CentredInTheParentAndMarksOnlyOnChange) {
  WidgetManager manager;
  Widget parent, widget;
  parent.Resize(50, 60, 300, 200);
  widget.Resize(0, 0, 100, 50);
  manager.AddWidget(&parent);
  parent.AddWidget(&widget);
  // With the parent as reference its own position does not count: (300 - 100) / 2 = 100 and (200 -
  // 50) / 2 = 75, without the 50 and 60.
  widget.Layout(&parent, &widget, 0x100000 | 0x200000, 0, 0);
  EXPECT_EQ(widget.GetRect(), Rect(100, 75, 100, 50));
  ClearDirty(manager);
  widget.Layout(&parent, &widget, 0x4 | 0x8, 0, 0);
  EXPECT_FALSE(widget.mDirty);
  EXPECT_FALSE(parent.mDirty);
  manager.RemoveWidget(&parent);
}

// Reading past the table gives opaque black or the caller's default. Writing entry 5 grows the
// table to six with default colours in the gap, whereas a table call replaces everything and so
// can shrink it.
TEST(WidgetColors, TableGrowsAndDefaultsToBlack) {
  Widget w;
  EXPECT_EQ(w.GetColor(3), Color(0, 0, 0, 255));
  EXPECT_EQ(w.GetColorOrDefault(3, Color(1, 2, 3, 4)), Color(1, 2, 3, 4));
  w.SetColor(5, Color(9, 9, 9, 9));
  EXPECT_EQ(w.mColors.size(), 6u);
  EXPECT_EQ(w.mColors[0], Color());
  EXPECT_EQ(w.GetColor(5), Color(9, 9, 9, 9));
  const int32_t rows[][3] = {{1, 2, 3}, {4, 5, 6}};
  w.SetColorTableRGB(rows, 2);
  EXPECT_EQ(w.mColors.size(), 2u);
  EXPECT_EQ(w.GetColor(1), Color(4, 5, 6, 255));
  const int32_t rgba[][4] = {{1, 2, 3, 4}};
  w.SetColorTableRGBA(rgba, 1);
  EXPECT_EQ(w.GetColor(0), Color(1, 2, 3, 4));
}

// Zero still takes one digit, and the sign is not counted for -5.
TEST(WidgetHelpers, CountDigits) {
  Widget w;
  const std::pair<int, int> cases[] = {{0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {2147483647, 10}, {-5, 1}};
  for (auto [n, digits] : cases) EXPECT_EQ(w.CountDigits(n), digits) << n;
}

TEST(WidgetLifetime, DeletingAWidgetInATreeLeavesIt) {
  EventLog log;
  WidgetManager manager;
  Testing::SizeManager(manager);
  auto widget = std::make_unique<RecordingWidget>(&log, "W", 0, 0, 10, 10);
  manager.AddWidget(widget.get());
  manager.SetFocus(widget.get());
  // The point lies inside the widget, so the manager now refers to it as focus, pressed and
  // hovered widget; deleting it must clear all three.
  manager.MouseDown(1, 1, 1);
  widget.reset();
  EXPECT_TRUE(manager.mWidgets.empty());
  EXPECT_EQ(manager.mFocusWidget, nullptr);
  EXPECT_EQ(manager.mLastDownWidget, nullptr);
  EXPECT_EQ(manager.mOverWidget, nullptr);
  // The release arrives after its widget is gone and must find nothing to call.
  manager.MouseUp(1, 1, 1);
}

}  // namespace
}  // namespace Plix::widget_tree_test
