// The screen frame on the application: pausing, hover and press of its image
// buttons through the widget manager, and leaving through the fade.
#include "game/screens/ScreenFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/AlphaButton.h"
#include "game/app/GameResources.h"
#include "tests/game/GameTestSupport.h"
#include "tests/screens/ScreenAppSupport.h"

namespace Plix::screen_frame_test {
namespace {

using Testing::ScreenGame;

// Drives a bare ScreenFrame through the widget manager and checks what reaches it. AddScreen must
// run first in each test: it starts the game, adds and focuses a TestScreen, and fills mScreen,
// which State dereferences. The screen writes its clicks and fade results into the fixture's mLog,
// so a test reads both kinds of event, in order, from one list.
class TestScreen : public ScreenFrame {
public:
  TestScreen(GameApp& app, Image* image, std::vector<std::string>& log)
      : ScreenFrame(app, "", ""), mImage(image), mLog(log) {}

  void CreateButtons() override {
    AddButton(1, mImage, mImage, 100, 100);  // 0..50 x 0..40 from its corner
    AddButton(2, mImage, mImage, 130, 120);  // overlaps the first
    AddButton(3, mImage, nullptr, 400, 100);
  }
  void OnButton(int id) override { mLog.push_back("button " + std::to_string(id)); }
  // Button 3 is refused until a test sets mThreeAllowed, so one button can show both the refused
  // and the accepted press.
  bool AcceptsPress(AlphaButton* button) override { return button->GetId() != 3 || mThreeAllowed; }
  void OnFadeResult(int result) override {
    mLog.push_back("result " + std::to_string(result));
    if (result != 1) RemoveAndQueueDelete();  // 1 ends the game: the screen stays
  }
  void UpdateScreen() override { ++mSteps; }
  void Draw(Graphics* g) override { mApp.DrawFade(g); }

  Image* mImage;
  std::vector<std::string>& mLog;
  bool mThreeAllowed = false;
  int mSteps = 0;
};

class ScreenFrameTest : public Testing::ScreenAppTest {
protected:
  TestScreen& AddScreen() {
    ScreenGame& g = StartBare();
    mScreen = new TestScreen(g, mImage.get(), mLog);
    mScreen->Resize(0, 0, 800, 600);
    Widgets().AddWidget(mScreen);
    Widgets().SetFocus(mScreen);
    return *mScreen;
  }
  // A screen that removed itself during the fade has queued its own deletion, so only one still
  // held by the manager is deleted here, after it is taken out.
  void TearDown() override {
    if (mScreen && Widgets().HasWidget(mScreen)) {
      Widgets().RemoveWidget(mScreen);
      delete mScreen;
    }
  }
  int State(int id) { return mScreen->FindButton(id)->GetState(); }

