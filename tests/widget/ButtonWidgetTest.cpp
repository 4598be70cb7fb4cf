/*
 * Tests ButtonWidget from two sides. The ButtonTest cases send mouse events and ticks through a
 * WidgetManager to the button, which calls a listener that logs each call as a line of text; Take
 * empties the log, so a comparison covers what happened since the last one. The ButtonDrawTest
 * cases need no manager: they set the button's fields, draw it into a small image and check single
 * pixels or the logged label. Mouse positions are the manager's, while logged ones count from the
 * button's corner.
 */
#include <gtest/gtest.h>

#include "framework/widget/ButtonListener.h"
#include "framework/widget/ButtonWidget.h"
#include "framework/widget/WidgetHost.h"
#include "tests/widget/RecordingWidget.h"
#include "tests/widget/WidgetTestSupport.h"

namespace Plix::button_widget_test {
namespace {

using Testing::EventLog;

class RecordingButtonListener : public ButtonListener {
public:
  EventLog mLog;
  void ButtonPressedWithClicks(int id, int clickCount) override {
    mLog.push_back("pressedclicks " + std::to_string(id) + " " + std::to_string(clickCount));
    // The base class passes the press on to ButtonPressed, which is why a press logs two lines,
    // the one with the click count first.
    ButtonListener::ButtonPressedWithClicks(id, clickCount);
  }
  void ButtonPressed(int id) override { mLog.push_back("pressed " + std::to_string(id)); }
  void ButtonReleased(int id) override { mLog.push_back("released " + std::to_string(id)); }
  void ButtonHeldTick(int id) override { mLog.push_back("held " + std::to_string(id)); }
  void ButtonHoverEnter(int id) override { mLog.push_back("enter " + std::to_string(id)); }
  void ButtonHoverLeave(int id) override { mLog.push_back("leave " + std::to_string(id)); }
  void ButtonHoverMove(int id, int x, int y) override {
    mLog.push_back("move " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y));
  }
};

class ButtonTest : public ::testing::Test {
protected:
  // The button covers x 100 to 179 and y 100 to 119: (110, 105) is over it, 10 and 5 from its
  // corner, and (300, 300) is off it.
  void SetUp() override {
    Testing::SizeManager(mManager);
    mButton.Resize(100, 100, 80, 20);
    mManager.AddWidget(&mButton);
  }
  // Declared after the manager, the button is destroyed before it, so it is taken out while both
  // still exist.
  void TearDown() override { mManager.RemoveWidget(&mButton); }

  EventLog Take() {
    EventLog out;
    out.swap(mListener.mLog);
    return out;
  }

