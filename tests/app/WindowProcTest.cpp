/*
 * Sends Win32 messages to a real application window and checks what its window procedure does with
 * each one. Some messages are answered or acted on during the send, while others wait in the
 * application's deferred queue until it is processed. So a test sends, looks at the queue or the
 * return value, and then drains the queue before it checks widget events, capture, mute depth or
 * window mode. The hook log of the application and the event log of the probe widget show how far
 * a message got. Widget key state is at times set directly to stand for held modifiers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/platform/WindowSystem.h"
#include "framework/widget/WidgetManager.h"
#include "tests/app/AppTestSupport.h"

namespace Plix::Testing::window_proc_test {
namespace {

// Logs its hooks in call order and can refuse one key, so a test can see the preview step apart
// from the queue.
class SwallowingApp : public TestApp {
public:
  int mSwallow = 0;
  // The key is logged before the answer is given, so a swallowed key still leaves its entry. The
  // suffixes come from the ctrl and alt arguments, as in "preview 68 ctrl alt".
  bool PreviewKeyDown(int key, bool ctrl, bool alt) override {
    mHooks.push_back("preview " + std::to_string(key) + (ctrl ? " ctrl" : "") + (alt ? " alt" : ""));
    return key == mSwallow;
  }
  void OnCloseMessage() override { mHooks.push_back("OnCloseMessage"); }
};

// Each test starts with an initialised, visible window and a probe widget. A fatal failure in
// SetUp keeps the test body from running.
class WindowProcTest : public AppFixture {
protected:
  void SetUp() override {
    Make<SwallowingApp>();
    ASSERT_EQ(InitApp(), -1);
    // As Start leaves it.
    mApp->mMainLoopRunning = true;
    ShowWindow(mApp->MainWindow(), SW_SHOW);
    AddProbe();
  }
  // The cast holds because SetUp makes a SwallowingApp; a test that put another application in
  // mApp could not use it.
  SwallowingApp& App() { return static_cast<SwallowingApp&>(*mApp); }
  // SendMessageA returns only after the window procedure has run, so the result is the immediate
  // answer and the queue can be read on the next line.
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(mApp->MainWindow(), message, wParam, lParam);
  }
  // Copies the ids in queue order and takes nothing out, so it can be called before Drain without
  // changing what Drain will do.
  std::vector<UINT> Queued() const {
    std::vector<UINT> ids;
    for (const DeferredMessage& m : mApp->mDeferredMessages) ids.push_back(m.message);
    return ids;
  }
  // Repeats until ProcessDeferredMessages reports false, because one call need not empty the
  // queue.
  void Drain() {
    while (mApp->ProcessDeferredMessages()) {
    }
  }
};

struct Sent {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Each case lists what is sent and which ids must then be waiting, in order. A timer is dropped
// only when the entry just before it is a timer too, so one behind a mouse move stays. Colour and
// display changes share one entry even with a key press in between: four messages leave
// WM_SYSCOLORCHANGE and WM_KEYDOWN.
TEST_F(WindowProcTest, AdmissionToTheQueue) {
  const struct {
    const char* name;
    std::vector<Sent> sent;
    std::vector<UINT> queued;
  } cases[] = {
      {"timers in a row collapse", {{WM_TIMER, 100, 0}, {WM_TIMER, 100, 0}}, {WM_TIMER}},
      {"a timer behind a move is queued",
       {{WM_TIMER, 100, 0}, {WM_MOUSEMOVE, 0, 0}, {WM_TIMER, 100, 0}},
       {WM_TIMER, WM_MOUSEMOVE, WM_TIMER}},
      {"nothing after a close", {{WM_CLOSE, 0, 0}, {WM_KEYDOWN, 'A', 0}, {WM_SIZE, SIZE_MINIMIZED, 0}}, {WM_CLOSE}},
      {"colour and display changes once",
       {{WM_SYSCOLORCHANGE, 0, 0}, {WM_KEYDOWN, 'A', 0}, {WM_DISPLAYCHANGE, 0, 0}, {WM_SYSCOLORCHANGE, 0, 0}},
       {WM_SYSCOLORCHANGE, WM_KEYDOWN}},
      {"input and state changes",
       {{WM_ACTIVATEAPP, 1, 0}, {WM_MOVE, 0, 0}, {WM_CHAR, 'a', 0}, {WM_LBUTTONDBLCLK, 0, 0},
        {WM_MOUSEWHEEL, 0, 0}, {WM_SYSKEYUP, VK_MENU, 0}},
       {WM_ACTIVATEAPP, WM_MOVE, WM_CHAR, WM_LBUTTONDBLCLK, WM_MOUSEWHEEL, WM_SYSKEYUP}},
      {"others act at once", {{WM_SETCURSOR, 0, 0}, {WM_PAINT, 0, 0}, {WM_MBUTTONDBLCLK, 0, 0}, {WM_DEADCHAR, 0, 0}},
       {}},
      {"a swallowed key", {{WM_KEYDOWN, 'S', 0}, {WM_KEYUP, 'S', 0}}, {WM_KEYUP}},
  };
  for (const auto& c : cases) {
    // Without this a WM_CLOSE left by one case would keep the messages of the next case out of the
    // queue.
    mApp->mDeferredMessages.clear();
    // Only the last case sends 'S', so the others are unaffected. Its key-down stops at the
    // preview, while the key-up is not previewed and is queued.
    App().mSwallow = 'S';
    for (const Sent& s : c.sent) Send(s.message, s.wParam, s.lParam);
    EXPECT_EQ(Queued(), c.queued) << c.name;
  }
  mApp->mDeferredMessages.clear();
}

TEST_F(WindowProcTest, ImmediateAnswers) {
  EXPECT_EQ(Send(WM_ERASEBKGND), 1);
  EXPECT_EQ(Send(WM_SETCURSOR), 1);
  // Alt+R and Alt+Enter make no system beep.
  EXPECT_EQ(Send(WM_SYSCHAR, 'r'), 0);
  // Both cases of the letter are sent because WM_SYSCHAR carries a character, not a key code, and
  // Shift or Caps Lock changes it.
  EXPECT_EQ(Send(WM_SYSCHAR, 'R'), 0);
  EXPECT_EQ(Send(WM_SYSCHAR, 13), 0);
  // Keys with Alt go no further; Alt+F4 closes the window through the
  // default procedure even after a queued close.
  EXPECT_EQ(Send(WM_SYSKEYDOWN, 'X'), 0);
  Send(WM_CLOSE);
  EXPECT_EQ(App().mHooks.back(), "OnCloseMessage");
  App().mHooks.clear();
  // The queue takes nothing more after the close, yet the minimised flag must still change during
  // the send.
  Send(WM_SIZE, SIZE_MINIMIZED);
  EXPECT_TRUE(mApp->mMinimisedNow);
  Send(WM_SYSKEYDOWN, VK_F4);
  // VK_F4 is 115. There is no " alt" suffix because no VK_MENU key-down was sent, and a
  // WM_SYSKEYDOWN alone does not set the tracked Alt state.
  EXPECT_EQ(App().mHooks, (std::vector<std::string>{"preview 115", "OnCloseMessage"}));
  // The first entry is Alt+X from above. Alt+F4 and the second close add nothing, since a close
  // was already waiting.
  EXPECT_EQ(Queued(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_CLOSE}));
  // The close shuts the application down when its turn comes.
  Drain();
  EXPECT_TRUE(mApp->IsShuttingDown());
  EXPECT_TRUE(mApp->mUserClosed);
}

TEST_F(WindowProcTest, TheEndOfTheSessionShutsDownAtOnce) {
  // A wParam of 1 says that the session really is ending. There is no Drain here: the shutdown
  // must have happened by the time the send returns.
  Send(WM_ENDSESSION, 1);
  EXPECT_TRUE(mApp->IsShuttingDown());
  EXPECT_TRUE(Queued().empty());
}

TEST_F(WindowProcTest, ControlAndAltAreTrackedForThePreview) {
  // Nothing is drained in this test, so the modifiers must be tracked as the messages arrive. 'D'
  // is 68 and 'E' is 69; once Control is released only " alt" remains.
  Send(WM_KEYDOWN, VK_CONTROL);
  Send(WM_SYSKEYDOWN, VK_MENU);
  Send(WM_SYSKEYDOWN, 'D');
  EXPECT_EQ(App().mHooks.back(), "preview 68 ctrl alt");
  Send(WM_KEYUP, VK_CONTROL);
  Send(WM_SYSKEYDOWN, 'E');
  EXPECT_EQ(App().mHooks.back(), "preview 69 alt");
}

TEST_F(WindowProcTest, WhileAMessageBoxIsUpNothingIsQueued) {
  mApp->mMessageBoxOpen = true;
  Send(WM_KEYDOWN, 'A');
  Send(WM_LBUTTONDOWN, 0, MakePointLParam(1, 1));
  EXPECT_TRUE(Queued().empty());
  mApp->mMessageBoxOpen = false;
}

TEST_F(WindowProcTest, InputReachesTheWidgets) {
  Send(WM_KEYDOWN, 'A');
  Send(WM_CHAR, 'a');
  Send(WM_KEYUP, 'A');
  // The wheel distance is the signed high word of wParam, 120 to a notch, so -240 gives "wheel -2"
  // and 360 gives "wheel 3". The cast to WORD keeps sign bits out of the part above that word.
  Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-120)) << 16);
  Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-240)) << 16);
  Send(WM_MOUSEWHEEL, 360u << 16);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(10, 20));
  Send(WM_LBUTTONUP, 0, MakePointLParam(11, 21));
  Send(WM_RBUTTONDBLCLK, MK_RBUTTON, MakePointLParam(5, 6));
  Send(WM_RBUTTONUP, 0, MakePointLParam(5, 6));
  Send(WM_MBUTTONDOWN, MK_MBUTTON, MakePointLParam(7, 8));
  Send(WM_MBUTTONUP, 0, MakePointLParam(7, 8));
  Drain();
  // The last number tells the button and the click: 1 for left, -1 for right, 3 for middle, and -2
  // for a right double click. The order must be that of sending.
  EXPECT_EQ(mProbe->mEvents,
            (std::vector<std::string>{"down 65", "char 97", "up 65", "wheel -1", "wheel -2", "wheel 3", "press 10,20 1",
                                      "release 11,21 1", "press 5,6 -2", "release 5,6 -1",
                                      "press 7,8 3", "release 7,8 3"}));
  EXPECT_TRUE(mApp->mMouseInside);
}

TEST_F(WindowProcTest, CaptureStaysWhileAnotherButtonIsHeld) {
  Send(WM_RBUTTONDOWN, MK_RBUTTON, MakePointLParam(5, 5));
  Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MakePointLParam(5, 5));
  Drain();
  EXPECT_EQ(GetCapture(), mApp->MainWindow());
  // The left button goes up while wParam still lists the right one, so capture must stay. It ends
  // with the release that lists no button.
  Send(WM_LBUTTONUP, MK_RBUTTON, MakePointLParam(5, 5));
  Drain();
  EXPECT_EQ(GetCapture(), mApp->MainWindow());
  Send(WM_RBUTTONUP, 0, MakePointLParam(5, 5));
  Drain();
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowProcTest, AltEnterSwitchesTheModeUnlessAModeIsForced) {
  ASSERT_TRUE(mApp->IsWindowed());
  // No VK_MENU message is sent, so Alt is marked as held in the widget manager itself.
  mApp->Widgets()->mKeyDown[VK_MENU] = 1;
  Send(WM_SYSKEYDOWN, VK_RETURN);
  Drain();
  EXPECT_FALSE(mApp->IsWindowed());
  EXPECT_FALSE(mApp->mWindowedActual);
  EXPECT_EQ(mApp->Widgets()->mKeyDown[VK_MENU], 0);  // every held key cleared
  // The Enter that switches the mode is used up and must not reach the widgets.
  EXPECT_TRUE(mProbe->mEvents.empty());

  mApp->mFullScreenForced = true;
  Send(WM_SYSKEYDOWN, VK_RETURN);
  Drain();
  EXPECT_FALSE(mApp->IsWindowed());
  EXPECT_EQ(mProbe->mEvents, (std::vector<std::string>{"down 13"}));
}

TEST_F(WindowProcTest, MaximisingSwitchesToFullScreen) {
  Send(WM_SIZE, SIZE_MAXIMIZED, MakePointLParam(1024, 738));
  Drain();
  EXPECT_FALSE(mApp->IsWindowed());
}

TEST_F(WindowProcTest, FocusAndMinimisingMuteAutomatically) {
  auto& app = App();
  // Drops what start-up logged, so that the exact comparisons below hold.
  app.mHooks.clear();
  Send(WM_ACTIVATEAPP, 0);
  Drain();
  EXPECT_EQ(app.mHooks, (std::vector<std::string>{"LostFocus"}));
  EXPECT_EQ(app.mMuteDepth, 1);
  EXPECT_EQ(app.mFocusMuteCount, 1);
  Send(WM_SIZE, SIZE_MINIMIZED);
  Drain();
  EXPECT_TRUE(app.mIsMinimised);
  // Losing focus and being minimised each add one level, so both must be undone before the depth
  // is 0 again.
  EXPECT_EQ(app.mMuteDepth, 2);
  Send(WM_ACTIVATEAPP, 1);
  Send(WM_SIZE, SIZE_RESTORED, MakePointLParam(800, 600));
  Drain();
  EXPECT_EQ(app.mHooks, (std::vector<std::string>{"LostFocus", "GotFocus"}));
  EXPECT_EQ(app.mMuteDepth, 0);
  EXPECT_EQ(app.mFocusMuteCount, 0);
}

TEST_F(WindowProcTest, TheMovedWindowBecomesThePreferredPosition) {
  MoveWindow(mApp->MainWindow(), 150, 90, 800, 600, false);
  Send(WM_MOVE, 0, MakePointLParam(150, 90));
  Drain();
  EXPECT_EQ(mApp->mPreferredX, 150);
  EXPECT_EQ(mApp->mPreferredY, 90);
}

// A moved window shows the frame at its new place, whole, even when
// nothing on the screen changes: as an uncovered window does.
TEST_F(WindowProcTest, AMovedWindowPresentsTheWholeFrameOnce) {
  RunFor(200);
  ASSERT_GT(mProbe->mDraws, 0);
  const int32_t still = mApp->mDrawsDone;
  // The second run proves that the picture has settled. Without it a late draw could be mistaken
  // for the one the move causes.
  RunFor(200);
  ASSERT_EQ(mApp->mDrawsDone, still) << "nothing changes, nothing is shown";
  MoveWindow(mApp->MainWindow(), 150, 90, 800, 600, false);
  Send(WM_MOVE, 0, MakePointLParam(150, 90));
  RunFor(200);
  EXPECT_EQ(mApp->mDrawsDone, still + 1);
}

TEST_F(WindowProcTest, DebugKeysNeedCtrlAltD) {
  Send(WM_KEYDOWN, VK_F3);
  Drain();
  EXPECT_FALSE(mApp->mFpsOverlayOn);
  mApp->Widgets()->mKeyDown[VK_CONTROL] = 1;
  mApp->Widgets()->mKeyDown[VK_MENU] = 1;
  Send(WM_KEYDOWN, 'D');
  Drain();
  EXPECT_TRUE(mApp->DebugKeysEnabled());
  mApp->Widgets()->mKeyDown[VK_CONTROL] = 0;
  mApp->Widgets()->mKeyDown[VK_MENU] = 0;
  Send(WM_KEYDOWN, VK_F3);
  Drain();
  EXPECT_TRUE(mApp->mFpsOverlayOn);
  EXPECT_EQ(mApp->mFpsOverlayKind, 0);
  // Shift picks the other overlay kind; the overlay stays on and is not toggled off by the second
  // F3.
  mApp->Widgets()->mKeyDown[VK_SHIFT] = 1;
  Send(WM_KEYDOWN, VK_F3);
  Drain();
  EXPECT_TRUE(mApp->mFpsOverlayOn);
  EXPECT_EQ(mApp->mFpsOverlayKind, 1);
  // F10 is consumed, F3 goes on to the widgets.
  mProbe->mEvents.clear();
  Send(WM_KEYDOWN, VK_F10);
  Drain();
  EXPECT_TRUE(mProbe->mEvents.empty());
}

TEST_F(WindowProcTest, TheTimerTracksTheMouseLeavingTheWindow) {
  mBackend.mMouseWindow = mApp->MainWindow();
  RECT r;
  GetWindowRect(mApp->MainWindow(), &r);
  // GetWindowRect gives screen coordinates, so the cursor is placed in them too. Between the two
  // timers only this position changes, which makes it the thing that decides.
  mBackend.mCursorPos = POINT{r.left + 5, r.top + 5};
  Send(WM_TIMER, 100);
  Drain();
  EXPECT_TRUE(mApp->mMouseInside);
  mBackend.mCursorPos = POINT{r.left + 900, r.top + 5};
  Send(WM_TIMER, 100);
  Drain();
  EXPECT_FALSE(mApp->mMouseInside);
}

TEST_F(WindowProcTest, TheNotifyMessageBringsTheWindowForward) {
  ShowWindow(mApp->MainWindow(), SW_MINIMIZE);
  // Minimising is itself a show call, so the records are emptied before the message is posted.
  mBackend.mShows.clear();
  mBackend.mRaised.clear();
  PostMessageA(HWND_BROADCAST, mApp->mNotifyMessageId, 0, 0);
  Pump();
  ASSERT_FALSE(mBackend.mShows.empty());
  EXPECT_EQ(mBackend.mShows.back().second, SW_RESTORE);
  EXPECT_EQ(mBackend.mRaised, (std::vector<HWND>{mApp->MainWindow()}));
}

}  // namespace
}  // namespace Plix::Testing::window_proc_test