  // The buttons are given this raw pointer, so the image must outlive the screen; TearDown deletes
  // the screen before the fixture's members go.
  std::unique_ptr<Image> mImage = Testing::GridImage(50, 40);
  TestScreen* mScreen = nullptr;
  std::vector<std::string> mLog;
};

TEST_F(ScreenFrameTest, PausesNestAndAResumeOnARunningScreenDoesNothing) {
  TestScreen& s = AddScreen();
  // Cleared by hand so that a redraw asked for by the stray Resume would show.
  s.mDirty = false;
  s.Resume();
  EXPECT_EQ(s.GetPauseCount(), 0);
  EXPECT_FALSE(s.mDirty);

  s.Pause();  // a dialog
  s.Pause();  // then the focus
  Tick(3);
  EXPECT_EQ(s.mSteps, 0);
  // The count drops from 2 to 1, so the screen is still paused for the move that follows.
  s.Resume();
  Move(110, 110);  // hover is off while paused
  EXPECT_EQ(s.GetHoveredButton(), nullptr);
  s.Resume();
  Tick();
  EXPECT_EQ(s.mSteps, 1);
  Move(111, 111);
  EXPECT_EQ(s.GetHoveredButton(), s.FindButton(1));
}

TEST_F(ScreenFrameTest, TheLaterOfTwoOverlappingButtonsTakesTheHoverAndTheClick) {
  TestScreen& s = AddScreen();
  ScreenGame& g = Game();
  // With a 50 x 40 image the buttons span 100..150 x 100..140 and 130..180 x 120..160, so they
  // share 130..150 x 120..140.
  Move(140, 130);  // inside both
  EXPECT_EQ(State(1), 0);
  EXPECT_EQ(State(2), 1);
  EXPECT_EQ(g.mCursorNumber, 1);
  // Drops anything played on the way in, leaving only the click's sound to compare.
  g.mSounds.clear();
  Click(140, 130);
  EXPECT_EQ(s.mLog, std::vector<std::string>{"button 2"});
  EXPECT_EQ(g.mSounds, std::vector<int>{SOUND_MOUSE_CLICK});
  EXPECT_EQ(State(2), 1);  // the mouse is still over it
  Move(10, 10);
  EXPECT_EQ(State(2), 0);
  EXPECT_EQ(g.mCursorNumber, 0);
}

TEST_F(ScreenFrameTest, APressDraggedOffAndReleasedElsewhereDoesNothing) {
  TestScreen& s = AddScreen();
  Move(110, 110);
  // Press and release are sent separately so that moves can fall between them.
  Widgets().MouseDown(110, 110, 1);
  Widgets().MouseMove(300, 300);  // a drag
  EXPECT_EQ(State(1), 0);
  EXPECT_EQ(s.GetHoveredButton(), nullptr);
  Widgets().MouseMove(112, 112);  // back on it
  EXPECT_EQ(State(1), 1);
  // Off the button again, so the release does not land where the press did.
  Widgets().MouseMove(300, 300);
  Widgets().MouseUp(300, 300, 1);
  EXPECT_TRUE(s.mLog.empty());
  for (int id : {1, 2, 3}) EXPECT_EQ(State(id), 0);
}

TEST_F(ScreenFrameTest, ARefusedPressMakesNoSoundAndNoClick) {
  TestScreen& s = AddScreen();
  Game().mSounds.clear();
  Click(410, 110);
  EXPECT_TRUE(Game().mSounds.empty());
  EXPECT_TRUE(s.mLog.empty());
  s.mThreeAllowed = true;
  Click(410, 110);
  EXPECT_EQ(s.mLog, std::vector<std::string>{"button 3"});
}

TEST_F(ScreenFrameTest, LeavingFadesOutIgnoringInputThenHandsTheResultOverOnce) {
  TestScreen& s = AddScreen();
  // Any result but 1 makes the screen remove itself, which the HasWidget check below relies on.
  s.LeaveWith(5);
  EXPECT_EQ(Game().GetFadeState(), 2);
  Click(110, 110);
  EXPECT_TRUE(mLog.empty());
  ASSERT_TRUE(TickUntil([&] { return !mLog.empty(); }, 100));
  EXPECT_EQ(mLog, std::vector<std::string>{"result 5"});
  EXPECT_FALSE(Widgets().HasWidget(mScreen));
  mScreen = nullptr;  // deleted at the end of that step
  // Further steps would log a second result if the fade handed it over again.
  Tick(3);
  EXPECT_EQ(mLog, std::vector<std::string>{"result 5"});
}

TEST_F(ScreenFrameTest, AClickAfterTheFadeOutHasCoveredTheScreenIsIgnored) {
  AddScreen();
  // Result 1 keeps the screen in the manager, so there is still a button under the later click and
  // TearDown has a screen to delete.
  mScreen->LeaveWith(1);
  ASSERT_TRUE(TickUntil([&] { return !mLog.empty(); }, 100));
  EXPECT_EQ(Game().GetFadeState(), 3);
  Click(110, 110);
  EXPECT_EQ(mLog, std::vector<std::string>{"result 1"});
}

}  // namespace
}  // namespace Plix::screen_frame_test