  FakeWidgetHost mHost;
  ScopedWidgetHost mScopedHost{&mHost};
  WidgetManager mManager;
  RecordingButtonListener mListener;
  ButtonWidget mButton{7, &mListener};
};

TEST_F(ButtonTest, ClickReportsPressThenReleaseOverTheButton) {
  mManager.MouseMove(110, 105);
  mManager.MouseDown(110, 105, 1);
  mManager.MouseUp(110, 105, 1);
  EXPECT_EQ(Take(), (EventLog{"enter 7", "move 7 10 5", "pressedclicks 7 1", "pressed 7", "released 7"}));
  // The pointer has not left the button, so no second enter is logged.
  mManager.MouseDown(110, 105, 2);
  mManager.MouseUp(110, 105, 1);
  EXPECT_EQ(Take(), (EventLog{"pressedclicks 7 2", "pressed 7", "released 7"}));
}

TEST_F(ButtonTest, ReleaseOutsideOrWhileTheWindowIsInactiveIsNoClick) {
  mManager.MouseDown(110, 105, 1);
  mManager.MouseMove(300, 300);
  mManager.MouseUp(300, 300, 1);
  EventLog log = Take();
  // The log also holds press and hover lines, so just the releases are counted.
  EXPECT_EQ(std::count(log.begin(), log.end(), "released 7"), 0);
  mManager.MouseDown(110, 105, 1);
  // Losing the focus ends the press: the release that follows is over the button and still reports
  // nothing.
  mManager.LostFocus();
  mManager.MouseUp(110, 105, 1);
  log = Take();
  EXPECT_EQ(std::count(log.begin(), log.end(), "released 7"), 0);
}

TEST_F(ButtonTest, HeldTicksOnlyWhileOverTheButton) {
  mManager.MouseDown(110, 105, 1);
  Take();
  mManager.UpdateTick();
  mManager.UpdateTick();
  EXPECT_EQ(Take(), (EventLog{"held 7", "held 7"}));
  mManager.MouseMove(300, 300);
  mManager.UpdateTick();
  EXPECT_EQ(Take(), (EventLog{"leave 7"}));
  // Coming back with the mouse button still down resumes the ticks without a new press.
  mManager.MouseMove(111, 105);
  mManager.UpdateTick();
  EXPECT_EQ(Take(), (EventLog{"enter 7", "held 7"}));
  mManager.MouseUp(111, 105, 1);
  mManager.UpdateTick();
  EXPECT_EQ(Take(), (EventLog{"released 7"}));
}

TEST_F(ButtonTest, HoverRepaintsOnlyWhenTheLookChanges) {
  // Clears what SetUp marked, so that a set flag can come from the hover alone.
  mManager.mDirty = false;
  mButton.mDirty = false;
  mManager.MouseMove(110, 105);  // no over look, equal label colours
  EXPECT_FALSE(mButton.mDirty);
  mManager.MouseMove(300, 300);
  // A highlight colour unlike the normal label colour gives the hover something to show.
  mButton.SetColor(ButtonWidget::COLOR_LABEL_HILITE, Color(255, 0, 0));
  mButton.mDirty = false;
  mManager.MouseMove(110, 105);
  EXPECT_TRUE(mButton.mDirty);
}

TEST_F(ButtonTest, OverAlphaFadesInAndOut) {
  auto over = Testing::SolidImage(4, 4, 0xFFFF0000);
  mButton.mOverImage = over.get();
  mButton.mOverAlphaFadeInSpeed = 0.1;
  mButton.mOverAlphaSpeed = 0.25;
  mManager.MouseMove(110, 105);
  // Ten steps of 0.1 add up to slightly less than 1 in binary, so reaching exactly 1.0 takes one
  // more step and the clamp; 20 ticks leave room for both.
  for (int i = 0; i < 20; ++i) mManager.UpdateTick();
  EXPECT_EQ(mButton.mOverAlpha, 1.0);
  mManager.MouseMove(300, 300);
  std::vector<double> alphas;
  for (int i = 0; i < 5; ++i) {
    mManager.UpdateTick();
    alphas.push_back(mButton.mOverAlpha);
  }
  // Steps of 0.25 are exact in binary, so plain equality works, and the value stays at 0 once
  // there.
  EXPECT_EQ(alphas, (std::vector<double>{0.75, 0.5, 0.25, 0, 0}));
}

// With no fade-in speed set, leaving starts from 1.0 without any tick before it, and one step of
// 0.5 then leaves 0.5.
TEST_F(ButtonTest, FadeOutStartsFromTheFullOverLookWithoutFadeIn) {
  mButton.mOverAlphaSpeed = 0.5;
  mManager.MouseMove(110, 105);
  mManager.MouseMove(300, 300);
  EXPECT_EQ(mButton.mOverAlpha, 1.0);
  mManager.UpdateTick();
  EXPECT_EQ(mButton.mOverAlpha, 0.5);
}

// Drawing.
class ButtonDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    mTarget.Create(40, 20);
    mFont.mLog = &mTextLog;
  }
  // Each draw gets a new Graphics, so no clip or colour carries over, but the pixels of earlier
  // draws stay in mTarget.
  void Draw(ButtonWidget& button) {
    Graphics g(&mTarget);
    button.Draw(&g);
  }

  MemoryImage mTarget;
  EventLog mTextLog;
  Testing::TestFont mFont;
};

TEST_F(ButtonDrawTest, ColourBevelUpAndPressed) {
  ButtonWidget button(1, nullptr);
  button.Resize(0, 0, 40, 20);
  Draw(button);
  EXPECT_TRUE(Testing::PixelNear(mTarget, 0, 0, 0xFFFFFF));    // light top-left
  EXPECT_TRUE(Testing::PixelNear(mTarget, 39, 19, 0x000000));  // dark bottom-right
  EXPECT_TRUE(Testing::PixelNear(mTarget, 38, 10, 0x848484));  // medium inner right
  EXPECT_TRUE(Testing::PixelNear(mTarget, 10, 10, 0xD4D4D4));  // background
  // The pressed look swaps the light and dark edges and moves the medium line from x 38 to x 1.
  button.mIsDown = button.mIsOver = true;
  Draw(button);
  EXPECT_TRUE(Testing::PixelNear(mTarget, 0, 0, 0x000000));
  EXPECT_TRUE(Testing::PixelNear(mTarget, 39, 19, 0xFFFFFF));
  EXPECT_TRUE(Testing::PixelNear(mTarget, 1, 10, 0x848484));
}

