/*
 * Feeds mouse, key, focus and modal calls to a WidgetManager and compares the exact order of
 * events its widgets receive. A and B lie side by side, each 100 x 100, and write to one log,
 * which Take empties between steps. The tests follow the state the manager keeps between calls:
 * the widget under the mouse, the one holding the press, the focus, the keys held down and the
 * stack of modal bases. Several change the tree halfway to see that this state follows. Widgets
 * local to a test are taken out of the tree before they go out of scope.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/widget/WidgetHost.h"
#include "tests/widget/RecordingWidget.h"

namespace Plix::widget_manager_test {
namespace {

using Testing::EventLog;
using Testing::RecordingWidget;

class WidgetManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Testing::SizeManager(mManager);
    mA = std::make_unique<RecordingWidget>(&mLog, "A", 0, 0, 100, 100);
    mB = std::make_unique<RecordingWidget>(&mLog, "B", 100, 0, 100, 100);
    mManager.AddWidget(mA.get());
    mManager.AddWidget(mB.get());
    // Drops anything logged while the tree was built, so a test starts from an empty log.
    mLog.clear();
  }

  // Swapping hands over the entries and leaves the log empty, so each comparison covers only the
  // calls since the last one.
  EventLog Take() {
    EventLog out;
    out.swap(mLog);
    return out;
  }

  FakeWidgetHost mHost;
  ScopedWidgetHost mScopedHost{&mHost};
  EventLog mLog;
  WidgetManager mManager;
  std::unique_ptr<RecordingWidget> mA, mB;
};

TEST_F(WidgetManagerTest, HoverLeavesBeforeEnteringBeforeMoving) {
  mManager.MouseMove(10, 10);
  EXPECT_EQ(Take(), (EventLog{"A.enter", "A.move 10 10"}));
  mManager.MouseMove(150, 20);
  // B starts at x 100, so 150 reaches it as 50.
  EXPECT_EQ(Take(), (EventLog{"A.leave", "B.enter", "B.move 50 20"}));
  mManager.MouseMove(160, 20);
  EXPECT_EQ(Take(), (EventLog{"B.move 60 20"}));
  // The same position again is no move and sends nothing.
  mManager.MouseMove(160, 20);
  EXPECT_EQ(Take(), EventLog{});
  EXPECT_TRUE(mB->mIsOver);
  EXPECT_FALSE(mA->mIsOver);
  mManager.MouseExit();
  EXPECT_EQ(Take(), (EventLog{"B.leave"}));
  EXPECT_FALSE(mManager.mMouseIn);
}

TEST_F(WidgetManagerTest, PressDragAndReleaseStayWithTheHolder) {
  mManager.MouseMove(10, 10);
  mManager.MouseDown(10, 10, 1);
  EXPECT_TRUE(mA->mIsDown);
  mManager.MouseMove(150, 10);  // off A, over B: B is not entered
  mManager.MouseMove(20, 30);   // back onto A
  mManager.MouseMove(150, 40);
  mManager.MouseUp(150, 40, 1);
  // While the button is down A gets the drags in its own coordinates, even outside its bounds, and
  // a drag comes before the leave or enter it causes. B is entered only once A has had its
  // release.
  EXPECT_EQ(Take(), (EventLog{"A.enter", "A.move 10 10", "A.down 10 10 0 1", "A.drag 150 10", "A.leave",
                              "A.drag 20 30", "A.enter", "A.drag 150 40", "A.leave", "A.up 150 40 0 1",
                              "B.enter", "B.move 50 40"}));
  EXPECT_FALSE(mA->mIsDown);
  EXPECT_EQ(mManager.mLastDownWidget, nullptr);
  EXPECT_EQ(mManager.mDownButtons, 0);
}

TEST_F(WidgetManagerTest, SignedClickCountsDecodeToButtonAndCount) {
  struct Case {
    int clickCount;
    const char* expected;
    int bit;
  };
  // Positive counts of 1 and 2 are button 0, negative ones button 1, and 3 is a single press of
  // button 2; 0 counts as button 0 with no clicks. The held bits are 1, 2 and 4 for buttons 0, 1
  // and 2.
  const Case cases[] = {
      {1, "A.down 5 5 0 1", 1}, {2, "A.down 5 5 0 2", 1}, {-1, "A.down 5 5 1 1", 2},
      {-2, "A.down 5 5 1 2", 2}, {3, "A.down 5 5 2 1", 4}, {0, "A.down 5 5 0 0", 1},
  };
  for (const Case& c : cases) {
    mManager.MouseDown(5, 5, c.clickCount);
    EventLog log = Take();
    ASSERT_FALSE(log.empty());
    // Only the last entry is compared, since the first press also makes the mouse enter and move
    // over A.
    EXPECT_EQ(log.back(), c.expected) << c.clickCount;
    EXPECT_EQ(mManager.mDownButtons, c.bit) << c.clickCount;
    mManager.MouseUp(5, 5, c.clickCount);
    EXPECT_EQ(mManager.mDownButtons, 0) << c.clickCount;
    Take();
  }
}

TEST_F(WidgetManagerTest, RightReleaseClearsOnlyTheRightBit) {
  mManager.MouseDown(5, 5, 1);
  mManager.MouseDown(5, 5, -1);
  // Left is bit 1 and right bit 2, so both held make 3.
  EXPECT_EQ(mManager.mDownButtons, 3);
  EXPECT_EQ(mManager.mLastDownButtonId, -1);
  mManager.MouseUp(5, 5, -1);
  EXPECT_EQ(mManager.mDownButtons, 1);
  EXPECT_EQ(mManager.mLastDownWidget, mA.get());  // still held by the left button
  mManager.MouseUp(5, 5, 1);
  EXPECT_EQ(mManager.mDownButtons, 0);
  EXPECT_EQ(mManager.mLastDownWidget, nullptr);
}

TEST_F(WidgetManagerTest, ReleaseOfANestedControlIsInItsOwnCoordinates) {
  RecordingWidget dialog(&mLog, "D", 300, 200, 200, 100);
  RecordingWidget control(&mLog, "C", 20, 30, 50, 20);
  dialog.AddWidget(&control);
  mManager.AddWidget(&dialog);
  Take();
  mManager.MouseDown(325, 235, 1);
  mManager.MouseMove(330, 240);
  mManager.MouseUp(330, 240, 1);
  EventLog log = Take();
  // Looked up one by one because enters, leaves and moves lie between them. C's corner is at 300 +
  // 20, 200 + 30, so a press at 325, 235 is 5, 5 to it.
  EXPECT_NE(std::find(log.begin(), log.end(), "C.down 5 5 0 1"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "C.drag 10 10"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "C.up 10 10 0 1"), log.end());

  // A forced release too.
  mManager.MouseDown(325, 235, 1);
  Take();
  mManager.ReleaseMouseCapture();
  // The forced release has no position of its own and uses the last mouse position, turned into
  // C's coordinates. The mouse is still over C, so there is no leave.
  EXPECT_EQ(Take(), (EventLog{"C.up 5 5 0 1"}));
  mManager.RemoveWidget(&dialog);
}

TEST_F(WidgetManagerTest, FocusByClickAndTabNeighbours) {
  mA->mWantsFocus = true;
  // The neighbours are plain links set by hand. B receives the focus by Tab although it does not
  // ask for it on clicks.
  mA->mTabNext = mB.get();
  mB->mTabPrev = mA.get();
  mManager.MouseDown(5, 5, 1);
  mManager.MouseUp(5, 5, 1);
  EXPECT_EQ(mManager.mFocusWidget, mA.get());
  Take();

  mManager.KeyChar(L'x');
  mManager.KeyDown(9);  // Tab: to the next neighbour
  // A sees the Tab press first; the focus moves from inside its base KeyDown.
  EXPECT_EQ(Take(), (EventLog{"A.char 120", "A.keydown 9", "A.lostfocus", "B.gotfocus"}));
  // The release goes to B, which has the focus now, although the press went to A.
  mManager.KeyUp(9);
  mManager.KeyDown(16);
  mManager.KeyDown(9);  // Shift+Tab: back
  EXPECT_EQ(Take(), (EventLog{"B.keyup 9", "B.keydown 16", "B.keydown 9", "B.lostfocus", "A.gotfocus"}));
  mManager.MouseWheel(-2);
  EXPECT_EQ(Take(), (EventLog{"A.wheel -2"}));
}

TEST_F(WidgetManagerTest, CtrlTabGoesToTheDefaultTabWidgetOnly) {
  mManager.SetFocus(mA.get());
  mManager.KeyDown(17);
  Take();
  mManager.KeyChar(L'\t');
  mManager.KeyUp(9);
  // With no default tab widget the Tab character is swallowed and does not fall back to the
  // focused A.
  EXPECT_EQ(Take(), EventLog{});
  mManager.mDefaultTab = mB.get();
  mManager.KeyChar(L'\t');
  mManager.KeyDown(9);  // the key press itself still reaches the focus
  // The character goes to the default tab widget, though A keeps the focus and still gets the key
  // press.
  EXPECT_EQ(Take(), (EventLog{"B.char 9", "A.keydown 9"}));
}

TEST_F(WidgetManagerTest, LosingTheWindowFocusReleasesHeldKeysFirst) {
  mManager.SetFocus(mA.get());
  mManager.KeyDown(65);
  mManager.KeyDown(16);
  Take();
  mManager.LostFocus();
  // The releases come before the loss of focus, so A sees no key left hanging. 16 is released
  // first although 65 was pressed first.
  EXPECT_EQ(Take(), (EventLog{"A.keyup 16", "A.keyup 65", "A.lostfocus"}));
  EXPECT_FALSE(mManager.IsKeyDown(65));
  mManager.LostFocus();
  // A second loss in a row changes nothing. The focus widget is remembered meanwhile, so A gets
  // the focus back below.
  EXPECT_EQ(Take(), EventLog{});
  mManager.GotFocus();
  EXPECT_EQ(Take(), (EventLog{"A.gotfocus"}));
}

// A key down while the key is held is its repeat, and so is the character
// it types; a release, or the window losing the focus, ends the hold.
TEST_F(WidgetManagerTest, AKeyDownWhileTheKeyIsHeldIsARepeat) {
  mManager.SetFocus(mA.get());
  struct Step {
    const char* what;
    std::function<void()> act;
    bool repeat;
  };
  // The steps share one manager and build on each other, so their order matters. The flag
  // describes the latest key or character: another key's first press clears it, and the still held
  // Enter sets it again.
  const Step steps[] = {
      {"Enter down", [&] { mManager.KeyDown(13); }, false},
      {"its character", [&] { mManager.KeyChar(13); }, false},
      {"Enter again, held", [&] { mManager.KeyDown(13); }, true},
      {"its character", [&] { mManager.KeyChar(13); }, true},
      {"another key down", [&] { mManager.KeyDown(65); }, false},
      {"Enter's repeat", [&] { mManager.KeyDown(13); }, true},
      {"Enter up", [&] { mManager.KeyUp(13); }, false},
      {"Enter down afresh", [&] { mManager.KeyDown(13); }, false},
      {"the focus lost and back", [&] { mManager.LostFocus(); mManager.GotFocus(); }, false},
      {"Enter down, nothing held", [&] { mManager.KeyDown(13); }, false},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(mManager.IsKeyRepeat(), step.repeat) << step.what;
  }
}

TEST_F(WidgetManagerTest, SetFocusIgnoresWidgetsOutsideTheTree) {
  RecordingWidget stray(&mLog, "S", 0, 0, 10, 10);
  mManager.SetFocus(mA.get());
  mManager.SetFocus(&stray);
  // Asking for a widget outside the tree clears the focus: A loses it and the stray gets no event.
  EXPECT_EQ(mManager.mFocusWidget, nullptr);
  EXPECT_EQ(Take(), (EventLog{"A.gotfocus", "A.lostfocus"}));
}

TEST_F(WidgetManagerTest, ModalBaseCutsOffWidgetsBehindIt) {
  RecordingWidget dialog(&mLog, "D", 400, 300, 100, 100);
  mManager.SetFocus(mA.get());
  mManager.MouseMove(10, 10);
  mManager.AddWidget(&dialog);
  Take();

  // A is behind the dialog now, so it loses hover and focus at once; the focus is remembered for
  // the matching pop.
  mManager.PushModalBase(&dialog);
  EXPECT_EQ(Take(), (EventLog{"A.leave", "A.lostfocus"}));
  EXPECT_EQ(mManager.mFocusWidget, nullptr);

  mManager.MouseDown(10, 10, 1);
  mManager.MouseUp(10, 10, 1);
  mManager.MouseMove(20, 20);
  // Presses and moves over A find no target while the dialog is the base; they are not passed to
  // the dialog either.
  EXPECT_EQ(Take(), EventLog{});
  mManager.MouseDown(410, 310, 1);
  mManager.MouseUp(410, 310, 1);
  // Without a move beforehand the press itself makes the mouse enter D. 410 - 400 and 310 - 300
  // give 10, 10.
  EXPECT_EQ(Take(), (EventLog{"D.enter", "D.move 10 10", "D.down 10 10 0 1", "D.up 10 10 0 1"}));

  mManager.PopModalBase(mA.get());  // not the last pushed: nothing
  EXPECT_EQ(mManager.mBaseModalWidget, &dialog);
  mManager.PopModalBase(&dialog);
  EXPECT_EQ(mManager.mBaseModalWidget, nullptr);
  // Popping the last base gives back the focus A had before the push.
  EXPECT_EQ(mManager.mFocusWidget, mA.get());
  EXPECT_EQ(Take(), (EventLog{"A.gotfocus"}));
  EXPECT_TRUE(mManager.mPreModalInfoList.empty());
  mManager.RemoveWidget(&dialog);
}

TEST_F(WidgetManagerTest, ModalStateHoldingTheMouseReleasesItsHolder) {
  RecordingWidget dialog(&mLog, "D", 400, 300, 100, 100);
  mManager.AddWidget(&dialog);
  mManager.MouseDown(10, 10, 1);
  Take();
  mManager.PushModalBase(&dialog);
  // The holder gets its release at the press position although the button is still down. The real
  // release then goes nowhere.
  EXPECT_EQ(Take(), (EventLog{"A.leave", "A.up 10 10 0 1"}));
  EXPECT_EQ(mManager.mLastDownWidget, nullptr);
  mManager.MouseUp(10, 10, 1);
  EXPECT_EQ(Take(), EventLog{});
  mManager.PopModalBase(&dialog);
  mManager.RemoveWidget(&dialog);
}

TEST_F(WidgetManagerTest, PopUnwindsPastABaseThatLeftTheTree) {
  RecordingWidget first(&mLog, "D1", 400, 300, 100, 100);
  RecordingWidget second(&mLog, "D2", 500, 300, 100, 100);
  mManager.AddWidget(&first);
  mManager.AddWidget(&second);
  mManager.PushModalBase(&first);
  mManager.PushModalBase(&second);
  // The second push saved the first dialog as the base to return to. With that one gone, a single
  // pop has to empty the whole stack, although the first was not popped itself.
  mManager.RemoveWidget(&first);  // clears it from the second entry
  mManager.PopModalBase(&second);
  EXPECT_EQ(mManager.mBaseModalWidget, nullptr);
  EXPECT_TRUE(mManager.mPreModalInfoList.empty());
  mManager.RemoveWidget(&second);
}

TEST_F(WidgetManagerTest, DisabledWidgetsAreNoHitAndLoseHoverAndFocus) {
  mManager.SetFocus(mA.get());
  mManager.MouseMove(10, 10);
  Take();
  mA->SetDisabled(true);
  // Disabling takes effect at once, without waiting for the next mouse move.
  EXPECT_EQ(Take(), (EventLog{"A.leave", "A.lostfocus"}));
  mManager.MouseMove(11, 11);
  mManager.MouseDown(11, 11, 1);
  mManager.MouseUp(11, 11, 1);
  EXPECT_EQ(Take(), EventLog{});
  mA->SetDisabled(false);  // under the mouse again: re-entered
  // The hover returns at the last mouse position, but the focus lost above does not.
  EXPECT_EQ(Take(), (EventLog{"A.enter", "A.move 11 11"}));
}

TEST_F(WidgetManagerTest, RemovingTheHolderReleasesItAndForgetsIt) {
  mManager.MouseDown(10, 10, 1);
  Take();
  mManager.RemoveWidget(mA.get());
  // A removed holder gets its leave and release while it still belongs to the manager; afterwards
  // no pointer to it may remain there.
  EXPECT_EQ(Take(), (EventLog{"A.leave", "A.up 10 10 0 1"}));
  EXPECT_EQ(mManager.mLastDownWidget, nullptr);
  EXPECT_EQ(mManager.mOverWidget, nullptr);
  EXPECT_EQ(mA->mWidgetManager, nullptr);
  mManager.MouseUp(10, 10, 1);
  EXPECT_EQ(Take(), EventLog{});
}

TEST_F(WidgetManagerTest, HitTestingHonoursVisibilityInsetsAndClickThrough) {
  struct HalfVisible : RecordingWidget {
    using RecordingWidget::RecordingWidget;
    // Makes only the left half hittable, so a point at x 60 falls through to A.
    bool IsPointVisible(int x, int y) override { return x < 50; }
  };
  HalfVisible front(&mLog, "F", 0, 0, 100, 100);
  mManager.AddWidget(&front);
  int lx = 0, ly = 0;
  EXPECT_EQ(mManager.GetWidgetAt(10, 10, &lx, &ly), &front);
  EXPECT_EQ(mManager.GetWidgetAt(60, 10, &lx, &ly), mA.get());  // click-through
  front.mMouseVisible = false;
  EXPECT_EQ(mManager.GetWidgetAt(10, 10, &lx, &ly), mA.get());
  front.mMouseVisible = true;
  // The insets take 5 pixels off the left and top, so 2, 2 is outside the area that takes the
  // mouse.
  front.mMouseInsets = Insets{5, 5, 0, 0};
  EXPECT_EQ(mManager.GetWidgetAt(2, 2, &lx, &ly), mA.get());
  // Removing the mouse flag alone makes the widget no target, though it is visible and the point
  // is inside the insets. It is restored before visibility is tried, so each condition is tested
  // by itself.
  front.mWidgetFlagsMod.mRemoveFlags = FlagAllowMouse;
  EXPECT_EQ(mManager.GetWidgetAt(10, 10, &lx, &ly), mA.get());
  front.mWidgetFlagsMod.mRemoveFlags = 0;
  front.SetVisible(false);
  EXPECT_EQ(mManager.GetWidgetAt(10, 10, &lx, &ly), mA.get());
  EXPECT_EQ(lx, 10);
  mManager.RemoveWidget(&front);
}

TEST_F(WidgetManagerTest, ChildrenAreHitBeforeTheirParent) {
  RecordingWidget child(&mLog, "C", 10, 20, 30, 30);
  mA->AddWidget(&child);
  int lx = 0, ly = 0;
  EXPECT_EQ(mManager.GetWidgetAt(15, 25, &lx, &ly), &child);
  // 15 - 10 and 25 - 20 give 5, 5. The second point, 50, 60, lies past the child's right and
  // bottom edges at 40 and 50, so the parent is hit.
  EXPECT_EQ(lx, 5);
  EXPECT_EQ(ly, 5);
  EXPECT_EQ(mManager.GetWidgetAt(50, 60, &lx, &ly), mA.get());
  mA->RemoveWidget(&child);
}

TEST_F(WidgetManagerTest, ScaleMousePositionMapsThePictureOntoWidgetSpace) {
  // An 800 x 600 screen shown 1600 x 1200 at (100, 50) of the window.
  mManager.Resize(Rect(0, 0, 800, 600), Rect(100, 50, 1600, 1200));
  int x = 900, y = 650;
  mManager.ScaleMousePosition(x, y);
  // The picture is shown at twice its size: (900 - 100) / 2 = 400 and (650 - 50) / 2 = 300.
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  // A screen centred in a bigger widget space.
  mManager.Resize(Rect(16, 8, 800, 600), Rect(0, 0, 800, 600));
  // The offset counts on both sides: 800 + 2 * 16 = 832 and 600 + 2 * 8 = 616. The window's corner
  // then maps to 16, 8.
  EXPECT_EQ(mManager.mWidth, 832);
  EXPECT_EQ(mManager.mHeight, 616);
  x = 0;
  y = 0;
  mManager.ScaleMousePosition(x, y);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 8);
}

TEST_F(WidgetManagerTest, HandCursorFollowsHoverOfFingerWidgets) {
  mA->mDoFinger = true;
  mManager.MouseMove(10, 10);
  mManager.MouseMove(150, 10);
  // Entering A asks for cursor 1, and going on to B, which has no finger set, puts back 0.
  EXPECT_EQ(mHost.mCursors, (std::vector<int>{1, 0}));
}

TEST_F(WidgetManagerTest, AddingAWidgetUnderTheMouseEntersIt) {
  mManager.MouseMove(10, 10);
  Take();
  RecordingWidget front(&mLog, "F", 0, 0, 50, 50);
  mManager.AddWidget(&front);
  EXPECT_EQ(Take(), (EventLog{"A.leave", "F.enter", "F.move 10 10"}));
  mManager.RemoveWidget(&front);
  // Removing the widget sends its leave but does not enter A yet. The next mouse move does, even
  // at an unchanged position, which otherwise sends nothing.
  EXPECT_EQ(Take(), (EventLog{"F.leave"}));
  mManager.MouseMove(10, 10);
  EXPECT_EQ(Take(), (EventLog{"A.enter", "A.move 10 10"}));
}

// A widget that comes or goes under the mouse ends the click in progress:
// the click's follow-up (the second press of a double-click) is delivered
// nowhere, neither its press nor its release. A click begun afterwards, and
// a double-click on what was there all along, are delivered as ever.
TEST_F(WidgetManagerTest, TheFollowUpOfAClickThatChangedTheTreeGoesNowhere) {
  // The two markers share the script with the click counts, so they lie well away from the counts
  // in use.
  constexpr int kCovered = 100;    // C comes over A
  constexpr int kUncovered = 101;  // C goes
  struct Case {
    const char* name;
    std::vector<int> script;  // click counts pressed and released at (10, 10), or a change
    EventLog expected;
  };
  // In {1, kCovered, 2} the first click goes to A, then C comes and the 2 is dropped. A fresh 1 in
  // between makes the next 2 count again, for C. The block is kept per button: a right click in
  // between reaches C, yet the left 2 is still dropped. With no click before the change, as in
  // {kCovered, 2}, there is nothing to end and the 2 is delivered.
  const Case cases[] = {
      {"a double-click on what was there",
       {1, 2},
       {"A.down 10 10 0 1", "A.up 10 10 0 1", "A.down 10 10 0 2", "A.up 10 10 0 1"}},
      {"the follow-up of the click that brought C", {1, kCovered, 2}, {"A.down 10 10 0 1", "A.up 10 10 0 1"}},
      {"a click of its own once C came, and its follow-up",
       {1, kCovered, 1, 2},
       {"A.down 10 10 0 1", "A.up 10 10 0 1", "C.down 10 10 0 1", "C.up 10 10 0 1", "C.down 10 10 0 2",
        "C.up 10 10 0 1"}},
      {"the follow-up of the click that took C away",
       {kCovered, 1, kUncovered, 2},
       {"C.down 10 10 0 1", "C.up 10 10 0 1"}},
      {"a follow-up with no click before it", {kCovered, 2}, {"C.down 10 10 0 2", "C.up 10 10 0 1"}},
      {"a triple-click's follow-ups after the click that brought C",
       {1, kCovered, 2, 2},
       {"A.down 10 10 0 1", "A.up 10 10 0 1"}},
      {"the right button's follow-up", {-1, kCovered, -2}, {"A.down 10 10 1 1", "A.up 10 10 1 1"}},
      {"a right click between leaves the left follow-up with its click",
       {1, kCovered, -1, 2},
       {"A.down 10 10 0 1", "A.up 10 10 0 1", "C.down 10 10 1 1", "C.up 10 10 1 1"}},
  };
  // A new manager and log for each case keep one script's click state out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventLog log;
    WidgetManager manager;
    Testing::SizeManager(manager);
    RecordingWidget a(&log, "A", 0, 0, 100, 100), cover(&log, "C", 0, 0, 100, 100);
    manager.AddWidget(&a);
    // The mouse is placed first, so that C comes and goes under it.
    manager.MouseMove(10, 10);
    for (int step : c.script) {
      if (step == kCovered) {
        manager.AddWidget(&cover);
      } else if (step == kUncovered) {
        manager.RemoveWidget(&cover);
      } else {
        manager.MouseDown(10, 10, step);
        // Releases carry a count of one with the press's sign, so the log shows "up ... 1" even
        // after a double press.
        manager.MouseUp(10, 10, step < 0 ? -1 : 1);
      }
    }
    // Runs whether or not the script has left C in the tree.
    manager.RemoveWidget(&cover);
    EventLog presses;
    // Hover events depend on when C comes and goes and are left out, so the comparison is about
    // presses and releases alone.
    for (const std::string& line : log)
      if (line.find(".down") != std::string::npos || line.find(".up") != std::string::npos) presses.push_back(line);
    EXPECT_EQ(presses, c.expected);
  }
}

}  // namespace
}  // namespace Plix::widget_manager_test
