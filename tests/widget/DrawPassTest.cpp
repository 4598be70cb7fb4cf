/*
 * Repaints small widget trees into an 800 x 600 memory image and checks which widgets draw, in
 * what order, and with which translation and clip. A test builds a tree, marks widgets dirty, runs
 * DrawDirtyWidgets and compares the whole shared log, so an extra, missing or misplaced draw fails
 * it. Hooks run inside Draw let a test queue overlays or change the tree while the pass is under
 * way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widget/Repainter.h"
#include "framework/widget/WidgetHost.h"
#include "tests/widget/RecordingWidget.h"

namespace Plix::draw_pass_test {
namespace {

using Testing::EventLog;

// Logs its draws with the graphics' translation and clip.
class DrawingWidget : public Testing::RecordingWidget {
public:
  using RecordingWidget::RecordingWidget;
  // Runs last in Draw, after the widget's own log line, so whatever it changes shows in the
  // entries that follow.
  std::function<void()> mOnDraw;
  bool mQueueOverlay = false;

  void Draw(Graphics* g) override {
    const Rect& clip = g->GetClipRect();
    Log("draw", static_cast<int>(g->mTransX), static_cast<int>(g->mTransY), clip.mX, clip.mY, clip.mWidth,
        clip.mHeight);
    // Queued from inside the draw, so overlays enter the queue in the order their widgets draw.
    if (mQueueOverlay) QueueOverlay();
    if (mOnDraw) mOnDraw();
  }
  void DrawOverlay(Graphics* g) override {
    Log("overlay", static_cast<int>(g->mTransX), static_cast<int>(g->mTransY));
  }
};

class DrawPassTest : public ::testing::Test {
protected:
  void SetUp() override {
    mScreen.Create(800, 600);
    Testing::SizeManager(mManager);
    mManager.mImage = &mScreen;
  }

  // The fixture keeps ownership and the test adds the widget to a tree itself. The returned
  // pointer stays good as mOwned grows, because the vector moves the unique_ptrs and not the
  // widgets.
  DrawingWidget* Make(const char* name, int x, int y, int w, int h) {
    mOwned.push_back(std::make_unique<DrawingWidget>(&mLog, name, x, y, w, h));
    return mOwned.back().get();
  }

  // Draws what adding the widgets made dirty, and forgets it.
  void ClearDirty() {
    mManager.DrawDirtyWidgets();
    mLog.clear();
  }

  FakeWidgetHost mHost;
  // Declared after mHost because it takes its address: members are built in this order and
  // destroyed in reverse.
  ScopedWidgetHost mScopedHost{&mHost};
  MemoryImage mScreen;
  EventLog mLog;
  WidgetManager mManager;
  std::vector<std::unique_ptr<DrawingWidget>> mOwned;
};

TEST_F(DrawPassTest, NothingDirtyDrawsNothing) {
  mManager.AddWidget(Make("A", 0, 0, 10, 10));
  ClearDirty();
  EXPECT_FALSE(mManager.DrawDirtyWidgets());
  EXPECT_TRUE(mLog.empty());
  // There is a pass graphics only while a pass runs, so it is null again here.
  EXPECT_EQ(mManager.GetRepainter().GetPassGraphics(), nullptr);
}

TEST_F(DrawPassTest, DirtyChildrenAreDrawnWholeInTheirOwnCoordinates) {
  DrawingWidget* a = Make("A", 10, 20, 100, 100);
  DrawingWidget* child = Make("c", 5, 6, 200, 10);  // wider than its parent: clipped to it
  DrawingWidget* b = Make("B", 400, 400, 50, 50);
  mManager.AddWidget(a);
  a->AddWidget(child);
  mManager.AddWidget(b);
  ClearDirty();
  child->MarkDirty();
  EXPECT_TRUE(mManager.DrawDirtyWidgets());
  // Only the child was marked, yet its parent is drawn first, and B is left out. The child's
  // origin is 10 + 5, 20 + 6 = 15, 26. A ends at x 110, which leaves 110 - 15 = 95 of the child's
  // 200 pixels of width.
  EXPECT_EQ(mLog, (EventLog{"A.draw 10 20 10 20 100 100", "c.draw 15 26 15 26 95 10"}));
  EXPECT_FALSE(a->mDirty);
  EXPECT_FALSE(child->mDirty);
  mLog.clear();
  EXPECT_FALSE(mManager.DrawDirtyWidgets());
}

TEST_F(DrawPassTest, HiddenAndClippingOffWidgets) {
  DrawingWidget* a = Make("A", 10, 20, 100, 100);
  DrawingWidget* b = Make("B", 30, 30, 10, 10);
  mManager.AddWidget(a);
  mManager.AddWidget(b);
  a->mClip = false;
  b->SetVisible(false);
  mManager.MarkAllDirty();
  mManager.DrawDirtyWidgets();
  // Without clipping A keeps its translation of 10, 20 but gets the whole screen as its clip. B is
  // hidden and draws nothing although everything was marked dirty.
  EXPECT_EQ(mLog, (EventLog{"A.draw 10 20 0 0 800 600"}));
}

TEST_F(DrawPassTest, AWidgetRemovedDuringTheDrawIsNotDrawn) {
  DrawingWidget* a = Make("A", 0, 0, 10, 10);
  DrawingWidget* b = Make("B", 20, 0, 10, 10);
  DrawingWidget* c = Make("C", 40, 0, 10, 10);
  for (Widget* w : {static_cast<Widget*>(a), static_cast<Widget*>(b), static_cast<Widget*>(c)}) mManager.AddWidget(w);
  // Removes the next widget in line while the pass is walking the tree; C must still be reached.
  a->mOnDraw = [&] { mManager.RemoveWidget(b); };
  mManager.MarkAllDirty();
  mManager.DrawDirtyWidgets();
  EXPECT_EQ(mLog, (EventLog{"A.draw 0 0 0 0 10 10", "C.draw 40 0 40 0 10 10"}));
}

TEST_F(DrawPassTest, AWidgetAddedDuringTheDrawIsDrawnInTheSamePass) {
  DrawingWidget* a = Make("A", 0, 0, 10, 10);
  DrawingWidget* d = Make("D", 20, 0, 10, 10);
  mManager.AddWidget(a);
  a->mOnDraw = [&] {
    // D joins after MarkAllDirty has run, so its draw below comes from being added, not from that
    // call.
    mManager.AddWidget(d);
    a->mOnDraw = nullptr;
  };
  mManager.MarkAllDirty();
  mManager.DrawDirtyWidgets();
  EXPECT_EQ(mLog, (EventLog{"A.draw 0 0 0 0 10 10", "D.draw 20 0 20 0 10 10"}));
}

TEST_F(DrawPassTest, OverlaysAreDrawnAfterTheTreeInQueueOrder) {
  DrawingWidget* a = Make("A", 0, 0, 10, 10);
  DrawingWidget* b = Make("B", 20, 0, 10, 10);
  DrawingWidget* c = Make("C", 40, 0, 10, 10);
  a->mQueueOverlay = true;
  b->mQueueOverlay = true;
  for (Widget* w : {static_cast<Widget*>(a), static_cast<Widget*>(b), static_cast<Widget*>(c)}) mManager.AddWidget(w);
  mManager.MarkAllDirty();
  mManager.DrawDirtyWidgets();
  // Both overlays wait until C, the last widget, has drawn, though A and B queued theirs earlier.
  EXPECT_EQ(mLog, (EventLog{"A.draw 0 0 0 0 10 10", "B.draw 20 0 20 0 10 10", "C.draw 40 0 40 0 10 10",
                            "A.overlay 0 0", "B.overlay 20 0"}));
  EXPECT_FALSE(mManager.GetRepainter().HasQueuedOverlays());
  // The largest 32-bit int: with the queue empty the minimum is back at a value no int priority
  // exceeds.
  EXPECT_EQ(mManager.GetRepainter().GetMinOverlayPriority(), 0x7FFFFFFF);
}

TEST_F(DrawPassTest, AHigherPriorityWidgetIsDrawnAfterTheOverlaysBelowIt) {
  DrawingWidget* a = Make("A", 0, 0, 10, 10);
  DrawingWidget* b = Make("B", 20, 0, 10, 10);
  DrawingWidget* c = Make("C", 40, 0, 10, 10);
  a->mQueueOverlay = true;
  b->mPriority = 1;  // a dialog's: not above the overlays' own priority
  c->mPriority = 2;
  for (Widget* w : {static_cast<Widget*>(a), static_cast<Widget*>(b), static_cast<Widget*>(c)}) mManager.AddWidget(w);
  mManager.MarkAllDirty();
  mManager.DrawDirtyWidgets();
  // A's overlay waits past B at priority 1 and is drawn before C at priority 2, so C would cover
  // it where they overlap.
  EXPECT_EQ(mLog, (EventLog{"A.draw 0 0 0 0 10 10", "B.draw 20 0 20 0 10 10", "A.overlay 0 0",
                            "C.draw 40 0 40 0 10 10"}));
}

TEST_F(DrawPassTest, OverlayOfAWidgetThatLeftIsDropped) {
  DrawingWidget* a = Make("A", 0, 0, 10, 10);
  DrawingWidget* b = Make("B", 20, 0, 10, 10);
  a->mQueueOverlay = true;
  // By now A has drawn and queued its overlay, so the removal has to take that entry out of the
  // queue too.
  b->mOnDraw = [&] { mManager.RemoveWidget(a); };
  mManager.AddWidget(a);
  mManager.AddWidget(b);
  mManager.MarkAllDirty();
  mManager.DrawDirtyWidgets();
  EXPECT_EQ(mLog, (EventLog{"A.draw 0 0 0 0 10 10", "B.draw 20 0 20 0 10 10"}));
}

TEST_F(DrawPassTest, ScreenOffsetInWidgetSpaceIsTakenOff) {
  // The picture sits at (16, 8) of widget space; drawing goes to the image's origin.
  mManager.Resize(Rect(16, 8, 800, 600), Rect(0, 0, 800, 600));
  DrawingWidget* a = Make("A", 16, 8, 10, 10);
  a->mQueueOverlay = true;
  mManager.AddWidget(a);
  mManager.DrawDirtyWidgets();
  // The widget's position equals the offset, so 16 - 16 and 8 - 8 give a translation of 0, 0, for
  // the overlay as well. No marking was needed, since adding the widget made it dirty.
  EXPECT_EQ(mLog, (EventLog{"A.draw 0 0 0 0 10 10", "A.overlay 0 0"}));
}

}  // namespace
}  // namespace Plix::draw_pass_test