// The label is 20 wide in the test font. The y sum 29 / 2 is cut to 14, and the pressed look moves
// the label by 1 both ways.
TEST_F(ButtonDrawTest, LabelPositionAndPressedShift) {
  ButtonWidget button(1, nullptr);
  button.Resize(0, 0, 40, 20);
  button.SetFont(&mFont);
  button.mLabel = L"ab";
  Draw(button);
  // x = (40 - 20) / 2, y = (20 + 12 - 2 - 1) / 2
  EXPECT_EQ(mTextLog, (EventLog{"ab 10,14 0,0,0"}));
  mTextLog.clear();
  button.mInverted = true;  // the pressed look without a press
  Draw(button);
  EXPECT_EQ(mTextLog, (EventLog{"ab 11,15 0,0,0"}));
  mTextLog.clear();
  button.mInverted = false;
  // Justify 1 sets the label against the right edge: 40 - 20 = 20, and the offset of -3 gives 17.
  button.mLabelJustify = 1;
  button.mLabelOffsetX = -3;
  Draw(button);
  EXPECT_EQ(mTextLog, (EventLog{"ab 17,14 0,0,0"}));
}

TEST_F(ButtonDrawTest, FrameNoDrawLeavesOnlyTheLabel) {
  ButtonWidget button(1, nullptr);
  button.Resize(0, 0, 40, 20);
  button.SetFont(&mFont);
  button.mLabel = L"ab";
  button.mFrameNoDraw = true;
  Draw(button);
  EXPECT_TRUE(Testing::PixelNear(mTarget, 10, 10, 0));
  EXPECT_EQ(mTextLog.size(), 1u);
  button.mBtnNoDraw = true;
  // The log was not cleared, so a second label would raise its size to 2.
  Draw(button);
  EXPECT_EQ(mTextLog.size(), 1u);
}

TEST_F(ButtonDrawTest, ARectangleAloneStillDrawsTheColourBevel) {
  ButtonWidget button(1, nullptr);
  button.Resize(0, 0, 40, 20);
  // A rectangle with no image to cut from does not switch the button to image drawing.
  button.mNormalRect = Rect(0, 0, 40, 20);
  Draw(button);
  EXPECT_TRUE(Testing::PixelNear(mTarget, 10, 10, 0xD4D4D4));
}

TEST_F(ButtonDrawTest, StatesAreCutFromTheNormalImage) {
  // Left half red, right half blue.
  auto strip = Testing::SolidImage(80, 20, 0xFFFF0000);
  for (int y = 0; y < 20; ++y)
    for (int x = 40; x < 80; ++x) strip->GetBits()[y * 80 + x] = 0xFF0000FF;
  strip->OnBitsChanged();
  auto other = Testing::SolidImage(40, 20, 0xFF00FF00);
  ButtonWidget button(1, nullptr);
  button.Resize(0, 0, 40, 20);
  button.mNormalImage = strip.get();
  button.mOverImage = other.get();  // ignored: the over rectangle cuts from the normal image
  button.mNormalRect = Rect(0, 0, 40, 20);
  // Selects the blue half of the strip; green pixels would mean that mOverImage was used.
  button.mOverRect = Rect(40, 0, 40, 20);
  Draw(button);
  EXPECT_TRUE(Testing::PixelNear(mTarget, 5, 5, 0xFF0000));
  button.mIsOver = true;
  Draw(button);
  EXPECT_TRUE(Testing::PixelNear(mTarget, 5, 5, 0x0000FF));
}

TEST_F(ButtonDrawTest, DisabledImageWins) {
  auto normal = Testing::SolidImage(40, 20, 0xFFFF0000);
  auto disabled = Testing::SolidImage(40, 20, 0xFF00FF00);
  ButtonWidget button(1, nullptr);
  button.Resize(0, 0, 40, 20);
  button.mNormalImage = normal.get();
  button.mDisabledImage = disabled.get();
  // Drawn enabled first, to show that having a disabled image changes nothing by itself.
  Draw(button);
  EXPECT_TRUE(Testing::PixelNear(mTarget, 5, 5, 0xFF0000));
  button.SetDisabled(true);
  Draw(button);
  EXPECT_TRUE(Testing::PixelNear(mTarget, 5, 5, 0x00FF00));
}

}  // namespace
}  // namespace Plix::button_widget_test
