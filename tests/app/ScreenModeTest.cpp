/*
 * Runs the application against an emulated display and a recording window backend, to check which
 * screen mode it ends up in, where its window stands and how it copes with a display that fails. A
 * test usually makes an application, writes settings or arms faults, and only then calls InitApp,
 * which returns -1 for a successful start. Results are read from the application's mode flags and
 * from the windows, reshapes and message boxes the backend recorded. The emulated devices and the
 * registry store are reached through global accessors, so faults and values left by one case must
 * be cleared before they can reach the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/platform/DDraw.h"
#include "framework/platform/Direct3D.h"
#include "framework/platform/EmulatedDisplay.h"
#include "framework/platform/WindowSystem.h"
#include "framework/widget/WidgetManager.h"
#include "tests/app/AppTestSupport.h"

namespace Plix::Testing::screen_mode_test {
namespace {

class ScreenModeTest : public AppFixture {
protected:
  // The shape the native window was last given: a reshape, or as made.
  NativeWindowDesc ShapeOf(HWND hwnd) const {
    // Searched from the newest entry back, since a window may have been reshaped many times and
    // only the last shape counts.
    for (auto it = mBackend.mReshaped.rbegin(); it != mBackend.mReshaped.rend(); ++it)
      if (it->first == hwnd) return it->second;
    // The handle is not checked here: the answer is right only while the window asked about is the
    // last one made.
    return mBackend.mCreated.back();
  }
};

TEST_F(ScreenModeTest, StartUpAgainstADisplayThatFailsOnDemand) {
  const std::wstring colorDepth = L"Please set your desktop color depth to 16 bit.";
  // Each row names the mode asked for and the faults met on the way; the flags tell which fallback
  // was taken. In "neither mode" a 24-bit desktop rules out the window, full screen is forced, and
  // its fault, repeated without end by the count -1, leaves nothing to fall back on. In the row
  // after it a single fault is enough, because full screen is tried first and the window then
  // fails on the depth by itself.
  const struct {
    const char* name;
    bool windowed;
    int desktopBits;
    std::function<void()> faults;
    int exitCode;  // -1: started
    bool windowedActual;
    bool fullScreenForced;
    bool windowedForced;
    std::wstring box;
  } cases[] = {
      {"windowed", true, 32, [] {}, -1, true, false, false, L""},
      {"full screen", false, 32, [] {}, -1, false, false, false, L""},
      {"16-bit desktop", true, 16, [] {}, -1, true, false, false, L""},
      {"unusable depth: full screen instead", true, 24, [] {}, -1, false, true, false, L""},
      {"no exclusive mode: a window instead", false, 32,
       [] { EmulatedDisplay::Get().FailNext(DDOp::SetCooperativeLevel, DDERR_EXCLUSIVEMODEALREADYSET); }, -1, true,
       false, true, L""},
      {"no display mode: a window instead", false, 32,
       [] { EmulatedDisplay::Get().FailNext(DDOp::SetDisplayMode, DDERR_INVALIDMODE); }, -1, true, false, true, L""},
      {"neither mode", true, 24,
       [] { EmulatedDisplay::Get().FailNext(DDOp::SetCooperativeLevel, DDERR_EXCLUSIVEMODEALREADYSET, -1); }, 1, false,
       true, true, colorDepth},
      {"full screen fails, then the window's depth", false, 24,
       [] { EmulatedDisplay::Get().FailNext(DDOp::SetCooperativeLevel, DDERR_EXCLUSIVEMODEALREADYSET); }, 1, true,
       false, true, colorDepth},
      {"no surfaces", true, 32, [] { EmulatedDisplay::Get().FailNext(DDOp::CreateSurface, DDERR_OUTOFMEMORY, -1); }, 1,
       true, false, false, L"Failed to initialize DirectDraw: RESULT_SURFACE_FAIL"},
  };
  for (const auto& c : cases) {
    EmulatedDisplayConfig config;
    config.desktopBits = c.desktopBits;
    // The display outlives each application, so faults left by an earlier test or case are dropped
    // before it is configured.
    EmulatedDisplay::Get().ClearFaults();
    EmulatedDisplay::Get().Configure(config);
    mBackend.mBoxes.clear();
    auto& app = Make();
    app.WriteRegistryInteger("ScreenMode", c.windowed ? 0 : 1);
    // Armed last, so that the faults meet the start itself and nothing before it.
    c.faults();
    const int code = InitApp();
    // Faults with the count -1 never run out; they are removed before the checks and the
    // application's shutdown use the display.
    EmulatedDisplay::Get().ClearFaults();
    EXPECT_EQ(code, c.exitCode) << c.name;
    EXPECT_EQ(app.mWindowedActual, c.windowedActual) << c.name;
    EXPECT_EQ(app.mFullScreenForced, c.fullScreenForced) << c.name;
    EXPECT_EQ(app.mWindowedForced, c.windowedForced) << c.name;
    if (c.box.empty()) {
      EXPECT_TRUE(mBackend.mBoxes.empty()) << c.name;
      EXPECT_EQ(app.Widgets()->mImage, static_cast<Image*>(app.Display()->GetScreenImage())) << c.name;
      EXPECT_NE(app.Widgets()->mImage, nullptr) << c.name;
    } else {
      ASSERT_EQ(mBackend.mBoxes.size(), 1u) << c.name;
      // Only the start of the text is compared, so a row need not spell out what follows it.
      EXPECT_EQ(mBackend.mBoxes[0].text.substr(0, c.box.size()), c.box) << c.name;
      EXPECT_EQ(mBackend.mBoxes[0].caption, L"FATAL ERROR") << c.name;
      // The steps after a success never ran on the failed display.
      EXPECT_EQ(app.Widgets()->mImage, nullptr) << c.name;
    }
    mApp.reset();
  }
}

// Made where it will stand: a native window moved before it is first shown
// may still appear where it was made. A window as large as the screen (a
// demo played on an 800 x 600 screen) stands at its top left corner.
TEST_F(ScreenModeTest, TheWindowIsMadeCentredSlightlyAboveTheMiddleOfTheWorkArea) {
  // The spare width is halved and 0.382 of the spare height goes above the window: on 1024 x 738
  // that is 224 / 2 = 112 and 0.382 * 138 = 52.7, cut to 52. With no spare room the window takes
  // the work area's own corner, as in the last row, where that is 10, 20 rather than 0, 0.
  const struct {
    RECT work;
    bool demo;
    int left, top;
  } cases[] = {{{0, 0, 1024, 738}, false, (1024 - 800) / 2, static_cast<int>(0.382 * (738 - 600))},
               {{0, 0, 1024, 738}, true, (1024 - 800) / 2, static_cast<int>(0.382 * (738 - 600))},
               {{0, 0, 800, 600}, true, 0, 0},
               {{10, 20, 810, 620}, true, 10, 20}};
  for (const auto& c : cases) {
    mBackend.mWorkArea = c.work;
    auto& app = Make();
    // The demo rows start in full screen, so their window gets its place from a later reshape and
    // not when it is made. ShapeOf covers both ways.
    if (c.demo) app.WriteRegistryInteger("ScreenMode", 1);
    ASSERT_EQ(InitApp(), -1);
    if (c.demo) {
      app.mDemoPlaying = true;
      app.ReapplyScreenMode();
    }
    const std::string where = std::to_string(c.work.right) + "x" + std::to_string(c.work.bottom) + (c.demo ? " demo" : "");
    ASSERT_TRUE(app.mWindowedActual) << where;
    RECT r;
    ASSERT_TRUE(GetWindowRect(app.MainWindow(), &r));
    EXPECT_EQ(r.left, c.left) << where;
    EXPECT_EQ(r.top, c.top) << where;
    EXPECT_EQ(r.right - r.left, 800);
    const NativeWindowDesc made = ShapeOf(app.MainWindow());
    EXPECT_FALSE(made.fullScreen) << where;
    EXPECT_EQ(made.x, c.left) << where;
    EXPECT_EQ(made.y, c.top) << where;
    EXPECT_EQ(mBackend.mCreated.back().title, L"PlixTest");
    app.mDemoPlaying = false;
    mApp.reset();
  }
}

TEST_F(ScreenModeTest, APreferredPositionIsPulledBackIntoTheWorkArea) {
  // The window is kept 4 pixels inside the 1024 x 738 work area. So 2000 becomes 1024 - 4 - 800 =
  // 220, -50 becomes 4, and 500 becomes 738 - 4 - 600 = 134, while a coordinate that already fits,
  // such as 10 or 20, is kept. In the last row adding the window's size to the position would
  // exceed int32_t.
  const struct {
    int x, y;
    int left, top;
  } cases[] = {{2000, -50, 1020 - 800, 4},
               {10, 500, 10, 734 - 600},
               {300, 20, 220, 20},
               {INT32_MAX - 10, INT32_MAX - 10, 1020 - 800, 734 - 600}};  // damaged: no overflow
  for (const auto& c : cases) {
    auto& app = Make();
    // Set in the member as well as in the registry: a stored value that loading refuses leaves the
    // member alone, so the position under test reaches the placement either way.
    app.mPreferredX = c.x;
    app.mPreferredY = c.y;
    app.WriteRegistryInteger("PreferredX", c.x);
    app.WriteRegistryInteger("PreferredY", c.y);
    ASSERT_EQ(InitApp(), -1);
    RECT r;
    GetWindowRect(app.MainWindow(), &r);
    EXPECT_EQ(r.left, c.left) << c.x << "," << c.y;
    EXPECT_EQ(r.top, c.top) << c.x << "," << c.y;
    mApp.reset();
  }
}

// Under a window manager that frames the window (a title bar 20 high),
// switching to full screen and back, again and again, or starting anew,
// brings the frame back where the player left it, wholly in the work area.
TEST_F(ScreenModeTest, TheWindowComesBackWhereThePlayerLeftIt) {
  const RECT frame{1, 20, 2, 3};
  // The frame adds 1 + 2 to the width and 20 + 3 to the height, so the outer window is 803 x 623.
  // In the last row the player leaves its top at 115 and its bottom exactly at 738; it comes back
  // at 734 - 623 = 111.
  const struct {
    const char* name;
    bool frameAtAskedPlace;
    POINT leftAt;  // where the player leaves the frame
    POINT back;    // where it comes back
  } cases[] = {{"frame where asked", true, {150, 100}, {150, 100}},
               {"client where asked", false, {150, 100}, {150, 100}},
               // Its bottom edge at the work area's: pulled in by the margin.
               {"low", true, {150, 738 - 623}, {150, 734 - 623}}};
  for (const auto& c : cases) {
    mBackend.mFrame = frame;
    // Window managers differ in whether the frame or the client area lands on the requested
    // position; the place must be kept under both.
    mBackend.mFrameAtAskedPlace = c.frameAtAskedPlace;
    // The second start is not dragged: its position can only come from the settings the first one
    // saved.
    for (int start = 0; start < 2; ++start) {
      const std::string name = std::string(c.name) + (start ? ", started again" : "");
      auto& app = Make();
      ASSERT_EQ(InitApp(), -1) << name;
      ASSERT_TRUE(app.mWindowedActual) << name;
      ShowWindow(app.MainWindow(), SW_SHOWNORMAL);
      Pump();
      // WM_MOVE carries the client area's corner, so the frame's left and top are added: a frame
      // at 150, 100 is reported as 151, 120.
      if (start == 0) {
        // The player drags the frame.
        mBackend.Queue(WM_MOVE, 0, MakePointLParam(c.leftAt.x + frame.left, c.leftAt.y + frame.top), app.MainWindow());
        Pump();
      }
      // Trip 0 looks at the window before any switch. The repeated trips expose drift: mistaking
      // the frame's corner for the client's would shift the window by 1, 20 each time.
      for (int trip = 0; trip <= 5; ++trip) {
        if (trip > 0) {
          app.ChangeScreenModeTo(false);
          Pump();
          ASSERT_FALSE(app.mWindowedActual) << name;
          app.ChangeScreenModeTo(true);
          Pump();
        }
        RECT r;
        ASSERT_TRUE(GetWindowRect(app.MainWindow(), &r)) << name;
        // Only before the first switch does the window stand just where the player dropped it; a
        // switch or a new start pulls it inside the margin.
        const POINT expected = trip == 0 && start == 0 ? c.leftAt : c.back;
        EXPECT_EQ(r.left, expected.x) << name << ", round trip " << trip;
        EXPECT_EQ(r.top, expected.y) << name << ", round trip " << trip;
        EXPECT_EQ(r.right - r.left, 803) << name;
        EXPECT_EQ(r.bottom - r.top, 623) << name;
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 1024 && r.bottom <= 738) << name;
        EXPECT_EQ(app.mPreferredX, expected.x) << name << ", round trip " << trip;
        EXPECT_EQ(app.mPreferredY, expected.y) << name << ", round trip " << trip;
      }
      app.SaveSettings();
      mApp.reset();
    }
  }
}

TEST_F(ScreenModeTest, AScreenLargerThanTheWorkAreaStartsAndStaysFullScreen) {
  // The 600 high picture cannot fit into a height of 570.
  mBackend.mWorkArea = RECT{0, 0, 800, 570};
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  EXPECT_TRUE(app.mFullScreenForced);
  EXPECT_FALSE(app.mWindowedActual);
  const size_t windows = mBackend.mCreated.size();
  // The request for a window is turned down: IsWindowed still answers false and no window is made.
  app.ChangeScreenModeTo(true);
  EXPECT_FALSE(app.IsWindowed());
  EXPECT_EQ(mBackend.mCreated.size(), windows);  // only the 3D flag could change
  const size_t shapes = mBackend.mReshaped.size();
  app.ReapplyScreenMode();
  EXPECT_EQ(mBackend.mCreated.size(), windows);
  EXPECT_EQ(mBackend.mReshaped.size(), shapes + 1);  // always shaped again
  EXPECT_TRUE(ShapeOf(app.MainWindow()).fullScreen);
}

TEST_F(ScreenModeTest, APlayedDemoAlwaysRunsInAWindow) {
  auto& app = Make();
  app.WriteRegistryInteger("ScreenMode", 1);
  ASSERT_EQ(InitApp(), -1);
  ASSERT_FALSE(app.mWindowedActual);
  // Has no effect until the mode is applied again; the start above was in full screen, as the
  // registry asked.
  app.mDemoPlaying = true;
  app.ReapplyScreenMode();
  EXPECT_TRUE(app.mWindowedActual);
  EXPECT_FALSE(ShapeOf(app.MainWindow()).fullScreen);
  EXPECT_FALSE(app.IsWindowed());  // the mode asked for is kept
  app.mDemoPlaying = false;
}

// A switch gives the one window its new shape, never makes another: a
// window system may not survive a window destroyed during play (Wayland's
// decorations). The display is made again and everything redrawn, and the
// window's messages still reach the program.
TEST_F(ScreenModeTest, SwitchingModesReshapesTheWindowRemakesTheDisplayAndRedrawsEverything) {
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  ProbeWidget& probe = AddProbe();
  const HWND window = app.MainWindow();
  const size_t made = mBackend.mCreated.size();
  // Kept as the place to which each return from full screen must lead.
  const NativeWindowDesc framed = ShapeOf(window);
  ASSERT_FALSE(framed.fullScreen);
  for (const bool windowed : {false, true, false, true}) {
    SCOPED_TRACE(windowed ? "windowed" : "full screen");
    // Drawing first clears the probe's dirty mark, so finding it set after the switch proves that
    // the switch asked for the redraw.
    app.Widgets()->DrawDirtyWidgets();
    ASSERT_FALSE(probe.mDirty);
    app.ChangeScreenModeTo(windowed);
    EXPECT_EQ(app.MainWindow(), window);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(mBackend.mCreated.size(), made);
    EXPECT_EQ(mBackend.mLive.back(), window);
    EXPECT_EQ(app.mWindowedActual, windowed);
    const NativeWindowDesc shape = ShapeOf(window);
    EXPECT_EQ(shape.fullScreen, !windowed);
    EXPECT_EQ(shape.topMost, !windowed);
    // Windowed again where it was.
    EXPECT_EQ(shape.x, windowed ? framed.x : 0);
    EXPECT_EQ(shape.y, windowed ? framed.y : 0);
    EXPECT_EQ(shape.width, 800);
    EXPECT_EQ(shape.height, 600);
    // The window's own rectangle must agree with the shape requested from the backend.
    RECT r;
    ASSERT_TRUE(GetWindowRect(window, &r));
    EXPECT_EQ(r.left, shape.x);
    EXPECT_EQ(r.top, shape.y);
    EXPECT_TRUE(probe.mDirty);
    // The widgets hold a plain pointer to the screen image. It has to follow the new display, or
    // they would go on drawing into the old one's image.
    EXPECT_EQ(app.Widgets()->mImage, static_cast<Image*>(app.Display()->GetScreenImage()));
    EXPECT_EQ(mBackend.mShows.back(), std::make_pair(window, SW_SHOWNORMAL));
    // The window's user data must still point to the application once the window has been
    // reshaped.
    EXPECT_EQ(GetWindowLongPtr(window, GWL_USERDATA), reinterpret_cast<intptr_t>(&app));
  }
}

TEST_F(ScreenModeTest, AFailed3DStartFallsBackWithoutEndingTheProgram) {
  ScopedEmulatedDirect3D d3d;
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  // Switching on succeeds once first, which shows that the later failure comes from the armed
  // fault and not from a missing device.
  app.SetHardwareDrawing(true, true);
  EXPECT_TRUE(app.IsHardwareDrawing());
  app.SetHardwareDrawing(false, true);
  EmulatedDirect3D::Get().FailNext(D3DOp::CreateDevice, DDERR_GENERIC, -1);
  app.SetHardwareDrawing(true, true);  // the device cannot be made
  EmulatedDirect3D::Get().ClearFaults();
  EXPECT_FALSE(app.IsHardwareDrawing());
  EXPECT_TRUE(app.mMode3DChanged);
  // Falling back to software drawing is no fatal error, so no box appears.
  EXPECT_TRUE(mBackend.mBoxes.empty());
  EXPECT_EQ(app.Widgets()->mImage, static_cast<Image*>(app.Display()->GetScreenImage()));
  // Switching off when the display then cannot be made is fatal.
  app.Display()->mIs3D = true;
  // With every surface refused there is no software display to return to either.
  EmulatedDisplay::Get().FailNext(DDOp::CreateSurface, DDERR_OUTOFMEMORY, -1);
  int code = -1;
  // Under test an exit arrives as the exception ExitCalled, whose code can be read; -1 remains if
  // none was thrown.
  try {
    app.SetHardwareDrawing(false, true);
  } catch (const ExitCalled& e) {
    code = e.code;
  }
  EmulatedDisplay::Get().ClearFaults();
  EXPECT_EQ(code, 1);
}

TEST_F(ScreenModeTest, HardwareDrawingSwitchedOnDuringTheRunIsAskedAboutAtExit) {
  ScopedEmulatedDirect3D d3d;
  // The question is asked only if drawing was switched on in this run, and only a yes stores the
  // value: a no leaves it absent rather than storing 0.
  const struct {
    bool switchOn;
    int answer;
    int stored;  // -1: no value
    size_t boxes;
  } cases[] = {{false, IDYES, -1, 0}, {true, IDNO, -1, 1}, {true, IDYES, 1, 1}};
  for (const auto& c : cases) {
    // Removes a value left by an earlier case, so that one found below was written by this run.
    GetRegistryStore().DeleteValue("SOFTWARE\\TestCo\\PlixTest", "Is3D");
    auto& app = Make();
    ASSERT_EQ(InitApp(), -1);
    if (c.switchOn) app.SetHardwareDrawing(true, true);
    // Boxes and answers are set just before the application is destroyed, because the question
    // comes up during its shutdown.
    mBackend.mBoxes.clear();
    mBackend.mAnswers = {c.answer};
    mApp.reset();
    ASSERT_EQ(mBackend.mBoxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(mBackend.mBoxes[0].caption, L" Hardware Acceleration Confirmation");
      EXPECT_EQ(mBackend.mBoxes[0].flags, MB_YESNO | MB_ICONQUESTION);
      EXPECT_EQ(mBackend.mBoxes[0].text.rfind(L"Hardware Acceleration was switched on during this session.", 0), 0u);
    }
    DWORD type = 0, length = 4;
    uint8_t bytes[4] = {};
    const bool stored =
        GetRegistryStore().QueryValue("SOFTWARE\\TestCo\\PlixTest", "Is3D", &type, bytes, &length) == ERROR_SUCCESS;
    // The stored number is 1 at most, so its lowest byte is enough; -1 stands for no value.
    EXPECT_EQ(stored ? bytes[0] : -1, c.stored) << c.switchOn << " " << c.answer;
  }
}

TEST_F(ScreenModeTest, ALostDisplayIsRepairedOnTheNextPresent) {
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  // Set by hand, since the test presents directly without entering the main loop.
  app.mMainLoopRunning = true;
  EmulatedDisplay::Get().FailNext(DDOp::Blt, DDERR_SURFACELOST, 1);
  EmulatedDisplay::Get().LoseAllSurfaces();
  // This present meets the lost surface and only marks the display as lost; the repair is left to
  // the next one.
  app.PresentScreen(false);
  EXPECT_TRUE(gDisplayLost);
  app.PresentScreen(false);
  EXPECT_FALSE(gDisplayLost);
  // The flag is global and outlives the application, so a failed check above must not pass it on
  // to later tests.
  gDisplayLost = false;
}

// A window that never takes the picture (a window system SDL cannot present
// to) ends the program with a message naming why, rather than leaving it
// running behind a black window; the first failures alone do not (a display
// being repaired), and a present that works again clears the count.
TEST_F(ScreenModeTest, APresentThatKeepsFailingIsAFatalErrorWithAMessage) {
  auto& app = Make();
  ASSERT_EQ(InitApp(), -1);
  app.mMainLoopRunning = true;
  // Gives every turn of the loop something to draw, so that presents keep being attempted.
  AddProbe().mAlwaysDirty = true;
  // More failures than kFailedPresentsFatal, but a limited number: the count alone must not end
  // the program while the failures stop before the time limit.
  EmulatedDisplay::Get().FailNext(DDOp::Present, DDERR_GENERIC, EmulatedDisplay::kFailedPresentsFatal + 5);
  RunFor(EmulatedDisplay::kFailedPresentsFatalMs / 2);
  EXPECT_TRUE(mBackend.mBoxes.empty());
  RunFor(EmulatedDisplay::kFailedPresentsFatalMs);  // the faults run out first
  EXPECT_TRUE(mBackend.mBoxes.empty());
  // A present that worked has cleared the recorded reason as well.
  EXPECT_EQ(EmulatedDisplay::Get().PresentFailure(), "");

  EmulatedDisplay::Get().FailNext(DDOp::Present, DDERR_GENERIC, -1);
  int code = -1;
  try {
    // Ten times the limit is only an upper bound: the fatal error throws out of RunFor as soon as
    // it is raised.
    RunFor(EmulatedDisplay::kFailedPresentsFatalMs * 10);
  } catch (const ExitCalled& e) {
    code = e.code;
  }
  // The endless fault must be gone before the fixture takes the application down.
  EmulatedDisplay::Get().ClearFaults();
  EXPECT_EQ(code, 1);
  ASSERT_EQ(mBackend.mBoxes.size(), 1u);
  EXPECT_EQ(mBackend.mBoxes[0].caption, L"FATAL ERROR");
  EXPECT_EQ(mBackend.mBoxes[0].text,
            L"Failed to initialize DirectDraw: the window shows no picture (a forced failure)");
}

}  // namespace
}  // namespace Plix::Testing::screen_mode_test
