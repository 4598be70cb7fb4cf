#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/SdlWindow.h"
#include "framework/platform/WindowSystem.h"
#include "framework/widget/Repainter.h"
#include "framework/widget/WidgetManager.h"
#include "tests/app/AppTestSupport.h"

namespace Plix::Testing::main_loop_test {
namespace {

// Drawing and presenting take fake time; presents are counted.
class PacingApp : public TestApp {
public:
  FakeClock* mClock = nullptr;
  uint32_t mDrawCostMs = 0;
  uint64_t mPresentCostMicros = 0;
  int mPresents = 0;
  int mLoadingDone = 0;

  bool DrawFrame() override {
    mClock->Advance(mDrawCostMs);
    return PlixAppBase::DrawFrame();
  }
  void PresentScreenParts(const Region& parts) override {
    mClock->AdvanceMicros(mPresentCostMicros);
    ++mPresents;
    mParts.push_back(parts);
  }
  std::vector<Region> mParts;
  void OnLoadingDone() override { ++mLoadingDone; }
};

class MainLoopTest : public AppFixture {
protected:
  // On the fixture's fake clock.
  PacingApp& MakePacingApp() {
    auto& app = Make<PacingApp>();
    app.mClock = &mClock;
    return app;
  }
  // A full-screen application paced by the display's refresh (60 Hz), its
  // load done.
  void StartFullScreenPaced() {
    auto& app = Make();
    app.WriteRegistryInteger("ScreenMode", 1);
    ASSERT_EQ(InitApp(), -1);
    ASSERT_FALSE(app.mWindowedActual);
    app.SetPaceByRefresh(true);
    app.mLoadingHookDone = true;
    ASSERT_EQ(app.mRefreshRateHz, 60);
  }
  PacingApp& MakePacing() {
    auto& app = MakePacingApp();
    app.mLoadingHookDone = true;  // no load to wait for
    AddProbe().mAlwaysDirty = true;
    return app;
  }
};

TEST_F(MainLoopTest, TicksFollowRealTimeWhateverTheDrawCost) {
  const struct {
    double speed;
    uint32_t drawCostMs;
    int expectedPerSecond;
  } cases[] = {
      {1.0, 0, 100}, {1.0, 3, 100}, {1.0, 25, 100}, {1.0, 60, 100},
      {2.0, 0, 200}, {2.0, 15, 200}, {0.5, 0, 50},
  };
  for (const auto& c : cases) {
    auto& app = MakePacing();
    app.mSpeedFactor = c.speed;
    app.mDrawCostMs = c.drawCostMs;
    RunFor(1000);  // settle
    const int before = app.mTicksDone;
    RunFor(10000);
    const int ticks = app.mTicksDone - before;
    EXPECT_NEAR(ticks, c.expectedPerSecond * 10, 2) << "speed " << c.speed << " draw " << c.drawCostMs;
    EXPECT_GT(app.mPresents, 0);
  }
}

// Only the parts drawn are presented; a frame drawn while a present was not
// due yet makes the next present show the whole frame.
TEST_F(MainLoopTest, APartDrawnButNotShownIsShownWithTheWholeFrameNext) {
  auto& app = MakePacingApp();
  app.mLoadingHookDone = true;
  ProbeWidget& probe = AddProbe();
  app.Widgets()->mImage = nullptr;
  app.DrawFrame();
  app.mParts.clear();
  probe.MarkDirtyRect(Rect(10, 10, 20, 20));
  ASSERT_TRUE(app.DrawFrame());
  ASSERT_EQ(app.mParts.size(), 1u);
  EXPECT_EQ(app.mParts[0].Rects(), std::vector<Rect>{Rect(10, 10, 20, 20)});
  probe.MarkDirtyRect(Rect(100, 10, 20, 20));
  app.mNextDrawTime = timeGetTime() + 1000;  // not due
  EXPECT_FALSE(app.DrawFrame());
  EXPECT_EQ(app.mParts.size(), 1u);
  app.mNextDrawTime = timeGetTime();
  probe.MarkDirtyRect(Rect(200, 10, 20, 20));
  ASSERT_TRUE(app.DrawFrame());
  ASSERT_EQ(app.mParts.size(), 2u);
  EXPECT_TRUE(app.mParts[1].IsEmpty());  // the whole frame
}

TEST_F(MainLoopTest, SlowFramesDrawAtLeastEveryTenTicks) {
  auto& app = MakePacing();
  app.mDrawCostMs = 200;
  RunFor(1000);
  const int ticks = app.mTicksDone, presents = app.mPresents;
  RunFor(5000);
  // At most 10 ticks in a row between 200 ms frames: the game slows down
  // rather than building up backlog.
  const int frames = app.mPresents - presents;
  EXPECT_NEAR(frames, 25, 1);
  EXPECT_LE(app.mTicksDone - ticks, 10 * frames);
  EXPECT_GE(app.mTicksDone - ticks, 9 * frames);
}

TEST_F(MainLoopTest, AStallIsCaughtUpByTwoHundredMillisecondsAtMost) {
  auto& app = MakePacing();
  RunFor(1000);
  const int before = app.mTicksDone;
  mClock.Advance(5000);
  // Run until the loop sleeps again: every step that does not move the
  // clock is catch-up.
  const uint32_t now = mClock.Milliseconds();
  while (mClock.Milliseconds() == now) app.MainLoopStep(nullptr);
  EXPECT_EQ(app.mTicksDone - before, 20);
}

TEST_F(MainLoopTest, RefreshLockedPacingRunsFiveTicksPerThreeFrames) {
  auto& app = MakePacing();
  app.SetPaceByRefresh(true);
  app.mRefreshRateHz = 60;
  app.mWindowedActual = false;  // full screen: the present waits for the display
  app.mPresentCostMicros = 16667;
  RunFor(1000);
  const int ticks = app.mTicksDone, presents = app.mPresents;
  RunFor(10000);
  EXPECT_NEAR(app.mPresents - presents, 600, 3);
  EXPECT_NEAR(app.mTicksDone - ticks, 1000, 3);
  EXPECT_FALSE(app.mRefreshPacingFailed);
}

TEST_F(MainLoopTest, RefreshLockIsDroppedWhenPresentingDoesNotWait) {
  auto& app = MakePacing();
  app.SetPaceByRefresh(true);
  app.mRefreshRateHz = 60;
  app.mWindowedActual = false;
  app.mPresentCostMicros = 0;  // no vertical sync: frames cost nothing
  while (!app.mRefreshPacingFailed && app.mTicksDone < 1000) app.MainLoopStep(nullptr);
  EXPECT_TRUE(app.mRefreshPacingFailed);
  // Every 100th tick that state 1 runs is a test (the other two thirds run
  // with the frame's fraction); the third fast period in a row drops it.
  EXPECT_LE(app.mTicksDone, 670);
  const int before = app.mTicksDone, presents = app.mPresents;
  RunFor(10000);
  EXPECT_NEAR(app.mTicksDone - before, 1000, 3);
  // Presents still follow the display (as a software window, which has no
  // vertical sync, needs): one per refresh, never one per update.
  EXPECT_NEAR(app.mPresents - presents, 600, 3);
}

TEST_F(MainLoopTest, WhileLoadingFramesAreThrottledAndTheHandOverRunsOnce) {
  auto& app = MakePacing();
  app.mLoadingHookDone = false;
  app.mLoaderStarted = true;  // a load in progress (no thread needed)
  app.mLoaderPriority = true;
  app.mDrawCostMs = 5;
  RunFor(1000);
  const int presents = app.mPresents;
  RunFor(2000);
  EXPECT_LE(app.mPresents - presents, 41);  // at least 50 ms apart
  EXPECT_GE(app.mPresents - presents, 30);
  EXPECT_EQ(app.mLoadingDone, 0);

  app.mLoaderFinished = true;
  RunFor(1000);
  EXPECT_EQ(app.mLoadingDone, 1);
  EXPECT_FALSE(app.mLoaderPriority);
  EXPECT_TRUE(app.mLoadingHookDone);
  const int after = app.mPresents;
  RunFor(1000);
  EXPECT_GE(app.mPresents - after, 90);
}

// A still screen: ticks go on at their rate, but nothing is drawn or
// presented. Once nothing has changed for a second the loop wakes only
// every fourth tick and runs the ticks due together; a change made by a
// tick is shown within those four ticks, and brings back a wait per tick.
TEST_F(MainLoopTest, AStillScreenTicksButPresentsNothingAndWakesEveryFourthTick) {
  auto& app = MakePacingApp();
  app.mLoadingHookDone = true;
  ProbeWidget& probe = AddProbe();
  RunFor(1000);
  const int ticks = app.mTicksDone, presents = app.mPresents, updates = probe.mUpdates;
  int waits = mBackend.mWaits;
  RunFor(10000);
  // Up to three ticks wait for the next wake-up.
  EXPECT_NEAR(app.mTicksDone - ticks, 1000, 4);
  EXPECT_NEAR(probe.mUpdates - updates, 1000, 4);
  EXPECT_EQ(app.mPresents, presents);
  EXPECT_NEAR(mBackend.mWaits - waits, 250, 2);

  probe.MarkDirty();
  RunFor(40);
  EXPECT_EQ(app.mPresents, presents + 1);
  waits = mBackend.mWaits;
  RunFor(500);
  EXPECT_NEAR(mBackend.mWaits - waits, 50, 2);
  RunFor(2000);
  waits = mBackend.mWaits;
  RunFor(1000);
  EXPECT_NEAR(mBackend.mWaits - waits, 25, 2);
}

// Input on a still screen is answered at the full rate: the tick after it
// is not held back to the fourth.
TEST_F(MainLoopTest, InputOnAStillScreenBringsBackAWaitPerTick) {
  auto& app = MakePacingApp();
  ASSERT_EQ(InitApp(), -1);
  app.mLoadingHookDone = true;
  ProbeWidget& probe = AddProbe();
  RunFor(3000);
  int waits = mBackend.mWaits;
  RunFor(1000);
  ASSERT_LT(mBackend.mWaits - waits, 40);
  mBackend.Queue(WM_KEYDOWN, 'K', 0, app.MainWindow());
  waits = mBackend.mWaits;
  RunFor(500);
  ASSERT_EQ(probe.mEvents.size(), 1u);
  EXPECT_NEAR(mBackend.mWaits - waits, 50, 3);
}

// Input ends the wait between ticks: a key is handled before the next tick
// is due, not after it.
TEST_F(MainLoopTest, InputEndsTheWaitBetweenTicks) {
  auto& app = MakePacingApp();
  ASSERT_EQ(InitApp(), -1);
  app.mLoadingHookDone = true;
  ProbeWidget& probe = AddProbe();
  RunFor(100);
  // Run to the wait after a tick's frame.
  app.mStepPhase = 3;
  app.mDrawWanted = false;
  app.ResetFrameTiming();
  mBackend.Queue(WM_KEYDOWN, 'K', 0, app.MainWindow());
  const uint32_t before = mClock.Milliseconds();
  EXPECT_TRUE(app.Process(true));
  EXPECT_EQ(mClock.Milliseconds(), before);  // woken at once
  app.MainLoopStep(nullptr);
  ASSERT_EQ(probe.mEvents.size(), 1u);
  EXPECT_EQ(probe.mEvents[0], "down 75");
}

TEST_F(MainLoopTest, SleepingIsRefusedWhenNotAllowed) {
  auto& app = MakePacing();
  RunFor(100);
  // Nothing to draw and the next tick 10 ms away: the pass would sleep.
  app.mStepPhase = 3;
  app.mDrawWanted = false;
  app.ResetFrameTiming();
  const uint32_t before = mClock.Milliseconds();
  EXPECT_FALSE(app.Process(false));
  EXPECT_EQ(mClock.Milliseconds(), before);
  EXPECT_TRUE(app.Process(true));
  EXPECT_EQ(mClock.Milliseconds(), before + 10);
}

TEST_F(MainLoopTest, APausedLoopStillPumpsMessagesAndShowsWhatChanged) {
  auto& app = MakePacingApp();
  ASSERT_EQ(InitApp(), -1);
  ProbeWidget& probe = AddProbe();
  app.mUpdatesPaused = true;
  RunFor(100);
  const int ticks = app.mTicksDone, presents = app.mPresents;
  mBackend.Queue(WM_KEYDOWN, 'P', 0, app.MainWindow());
  RunFor(3000);
  EXPECT_EQ(app.mTicksDone, ticks);
  ASSERT_FALSE(probe.mEvents.empty());
  EXPECT_EQ(probe.mEvents[0], "down 80");
  EXPECT_EQ(app.mPresents, presents);  // nothing changed, nothing shown
  probe.MarkDirty();
  RunFor(100);
  EXPECT_EQ(app.mPresents, presents + 1);
  app.mUpdatesPaused = false;
  RunFor(1000);
  EXPECT_NEAR(app.mTicksDone - ticks, 100, 2);  // no catch-up of the pause

  app.mSpeedFactor = 0.0;
  const int stopped = app.mTicksDone;
  RunFor(1000);
  EXPECT_EQ(app.mTicksDone, stopped);
}

// Queues a victim for deletion, then runs nested loop steps as a modal
// dialog would.
class NestingWidget : public ProbeWidget {
public:
  PlixAppBase* mApp = nullptr;
  Widget* mVictim = nullptr;
  bool* mVictimAlive = nullptr;
  bool mAliveAfterNested = false;
  void Update() override {
    ProbeWidget::Update();
    if (!mVictim) return;
    mApp->QueueWidgetDelete(mVictim);
    mVictim = nullptr;
    for (int i = 0; i < 5; ++i) mApp->MainLoopStep(nullptr);
    mAliveAfterNested = *mVictimAlive;
  }
};

class Victim : public Widget {
public:
  explicit Victim(bool* alive) : mAlive(alive) { *mAlive = true; }
  ~Victim() override { *mAlive = false; }
  bool* mAlive;
};

TEST_F(MainLoopTest, AWidgetQueuedInAStepIsNotDeletedByANestedStep) {
  auto& app = MakePacing();
  bool alive = false;
  auto* victim = new Victim(&alive);
  NestingWidget nesting;
  nesting.mApp = &app;
  nesting.mVictim = victim;
  nesting.mVictimAlive = &alive;
  app.Widgets()->AddWidget(&nesting);
  RunFor(50);
  EXPECT_TRUE(nesting.mAliveAfterNested);
  EXPECT_FALSE(alive);
  app.Widgets()->RemoveWidget(&nesting);

  // Queued outside any step: kept until the loop has ended.
  bool outsideAlive = false;
  app.QueueWidgetDelete(new Victim(&outsideAlive));
  RunFor(50);
  EXPECT_TRUE(outsideAlive);
  app.mStepNesting = 0;
  app.FlushDeferredDeletes();
  EXPECT_FALSE(outsideAlive);
}

TEST_F(MainLoopTest, StartRunsUntilCloseAndWritesTheRunStatistics) {
  auto& app = MakePacingApp();
  ASSERT_EQ(InitApp(), -1);
  app.SetLoaderStartsWithLoop(false);
  app.mLoadingHookDone = true;
  app.mHooks.clear();
  // Closes the window after two seconds of fake time.
  struct Closer : ProbeWidget {
    FakeWindowBackend* backend;
    HWND window;
    uint32_t closeAt;
    void Update() override {
      if (GetTickCount() >= closeAt && closeAt != 0) {
        backend->Queue(WM_CLOSE, 0, 0, window);
        closeAt = 0;
      }
    }
  } closer;
  closer.backend = &mBackend;
  closer.window = app.MainWindow();
  closer.closeAt = mClock.Milliseconds() + 2000;
  app.Widgets()->AddWidget(&closer);
  app.Start();
  app.Widgets()->RemoveWidget(&closer);
  EXPECT_TRUE(app.IsShuttingDown());
  EXPECT_NEAR(app.mTicksDone, 200, 3);
  const auto lines = DebugLines();
  bool seconds = false, updates = false;
  for (const std::string& line : lines) {
    seconds = seconds || line.rfind("Seconds       = 2", 0) == 0;
    updates = updates || line.rfind("Update Count  = ", 0) == 0;
  }
  EXPECT_TRUE(seconds) << testing::PrintToString(lines);
  EXPECT_TRUE(updates);
  EXPECT_EQ(app.mHooks, (std::vector<std::string>{"OnShutdown", "SaveSettings", "SaveSettings"}));
}

TEST_F(MainLoopTest, NothingTicksOrDrawsWhileTheScreenSaverIsDue) {
  auto& app = MakePacingApp();
  ASSERT_EQ(InitApp(), -1);
  app.mLoadingHookDone = true;
  app.mMainLoopRunning = true;
  ShowWindow(app.MainWindow(), SW_SHOW);
  AddProbe().mAlwaysDirty = true;
  mBackend.mScreenSaver = ScreenSaverSettings{true, 30, false, true};
  app.mLastInputTime = mClock.Milliseconds();
  RunFor(27000);
  EXPECT_FALSE(gScreenSaverIdle);
  RunFor(3000);
  ASSERT_TRUE(gScreenSaverIdle);
  // A load that ends now is handed over only when ticks run again.
  app.mLoadingHookDone = false;
  app.mLoaderStarted = app.mLoaderFinished = true;
  const int ticks = app.mTicksDone, presents = app.mPresents;
  RunFor(5000);
  EXPECT_EQ(app.mTicksDone, ticks);
  EXPECT_EQ(app.mPresents, presents);
  EXPECT_EQ(app.mLoadingDone, 0);
  // Input ends the suspension and everything is drawn again.
  mBackend.Queue(WM_KEYDOWN, 'A', 0, app.MainWindow());
  RunFor(2000);
  EXPECT_FALSE(gScreenSaverIdle);
  EXPECT_GT(app.mTicksDone, ticks + 50);
  EXPECT_GT(app.mPresents, presents);
  EXPECT_EQ(app.mLoadingDone, 1);
  gScreenSaverIdle = false;
}

// Waits (up to 60 s) until a flag is set, as a loading thread held by the
// test; false when it never was.
bool HeldUntil(const std::atomic<bool>& flag) {
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!flag) {
    if (std::chrono::steady_clock::now() > bound) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class LoadingApp : public PacingApp {
public:
  std::atomic<int> mLoads{0};
  std::atomic<bool> mRelease{false};
  std::thread::id mDoneOn;
  // Still loading until the test lets it go.
  void LoadOnThread() override {
    ++mLoads;
    EXPECT_TRUE(HeldUntil(mRelease));
  }
  void OnLoadingDone() override {
    ++mLoadingDone;
    mDoneOn = std::this_thread::get_id();
  }
};

TEST_F(MainLoopTest, TheLoadingThreadRunsOnceAndHandsOverOnTheMainThread) {
  auto& app = Make<LoadingApp>();
  app.mClock = &mClock;
  app.StartLoadingThread();
  app.StartLoadingThread();  // while the first still loads
  EXPECT_TRUE(app.mLoaderPriority);
  app.mRelease = true;
  while (!app.mLoadingHookDone) app.MainLoopStep(nullptr);
  RunFor(100);
  EXPECT_EQ(app.mLoads, 1);
  EXPECT_EQ(app.mLoadingDone, 1);
  EXPECT_EQ(app.mDoneOn, std::this_thread::get_id());
  EXPECT_FALSE(app.mLoaderPriority);
  EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 1.0);
  const auto lines = DebugLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("Resource Loading Time: ", 0) == 0; }),
            1);
}

