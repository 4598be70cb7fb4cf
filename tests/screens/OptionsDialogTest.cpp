// The options dialog through the main menu: the volumes act at once and stay
// through Cancel, the screen mode changes only with OK, full screen cannot
// be left while the window mode is unavailable (with its warning), and a box
// clicked while the dialog slides out opens no warning.
#include "game/screens/OptionsDialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/graphics/Image.h"
#include "framework/widget/ButtonWidget.h"
#include "framework/widget/Checkbox.h"
#include "framework/widget/Repainter.h"
#include "framework/widget/Slider.h"
#include "game/app/GameResources.h"
#include "game/screens/HelpDialog.h"
#include "tests/screens/MenuTestSupport.h"

namespace Plix::options_dialog_test {
namespace {

using Testing::MainMenuTest;
using Testing::ScreenGame;

class OptionsDialogTest : public MainMenuTest {
protected:
  OptionsDialog* Open() {
    ClickSign(MainMenu::kOptions);
    auto* options = OpenDialog<OptionsDialog>(OptionsDialog::kDialogId);
    EXPECT_NE(options, nullptr);
    if (options) {
      EXPECT_TRUE(AtRest(options));
    }
    return options;
  }
  bool Closed() {
    return TickUntil([&] { return Game().GetDialog(OptionsDialog::kDialogId) == nullptr; }, 200);
  }
  void ClickBox(OptionsDialog* options, int id) {
    Checkbox* box = options->GetBox(id);
    Click(box->mX + 5, box->mY + box->mHeight / 2);
  }
};

TEST_F(OptionsDialogTest, VolumesActAtOnceAndStayThroughCancel) {
  Boot();
  ScreenGame& g = Game();
  OptionsDialog* options = Open();
  EXPECT_EQ(options->GetSlider(OptionsDialog::kMusic)->mVal, g.GetMusicVolume());
  Slider* music = options->GetSlider(OptionsDialog::kMusic);
  Slider* sound = options->GetSlider(OptionsDialog::kSound);
  Click(music->mX + music->mWidth / 10, music->mY + music->mHeight / 2);
  Click(sound->mX + sound->mWidth - 2, sound->mY + sound->mHeight / 2);
  const double musicVolume = g.GetMusicVolume(), soundVolume = g.GetSfxVolume();
  EXPECT_NEAR(musicVolume, 0.1, 0.05);
  EXPECT_GT(soundVolume, 0.9);
  ClickButton(options->GetButton(OptionsDialog::kCancel));
  ASSERT_TRUE(Closed());
  EXPECT_EQ(g.GetMusicVolume(), musicVolume);
  EXPECT_EQ(g.GetSfxVolume(), soundVolume);
  EXPECT_EQ(Menu()->GetPauseCount(), 0);
}

TEST_F(OptionsDialogTest, SwitchesApplyWithOkOnlyAndTheTutorialsOptionIsSaved) {
  Boot();
  ScreenGame& g = Game();
  g.SetCurrentProfile(g.CreateProfile(L"Pemi"));
  const bool windowed = g.IsWindowed();
  const bool tutorials = g.GetCurrentProfile()->GetShowTutorials();

  OptionsDialog* options = Open();
  ClickBox(options, OptionsDialog::kFullScreen);
  ClickBox(options, OptionsDialog::kShowTutorials);
  EXPECT_EQ(options->GetBox(OptionsDialog::kFullScreen)->mChecked, windowed);
  EXPECT_EQ(options->GetBox(OptionsDialog::kShowTutorials)->mChecked, !tutorials);
  Key(27);  // Cancel
  ASSERT_TRUE(Closed());
  EXPECT_EQ(g.IsWindowed(), windowed);
  EXPECT_EQ(g.GetCurrentProfile()->GetShowTutorials(), tutorials);

  options = Open();
  ClickBox(options, OptionsDialog::kFullScreen);
  ClickBox(options, OptionsDialog::kShowTutorials);
  EXPECT_EQ(options->GetBox(OptionsDialog::kFullScreen)->mChecked, windowed);
  Key(27);
  Key(13);  // the last key counts: OK
  ASSERT_TRUE(Closed());
  EXPECT_EQ(g.IsWindowed(), !windowed);
  EXPECT_EQ(g.GetCurrentProfile()->GetShowTutorials(), !tutorials);
  g.Shutdown();
  EXPECT_EQ(ReadBackProfiles()->GetCurrentProfile()->GetShowTutorials(), !tutorials);
}

// At rest over the main menu, the dialog repaints only what changed in it:
// a button the mouse comes over, a box ticked, a slider's thumb moved; and
// every frame is the picture a whole redraw makes.
TEST_F(OptionsDialogTest, AtRestItRepaintsOnlyWhatChangedInIt) {
  Boot();
  OptionsDialog* options = Open();
  ASSERT_NE(options, nullptr);
  Move(1, 1);
  Tick(3);
  Repainter& repainter = Widgets().GetRepainter();
  repainter.SetCheckMode(true);
  ButtonWidget* ok = options->GetButton(OptionsDialog::kOk);
  Checkbox* box = options->GetBox(OptionsDialog::kShowTutorials);
  Slider* music = options->GetSlider(OptionsDialog::kMusic);
  const Point overOk(ok->mX + ok->mWidth / 2, ok->mY + ok->mHeight / 2);
  const Point onBox(box->mX + 5, box->mY + box->mHeight / 2);
  const Point onTrack(music->mX + music->mWidth * 3 / 4, music->mY + music->mHeight / 2);
  const struct {
    const char* name;
    std::function<void()> change;
    Point changed;  // a pixel the change repaints
  } cases[] = {
      {"the mouse over OK", [&] { Move(overOk.mX, overOk.mY); }, overOk},
      {"a box ticked", [&] { Click(onBox.mX, onBox.mY); }, onBox},
      {"the music slider moved", [&] { Click(onTrack.mX, onTrack.mY); }, onTrack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    Tick();
    const DirtyRegion& drawn = Widgets().GetDrawnRegion();
    EXPECT_FALSE(drawn.IsFull());
    EXPECT_TRUE(drawn.Contains(c.changed.mX, c.changed.mY));
    ASSERT_EQ(repainter.GetCheckFault(), "");
  }
  repainter.SetCheckMode(false);
}

// Alt+Enter while the dialog is open: OK keeps that mode, for the player
// did not touch the box.
TEST_F(OptionsDialogTest, OkKeepsTheModeAnAltEnterChoseWhileTheDialogWasOpen) {
  Boot();
  ScreenGame& g = Game();
  const bool windowed = g.IsWindowed();
  Open();
  SendMessageA(g.MainWindow(), WM_SYSKEYDOWN, VK_RETURN, 0);
  while (g.ProcessDeferredMessages()) {
  }
  ASSERT_EQ(g.IsWindowed(), !windowed);
  Key(13);
  ASSERT_TRUE(Closed());
  EXPECT_EQ(g.IsWindowed(), !windowed);
}

TEST_F(OptionsDialogTest, FullScreenStaysWhenTheWindowModeIsUnavailableAndSaysWhy) {
  Boot();
  ScreenGame& g = Game();
  g.SetWindowedMode(false);
  g.mFullScreenForced = true;
  OptionsDialog* options = Open();
  ASSERT_TRUE(options->GetBox(OptionsDialog::kFullScreen)->mChecked);
  g.mSounds.clear();
  ClickBox(options, OptionsDialog::kFullScreen);
  EXPECT_TRUE(options->GetBox(OptionsDialog::kFullScreen)->mChecked);
  EXPECT_EQ(g.mSounds, (std::vector<int>{SOUND_CHECKBOX_OFF, SOUND_CHECKBOX_ON}));
  auto* warning = OpenDialog<NotPossibleWindowDialog>(MessageDialog::kDialogId);
  ASSERT_NE(warning, nullptr);
  EXPECT_FALSE(options->DrawsOverlay());
  ASSERT_TRUE(AtRest(warning));
  ClickButton(warning->GetOkButton());
  ASSERT_TRUE(TickUntil([&] { return g.GetDialog(MessageDialog::kDialogId) == nullptr; }, 200));
  EXPECT_TRUE(options->DrawsOverlay());
  ClickButton(options->GetButton(OptionsDialog::kOk));
  ASSERT_TRUE(Closed());
  EXPECT_FALSE(g.IsWindowed());
}

// Sliding out, the dialog is about to close: a warning opened then would
// report to a dialog already gone.
TEST_F(OptionsDialogTest, ABoxClickedWhileTheDialogSlidesOutOpensNoWarning) {
  Boot();
  ScreenGame& g = Game();
  g.SetWindowedMode(false);
  g.mFullScreenForced = true;
  OptionsDialog* options = Open();
  Key(27);
  Tick();
  ClickBox(options, OptionsDialog::kFullScreen);
  EXPECT_EQ(g.GetDialog(MessageDialog::kDialogId), nullptr);
  EXPECT_TRUE(options->GetBox(OptionsDialog::kFullScreen)->mChecked);
  ASSERT_TRUE(Closed());
  Tick(3);
  EXPECT_EQ(Menu()->GetPauseCount(), 0);
}

TEST_F(OptionsDialogTest, ThreeDOnADisplayNotRecommendedForItWarnsAndStillAppliesWithOk) {
  Boot();
  ScreenGame& g = Game();
  ASSERT_TRUE(g.IsHardwareSupported());
  ASSERT_FALSE(g.IsHardwareRecommended());  // the software device
  OptionsDialog* options = Open();
  ASSERT_FALSE(options->GetBox(OptionsDialog::k3D)->mChecked);
  ClickBox(options, OptionsDialog::k3D);
  auto* warning = OpenDialog<NotRecommended3DDialog>(MessageDialog::kDialogId);
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(options->GetBox(OptionsDialog::k3D)->mChecked);
  EXPECT_EQ(Widgets().mFocusWidget, warning);  // its keys close it
  ASSERT_TRUE(AtRest(warning));
  ClickButton(warning->GetOkButton());
  ASSERT_TRUE(TickUntil([&] { return g.GetDialog(MessageDialog::kDialogId) == nullptr; }, 200));
  ClickButton(options->GetButton(OptionsDialog::kOk));
  ASSERT_TRUE(Closed());
  EXPECT_TRUE(g.IsHardwareDrawing());
}

// Each warning the options open closes with Return or Escape, as every
// message does; the keys then go to the options again.
TEST_F(OptionsDialogTest, EachWarningClosesWithItsKeysAndGivesThemBack) {
  const struct {
    const char* name;
    int box;
    wchar_t key;
  } cases[] = {{"3D, Return", OptionsDialog::k3D, 13},
               {"3D, Escape", OptionsDialog::k3D, 27},
               {"window, Return", OptionsDialog::kFullScreen, 13},
               {"window, Escape", OptionsDialog::kFullScreen, 27}};
  Boot();
  ScreenGame& g = Game();
  g.SetWindowedMode(false);
  g.mFullScreenForced = true;
  ASSERT_FALSE(g.IsHardwareRecommended());  // the software device
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsDialog* options = Open();
    ASSERT_NE(options, nullptr);
    ASSERT_FALSE(options->GetBox(OptionsDialog::k3D)->mChecked);
    ClickBox(options, c.box);
    auto* warning = OpenDialog<MessageDialog>(MessageDialog::kDialogId);
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(AtRest(warning));
    Key(c.key);
    ASSERT_TRUE(TickUntil([&] { return g.GetDialog(MessageDialog::kDialogId) == nullptr; }, 200));
    EXPECT_TRUE(options->DrawsOverlay());
    Key(27);  // the options' Cancel
    ASSERT_TRUE(Closed());
    EXPECT_FALSE(g.IsHardwareDrawing());
    EXPECT_FALSE(g.IsWindowed());
  }
}

// Opened over the pause menu: a fixed veil from the start, and the pause
// menu gets its own veil back when they close.
TEST_F(OptionsDialogTest, OverThePauseMenuTheVeilIsFixedAndTheOwnerIsToldOnClose) {
  struct PauseMenu : OverlayOwner {
    void RestoreOverlay() override { ++mRestored; }
    int mRestored = 0;
  } pauseMenu;
  Boot();
  ScreenGame& g = Game();
  Image* pictures[] = {IMAGE_DIALOG_STANDARD, IMAGE_DIALOG_BIG};
  const int ids[] = {OptionsDialog::kDialogId, HelpDialog::kDialogId};
  for (int i = 0; i < 2; ++i) {
    GameDialog* d = i == 0 ? static_cast<GameDialog*>(new OptionsDialog(g, false, &pauseMenu))
                           : new HelpDialog(g, false, &pauseMenu);
    d->Resize((800 - pictures[i]->GetWidth()) / 2, 600, pictures[i]->GetWidth(), pictures[i]->GetHeight());
    g.AddDialog(ids[i], d);
    Widgets().SetFocus(d);
    EXPECT_EQ(d->GetVeilAlpha(), GameDialog::kVeilMax);
    ASSERT_TRUE(AtRest(d));
    EXPECT_EQ(d->GetVeilAlpha(), GameDialog::kVeilMax);
    Key(27);
    ASSERT_TRUE(TickUntil([&] { return g.GetDialog(ids[i]) == nullptr; }, 200));
    EXPECT_EQ(pauseMenu.mRestored, i + 1);
    EXPECT_EQ(Menu()->GetPauseCount(), 0);  // the menu was never paused for them
  }
}

}  // namespace
}  // namespace Plix::options_dialog_test