// What a loading thread still running at the application's end saw.
std::atomic<bool> gLateLoaderStarted{false};
std::atomic<bool> gLateLoaderSawManagers{false};

std::atomic<bool> gLateAppEnding{false};

class LateLoadingApp : public TestApp {
public:
  ~LateLoadingApp() override { gLateAppEnding = true; }
  // Loads on until the application's end has begun.
  void LoadOnThread() override {
    gLateLoaderStarted = true;
    EXPECT_TRUE(HeldUntil(gLateAppEnding));
    // Only the base's members: the derived part is gone by now.
    gLateLoaderSawManagers = Widgets() != nullptr && Resources() != nullptr;
    if (Widgets()) Widgets()->MarkAllDirty();
  }
};

TEST_F(MainLoopTest, TheApplicationWaitsForItsLoadingThreadBeforeReleasingWhatItUses) {
  gLateLoaderStarted = gLateLoaderSawManagers = gLateAppEnding = false;
  auto& app = Make<LateLoadingApp>();
  app.StartLoadingThread();
  ASSERT_TRUE(HeldUntil(gLateLoaderStarted));
  mApp.reset();
  EXPECT_TRUE(gLateLoaderSawManagers);
}

TEST_F(MainLoopTest, TheCursorThreadMovesTheCursorOnlyWhenFramesStop) {
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  DDInterface* display = app.Display();
  RECT r;
  GetWindowRect(app.MainWindow(), &r);
  auto frameOf = [&](POINT screen) {
    ScreenToClient(app.MainWindow(), &screen);
    ClientToFrame(app.MainWindow(), &screen);
    return screen;
  };
  auto drawnAt = [&](POINT p) {
    AutoCrit lock(display->mCritSect);
    return display->mCursorDrawnX == p.x && display->mCursorDrawnY == p.y;
  };
  // Waits (up to 60 s) for a condition; whether it came.
  auto waitFor = [](const std::function<bool()>& condition) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition() && std::chrono::steady_clock::now() < bound)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
  };
  // The mouse moves as the system reports it: a move message through the
  // window procedure.
  auto moveMouse = [&](POINT screen) {
    mBackend.mCursorPos = screen;
    const POINT client = frameOf(screen);
    const DWORD packed = MAKELONG(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
    mBackend.Queue(WM_MOUSEMOVE, 0, static_cast<LPARAM>(packed), app.MainWindow());
    Pump();
    return client;
  };
  // Wakes the thread with nothing moved and waits until it has begun its
  // next pass (it reads the position first): the pass before is over.
  auto nextPass = [&] {
    const int reads = mBackend.mCursorReads;
    app.WakeCursorThread();
    return waitFor([&] { return mBackend.mCursorReads > reads; });
  };
  app.mDrawsDone = 1;
  app.mNextDrawTime = mClock.Milliseconds();  // frames keep coming
  const POINT first = frameOf(mBackend.mCursorPos = POINT{r.left + 30, r.top + 40});
  app.StartCursorThread();
  ASSERT_TRUE(waitFor([&] { return display->mCursorX == first.x && display->mCursorY == first.y; }));
  ASSERT_TRUE(nextPass());
  EXPECT_FALSE(drawnAt(first));  // kept for the next frame to draw

  // The thread follows move messages and does not poll: a position no move
  // reported stays unseen, the position not even read. No event ends a wait
  // for a read that must never come: the thread is watched for a while,
  // which only a thread that polls can fail, however slow the machine.
  const int reads = mBackend.mCursorReads;
  mBackend.mCursorPos = POINT{r.left + 35, r.top + 45};
  const auto watched = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (mBackend.mCursorReads == reads && std::chrono::steady_clock::now() < watched)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(mBackend.mCursorReads, reads) << "the thread read the position without a move";
  EXPECT_EQ(display->mCursorX, first.x);
  const POINT moved = moveMouse(POINT{r.left + 35, r.top + 45});
  ASSERT_TRUE(waitFor([&] { return display->mCursorX == moved.x && display->mCursorY == moved.y; }));
  EXPECT_FALSE(drawnAt(moved));

  mClock.Advance(display->mMillisecondsPerFrame + 6);  // frames have stopped
  const POINT second = moveMouse(POINT{r.left + 50, r.top + 60});
  EXPECT_TRUE(waitFor([&] { return drawnAt(second); }));
}

// The cursor thread draws the cursor into the screen; over a screen that
// draws nothing the next frame still shows it.
TEST_F(MainLoopTest, ACursorMovedOverAStillScreenIsShownByTheNextFrame) {
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  app.mLoadingHookDone = true;
  DDInterface* display = app.Display();
  DDImage cursor(display);
  cursor.Create(8, 8);
  std::fill_n(cursor.GetBits(), 64, 0xFFFF0000u);
  cursor.OnBitsChanged();
  display->SetCursorImage(&cursor);
  app.mNextDrawTime = timeGetTime();
  app.DrawFrame();
  ASSERT_FALSE(EmulatedDisplay::Get().PrimaryChanged());
  display->SetCursorPos(50, 40);  // as the cursor thread does
  ASSERT_TRUE(EmulatedDisplay::Get().PrimaryChanged());
  app.mNextDrawTime = timeGetTime();
  EXPECT_FALSE(app.DrawFrame());  // nothing to draw
  EXPECT_FALSE(EmulatedDisplay::Get().PrimaryChanged());
  display->SetCursorImage(nullptr);
}

// With the widgets' check on, a screen that does not show the frame is a
// fault, whether the frame drew something or nothing.
TEST_F(MainLoopTest, TheCheckComparesTheScreenWithTheFrame) {
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  app.mLoadingHookDone = true;
  // A screen that paints all of itself.
  struct Backdrop : Widget {
    void Draw(Graphics* g) override {
      g->SetColor(Color(30, 60, 90));
      g->FillRect(0, 0, mWidth, mHeight);
    }
  } backdrop;
  backdrop.Resize(0, 0, app.Display()->mWidth, app.Display()->mHeight);
  app.Widgets()->AddWidget(&backdrop);
  app.Widgets()->GetRepainter().SetCheckMode(true);
  app.mNextDrawTime = timeGetTime();
  app.DrawFrame();
  app.DrawFrame();
  ASSERT_EQ(app.Widgets()->GetRepainter().GetCheckFault(), "");
  // Something else writes to the screen where the frame is shown.
  IDirectDrawSurface* primary = app.Display()->mPrimarySurface;
  POINT origin{0, 0};
  ClientToScreen(app.MainWindow(), &origin);
  DDSURFACEDESC desc;
  desc.dwSize = kDDSurfaceDescSize;
  ASSERT_EQ(primary->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
  static_cast<uint8_t*>(desc.lpSurface)[(origin.y + 7) * desc.lPitch + (origin.x + 5) * bytes] ^= 0xFF;
  primary->Unlock(nullptr);
  app.mNextDrawTime = timeGetTime();
  app.DrawFrame();
  const std::string& fault = app.Widgets()->GetRepainter().GetCheckFault();
  EXPECT_NE(fault.find("(5,7)-(5,7)"), std::string::npos) << fault;
  app.Widgets()->RemoveWidget(&backdrop);
}

// The check compares colours, in whatever depth the frame has: a change of
// one step of the narrowest channel, which nobody reported, is a fault.
struct CheckDepth {
  bool windowed;
  int bits;
  int blueStep;  // one step of blue in that depth
};
class CheckDepthTest : public MainLoopTest, public ::testing::WithParamInterface<CheckDepth> {};

TEST_P(CheckDepthTest, TheCheckSeesTheLeastChangeOfColour) {
  const CheckDepth& c = GetParam();
  struct Speck : Widget {
    Color mSpeck{30, 60, 88};
    void Draw(Graphics* g) override {
      g->SetColor(Color(30, 60, 88));
      g->FillRect(0, 0, mWidth, mHeight);
      g->SetColor(mSpeck);
      g->FillRect(5, 7, 1, 1);
    }
  } speck;
  auto& app = Make();
  app.WriteRegistryInteger("ScreenMode", c.windowed ? 0 : 1);
  ASSERT_EQ(InitApp(), -1);
  app.mLoadingHookDone = true;
  ASSERT_EQ(app.Display()->mBitCount, c.bits);
  speck.Resize(0, 0, app.Display()->mWidth, app.Display()->mHeight);
  app.Widgets()->AddWidget(&speck);
  app.Widgets()->GetRepainter().SetCheckMode(true);
  app.mNextDrawTime = timeGetTime();
  app.DrawFrame();
  app.DrawFrame();
  ASSERT_EQ(app.Widgets()->GetRepainter().GetCheckFault(), "");
  speck.mSpeck = Color(30, 60, 88 + c.blueStep);
  app.mNextDrawTime = timeGetTime();
  app.DrawFrame();
  const std::string fault = app.Widgets()->GetRepainter().GetCheckFault();
  EXPECT_NE(fault.find("redraw differs"), std::string::npos) << fault;
  EXPECT_NE(fault.find("(5,7)-(5,7)"), std::string::npos) << fault;
  app.Widgets()->RemoveWidget(&speck);
}

INSTANTIATE_TEST_SUITE_P(Depths, CheckDepthTest,
                         ::testing::Values(CheckDepth{true, 32, 1}, CheckDepth{false, 16, 8}),
                         [](const ::testing::TestParamInfo<CheckDepth>& info) {
                           return "Bits" + std::to_string(info.param.bits);
                         });

TEST_F(MainLoopTest, TheFrameRateOverlayChangesAtMostOnceASecond) {
  auto& app = MakePacingApp();
  ASSERT_EQ(InitApp(), -1);
  app.mLoadingHookDone = true;
  AddProbe().mAlwaysDirty = true;
  app.mFpsOverlayOn = true;
  std::vector<int> values;
  const uint32_t end = mClock.Milliseconds() + 3500;
  while (static_cast<int32_t>(mClock.Milliseconds() - end) < 0) {
    app.MainLoopStep(nullptr);
    if (values.empty() || values.back() != app.mFpsValue) values.push_back(app.mFpsValue);
  }
  ASSERT_NE(app.mFpsImage, nullptr);
  EXPECT_EQ(app.mFpsImage->GetWidth(), 50);
  EXPECT_LE(values.size(), 4u);
  EXPECT_NEAR(values.back(), 100, 2);  // a frame after every tick
}

// Full screen, locked to the display's refresh, the updates keep their rate
// of 100 a second over a long run whatever the picture does: changing on
// every update or on some, in bursts with still spells between them, at
// random, or drawn at a cost that misses refreshes.
TEST_F(MainLoopTest, FullScreenUpdatesKeepTheirRateWhateverThePictureDoes) {
  // A picture that changes on the updates its pattern picks; drawing it
  // costs time.
  class Patterned : public ProbeWidget {
  public:
    std::function<bool(int)> mChangesAt;
    uint32_t mDrawCostMs = 0;
    void Update() override {
      if (mChangesAt(++mUpdates)) MarkDirty();
    }
    void Draw(Graphics*) override {
      ++mDraws;
      Sleep(mDrawCostMs);
    }
  };
  uint32_t seed = 0;
  auto random = [&seed](int percent) {
    return [&seed, percent](int) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % 100) < percent;
    };
  };
  auto every = [](int n) { return [n](int update) { return update % n == 0; }; };
  auto bursts = [](int on, int off) { return [on, off](int update) { return update % (on + off) < on; }; };
  const struct {
    const char* name;
    std::function<bool(int)> changesAt;
    uint32_t drawCostMs;
  } cases[] = {
      {"every update", every(1), 0},          {"every second", every(2), 0},
      {"every third", every(3), 2},           {"every seventh", every(7), 0},
      {"half at random", random(50), 0},      {"a fifth at random", random(20), 4},
      {"bursts", bursts(150, 150), 0},        {"short bursts", bursts(20, 130), 1},
      {"a costly picture", every(1), 12},     {"too costly for a refresh", every(1), 20},
      {"costly at random", random(40), 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seed = 7;
    ASSERT_NO_FATAL_FAILURE(StartFullScreenPaced());
    TestApp& app = App();
    Patterned picture;
    picture.mChangesAt = c.changesAt;
    picture.mDrawCostMs = c.drawCostMs;
    picture.Resize(0, 0, app.GetAppWidth(), app.GetAppHeight());
    app.Widgets()->AddWidget(&picture);
    RunFor(1000);
    const int ticks = app.mTicksDone;
    const uint32_t start = mClock.Milliseconds();
    RunFor(20000);
    const double seconds = (mClock.Milliseconds() - start) / 1000.0;
    // A still screen's ticks wait up to four frames for their wake-up.
    EXPECT_NEAR(app.mTicksDone - ticks, 100 * seconds, 8);
    EXPECT_FALSE(app.mRefreshPacingFailed);
    app.Widgets()->RemoveWidget(&picture);
  }
}

// Full screen, a present is shown at the display's next refresh. Waiting for
// it is the loop's own wait: the thread wakes at most once per refresh,
// whether every frame changes or only some, and the frames keep their rate.
TEST_F(MainLoopTest, FullScreenTheThreadWakesOncePerRefresh) {
  // A picture that changes on every nth update.
  class Changing : public ProbeWidget {
  public:
    int mEvery = 1;
    void Update() override {
      if (++mUpdates % mEvery == 0) MarkDirty();
    }
  };
  const struct {
    int every;
    int framesPerSecond;
  } cases[] = {{1, 60}, {2, 50}, {3, 33}, {5, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.every);
    ASSERT_NO_FATAL_FAILURE(StartFullScreenPaced());
    TestApp& app = App();
    Changing changing;
    changing.mEvery = c.every;
    changing.Resize(0, 0, app.GetAppWidth(), app.GetAppHeight());
    app.Widgets()->AddWidget(&changing);
    RunFor(1000);
    const uint64_t sleeps = mClock.SleepCount();
    const int frames = app.mDrawsDone, ticks = app.mTicksDone;
    RunFor(5000);
    EXPECT_NEAR(app.mTicksDone - ticks, 500, 3);
    EXPECT_NEAR(app.mDrawsDone - frames, 5 * c.framesPerSecond, 5);
    EXPECT_LE(mClock.SleepCount() - sleeps, 5u * 60 + 2);
    app.Widgets()->RemoveWidget(&changing);
  }
}

}  // namespace
}  // namespace Plix::Testing::main_loop_test
