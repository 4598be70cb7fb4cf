#include "framework/platform/WindowSystem.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sched.h>
#include <linux/fs.h>
#include <linux/sockios.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/platform/Clock.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/FakeWindowBackend.h"
#include "framework/platform/Files.h"
#include "framework/platform/Instance.h"
#include "framework/platform/SdlWindow.h"
#include "framework/platform/Utf8.h"
#include "tests/support/ChildTask.h"
#include "tests/support/TestSupport.h"

namespace Plix::window_system_test {
namespace {

// Every message a window procedure saw, in order.
std::vector<MSG> gSeen;

LRESULT Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  gSeen.push_back(MSG{hwnd, message, wParam, lParam, 0, {}});
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    gSeen.clear();
    ASSERT_NE(RegisterClassW("Test", &Recorder, CS_DBLCLKS), 0);
  }

  std::vector<UINT> Pump() {
    std::vector<UINT> ids;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      ids.push_back(m.message);
      DispatchMessageA(&m);
    }
    return ids;
  }

  FakeClock mClock{1000};
  ScopedClock mScopedClock{mClock};
  FakeWindowBackend mBackend;
  ScopedWindowBackend mScopedBackend{mBackend};
};

TEST_F(WindowSystemTest, StyledWindowsAreNativeAndBareOnesAreMessageWindows) {
  HWND hidden = CreateWindowExW(0, "Test", L"hidden", 0, 0, 0, 0, 0);
  HWND framed = CreateWindowExW(0, "Test", L"Zovad", WS_POPUP | WS_CAPTION | WS_SYSMENU, 64, 64, 800, 600);
  HWND full = CreateWindowExW(WS_EX_TOPMOST, "Test", L"Zovad", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600);
  ASSERT_TRUE(hidden && framed && full);
  ASSERT_EQ(mBackend.mCreated.size(), 2u);
  EXPECT_FALSE(mBackend.mCreated[0].fullScreen);
  EXPECT_EQ(mBackend.mCreated[0].x, 64);
  EXPECT_TRUE(mBackend.mCreated[1].fullScreen);
  EXPECT_TRUE(mBackend.mCreated[1].topMost);
  EXPECT_EQ(CreateWindowExW(0, "Unknown", L"", 0, 0, 0, 0, 0), nullptr);

  SetWindowLongPtr(framed, GWL_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtr(framed, GWL_USERDATA), 1234);
  EXPECT_TRUE(DestroyWindow(framed));
  EXPECT_FALSE(IsWindow(framed));
  EXPECT_EQ(GetWindowLongPtr(framed, GWL_USERDATA), 0);
  EXPECT_EQ(mBackend.mLive.size(), 1u);
  ASSERT_FALSE(gSeen.empty());
  EXPECT_EQ(gSeen.back().message, WM_DESTROY);
}

// Styles changed on a live window reach the native one when it is placed
// with SWP_FRAMECHANGED: the same window, framed or full screen, top-most
// or not; without the flag it is only moved.
TEST_F(WindowSystemTest, ChangedStylesReshapeTheSameNativeWindow) {
  const DWORD framed = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  HWND w = CreateWindowExW(0, "Test", L"Zovad", framed | WS_VISIBLE, 64, 64, 800, 600);
  ASSERT_TRUE(w);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(w, GWL_STYLE)), framed | WS_VISIBLE);
  const struct {
    DWORD exStyle, style;
    HWND after;
    int x, y;
    bool fullScreen, topMost;
  } cases[] = {{WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, HWND_TOPMOST, 0, 0, true, true},
               {0, framed | WS_VISIBLE, HWND_NOTOPMOST, 112, 50, false, false},
               {0, WS_POPUP | WS_VISIBLE, HWND_TOPMOST, 0, 0, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fullScreen ? "full screen" : "framed");
    EXPECT_EQ(SetWindowLongPtr(w, GWL_EXSTYLE, c.exStyle), GetWindowLongPtr(w, GWL_EXSTYLE));
    SetWindowLongPtr(w, GWL_STYLE, static_cast<intptr_t>(c.style));
    ASSERT_TRUE(SetWindowPos(w, c.after, c.x, c.y, 800, 600, SWP_FRAMECHANGED));
    ASSERT_FALSE(mBackend.mReshaped.empty());
    EXPECT_EQ(mBackend.mReshaped.back().first, w);
    const NativeWindowDesc& shape = mBackend.mReshaped.back().second;
    EXPECT_EQ(shape.fullScreen, c.fullScreen);
    EXPECT_EQ(shape.topMost, c.topMost);
    EXPECT_EQ(shape.x, c.x);
    EXPECT_EQ(shape.y, c.y);
    EXPECT_EQ(shape.width, 800);
    EXPECT_TRUE(shape.visible);
    RECT r;
    ASSERT_TRUE(GetWindowRect(w, &r));
    EXPECT_EQ(r.left, c.x);
    EXPECT_EQ(r.top, c.y);
  }
  EXPECT_EQ(mBackend.mCreated.size(), 1u);
  EXPECT_EQ(mBackend.mLive.size(), 1u);
  EXPECT_TRUE(IsWindow(w));
  const size_t shapes = mBackend.mReshaped.size();
  ASSERT_TRUE(SetWindowPos(w, HWND_TOPMOST, 5, 6, 640, 480, 0));
  EXPECT_EQ(mBackend.mReshaped.size(), shapes);
  ASSERT_FALSE(mBackend.mMoves.empty());
  EXPECT_EQ(mBackend.mMoves.back().second.right, 645);
  EXPECT_FALSE(SetWindowPos(nullptr, HWND_TOPMOST, 0, 0, 1, 1, SWP_FRAMECHANGED));
}

TEST_F(WindowSystemTest, QueueOrderIsInputThenPaintThenTimer) {
  HWND w = CreateWindowExW(0, "Test", L"w", WS_POPUP | WS_CAPTION, 0, 0, 100, 100);
  ShowWindow(w, SW_SHOW);
  SetTimer(w, 100, 10);
  mClock.Advance(10);
  mBackend.Queue(WM_KEYDOWN, 'A');
  PostMessageA(w, WM_USER, 0, 0);
  // Posted before the poll, so ahead of the polled input.
  EXPECT_EQ(Pump(), (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
  EXPECT_TRUE(Pump().empty());
}

TEST_F(WindowSystemTest, ALateTimerFiresOnceAndRunsOnTheFrameworkClock) {
  HWND w = CreateWindowExW(0, "Test", L"w", 0, 0, 0, 0, 0);
  SetTimer(w, 100, 10);
  EXPECT_TRUE(Pump().empty());
  mClock.Advance(95);
  EXPECT_EQ(Pump(), (std::vector<UINT>{WM_TIMER}));
  mClock.Advance(9);
  EXPECT_TRUE(Pump().empty());
  mClock.Advance(1);
  EXPECT_EQ(Pump(), (std::vector<UINT>{WM_TIMER}));
  EXPECT_EQ(gSeen.back().wParam, 100u);
  KillTimer(w, 100);
  mClock.Advance(50);
  EXPECT_TRUE(Pump().empty());
}

// The main loop's wait between ticks: whatever would make PeekMessage
// return ends it at once (a due timer too); otherwise it lasts until the
// timeout, and a timer falling due meanwhile waits for the next pump.
TEST_F(WindowSystemTest, WaitingForInputEndsWithAnyWaitingMessage) {
  const struct {
    const char* what;
    bool input, posted, paint;
    UINT timerMs;  // 0: none
    DWORD result;
    uint32_t waited;
  } cases[] = {
      {"nothing", false, false, false, 0, WAIT_TIMEOUT, 10},
      {"input", true, false, false, 0, WAIT_OBJECT_0, 0},
      {"posted", false, true, false, 0, WAIT_OBJECT_0, 0},
      {"paint", false, false, true, 0, WAIT_OBJECT_0, 0},
      {"timer falling due meanwhile", false, false, false, 4, WAIT_TIMEOUT, 10},
      {"timer later", false, false, false, 25, WAIT_TIMEOUT, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND w = CreateWindowExW(0, "Test", L"w", WS_POPUP | WS_CAPTION, 0, 0, 100, 100);
    Pump();
    if (c.paint) ShowWindow(w, SW_SHOW);
    if (c.input) mBackend.Queue(WM_KEYDOWN, 'A');
    if (c.posted) PostMessageA(w, WM_USER, 0, 0);
    if (c.timerMs) SetTimer(w, 7, c.timerMs);
    const uint32_t before = mClock.Milliseconds();
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, false, 10, QS_ALLINPUT), c.result);
    EXPECT_EQ(mClock.Milliseconds() - before, c.waited);
    if (c.timerMs && c.timerMs <= 10) {
      // Due now: the next wait ends at once, and the pump hands it out.
      EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, false, 10, QS_ALLINPUT), WAIT_OBJECT_0);
      EXPECT_EQ(Pump(), (std::vector<UINT>{WM_TIMER}));
    }
    KillTimer(w, 7);
    DestroyWindow(w);
    Pump();
  }
}

TEST_F(WindowSystemTest, AltF4ClosesThroughTheSystemCommand) {
  HWND w = CreateWindowExW(0, "Test", L"w", WS_POPUP | WS_CAPTION, 0, 0, 100, 100);
  mBackend.Queue(WM_SYSKEYDOWN, VK_F4, 0, w);
  Pump();
  std::vector<UINT> seen;
  for (const MSG& m : gSeen) seen.push_back(m.message);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowSystemTest, BackendMessagesKeepThePlacementCurrent) {
  HWND w = CreateWindowExW(0, "Test", L"w", WS_POPUP | WS_CAPTION, 10, 20, 800, 600);
  mBackend.Queue(WM_MOVE, 0, MakePointLParam(30, 40), w);
  mBackend.Queue(WM_SIZE, SIZE_MINIMIZED, 0, w);
  Pump();
  WINDOWPLACEMENT p;
  ASSERT_TRUE(GetWindowPlacement(w, &p));
  EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(p.rcNormalPosition.left, 30);
  EXPECT_EQ(p.rcNormalPosition.bottom, 640);
  EXPECT_TRUE(IsIconic(w));
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsIconic(w));
  // Windows of another backend are placed by the table.
  POINT point{1, 2};
  ASSERT_TRUE(ClientToScreen(w, &point));
  EXPECT_EQ(point.x, 31);
  EXPECT_EQ(point.y, 42);
}

// Under a window manager the table speaks of the frame, as the original's
// window rectangles do: a window made at a place stands with its frame
// there once the manager has framed it (wherever the manager first put it),
// wholly in the work area, and reports the frame's place and size. The
// first framed window tells the frame's sizes to AdjustWindowRect.
TEST_F(WindowSystemTest, AFramedWindowStandsAndIsReportedByItsFrame) {
  const RECT frame{1, 20, 2, 3};
  const struct {
    const char* name;
    bool frameAtAskedPlace;
    POINT asked;       // outer place
    RECT outer;        // expected once framed
  } cases[] = {
      {"frame where asked", true, {100, 50}, {100, 50, 903, 673}},
      {"client where asked", false, {100, 50}, {100, 50, 903, 673}},
      // Made before the frame's sizes were known: pulled up into the work area.
      {"low", true, {100, 738 - 600}, {100, 738 - 623, 903, 738}},
  };
  for (const auto& c : cases) {
    FakeWindowBackend backend;
    ScopedWindowBackend scope(backend);
    ASSERT_NE(RegisterClassW("Test", &Recorder, CS_DBLCLKS), 0);
    backend.mFrame = frame;
    backend.mFrameAtAskedPlace = c.frameAtAskedPlace;
    RECT adjusted{0, 0, 800, 600};
    ASSERT_TRUE(AdjustWindowRect(&adjusted, WS_POPUP | WS_CAPTION, false));
    EXPECT_EQ(adjusted.right - adjusted.left, 800) << c.name << ": no frame seen yet";
    for (int round = 0; round < 2; ++round) {
      const std::string name = std::string(c.name) + (round ? ", second window" : "");
      RECT outer{0, 0, 800, 600};
      AdjustWindowRect(&outer, WS_POPUP | WS_CAPTION, false);
      HWND w = CreateWindowExW(0, "Test", L"w", WS_POPUP | WS_CAPTION, c.asked.x, c.asked.y,
                               outer.right - outer.left, outer.bottom - outer.top);
      ASSERT_TRUE(w) << name;
      ShowWindow(w, SW_SHOWNORMAL);
      gSeen.clear();
      Pump();
      RECT r;
      ASSERT_TRUE(GetWindowRect(w, &r)) << name;
      const RECT& expected = c.outer;
      EXPECT_EQ(r.left, expected.left) << name;
      EXPECT_EQ(r.top, expected.top) << name;
      EXPECT_EQ(r.right, expected.right) << name;
      EXPECT_EQ(r.bottom, expected.bottom) << name;
      WINDOWPLACEMENT p;
      ASSERT_TRUE(GetWindowPlacement(w, &p));
      EXPECT_EQ(p.rcNormalPosition.top, r.top) << name;
      const POINT client = backend.mClientAt[w];
      EXPECT_EQ(client.x, r.left + frame.left) << name;
      EXPECT_EQ(client.y, r.top + frame.top) << name;
      POINT origin;
      ASSERT_TRUE(GetWindowClientOrigin(w, &origin));
      EXPECT_EQ(origin.x, client.x) << name;
      EXPECT_EQ(origin.y, client.y) << name;
      // The window heard of its last move.
      LPARAM moved = -1;
      for (const MSG& m : gSeen)
        if (m.message == WM_MOVE) moved = m.lParam;
      EXPECT_EQ(moved, MakePointLParam(client.x, client.y)) << name;
      DestroyWindow(w);
    }
    adjusted = RECT{0, 0, 800, 600};
    AdjustWindowRect(&adjusted, WS_POPUP | WS_CAPTION, false);
    EXPECT_EQ(adjusted.left, -1) << c.name;
    EXPECT_EQ(adjusted.top, -20) << c.name;
    EXPECT_EQ(adjusted.right, 802) << c.name;
    EXPECT_EQ(adjusted.bottom, 603) << c.name;
    adjusted = RECT{0, 0, 800, 600};
    AdjustWindowRect(&adjusted, WS_POPUP, false);
    EXPECT_EQ(adjusted.bottom, 600) << c.name << ": no caption, no frame";
  }
}

// The one window kept across mode switches: full screen it has no frame and
// its rectangles are the screen's; given a caption again it is framed anew
// and stands, like a new window, with its frame where it was asked to (the
// place the player left it), wholly in the work area.
TEST_F(WindowSystemTest, AWindowGivenACaptionAgainStandsByItsFrame) {
  const RECT frame{1, 20, 2, 3};
  const struct {
    const char* name;
    bool frameAtAskedPlace;
    POINT asked;  // outer place when windowed again
    POINT outer;  // expected once framed
  } cases[] = {
      {"frame where asked", true, {100, 50}, {100, 50}},
      {"client where asked", false, {100, 50}, {100, 50}},
      {"low", true, {100, 738 - 600}, {100, 738 - 623}},
  };
  for (const auto& c : cases) {
    FakeWindowBackend backend;
    ScopedWindowBackend scope(backend);
    ASSERT_NE(RegisterClassW("Test", &Recorder, CS_DBLCLKS), 0);
    backend.mFrame = frame;
    backend.mFrameAtAskedPlace = c.frameAtAskedPlace;
    const DWORD windowed = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    HWND w = CreateWindowExW(0, "Test", L"w", windowed, 10, 10, 803, 623);
    ASSERT_TRUE(w) << c.name;
    ShowWindow(w, SW_SHOWNORMAL);
    Pump();
    for (int round = 0; round < 2; ++round) {
      const std::string name = std::string(c.name) + ", round " + std::to_string(round);
      SetWindowLongPtr(w, GWL_STYLE, WS_POPUP | WS_VISIBLE);
      SetWindowPos(w, HWND_TOPMOST, 0, 0, 1024, 768, SWP_FRAMECHANGED);
      Pump();
      RECT r;
      ASSERT_TRUE(GetWindowRect(w, &r)) << name;
      EXPECT_EQ(r.left, 0) << name << ": full screen has no frame";
      EXPECT_EQ(r.top, 0) << name;
      EXPECT_EQ(r.right, 1024) << name;
      EXPECT_EQ(r.bottom, 768) << name;
      RECT outer{0, 0, 800, 600};
      AdjustWindowRect(&outer, windowed, false);
      SetWindowLongPtr(w, GWL_STYLE, windowed);
      SetWindowPos(w, HWND_NOTOPMOST, c.asked.x, c.asked.y, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_FRAMECHANGED);
      gSeen.clear();
      Pump();
      ASSERT_TRUE(GetWindowRect(w, &r)) << name;
      EXPECT_EQ(r.left, c.outer.x) << name;
      EXPECT_EQ(r.top, c.outer.y) << name;
      EXPECT_EQ(r.right - r.left, 803) << name;
      EXPECT_EQ(r.bottom - r.top, 623) << name;
      const POINT client = backend.mClientAt[w];
      EXPECT_EQ(client.x, c.outer.x + frame.left) << name;
      EXPECT_EQ(client.y, c.outer.y + frame.top) << name;
      LPARAM moved = -1;
      for (const MSG& m : gSeen)
        if (m.message == WM_MOVE) moved = m.lParam;
      EXPECT_EQ(moved, MakePointLParam(client.x, client.y)) << name;
    }
    DestroyWindow(w);
  }
}

TEST_F(WindowSystemTest, BroadcastReachesEveryWindowAndRegisteredIdsAreStable) {
  HWND a = CreateWindowExW(0, "Test", L"a", 0, 0, 0, 0, 0);
  HWND b = CreateWindowExW(0, "Test", L"b", WS_POPUP | WS_CAPTION, 0, 0, 10, 10);
  const UINT id = RegisterWindowMessageW(L"ProductNotify");
  EXPECT_GE(id, kFirstRegisteredMessage);
  EXPECT_EQ(RegisterWindowMessageW(L"ProductNotify"), id);
  EXPECT_NE(RegisterWindowMessageW(L"OtherNotify"), id);
  EXPECT_EQ(GetRegisteredMessageName(id), L"ProductNotify");
  PostMessageA(HWND_BROADCAST, id, 0, 0);
  Pump();
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].hwnd, a);
  EXPECT_EQ(gSeen[1].hwnd, b);
}

TEST_F(WindowSystemTest, MonochromeCursorsBecomeColourCursors) {
  // 16 x 2: row 0 AND 0 / XOR 1 (white) then AND 1 / XOR 0 (clear);
  // row 1 AND 0 / XOR 0 (black) then AND 1 / XOR 1 (inverted: black).
  const uint8_t andMask[] = {0x00, 0xFF, 0x00, 0xFF};
  const uint8_t xorMask[] = {0xFF, 0x00, 0x00, 0xFF};
  HCURSOR c = CreateCursor(3, 1, 16, 2, andMask, xorMask);
  const FakeWindowBackend::Cursor* cursor = mBackend.CursorOf(c);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->hotX, 3);
  EXPECT_EQ(cursor->argb[0], 0xFFFFFFFFu);
  EXPECT_EQ(cursor->argb[8], 0u);
  EXPECT_EQ(cursor->argb[16], 0xFF000000u);
  EXPECT_EQ(cursor->argb[31], 0xFF000000u);
  EXPECT_EQ(LoadCursorA(IDC_ARROW), LoadCursorA(IDC_ARROW));
  SetCursor(nullptr);
  EXPECT_EQ(mBackend.CurrentCursor(), nullptr);
}

TEST_F(WindowSystemTest, ClipboardIsLatin1AndMayBeMissing) {
  EXPECT_TRUE(SetClipboardTextA("caf\xE9"));
  EXPECT_EQ(mBackend.mClipboard, L"caf\u00E9");
  mBackend.mClipboard = L"\u20AC5";
  std::string text;
  EXPECT_TRUE(GetClipboardTextA(&text));
  EXPECT_EQ(text, "?5");
  mBackend.mHasClipboard = false;
  EXPECT_FALSE(GetClipboardTextA(&text));
  EXPECT_EQ(text, "");
}

// The processes these tests start while this one holds a lock, whose
// listener thread runs, are the test program started anew (ChildTask.h).

// Tells the holder of the lock its argument names.
int Broadcast(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  BroadcastToOtherInstances(FromUtf8(args[0]));
  return 0;
}
const Testing::ChildTask kBroadcast("window_system_test.broadcast", Broadcast);

// A second start: takes the lock its first argument names on the folders
// after the next, and calls the holder by each name of its second (names
// between commas), in turn; 0 when every call was answered.
int CallTheHolder(const std::vector<std::string>& args) {
  if (args.size() < 2) return 2;
  CreateMutexW(FromUtf8(args[0]), true, {args.begin() + 2, args.end()});
  bool all = true;
  std::stringstream calls(args[1]);
  for (std::string call; std::getline(calls, call, ',');) {
    std::string why;
    const HolderAnswer answer = TellMutexHolder(FromUtf8(call), 60000, &why);
    if (answer != HolderAnswer::kAnswered) std::fprintf(stderr, "the call %s failed: %s\n", call.c_str(), why.c_str());
    all = answer == HolderAnswer::kAnswered && all;
  }
  return all ? 0 : 1;
}
const Testing::ChildTask kCallTheHolder("window_system_test.call_the_holder", CallTheHolder);

// Starts CallTheHolder.
pid_t StartCallingTheHolder(const std::wstring& mutex, const std::wstring& call,
                            const std::vector<std::string>& folders) {
  std::vector<std::string> args{Utf8(mutex), Utf8(call)};
  args.insert(args.end(), folders.begin(), folders.end());
  return Testing::StartChildTask("window_system_test.call_the_holder", args);
}

// The names callers sent, each call answered as a game's loop answers one
// it did what was asked of.
std::vector<std::wstring> TakeCalls() {
  std::vector<std::wstring> names = PollInstanceBroadcasts();
  AnswerTakenCalls(true);
  return names;
}

// What this process hears when another process tells the holder of a lock
// `name`: the child sends and goes, and its message arrives as the system
// passes it on (up to 60 s).
std::vector<std::wstring> HeardFromAnotherProcess(const std::wstring& name) {
  const pid_t child = Testing::StartChildTask("window_system_test.broadcast", {Utf8(name)});
  std::vector<std::wstring> heard;
  if (child < 0) return heard;
  int status = 0;
  waitpid(child, &status, 0);
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((heard = TakeCalls()).empty() && std::chrono::steady_clock::now() < bound)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return heard;
}

// Stops child `pid` and returns once all of it is stopped: SIGSTOP is
// delivered later, and a game whose listener still runs answers a call.
bool StopChild(pid_t pid) {
  if (::kill(pid, SIGSTOP) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
}

// What callers tell this process until `caller` ends (up to 60 s), and its
// exit status. The listener keeps a name before it answers the call, so a
// last look after the caller ended finds the name it was answered for.
std::vector<std::wstring> HeardUntilItEnds(pid_t caller, int* status) {
  std::vector<std::wstring> heard;
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(caller, status, WNOHANG) == 0 && std::chrono::steady_clock::now() < bound) {
    for (const std::wstring& name : TakeCalls()) heard.push_back(name);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (const std::wstring& name : TakeCalls()) heard.push_back(name);
  return heard;
}

// A name no window registered means nothing to this program: a caller
// that sends ever new names (a program of the player's own) makes it keep
// none of them, and the name it knows still reaches its windows.
TEST_F(WindowSystemTest, NamesNoWindowRegisteredAreNotKept) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  const std::vector<std::string> folders{dir / "data"};
  HANDLE game = CreateMutexW(L"Guard TestMutex", true, folders);
  ASSERT_EQ(GetLastError(), 0u) << MutexProblem();
  HWND window = CreateWindowExW(0, "Test", L"w", 0, 0, 0, 0, 0);
  ASSERT_TRUE(window);
  const UINT known = RegisterWindowMessageW(L"Guard TestKnown");
  std::wstring calls;
  for (int i = 0; i < 20; ++i) calls += L"Guard TestUnknown" + std::to_wstring(i) + L",";
  const pid_t caller = StartCallingTheHolder(L"Guard TestMutex", calls + L"Guard TestKnown", folders);
  ASSERT_GT(caller, 0);
  int status = -1;
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const std::wstring knownName = L"Guard TestKnown";
  while (waitpid(caller, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < bound) {
    mClock.Advance(100);
    Pump();
    // Its window acted on the name it knows.
    AnswerTakenCalls(true, &knownName);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  mClock.Advance(100);
  Pump();
  const UINT later = RegisterWindowMessageW(L"Guard TestLater");
  CloseHandle(game);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(later, known + 1);
  EXPECT_EQ(std::count_if(gSeen.begin(), gSeen.end(), [&](const MSG& m) { return m.message == known; }), 1);
}

TEST(Instance, SecondMutexOfANameReportsThatItExistsAndHearsTheBroadcast) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  const std::vector<std::string> data{dir / "data"};
  HANDLE first = CreateMutexW(L"Zovad Uda VodizMutex", true, data);
  EXPECT_EQ(GetLastError(), 0u);
  HANDLE second = CreateMutexW(L"Zovad Uda VodizMutex", true, data);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(MutexHolder(), static_cast<long>(getpid()));
  // Another program tells the owner; a program never tells itself.
  BroadcastToOtherInstances(L"Zovad Uda VodizNotify");
  EXPECT_TRUE(TakeCalls().empty());
  std::vector<std::wstring> heard = HeardFromAnotherProcess(L"Zovad Uda VodizNotify");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], L"Zovad Uda VodizNotify");
  // A second start calls the holder its lock file names, and learns that
  // the call was taken.
  const pid_t caller = StartCallingTheHolder(L"Zovad Uda VodizMutex", L"Zovad Uda VodizNotify", data);
  ASSERT_GT(caller, 0);
  int status = 0;
  heard = HeardUntilItEnds(caller, &status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(heard, (std::vector<std::wstring>{L"Zovad Uda VodizNotify"}));
  CloseHandle(second);
  CloseHandle(first);
  HANDLE again = CreateMutexW(L"Zovad Uda VodizMutex", true, data);
  EXPECT_EQ(GetLastError(), 0u);
  CloseHandle(again);
}

// The lock is held on every folder given (the data's and the settings'),
// each once: a second start that shares any one of them is kept out.
TEST(Instance, EveryGuardedFolderKeepsASecondStartOut) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  ASSERT_EQ(::mkdir((dir / "a").c_str(), 0700), 0);
  ASSERT_EQ(::symlink((dir / "a").c_str(), (dir / "also-a").c_str()), 0);
  HANDLE first = CreateMutexW(L"Guard TestMutex", true, {dir / "a", dir / "also-a/", dir / "b"});
  ASSERT_EQ(GetLastError(), 0u) << MutexProblem();
  const struct {
    std::vector<std::string> folders;
    DWORD error;
  } cases[] = {{{dir / "a"}, ERROR_ALREADY_EXISTS},
               {{dir / "c", dir / "b"}, ERROR_ALREADY_EXISTS},
               {{dir / "c", dir / "also-a"}, ERROR_ALREADY_EXISTS},
               {{dir / "c"}, 0u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folders.back());
    HANDLE second = CreateMutexW(L"Guard TestMutex", true, c.folders);
    EXPECT_EQ(GetLastError(), c.error) << MutexProblem();
    CloseHandle(second);
  }
  CloseHandle(first);
}

// Whatever XDG_RUNTIME_DIR says, a second game of the same name on the
// same data is kept out: the runtime folder only holds the socket that
// brings the first forward. An unusable one is passed over, named, for our
// own folder in $TMPDIR.
TEST(Instance, AnUnusableRuntimeFolderNeverLetsASecondGameRun) {
  Testing::TempDir dir;
  Testing::ScopedEnv tmp("TMPDIR", dir / "tmp");
  ASSERT_EQ(::mkdir((dir / "tmp").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((dir / "open").c_str(), 0777), 0);
  ASSERT_EQ(::chmod((dir / "open").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir((dir / "readonly").c_str(), 0500), 0);
  ASSERT_EQ(::mkdir((dir / "readable").c_str(), 0705), 0);
  ASSERT_EQ(::chmod((dir / "readable").c_str(), 0705), 0);
  Testing::WriteFile(dir / "file", "x");
  const std::string cases[] = {dir / "missing", dir / "file",     "relative/runtime",
                               dir / "open",    dir / "readable", dir / "readonly"};
  for (const std::string& runtimeFolder : cases) {
    SCOPED_TRACE(runtimeFolder);
    Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeFolder);
    std::vector<std::string> told;
    std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                    [&](const std::string& line) { told.push_back(line); }};
    HANDLE first = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
    const DWORD firstError = GetLastError();
    HANDLE second = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
    const DWORD secondError = GetLastError();
    const std::string folder = InstanceFolder();
    sink.reset();
    CloseHandle(second);
    CloseHandle(first);
    EXPECT_EQ(firstError, 0u) << MutexProblem();
    EXPECT_EQ(secondError, ERROR_ALREADY_EXISTS);
    // Only root may write in the read-only folder: elsewhere, why it was
    // passed over is told.
    if (runtimeFolder != dir / "readonly" || getuid() != 0) {
      EXPECT_NE(folder, runtimeFolder);
    }
    if (folder != runtimeFolder) {
      const std::string line = told.empty() ? "" : told[0];
      EXPECT_NE(line.find("XDG_RUNTIME_DIR=" + runtimeFolder), std::string::npos) << line;
      EXPECT_EQ(folder, dir / "tmp/plix-" + std::to_string(getuid()));
    }
  }
}

// Without XDG_RUNTIME_DIR the socket's folder is ours, made 0700 in
// $TMPDIR; one someone else made first (another owner, open to others, a
// link, a file) is refused, named, and nothing is written in it: the game
// still runs alone, but a second start cannot bring it forward.
TEST(Instance, ASocketFolderThatIsNotThePlayersOwnIsRefused) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", "");
  const std::string own = "/plix-" + std::to_string(getuid());
  enum class Made { Nothing, Open, OthersOnly, Readable, Link, File, OtherOwner, OtherOwnerSeen };
  const struct {
    Made made;
    const char* why;
  } cases[] = {{Made::Nothing, ""},
               {Made::Open, "mode 777"},
               {Made::OthersOnly, "mode 703"},
               {Made::Readable, "mode 705"},
               {Made::Link, "symbolic link"},
               {Made::File, "not a folder"},
               {Made::OtherOwner, "belongs to user 65534"},
               {Made::OtherOwnerSeen, "belongs to user"}};
  int row = 0;
  for (const auto& c : cases) {
    // Another user can only be made to own the folder by root.
    if (c.made == Made::OtherOwner && getuid() != 0) continue;
    const std::string tmpdir = dir / ("tmp" + std::to_string(row++));
    // As a user this program is not: the player's own folder is another's.
    const long user = c.made == Made::OtherOwnerSeen ? static_cast<long>(getuid()) + 1 : -1;
    const std::string folder = tmpdir + "/plix-" + std::to_string(user >= 0 ? user : static_cast<long>(getuid()));
    ASSERT_EQ(::mkdir(tmpdir.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((tmpdir + "/target").c_str(), 0700), 0);
    switch (c.made) {
      case Made::Nothing: break;
      case Made::Open:
      case Made::OthersOnly:
      case Made::Readable: {
        const mode_t mode = c.made == Made::Open ? 0777 : c.made == Made::OthersOnly ? 0703 : 0705;
        ASSERT_EQ(::mkdir(folder.c_str(), mode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
        break;
      }
      case Made::Link: ASSERT_EQ(::symlink((tmpdir + "/target").c_str(), folder.c_str()), 0); break;
      case Made::File: Testing::WriteFile(folder, "x"); break;
      case Made::OtherOwner:
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        break;
      case Made::OtherOwnerSeen: ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0); break;
    }
    SCOPED_TRACE(folder + " " + c.why);
    Testing::ScopedEnv tmp("TMPDIR", tmpdir);
    std::vector<std::string> told;
    std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                    [&](const std::string& line) { told.push_back(line); }};
    // As another user, the data folder must be that user's too: only root
    // can give it away; elsewhere only where the socket would go is asked.
    const std::string data = dir / ("data" + std::to_string(row));
    if (user >= 0 && getuid() == 0) {
      ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
      ASSERT_EQ(::chown(data.c_str(), static_cast<uid_t>(user), getgid()), 0);
    }
    OverrideInstanceUser(user);
    HANDLE mutex = user < 0 || getuid() == 0 ? CreateMutexW(L"Guard TestMutex", true, {data}) : nullptr;
    const DWORD error = mutex ? GetLastError() : ERROR_LOCK_FAILED;
    const std::string folderSeen = InstanceFolder();
    OverrideInstanceUser(-1);
    sink.reset();
    if (mutex) CloseHandle(mutex);
    struct stat st {};
    if (c.made == Made::Nothing) {
      EXPECT_EQ(error, 0u) << MutexProblem();
      EXPECT_TRUE(told.empty()) << told[0];
      EXPECT_EQ(::lstat(folder.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      continue;
    }
    if (mutex) {
      EXPECT_EQ(error, 0u) << MutexProblem();
    }
    EXPECT_EQ(folderSeen, "");
    if (mutex) {
      const std::string line = told.empty() ? "" : told[0];
      EXPECT_NE(line.find(folder), std::string::npos) << line;
      EXPECT_NE(line.find(c.why), std::string::npos) << line;
      EXPECT_NE(line.find("cannot bring this game to the front"), std::string::npos) << line;
    }
    EXPECT_TRUE(Fs::FindFiles(folder + "/plix-*").empty());
    EXPECT_TRUE(Fs::FindFiles(tmpdir + "/target/plix-*").empty());
  }
}
// A group that lets a user other than this one in (a member, or another
// user's primary group) that this process may give a folder; -1 if none.
long SharedGroup() {
  const passwd* me = getpwuid(getuid());
  const std::string myName = me ? me->pw_name : "";
  std::vector<gid_t> mayGive;
  if (getuid() != 0) {
    mayGive.resize(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
    mayGive.resize(static_cast<size_t>(std::max(getgroups(static_cast<int>(mayGive.size()), mayGive.data()), 0)));
    mayGive.push_back(getgid());
  }
  long found = -1;
  setgrent();
  for (const group* g; found < 0 && (g = getgrent()) != nullptr;) {
    if (getuid() != 0 && std::find(mayGive.begin(), mayGive.end(), g->gr_gid) == mayGive.end()) continue;
    for (char** m = g->gr_mem; found < 0 && *m; ++m)
      if (myName != *m) found = g->gr_gid;
  }
  endgrent();
  return found;
}

// The player's own group (no other member, no other user's primary
// group): a folder it may write in is the player's.
bool OwnGroupIsPrivate() {
  const group* g = getgrgid(getgid());
  if (!g) return false;
  const passwd* me = getpwuid(getuid());
  for (char** m = g->gr_mem; *m; ++m)
    if (!me || std::strcmp(*m, me->pw_name) != 0) return false;
  bool alone = true;
  setpwent();
  for (const passwd* p; (p = getpwent()) != nullptr;)
    alone = alone && (p->pw_gid != getgid() || p->pw_uid == getuid());
  endpwent();
  return alone;
}

// The lock lives in the folders of the files it guards; one that cannot
// hold it (not made, not a folder, not the player's, others may write in
// it, read-only, the lock's name taken) refuses the start, naming the
// folder and why, and no lock is written in it.
TEST(Instance, ADataFolderThatCannotHoldTheLockRefusesTheStart) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  ASSERT_EQ(::mkdir((dir / "target").c_str(), 0700), 0);
  enum class Made { Nothing, Mode, SharedGroup, Link, File, UnderFile, Blocked, Relative, OtherOwner, OtherOwnerSeen };
  const struct {
    const char* name;
    Made made;
    mode_t mode;
    const char* why;  // empty: the lock is taken
  } cases[] = {
      {"made new", Made::Nothing, 0, ""},
      {"the player's own", Made::Mode, 0755, ""},
      {"a link to the player's own", Made::Link, 0, ""},
      {"open to all", Made::Mode, 0777, "mode 777"},
      {"the others' bits only", Made::Mode, 0703, "mode 703"},
      {"the player's own group may write", Made::Mode, 0770, ""},
      {"a group with other users may write", Made::SharedGroup, 0770, "mode 770"},
      {"read-only", Made::Mode, 0500, "Permission denied"},
      {"a file", Made::File, 0, "not a folder"},
      {"below a file", Made::UnderFile, 0, "Not a directory"},
      {"the lock's name taken", Made::Blocked, 0, "plix-Guard_TestMutex.lock cannot be made"},
      {"a relative path", Made::Relative, 0, "not an absolute path"},
      {"another owner's", Made::OtherOwner, 0, "belongs to user 65534"},
      {"another owner's, as this program sees it", Made::OtherOwnerSeen, 0, "not to this user"},
  };
  int row = 0;
  for (const auto& c : cases) {
    // Root may write anywhere, and only root can give a folder away.
    const bool root = getuid() == 0;
    if ((c.made == Made::OtherOwner && !root) || (c.mode == 0500 && root)) continue;
    const long shared = SharedGroup();
    if ((c.made == Made::SharedGroup && shared < 0) || (c.made == Made::Mode && c.mode == 0770 && !OwnGroupIsPrivate())) {
      std::printf("skipped: %s: no such group here\n", c.name);
      continue;
    }
    SCOPED_TRACE(c.name);
    const std::string base = dir / ("data" + std::to_string(row++));
    std::string folder = base;
    long user = -1;
    switch (c.made) {
      case Made::Nothing: folder = base + "/new/folder"; break;
      case Made::Mode:
        ASSERT_EQ(::mkdir(base.c_str(), c.mode), 0);
        ASSERT_EQ(::chmod(base.c_str(), c.mode), 0);
        break;
      case Made::SharedGroup:
        ASSERT_EQ(::mkdir(base.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(base.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(shared)), 0);
        ASSERT_EQ(::chmod(base.c_str(), c.mode), 0);
        break;
      case Made::Link: ASSERT_EQ(::symlink((dir / "target").c_str(), base.c_str()), 0); break;
      case Made::File: Testing::WriteFile(base, "x"); break;
      case Made::UnderFile:
        Testing::WriteFile(base, "x");
        folder = base + "/folder";
        break;
      case Made::Blocked:
        ASSERT_EQ(::mkdir(base.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((base + "/plix-Guard_TestMutex.lock").c_str(), 0700), 0);
        break;
      case Made::Relative: folder = "relative/data"; break;
      case Made::OtherOwner:
        ASSERT_EQ(::mkdir(base.c_str(), 0700), 0);
        ASSERT_EQ(::chown(base.c_str(), 65534, 65534), 0);
        break;
      case Made::OtherOwnerSeen:
        ASSERT_EQ(::mkdir(base.c_str(), 0700), 0);
        user = static_cast<long>(getuid()) + 1;
        break;
    }
    OverrideInstanceUser(user);
    HANDLE first = CreateMutexW(L"Guard TestMutex", true, {folder});
    const DWORD firstError = GetLastError();
    const std::string why = MutexProblem();
    HANDLE second = CreateMutexW(L"Guard TestMutex", true, {folder});
    const DWORD secondError = GetLastError();
    const long holder = MutexHolder();
    const std::string lock = folder + "/plix-Guard_TestMutex.lock";
    const std::string held = Fs::IsFile(lock) ? Testing::ReadFile(lock) : "";
    OverrideInstanceUser(-1);
    CloseHandle(second);
    CloseHandle(first);
    if (*c.why == '\0') {
      EXPECT_EQ(firstError, 0u) << why;
      EXPECT_EQ(secondError, ERROR_ALREADY_EXISTS);
      EXPECT_EQ(holder, static_cast<long>(getpid()));
      EXPECT_EQ(held.rfind(std::to_string(getpid()) + "\n", 0), 0u) << held;
      continue;
    }
    EXPECT_EQ(firstError, ERROR_LOCK_FAILED);
    EXPECT_NE(secondError, 0u);
    EXPECT_NE(why.find("the folder " + folder + " cannot hold the lock"), std::string::npos) << why;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    if (c.made != Made::Blocked) {
      EXPECT_FALSE(Fs::Exists(lock));
    }
    ::chmod(base.c_str(), 0700);
  }
}

// Each game's socket is named after its process: one left by a game that
// died (nobody listens on it) goes at the next start, a live one stays.
TEST(Instance, ASocketNobodyListensOnIsRemoved) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  auto bound = [](const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << path;
    return fd;
  };
  const std::string dead = dir / "plix-1.sock", live = dir / "plix-2.sock";
  ::close(bound(dead));
  const int listening = bound(live);
  ASSERT_EQ(listen(listening, 1), 0);
  HANDLE mutex = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
  EXPECT_EQ(GetLastError(), 0u) << MutexProblem();
  CloseHandle(mutex);
  ::close(listening);
  EXPECT_FALSE(Fs::Exists(dead));
  EXPECT_TRUE(Fs::Exists(live));
}

// A lock taken without the socket beside it (no folder can hold one)
// still keeps a second game out, but that game cannot be brought forward:
// told, not passed over.
TEST(Instance, ALockWithoutItsSocketIsTold) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir / "nowhere");
  Testing::WriteFile(dir / "tmp", "a file, not a folder");
  Testing::ScopedEnv tmp("TMPDIR", dir / "tmp");
  std::vector<std::string> told;
  std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                  [&](const std::string& line) { told.push_back(line); }};
  HANDLE mutex = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
  const DWORD error = GetLastError();
  sink.reset();
  HANDLE second = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
  const DWORD secondError = GetLastError();
  // A second start learns at once that it cannot call the game, not
  // that it called it.
  std::string why;
  const HolderAnswer answer = TellMutexHolder(L"Guard TestNotify", 60000, &why);
  CloseHandle(second);
  CloseHandle(mutex);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(secondError, ERROR_ALREADY_EXISTS);
  EXPECT_EQ(answer, HolderAnswer::kUnreachable) << why;
  const auto cannot = std::count_if(told.begin(), told.end(), [&](const std::string& line) {
    return line.find("A second start cannot bring this game to the front") != std::string::npos &&
           line.find(dir / "tmp") != std::string::npos;
  });
  EXPECT_EQ(cannot, 1) << ::testing::PrintToString(told);
}

// Takes the lock its first argument names on the folders after the third,
// answers 'r' (running) or 'n' on the descriptor its third names, then for
// each 'k' read from the one its second names, whether it keeps the lock.
int HoldTheLock(const std::vector<std::string>& args) {
  if (args.size() < 3) return 2;
  const int commands = std::stoi(args[1]), answers = std::stoi(args[2]);
  HANDLE mutex = CreateMutexW(FromUtf8(args[0]), true, {args.begin() + 3, args.end()});
  char answer = GetLastError() == 0 ? 'r' : 'n';
  if (::write(answers, &answer, 1) != 1) return 1;
  for (char c = 0; ::read(commands, &c, 1) == 1 && c == 'k';) {
    answer = KeepMutex(mutex, nullptr) ? '1' : '0';
    if (::write(answers, &answer, 1) != 1) return 1;
  }
  CloseHandle(mutex);
  return 0;
}
const Testing::ChildTask kHoldTheLock("window_system_test.hold_the_lock", HoldTheLock);

// Makes two pipes, or none.
bool TwoPipes(int (&one)[2], int (&other)[2]) {
  if (pipe(one) != 0) return false;
  if (pipe(other) == 0) return true;
  ::close(one[0]);
  ::close(one[1]);
  return false;
}

// A game holding the lock in a child process (HoldTheLock). Each byte sent
// is a command: 'k' keeps the lock (answered '1', or '0' once another holds
// it); the end of the pipe ends the game, its lock released.
class HeldInChild {
public:
  HeldInChild(const std::wstring& name, const std::vector<std::string>& folders) {
    int toChild[2], toParent[2];
    if (!TwoPipes(toChild, toParent)) return;
    // This process's ends close at the child's exec, so that the child
    // sees the end of its commands once this process closes them.
    ::fcntl(toChild[1], F_SETFD, FD_CLOEXEC);
    ::fcntl(toParent[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> args{Utf8(name), std::to_string(toChild[0]), std::to_string(toParent[1])};
    args.insert(args.end(), folders.begin(), folders.end());
    mPid = Testing::StartChildTask("window_system_test.hold_the_lock", args);
    ::close(toChild[0]);
    ::close(toParent[1]);
    mTo = toChild[1];
    mFrom = toParent[0];
    if (mPid > 0) mStarted = Answer();
  }
  ~HeldInChild() {
    if (mTo >= 0) ::close(mTo);
    if (mPid > 0) waitpid(mPid, nullptr, 0);
    if (mFrom >= 0) ::close(mFrom);
  }
  HeldInChild(const HeldInChild&) = delete;
  HeldInChild& operator=(const HeldInChild&) = delete;

  bool Holds() const { return mStarted == 'r'; }
  long Pid() const { return mPid; }
  // '1' while it holds the lock, '0' once another does; 'x' when it died.
  char Keep() {
    const char c = 'k';
    return ::write(mTo, &c, 1) == 1 ? Answer() : 'x';
  }

private:
  char Answer() {
    char c = 'x';
    return ::read(mFrom, &c, 1) == 1 ? c : 'x';
  }
  pid_t mPid = -1;
  int mTo = -1, mFrom = -1;
  char mStarted = 'x';
};

// A game holding the lock in a child, as it runs: its listener takes
// calls on a thread of its own, and its main loop takes them from there
// while told 'p' (playing), or once a second while told 'l' (loading in
// long steps); not while told 'h' (its main thread hung), 'b' (it shows a
// box) or 'c' (it was told to end, and closes). Told 'C', 'E' or 'B', its
// loop takes the next call and, before it has answered it, closes, ends
// (lets the lock go) or shows a box.
// Each state told is answered once it holds; 'n' is answered with the
// count of names its loop took. The end of the pipe ends it.
class GameInChild {
public:
  explicit GameInChild(const std::vector<std::string>& folders) {
    int toChild[2], toParent[2];
    if (!TwoPipes(toChild, toParent)) return;
    mPid = Testing::ForkDyingWithParent();
    if (mPid == 0) {
      ::close(toChild[1]);
      ::close(toParent[0]);
      HANDLE mutex = CreateMutexW(L"Guard TestMutex", true, folders);
      char state = GetLastError() == 0 ? 'p' : 'x';
      if (::write(toParent[1], &state, 1) != 1) _exit(1);
      int heard = 0;
      for (char c = 0;;) {
        pollfd told{toChild[0], POLLIN, 0};
        if (::poll(&told, 1, state == 'l' ? 1000 : 2) > 0) {
          if (::read(toChild[0], &c, 1) != 1) break;
          if (c != 'n' && (c == 'b') != (state == 'b')) MarkBoxShown(c == 'b');
          if (c == 'c') MarkMutexClosing(mutex);
          if (c != 'n') state = c;
          if (c == 'n' ? ::write(toParent[1], &heard, sizeof(heard)) != sizeof(heard)
                       : ::write(toParent[1], &c, 1) != 1)
            _exit(1);
        }
        if (state == 'p' || state == 'l') heard += static_cast<int>(TakeCalls().size());
        if ((state == 'C' || state == 'E' || state == 'B') && !PollInstanceBroadcasts().empty()) {
          if (state == 'C') MarkMutexClosing(mutex);
          if (state == 'E') CloseHandle(mutex);
          if (state == 'B') MarkBoxShown(true);
          if (state == 'E') mutex = nullptr;
          state = state == 'B' ? 'b' : 'c';
        }
      }
      if (state == 'b') MarkBoxShown(false);
      if (mutex) CloseHandle(mutex);
      _exit(0);
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    mTo = toChild[1];
    mFrom = toParent[0];
    if (mPid > 0) mHolds = Answer() == 'p';
  }
  ~GameInChild() {
    if (mPid > 0) ::kill(mPid, SIGCONT);
    if (mTo >= 0) ::close(mTo);
    if (mPid > 0) waitpid(mPid, nullptr, 0);
    if (mFrom >= 0) ::close(mFrom);
  }
  GameInChild(const GameInChild&) = delete;
  GameInChild& operator=(const GameInChild&) = delete;

  bool Holds() const { return mHolds; }
  pid_t Pid() const { return mPid; }
  bool Tell(char state) { return ::write(mTo, &state, 1) == 1 && Answer() == state; }
  // Ends the game and waits for its process to end; its wait status, -1
  // when there is none.
  int End() {
    ::close(mTo);
    mTo = -1;
    int status = -1;
    const pid_t pid = mPid;
    mPid = -1;
    return pid > 0 && waitpid(pid, &status, 0) == pid ? status : -1;
  }
  int Heard() {
    int heard = -1;
    return ::write(mTo, "n", 1) == 1 && ::read(mFrom, &heard, sizeof(heard)) == sizeof(heard) ? heard : -1;
  }

private:
  char Answer() {
    char c = 'x';
    return ::read(mFrom, &c, 1) == 1 ? c : 'x';
  }
  pid_t mPid = -1;
  int mTo = -1, mFrom = -1;
  bool mHolds = false;
};

constexpr const char* kLockName = "/plix-Guard_TestMutex.lock";

// A program that is no game holding the lock file at `lock` in a child, as
// a player's `flock` does. Once it holds it, `then` runs in the child with
// the file and the pipe this process tells it things on (Tell); the end of
// that pipe ends it.
class NoGameHolder {
public:
  explicit NoGameHolder(const std::string& lock, const std::function<void(int lockFd, int told)>& then = {}) {
    int held[2], told[2];
    if (!TwoPipes(held, told)) return;
    mPid = Testing::ForkDyingWithParent();
    if (mPid == 0) {
      ::close(held[0]);
      ::close(told[1]);
      const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      const char byte = fd >= 0 && flock(fd, LOCK_EX) == 0 ? '1' : '0';
      if (::write(held[1], &byte, 1) != 1 || byte != '1') _exit(1);
      if (then) then(fd, told[0]);
      for (char c = 0; ::read(told[0], &c, 1) > 0;) {
      }
      _exit(0);
    }
    ::close(held[1]);
    ::close(told[0]);
    mTold = told[1];
    char byte = 0;
    mHolds = mPid > 0 && ::read(held[0], &byte, 1) == 1 && byte == '1';
    ::close(held[0]);
  }
  ~NoGameHolder() {
    if (mPid > 0) ::kill(mPid, SIGCONT);
    if (mTold >= 0) ::close(mTold);
    if (mPid > 0) waitpid(mPid, nullptr, 0);
  }
  NoGameHolder(const NoGameHolder&) = delete;
  NoGameHolder& operator=(const NoGameHolder&) = delete;

  bool Holds() const { return mHolds; }
  pid_t Pid() const { return mPid; }
  bool Tell(char c) { return ::write(mTold, &c, 1) == 1; }

private:
  pid_t mPid = -1;
  int mTold = -1;
  bool mHolds = false;
};

// The address of the socket at `path`; false where the path is too long.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The socket a lock record names: its second line.
std::string RecordedSocket(const std::string& record) {
  const size_t first = record.find('\n');
  return record.substr(first + 1, record.rfind('\n') - first - 1);
}

// The address of the socket the game holding the lock in `folder` listens
// on, its lock record in `record`; false where the record names none.
bool HolderAddress(const std::string& folder, sockaddr_un& address, std::string& record) {
  record = Testing::ReadFile(folder + kLockName);
  return SocketAddress(RecordedSocket(record), address);
}

// A call connected to `address`, or -1 with errno saying why.
int CallOn(const sockaddr_un& address) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    const int why = errno;
    ::close(fd);
    errno = why;
    return -1;
  }
  return fd;
}

// Listens on `address` and writes the lock record naming it in `lockFd`,
// as a game does once it took the lock; the listening socket, or -1.
int ListenAndName(int lockFd, const sockaddr_un& address) {
  const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  char record[160];
  const int size = std::snprintf(record, sizeof(record), "%d\n%s\n", static_cast<int>(getpid()), address.sun_path);
  const bool named = listening >= 0 &&
                     bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                     listen(listening, 8) == 0 && size > 0 &&
                     ::pwrite(lockFd, record, static_cast<size_t>(size), 0) == size;
  return named ? listening : -1;
}


// Takes the lock on the folders it is given and ends holding it.
int LockAndEnd(const std::vector<std::string>& folders) {
  CreateMutexW(L"Guard TestMutex", true, folders);
  return GetLastError() == 0 ? 0 : 1;
}
const Testing::ChildTask kLockAndEnd("window_system_test.lock_and_end", LockAndEnd);

// A process that took the lock on `folders`, wrote its record and ended;
// -1 when it could not take it.
pid_t LockedByAnEndedProcess(const std::vector<std::string>& folders) {
  const pid_t ended = Testing::StartChildTask("window_system_test.lock_and_end", folders);
  int status = -1;
  return ended > 0 && waitpid(ended, &status, 0) == ended && status == 0 ? ended : -1;
}

// The lock is the file at the lock's name. Replaced by a copy (as a file
// synchroniser does), removed, or moved away with its folder, it is taken
// again where the name leads, by the running game at its next check or by
// a second start: the one that comes second is kept out or ends, and never
// do two games hold it. A hard link to the players' file put in its place
// is locked by nobody, and nothing is written in it.
TEST(Instance, ALockWhoseFileIsReplacedStaysTheLock) {
  enum class Done { Copied, Removed, FolderMoved, LinkedToPlayers };
  const struct {
    const char* name;
    Done done;
    bool checkedFirst;  // the running game checks before the second start
    DWORD secondError;
    char kept;  // what the running game's check after the second start says
  } cases[] = {
      {"copied over, then checked", Done::Copied, true, ERROR_ALREADY_EXISTS, '1'},
      {"copied over, a second start first", Done::Copied, false, ERROR_ALREADY_EXISTS, '1'},
      {"removed, then checked", Done::Removed, true, ERROR_ALREADY_EXISTS, '1'},
      {"removed, a second start first", Done::Removed, false, 0, '0'},
      {"its folder moved, then checked", Done::FolderMoved, true, ERROR_ALREADY_EXISTS, '1'},
      {"its folder moved, a second start first", Done::FolderMoved, false, 0, '0'},
      {"a link to the players' file in its place, then checked", Done::LinkedToPlayers, true, ERROR_LOCK_FAILED,
       '1'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::TempDir dir;
    Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
    const std::vector<std::string> folders{dir / "data", dir / "settings"};
    HeldInChild first(L"Guard TestMutex", folders);
    ASSERT_TRUE(first.Holds());
    for (const std::string& folder : folders) {
      const std::string lock = folder + kLockName;
      Testing::WriteFile(folder + "/players.dat", "the players");
      switch (c.done) {
        case Done::Copied:
          Testing::WriteFile(lock + ".sync", Testing::ReadFile(lock));
          ASSERT_EQ(::rename((lock + ".sync").c_str(), lock.c_str()), 0);
          break;
        case Done::Removed: ASSERT_EQ(::unlink(lock.c_str()), 0); break;
        case Done::FolderMoved: ASSERT_EQ(::rename(folder.c_str(), (folder + ".old").c_str()), 0); break;
        case Done::LinkedToPlayers:
          ASSERT_EQ(::unlink(lock.c_str()), 0);
          ASSERT_EQ(::link((folder + "/players.dat").c_str(), lock.c_str()), 0);
          break;
      }
    }
    if (c.checkedFirst) {
      EXPECT_EQ(first.Keep(), '1');
    }
    HANDLE second = CreateMutexW(L"Guard TestMutex", true, folders);
    const DWORD secondError = GetLastError();
    const std::string why = MutexProblem();
    const long holder = MutexHolder();
    const char kept = first.Keep();
    HANDLE third = CreateMutexW(L"Guard TestMutex", true, folders);
    EXPECT_EQ(GetLastError(), c.secondError == 0 ? ERROR_ALREADY_EXISTS : c.secondError) << MutexProblem();
    CloseHandle(third);
    CloseHandle(second);
    EXPECT_EQ(secondError, c.secondError) << why;
    if (c.secondError == ERROR_ALREADY_EXISTS) {
      EXPECT_EQ(holder, first.Pid());
    }
    EXPECT_EQ(kept, c.kept);
    for (const std::string& folder : folders) {
      const std::string players = (c.done == Done::FolderMoved ? folder + ".old" : folder) + "/players.dat";
      EXPECT_EQ(Testing::ReadFile(players), "the players");
    }
  }
}

// Two starts that each find no lock file at the lock's name (here a FIFO)
// each swap in a new one: the one that swaps second gets the first's
// locked file back, not the FIFO, and puts it back: it does not run.
TEST(Instance, ALockFileSwappedInByAnotherStartMeanwhileIsNotTakenFromIt) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  ASSERT_EQ(::mkdir((dir / "data").c_str(), 0700), 0);
  const std::string lock = dir / "data" + kLockName;
  ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
  int other = -1;
  struct stat others {};
  OverrideLockSwapHook([&](const std::string& path) {
    if (path != lock || other >= 0) return;
    const std::string made = lock + ".other";
    other = ::open(made.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::fstat(other, &others), 0);
    ASSERT_EQ(::rename(made.c_str(), lock.c_str()), 0);
  });
  OverrideHolderWait(100);
  HANDLE mutex = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
  const DWORD error = GetLastError();
  OverrideHolderWait(-1);
  OverrideLockSwapHook(nullptr);
  struct stat there {};
  const bool still = ::lstat(lock.c_str(), &there) == 0 && there.st_dev == others.st_dev &&
                     there.st_ino == others.st_ino;
  CloseHandle(mutex);
  if (other >= 0) ::close(other);
  EXPECT_GE(other, 0);
  EXPECT_EQ(error, ERROR_ALREADY_EXISTS) << MutexProblem();
  EXPECT_TRUE(still) << "the other start's lock file was taken from its name";
}

// A lock file marked immutable or append-only cannot be opened to write,
// even by its owner: the start is refused, saying how to lift the mark.
TEST(Instance, ALockFileMarkedUnwritableIsRefusedSayingHowToLiftTheMark) {
  const struct {
    int flag;
    const char* told;
  } cases[] = {{FS_IMMUTABLE_FL, "chattr -i "}, {FS_APPEND_FL, "chattr -a "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    Testing::TempDir dir;
    Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
    ASSERT_EQ(::mkdir((dir / "data").c_str(), 0700), 0);
    const std::string lock = dir / "data" + kLockName;
    Testing::WriteFile(lock, "");
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int flags = 0;
    const bool marked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                        (flags |= c.flag, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (!marked) {
      ::close(fd);
      GTEST_SKIP() << "this file system or user cannot mark files (" << std::strerror(errno) << ")";
    }
    HANDLE mutex = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
    const DWORD error = GetLastError();
    const std::string why = MutexProblem();
    CloseHandle(mutex);
    flags &= ~c.flag;
    ASSERT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
    ::close(fd);
    EXPECT_EQ(error, ERROR_LOCK_FAILED);
    EXPECT_NE(why.find(c.told + lock), std::string::npos) << why;
  }
}

// A lock file replaced between its open and its lock is taken again where
// the name leads: the file locked is the one a second start finds. A
// symbolic link put there to the file it opened (moved out of the folder)
// is no lock: a new one is made, and the file the link leads to is left
// as it was.
TEST(Instance, ALockFileReplacedAsItIsTakenIsTakenAgain) {
  enum class Put { NewFile, LinkToTheFileOpened };
  for (const Put put : {Put::NewFile, Put::LinkToTheFileOpened}) {
    SCOPED_TRACE(put == Put::NewFile ? "a new file" : "a link to the file opened, moved away");
    Testing::TempDir dir;
    Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
    const std::string lock = dir / "data" + kLockName, moved = dir / "moved.lock";
    int replaced = 0;
    OverrideLockOpenedHook([&](const std::string& path) {
      if (path != lock || replaced++ > 0) return;
      if (put == Put::NewFile) {
        Testing::WriteFile(lock + ".new", "");
        ASSERT_EQ(::rename((lock + ".new").c_str(), lock.c_str()), 0);
      } else {
        ASSERT_EQ(::rename(lock.c_str(), moved.c_str()), 0);
        ASSERT_EQ(::symlink(moved.c_str(), lock.c_str()), 0);
      }
    });
    HANDLE first = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
    const DWORD firstError = GetLastError();
    OverrideLockOpenedHook(nullptr);
    HANDLE second = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
    const DWORD secondError = GetLastError();
    struct stat st {};
    const bool regular = ::lstat(lock.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const std::string held = regular ? Testing::ReadFile(lock) : "";
    CloseHandle(second);
    CloseHandle(first);
    EXPECT_EQ(replaced, put == Put::NewFile ? 2 : 1);
    EXPECT_EQ(firstError, 0u);
    EXPECT_EQ(secondError, ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(regular);
    EXPECT_EQ(held.rfind(std::to_string(getpid()) + "\n", 0), 0u) << held;
    if (put == Put::LinkToTheFileOpened) {
      EXPECT_EQ(Testing::ReadFile(moved), "");
    }
  }
}

// A copy of a live game's lock file at the lock's name (a file
// synchroniser's) keeps a second start out while that game answers on its
// socket or is too busy to take the call yet (its queue of callers full).
TEST(Instance, ACopyOfALiveGamesLockKeepsAStartOutWhileItAnswersOrIsBusy) {
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "busy" : "answering");
    Testing::TempDir dir;
    Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
    const std::string socketPath = dir / "plix-live.sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
    const int live = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(bind(live, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << std::strerror(errno);
    ASSERT_EQ(listen(live, busy ? 0 : 8), 0);
    std::vector<int> callers;
    for (bool full = !busy; !full && callers.size() < 64;) {
      callers.push_back(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
      full = connect(callers.back(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0;
      ASSERT_TRUE(!full || errno == EAGAIN) << std::strerror(errno);
    }
    // This process is the live game the copy names.
    ASSERT_TRUE(std::filesystem::create_directories(dir / "data"));
    Testing::WriteFile(dir / "data" + kLockName, std::to_string(getpid()) + "\n" + socketPath + "\n");
    HANDLE start = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
    const DWORD error = GetLastError();
    const long holder = MutexHolder();
    CloseHandle(start);
    for (int caller : callers) ::close(caller);
    ::close(live);
    EXPECT_EQ(error, ERROR_ALREADY_EXISTS) << MutexProblem();
    EXPECT_EQ(holder, static_cast<long>(getpid()));
  }
}

// What stands at the lock's name refuses a start only where writing it
// would change a file the game keeps (the players', the settings), and
// that refusal names both files and says which to remove. Anything else
// there (a second name the lock file got from a hard-link copy of the
// folder, a FIFO, a device, another user's file, a symbolic link leading
// out of the game's files) is left where it leads and a new lock file
// made: the start runs, and no other file changes.
TEST(Instance, OnlyALockThatLeadsToAKeptFileRefusesTheStart) {
  enum class Made { BackupCopy, OlderCopy, LinkToPlayers, LinkToSettings, SymlinkToPlayers, SymlinkElsewhere,
                    SymlinkToNothing, Fifo, Device, OtherUsers };
  const struct {
    const char* name;
    Made made;
    const char* kept;  // the kept file a refusal names; null: the start runs
  } cases[] = {
      {"a copy of the folder made with cp -al", Made::BackupCopy, nullptr},
      {"hardlink over an older copy", Made::OlderCopy, nullptr},
      {"a hard link to the players' file", Made::LinkToPlayers, "/data/profdatavx.bin"},
      {"a hard link to the settings file", Made::LinkToSettings, "/settings/registry.txt"},
      {"a symbolic link to the players' file", Made::SymlinkToPlayers, "/data/profdatavx.bin"},
      {"a symbolic link out of the game's files", Made::SymlinkElsewhere, nullptr},
      {"a symbolic link to nothing", Made::SymlinkToNothing, nullptr},
      {"a FIFO", Made::Fifo, nullptr},
      {"a device", Made::Device, nullptr},
      {"another user's file", Made::OtherUsers, nullptr},
  };
  for (const auto& c : cases) {
    // Only root makes a device, or a file another user's.
    if ((c.made == Made::Device || c.made == Made::OtherUsers) && getuid() != 0) continue;
    SCOPED_TRACE(c.name);
    Testing::TempDir dir;
    Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
    const std::vector<std::string> folders{dir / "data", dir / "settings"};
    const std::string lock = folders[0] + kLockName, elsewhere = dir / "elsewhere.lock";
    ASSERT_GT(LockedByAnEndedProcess(folders), 0);
    Testing::WriteFile(dir / "data/profdatavx.bin", "the players");
    Testing::WriteFile(dir / "settings/registry.txt", "the settings");
    switch (c.made) {
      case Made::BackupCopy:
        std::filesystem::copy(dir / "data", dir / "data.bak",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links);
        ASSERT_EQ(std::filesystem::hard_link_count(lock), 2u);
        break;
      case Made::OlderCopy:
        ASSERT_TRUE(std::filesystem::create_directories(dir / "old"));
        Testing::WriteFile(dir / "old" + kLockName, "12\n/gone.sock\n");
        ASSERT_EQ(::unlink(lock.c_str()), 0);
        ASSERT_EQ(::link((dir / "old" + kLockName).c_str(), lock.c_str()), 0);
        break;
      case Made::LinkToPlayers:
      case Made::LinkToSettings:
        ASSERT_EQ(::unlink(lock.c_str()), 0);
        ASSERT_EQ(::link((dir.Path() + c.kept).c_str(), lock.c_str()), 0);
        break;
      case Made::SymlinkToPlayers:
        ASSERT_EQ(::unlink(lock.c_str()), 0);
        ASSERT_EQ(::symlink((dir.Path() + c.kept).c_str(), lock.c_str()), 0);
        break;
      case Made::SymlinkElsewhere:
        Testing::WriteFile(elsewhere, "");
        [[fallthrough]];
      case Made::SymlinkToNothing:
        ASSERT_EQ(::unlink(lock.c_str()), 0);
        ASSERT_EQ(::symlink(elsewhere.c_str(), lock.c_str()), 0);
        break;
      case Made::Fifo:
        ASSERT_EQ(::unlink(lock.c_str()), 0);
        ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
        break;
      case Made::Device:
        ASSERT_EQ(::unlink(lock.c_str()), 0);
        ASSERT_EQ(::mknod(lock.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
        break;
      case Made::OtherUsers:
        // Of the player's group, not the player's.
        ASSERT_EQ(::chown(lock.c_str(), 65534, getgid()), 0);
        break;
    }
    // What the other name holds, where there is one out of the game's files.
    const std::string other = c.made == Made::BackupCopy  ? dir / "data.bak" + kLockName
                              : c.made == Made::OlderCopy ? dir / "old" + kLockName
                                                          : std::string();
    const std::string before = other.empty() ? "" : Testing::ReadFile(other);
    HANDLE first = CreateMutexW(L"Guard TestMutex", true, folders);
    const DWORD firstError = GetLastError();
    const std::string why = MutexProblem();
    HANDLE second = CreateMutexW(L"Guard TestMutex", true, folders);
    const DWORD secondError = GetLastError();
    const long holder = MutexHolder();
    struct stat st {};
    const bool there = ::lstat(lock.c_str(), &st) == 0;
    const std::string held = there && S_ISREG(st.st_mode) ? Testing::ReadFile(lock) : "";
    CloseHandle(second);
    CloseHandle(first);
    EXPECT_EQ(Testing::ReadFile(dir / "data/profdatavx.bin"), "the players");
    EXPECT_EQ(Testing::ReadFile(dir / "settings/registry.txt"), "the settings");
    if (!other.empty()) {
      EXPECT_EQ(Testing::ReadFile(other), before);
    }
    if (c.made == Made::SymlinkElsewhere) {
      EXPECT_EQ(Testing::ReadFile(elsewhere), "");
    }
    EXPECT_FALSE(c.made == Made::SymlinkToNothing && Fs::Exists(elsewhere)) << "made where the link led";
    if (c.kept) {
      EXPECT_EQ(firstError, ERROR_LOCK_FAILED);
      EXPECT_NE(why.find("the lock file " + lock), std::string::npos) << why;
      EXPECT_NE(why.find(dir.Path() + c.kept), std::string::npos) << why;
      EXPECT_NE(why.find("remove " + lock), std::string::npos) << why;
      continue;
    }
    EXPECT_EQ(firstError, 0u) << why;
    EXPECT_EQ(secondError, ERROR_ALREADY_EXISTS);
    EXPECT_EQ(holder, static_cast<long>(getpid()));
    // The lock is a file of the player's own, of one name, that names this game.
    ASSERT_TRUE(there);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << std::oct << st.st_mode;
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(held.rfind(std::to_string(getpid()) + "\n", 0), 0u) << held;
  }
}

// A lock file the running game finds taken again at its name (its own
// were removed, or a backup put back) that names another game means that
// game ran on these files meanwhile: the running game is told so, by the
// process named, and keeps nothing (it must save over nothing). Its own
// record (a copy a file synchroniser made) or a file made new is kept as
// the lock.
TEST(Instance, ALockFileTakenAgainThatNamesAnotherGameIsNotKept) {
  enum class Done { AnotherRan, Removed, Copied, BackupOfAnEndedGame };
  const struct {
    const char* name;
    Done done;
    bool kept;
  } cases[] = {
      {"removed, another game ran and ended", Done::AnotherRan, false},
      {"removed", Done::Removed, true},
      {"copied over", Done::Copied, true},
      {"a backup put back that names an ended game", Done::BackupOfAnEndedGame, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::TempDir dir;
    Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
    const std::vector<std::string> folders{dir / "data", dir / "settings"};
    const pid_t ended = LockedByAnEndedProcess({dir / "backup"});
    ASSERT_GT(ended, 0);
    HANDLE game = CreateMutexW(L"Guard TestMutex", true, folders);
    ASSERT_EQ(GetLastError(), 0u) << MutexProblem();
    long other = 0;
    for (const std::string& folder : folders) {
      const std::string lock = folder + kLockName;
      switch (c.done) {
        case Done::AnotherRan:
        case Done::Removed: ASSERT_EQ(::unlink(lock.c_str()), 0); break;
        case Done::Copied:
          Testing::WriteFile(lock + ".sync", Testing::ReadFile(lock));
          ASSERT_EQ(::rename((lock + ".sync").c_str(), lock.c_str()), 0);
          break;
        case Done::BackupOfAnEndedGame:
          Testing::WriteFile(lock + ".old", Testing::ReadFile(dir / "backup" + kLockName));
          ASSERT_EQ(::rename((lock + ".old").c_str(), lock.c_str()), 0);
          other = ended;
          break;
      }
    }
    if (c.done == Done::AnotherRan) {
      other = LockedByAnEndedProcess(folders);
      ASSERT_GT(other, 0);
    }
    std::string why;
    const bool kept = KeepMutex(game, &why);
    CloseHandle(game);
    EXPECT_EQ(kept, c.kept) << why;
    if (!c.kept) {
      EXPECT_NE(why.find("process " + std::to_string(other)), std::string::npos) << why;
    }
  }
}

// Starts beside what the player's tools leave in the folders: folders made
// under umask 002 (the player's own group may write), a data folder whose
// name differs in case (found, none made beside it), the two lock files
// linked into one by a duplicate finder after a game ended. The first
// start runs, holding the lock where the files are; a second is kept out,
// naming it.
TEST(Instance, StartsBesideWhatThePlayersToolsLeave) {
  enum class Made { Umask, Case, Linked };
  const struct {
    const char* name;
    Made made;
  } cases[] = {
      {"folders made under umask 002", Made::Umask},
      {"a data folder whose name differs in case", Made::Case},
      {"the lock files linked into one", Made::Linked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.made == Made::Umask && !OwnGroupIsPrivate()) {
      std::printf("skipped: the user's group is not the user's own\n");
      continue;
    }
    Testing::TempDir dir;
    Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
    std::vector<std::string> folders{dir / "share/VARNOK/Zovad Uda Vodiz", dir / "config/VARNOK/Zovad Uda Vodiz"};
    std::vector<std::string> locks{folders[0] + kLockName, folders[1] + kLockName};
    switch (c.made) {
      case Made::Umask: {
        const mode_t old = ::umask(002);
        for (const std::string& f : folders) ASSERT_TRUE(std::filesystem::create_directories(f));
        ::umask(old);
        break;
      }
      case Made::Case:
        ASSERT_TRUE(std::filesystem::create_directories(dir / "share/varnok/zovad uda vodiz"));
        locks[0] = dir / "share/varnok/zovad uda vodiz" + kLockName;
        break;
      case Made::Linked: {
        ASSERT_GT(LockedByAnEndedProcess(folders), 0);
        ASSERT_EQ(::unlink(locks[1].c_str()), 0);
        ASSERT_EQ(::link(locks[0].c_str(), locks[1].c_str()), 0);
        break;
      }
    }
    HANDLE first = CreateMutexW(L"Guard TestMutex", true, folders);
    const DWORD firstError = GetLastError();
    const std::string why = MutexProblem();
    const long firstSeen = MutexHolder();
    HANDLE second = CreateMutexW(L"Guard TestMutex", true, folders);
    const DWORD secondError = GetLastError();
    const long holder = MutexHolder();
    std::vector<std::string> held;
    for (const std::string& lock : locks) held.push_back(Fs::IsFile(lock) ? Testing::ReadFile(lock) : "");
    CloseHandle(second);
    CloseHandle(first);
    EXPECT_EQ(firstError, 0u) << why << " (process " << firstSeen << ")";
    EXPECT_EQ(secondError, ERROR_ALREADY_EXISTS);
    EXPECT_EQ(holder, static_cast<long>(getpid()));
    for (const std::string& h : held) {
      EXPECT_EQ(h.rfind(std::to_string(getpid()) + "\n", 0), 0u) << h;
    }
    // Asked by the exact name: the program's own look-ups ignore case.
    EXPECT_FALSE(c.made == Made::Case && std::filesystem::exists(dir / "share/VARNOK")) << "a folder made beside";
  }
}

// Starts at one moment after a game has ended, as a double-click on a
// launcher makes them: one runs, and every other names that one's process,
// never the one the ended game's record names (dead, or by now another
// program's that holds no lock).
TEST(Instance, StartsAtOnceNameTheOneThatRuns) {
  for (const bool reused : {false, true}) {
    SCOPED_TRACE(reused ? "its process number now another program's" : "the game ended");
    Testing::TempDir dir;
    Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
    const std::vector<std::string> folders{dir / "data", dir / "settings"};
    const pid_t ended = LockedByAnEndedProcess(folders);
    ASSERT_GT(ended, 0);
    const long named = reused ? static_cast<long>(getpid()) : ended;
    if (reused) {
      for (const std::string& folder : folders)
        Testing::WriteFile(folder + kLockName, std::to_string(named) + "\n" + (dir / "gone.sock") + "\n");
    }
    struct Seen {
      long pid;
      bool runs;
      long holder;  // the process it names
    };
    // Seven that lose read the lock file while the one that runs is
    // between its lock and its record: a start that read the record then
    // failed every run with eight, on two cores too.
    constexpr int kStarts = 8;
    int go[2], told[2], end[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(told), 0);
    ASSERT_EQ(pipe(end), 0);
    std::vector<pid_t> starts;
    for (int i = 0; i < kStarts; ++i) {
      const pid_t child = Testing::ForkDyingWithParent();
      if (child == 0) {
        ::close(go[1]);
        ::close(told[0]);
        ::close(end[1]);
        char byte = 0;
        (void)!::read(go[0], &byte, 1);  // all go when the pipe closes
        HANDLE mutex = CreateMutexW(L"Guard TestMutex", true, folders);
        const Seen seen{static_cast<long>(getpid()), GetLastError() == 0, GetLastError() == 0 ? 0 : MutexHolder()};
        if (::write(told[1], &seen, sizeof(seen)) != sizeof(seen)) _exit(1);
        if (seen.runs) (void)!::read(end[0], &byte, 1);  // held until all have told
        CloseHandle(mutex);
        _exit(0);
      }
      ASSERT_GT(child, 0);
      starts.push_back(child);
    }
    ::close(go[0]);
    ::close(told[1]);
    ::close(end[0]);
    ::close(go[1]);
    std::vector<Seen> seen;
    for (Seen s{}; seen.size() < kStarts && ::read(told[0], &s, sizeof(s)) == sizeof(s);) seen.push_back(s);
    ::close(end[1]);
    ::close(told[0]);
    for (pid_t child : starts) waitpid(child, nullptr, 0);
    ASSERT_EQ(seen.size(), size_t{kStarts});
    const auto runs = std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.runs; });
    ASSERT_EQ(runs, 1);
    const long winner = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.runs; })->pid;
    for (const Seen& s : seen) {
      if (!s.runs) {
        EXPECT_EQ(s.holder, winner) << "start " << s.pid << "; the old record named " << named;
      }
    }
  }
}

// A start of a burst: waits until the descriptor of its first argument
// reads its end, takes the lock on the folders after the second, calls the
// holder and writes what the call came to on the descriptor of its second.
int CallWithTheBurst(const std::vector<std::string>& args) {
  if (args.size() < 2) return 2;
  const int go = std::atoi(args[0].c_str()), told = std::atoi(args[1].c_str());
  char byte = 0;
  (void)!::read(go, &byte, 1);  // all go when the pipe closes
  CreateMutexW(L"Guard TestMutex", true, {args.begin() + 2, args.end()});
  std::string why;
  const HolderAnswer answer = GetLastError() == ERROR_ALREADY_EXISTS
                                  ? TellMutexHolder(L"Guard TestCall", 60000, &why)
                                  : HolderAnswer::kUnreachable;
  if (answer != HolderAnswer::kAnswered) std::fprintf(stderr, "start %d: %s\n", getpid(), why.c_str());
  return ::write(told, &answer, sizeof(answer)) == sizeof(answer) ? 0 : 1;
}
const Testing::ChildTask kCallWithTheBurst("window_system_test.call_with_the_burst", CallWithTheBurst);

// Starts that call the game holding the lock on `folders` at one moment;
// what each call came to, once all have ended.
std::vector<HolderAnswer> CallAtOnce(const std::vector<std::string>& folders, int calls) {
  int go[2], told[2];
  std::vector<HolderAnswer> answers;
  if (pipe2(go, O_CLOEXEC) != 0 || pipe2(told, O_CLOEXEC) != 0) return answers;
  // Only the starts' ends reach them.
  ::fcntl(go[0], F_SETFD, 0);
  ::fcntl(told[1], F_SETFD, 0);
  std::vector<std::string> args{std::to_string(go[0]), std::to_string(told[1])};
  args.insert(args.end(), folders.begin(), folders.end());
  std::vector<pid_t> callers;
  for (int i = 0; i < calls; ++i) {
    const pid_t child = Testing::StartChildTask("window_system_test.call_with_the_burst", args);
    if (child > 0) callers.push_back(child);
  }
  ::close(go[0]);
  ::close(told[1]);
  ::close(go[1]);
  for (HolderAnswer a; ::read(told[0], &a, sizeof(a)) == sizeof(a);) answers.push_back(a);
  ::close(told[0]);
  for (pid_t child : callers) waitpid(child, nullptr, 0);
  return answers;
}

// A game whose main loop runs answers every start of a burst; only then
// is a start told that the game came to the front. A stopped game does not
// answer, and a start learns so without waiting out its bound.
TEST(Instance, ALiveGameAnswersEveryStartOfABurstAndOnlyAStoppedOneDoesNot) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  const std::vector<std::string> folders{dir / "data", dir / "settings"};
  GameInChild game(folders);
  ASSERT_TRUE(game.Holds());
  {
    // Whole starts, each a process: more than the eight calls the socket's
    // queue held when only the message pump took them. Callers held back
    // before their names, and more calls than the game keeps waiting, are
    // shown without processes by the tests of held-back and queued calls.
    constexpr int kStarts = 24;
    SCOPED_TRACE("a burst of " + std::to_string(kStarts));
    EXPECT_EQ(CallAtOnce(folders, kStarts), std::vector<HolderAnswer>(kStarts, HolderAnswer::kAnswered));
    EXPECT_EQ(game.Heard(), kStarts);
  }
  {
    SCOPED_TRACE("stopped");
    ASSERT_TRUE(StopChild(game.Pid()));
    const auto began = std::chrono::steady_clock::now();
    CreateMutexW(L"Guard TestMutex", true, folders);
    const DWORD error = GetLastError();
    const long holder = MutexHolder();
    std::string why;
    const HolderAnswer answer = TellMutexHolder(L"Guard TestCall", 60000, &why);
    const auto took = std::chrono::steady_clock::now() - began;
    ::kill(game.Pid(), SIGCONT);
    EXPECT_EQ(error, ERROR_ALREADY_EXISTS);
    EXPECT_EQ(holder, game.Pid());
    EXPECT_EQ(answer, HolderAnswer::kNoAnswer);
    // Told from what the game is, not by waiting out the bound.
    EXPECT_NE(why.find("process " + std::to_string(game.Pid()) + " is stopped"), std::string::npos) << why;
    EXPECT_LT(took, std::chrono::seconds(30));
  }
}

// A program that holds the lock file and never names itself in it (no
// game: a player's `flock` on it, or a game stopped before it wrote its
// record) is named from the kernel's list of locks: a start waits for a
// running one only up to its bound, and for a stopped one not at all.
TEST(Instance, AHolderThatNeverNamesItselfIsNamedFromTheKernelsLocks) {
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped" : "running");
    Testing::TempDir dir;
    Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
    ASSERT_TRUE(std::filesystem::create_directories(dir / "data"));
    NoGameHolder holder(dir / "data" + kLockName);
    ASSERT_TRUE(holder.Holds());
    if (stopped) {
      ASSERT_TRUE(StopChild(holder.Pid()));
    }
    // A running one is waited for up to the bound, made short here; a
    // stopped one not at all, however long the bound.
    OverrideHolderWait(stopped ? 60000 : 100);
    const auto began = std::chrono::steady_clock::now();
    HANDLE start = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
    const DWORD error = GetLastError();
    const long named = MutexHolder();
    std::string why;
    const HolderAnswer answer = TellMutexHolder(L"Guard TestCall", 60000, &why);
    const auto took = std::chrono::steady_clock::now() - began;
    OverrideHolderWait(-1);
    CloseHandle(start);
    EXPECT_EQ(error, ERROR_ALREADY_EXISTS);
    EXPECT_EQ(named, static_cast<long>(holder.Pid()));
    EXPECT_EQ(answer, stopped ? HolderAnswer::kNoAnswer : HolderAnswer::kUnreachable) << why;
    EXPECT_NE(why.find(stopped ? "is stopped" : "no socket"), std::string::npos) << why;
    EXPECT_LT(took, std::chrono::seconds(30));
  }
}

// A game that took the lock but has not named itself yet (slowed down by
// a loaded machine) is waited for: a start that told the player it waits
// still finds it, and calls it, once it named itself, seconds later.
TEST(Instance, AHolderSlowToNameItselfIsWaitedForUntilItAnswers) {
  // Longer than a loaded machine may keep a game from naming itself.
  constexpr auto kSilent = std::chrono::seconds(6);
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  ASSERT_TRUE(std::filesystem::create_directories(dir / "data"));
  sockaddr_un address;
  ASSERT_TRUE(SocketAddress(dir / "slow.sock", address)) << dir.Path();
  // It is told 'b' as the start begins and 't' once the start told the
  // player it waits.
  NoGameHolder holder(dir / "data" + kLockName, [&](int fd, int told) {
    char c = 0;
    if (::read(told, &c, 1) != 1 || c != 'b') _exit(1);
    const auto silentUntil = std::chrono::steady_clock::now() + kSilent;
    if (::read(told, &c, 1) != 1 || c != 't') _exit(1);
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(silentUntil - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd ended{told, POLLIN, 0};
      if (::poll(&ended, 1, static_cast<int>(left.count())) > 0) _exit(0);
    }
    const int listening = ListenAndName(fd, address);
    if (listening < 0) _exit(1);
    // Every call is answered as a game's main loop answers it; a caller
    // that only looks whether anyone listens sends nothing.
    for (;;) {
      pollfd ready[2] = {{told, POLLIN, 0}, {listening, POLLIN, 0}};
      if (::poll(ready, 2, -1) < 0 && errno != EINTR) _exit(1);
      if (ready[0].revents != 0) _exit(0);
      if ((ready[1].revents & POLLIN) == 0) continue;
      const int call = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
      if (call < 0) continue;
      pollfd name{call, POLLIN, 0};
      char text[256];
      if (::poll(&name, 1, 10000) == 1 && ::read(call, text, sizeof(text)) > 0)
        (void)!::send(call, "\n", 1, MSG_NOSIGNAL);
      ::close(call);
    }
  });
  ASSERT_TRUE(holder.Holds());
  OverrideHolderWait(-1);
  std::vector<std::string> told;
  std::optional<Testing::ScopedPlayerOutput> sink{std::in_place, [&](const std::string& line) {
                                                    told.push_back(line);
                                                    if (line.find("takes no call yet; this start waits for it up to") !=
                                                        std::string::npos)
                                                      holder.Tell('t');
                                                  }};
  const auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(holder.Tell('b'));
  HANDLE second = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
  const DWORD error = GetLastError();
  const long named = MutexHolder();
  const auto waited = std::chrono::steady_clock::now() - began;
  std::string why;
  const HolderAnswer answer = TellMutexHolder(L"Guard TestCall", 20000, &why);
  sink.reset();
  CloseHandle(second);
  EXPECT_EQ(error, ERROR_ALREADY_EXISTS);
  EXPECT_EQ(named, static_cast<long>(holder.Pid()));
  EXPECT_EQ(answer, HolderAnswer::kAnswered) << why;
  // It can have been found only once it named itself.
  EXPECT_GE(waited, kSilent);
  const auto waits = std::count_if(told.begin(), told.end(), [&](const std::string& line) {
    return line.find("held by process " + std::to_string(holder.Pid()) + ", which takes no call yet") != std::string::npos;
  });
  EXPECT_EQ(waits, 1) << ::testing::PrintToString(told);
}

// Runs `body` in a child with a mount namespace of its own (and, for a
// user, a user namespace mapping the same ids), so that it may mount; what
// went wrong, empty when nothing did, or "SKIP why" where none can be had.
// Moves this process into new namespaces of `kinds` (CLONE_NEW...); a user
// that is not root gets a user namespace too, mapping the same ids, so
// that it may. Whether it could.
bool EnterOwnNamespaces(int kinds) {
  if (::geteuid() == 0) return ::unshare(kinds) == 0;
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  auto write = [](const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (fd >= 0) ::close(fd);
    return ok;
  };
  return ::unshare(CLONE_NEWUSER | kinds) == 0 && write("/proc/self/setgroups", "deny") &&
         write("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
         write("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

std::string RunWithOwnMounts(const std::function<std::string()>& body) {
  return Testing::InChild([&]() -> std::string {
    const bool own = EnterOwnNamespaces(CLONE_NEWNS);
    if (!own || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("SKIP no mount namespace of its own: ") + std::strerror(errno);
    return body();
  });
}

// The kernel's list of locks numbers files within their file system: a
// program holding a file of the same number on another one (here a stopped
// one, locking after the game) is not taken for the game's holder.
TEST(Instance, ALockOfTheSameNumberOnAnotherFileSystemIsNotTheHolders) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  const std::string told = RunWithOwnMounts([&]() -> std::string {
    const std::string ours = dir / "ours", other = dir / "other";
    for (const std::string& at : {ours, other}) {
      if (::mkdir(at.c_str(), 0700) != 0 || ::mount("none", at.c_str(), "tmpfs", 0, "mode=700") != 0)
        return std::string("SKIP no tmpfs can be mounted: ") + std::strerror(errno);
    }
    // One processor holds the kernel's list in the order the locks were taken.
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
      int first = 0;
      while (first < CPU_SETSIZE && !CPU_ISSET(first, &cpus)) ++first;
      CPU_ZERO(&cpus);
      CPU_SET(first, &cpus);
      sched_setaffinity(0, sizeof cpus, &cpus);
    }
    GameInChild game({ours + "/data"});
    if (!game.Holds()) return "the game took no lock";
    struct stat lock {};
    if (::stat((ours + "/data" + kLockName).c_str(), &lock) != 0) return "the game made no lock file";
    // A file of the same number in the other file system: each numbers its
    // files anew, one after another.
    std::string same;
    for (int i = 0; same.empty() && i < 100000; ++i) {
      const std::string path = other + "/" + std::to_string(i);
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      struct stat st {};
      if (fd < 0 || ::fstat(fd, &st) != 0) return "cannot make " + path;
      ::close(fd);
      if (st.st_ino == lock.st_ino) same = path;
      if (st.st_ino > lock.st_ino) break;
    }
    if (same.empty()) return "SKIP no file of number " + std::to_string(lock.st_ino) + " in the other tmpfs";
    int held[2];
    if (pipe(held) != 0) return "no pipe";
    const pid_t stranger = Testing::ForkDyingWithParent();
    if (stranger == 0) {
      const int fd = ::open(same.c_str(), O_RDWR | O_CLOEXEC);
      const char byte = fd >= 0 && flock(fd, LOCK_EX) == 0 ? '1' : '0';
      (void)!::write(held[1], &byte, 1);
      for (;;) ::pause();
    }
    char byte = 0;
    const bool locked = ::read(held[0], &byte, 1) == 1 && byte == '1';
    const bool stopped = locked && StopChild(stranger);
    CreateMutexW(L"Guard TestMutex", true, {ours + "/data"});
    const DWORD error = GetLastError();
    const long named = MutexHolder();
    std::string why;
    const HolderAnswer answer = TellMutexHolder(L"Guard TestCall", 60000, &why);
    ::kill(stranger, SIGKILL);
    waitpid(stranger, nullptr, 0);
    if (!stopped) return "the stranger did not lock and stop";
    if (error != ERROR_ALREADY_EXISTS) return "the start was not kept out";
    if (named != game.Pid())
      return "the start named process " + std::to_string(named) + ", not the game's " + std::to_string(game.Pid()) +
             (why.empty() ? "" : ": " + why);
    if (answer != HolderAnswer::kAnswered) return "the game was not called: " + why;
    return "";
  });
  if (told.rfind("SKIP ", 0) == 0) GTEST_SKIP() << told.substr(5);
  EXPECT_EQ(told, "");
}

// However long the path of the runtime folder (a long TMPDIR or
// XDG_RUNTIME_DIR), the socket is made, a broadcast is heard and a second
// start's call is answered: nothing told. The socket goes with the lock.
TEST(Instance, ALongFolderStillHoldsTheSocket) {
  Testing::TempDir dir;
  const std::string runtime = dir / std::string(120, 'r');
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  Testing::ScopedEnv env("XDG_RUNTIME_DIR", runtime);
  std::vector<std::string> told;
  std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                  [&](const std::string& line) { told.push_back(line); }};
  HANDLE first = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
  sink.reset();
  EXPECT_EQ(GetLastError(), 0u);
  ASSERT_TRUE(told.empty()) << told[0];
  const std::vector<std::wstring> heard = HeardFromAnotherProcess(L"Guard TestNotify");
  const pid_t caller = StartCallingTheHolder(L"Guard TestMutex", L"Guard TestCall", {dir / "data"});
  ASSERT_GT(caller, 0);
  int status = 0;
  const std::vector<std::wstring> called = HeardUntilItEnds(caller, &status);
  // The lock names the socket (its name counts the locks this process took).
  const std::string record = Testing::ReadFile(dir / "data" + kLockName);
  const std::string socket = RecordedSocket(record);
  struct stat st {};
  EXPECT_EQ(::lstat(socket.c_str(), &st), 0) << socket;
  CloseHandle(first);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], L"Guard TestNotify");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(called, (std::vector<std::wstring>{L"Guard TestCall"}));
  EXPECT_EQ(socket.rfind(runtime + "/plix-" + std::to_string(getpid()), 0), 0u) << socket;
  EXPECT_NE(::lstat(socket.c_str(), &st), 0) << "the socket is left";
}

// The sockets of games that ended go at a start, whatever the length of
// their path (an address holds 107 bytes and its end; a longer path is
// reached through its folder); a live game's stays, also while its queue
// of callers is full.
TEST(Instance, ASocketGoesOnlyWhenNobodyListensOnIt) {
  const struct {
    const char* name;
    size_t length;  // of the socket's path; 0: short
    bool live;
  } cases[] = {
      {"ended, 107 bytes", 107, false}, {"ended, 108 bytes", 108, false}, {"ended, 109 bytes", 109, false},
      {"ended, 200 bytes", 200, false}, {"live, its queue full", 0, true},
  };
  const std::string name = "/plix-1.sock";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::TempDir dir;
    const size_t padding = c.length == 0 ? 1 : c.length - dir.Path().size() - 1 - name.size();
    ASSERT_LT(padding, 200u);
    const std::string runtime = dir / std::string(padding, 'r'), path = runtime + name;
    ASSERT_TRUE(c.length == 0 || path.size() == c.length);
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    Testing::ScopedEnv env("XDG_RUNTIME_DIR", runtime);
    const int folder = ::open(runtime.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "/proc/self/fd/%d%s", folder, name.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << std::strerror(errno);
    std::vector<int> callers;
    if (c.live) {
      ASSERT_EQ(listen(fd, 0), 0);
      for (bool full = false; !full && callers.size() < 64;) {
        callers.push_back(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        full = connect(callers.back(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0;
        ASSERT_TRUE(!full || errno == EAGAIN) << std::strerror(errno);
      }
    } else {
      ::close(fd);
    }
    ::close(folder);
    HANDLE mutex = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
    EXPECT_EQ(GetLastError(), 0u) << MutexProblem();
    CloseHandle(mutex);
    EXPECT_EQ(Fs::Exists(path), c.live);
    for (int caller : callers) ::close(caller);
    if (c.live) ::close(fd);
  }
}

// What a second start found and heard beside the game holding the lock on
// `folders`, and how long its call took.
struct SecondStart {
  DWORD error = 0;
  long holder = 0;
  HolderAnswer answer = HolderAnswer::kUnreachable;
  std::string why;
  std::chrono::milliseconds took {};
};

SecondStart StartBeside(const std::vector<std::string>& folders, int waitMs, int unreadMs = 60000) {
  SecondStart start;
  const auto began = std::chrono::steady_clock::now();
  HANDLE mutex = CreateMutexW(L"Guard TestMutex", true, folders);
  start.error = GetLastError();
  start.holder = MutexHolder();
  start.answer = TellMutexHolder(L"Guard TestCall", waitMs, &start.why, unreadMs);
  start.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
  CloseHandle(mutex);
  return start;
}

// What a second start says beside the game in each state, and whether it
// says it at once or only once its call's bound has passed: "brought to
// the front" only where the game's main loop took the call and did what
// it asks; a call the loop took and had not answered yet is answered by
// what the game did next. (A game minimised in a box comes forward after
// it: AppServicesTest.)
TEST(Instance, ASecondStartSaysWhatTheGameDidWithItsCall) {
  constexpr int kLong = 60000, kShort = 1500;
  const struct {
    const char* name;
    char state;  // as GameInChild takes it; 's': stopped
    int waitMs;
    HolderAnswer answer;
    const char* says;
  } cases[] = {
      {"alive", 'p', kLong, HolderAnswer::kAnswered, ""},
      {"loading", 'l', kLong, HolderAnswer::kAnswered, ""},
      {"in a box", 'b', kLong, HolderAnswer::kInBox, ""},
      {"closing", 'c', kLong, HolderAnswer::kClosing, ""},
      {"closing once it took the call", 'C', kLong, HolderAnswer::kClosing, ""},
      {"ended once it took the call", 'E', kLong, HolderAnswer::kClosing, ""},
      {"in a box once it took the call", 'B', kLong, HolderAnswer::kInBox, ""},
      {"main thread hung", 'h', kShort, HolderAnswer::kNoAnswer, "took no call"},
      {"stopped", 's', kLong, HolderAnswer::kNoAnswer, "is stopped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::TempDir dir;
    Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
    const std::vector<std::string> folders{dir / "data"};
    GameInChild game(folders);
    ASSERT_TRUE(game.Holds());
    if (c.state == 's') {
      ASSERT_TRUE(StopChild(game.Pid()));
    } else {
      ASSERT_TRUE(game.Tell(c.state));
    }
    const SecondStart start = StartBeside(folders, c.waitMs);
    EXPECT_EQ(start.error, ERROR_ALREADY_EXISTS);
    EXPECT_EQ(start.holder, game.Pid());
    EXPECT_EQ(start.answer, c.answer) << start.why;
    EXPECT_NE(start.why.find(c.says), std::string::npos) << start.why;
    // Said at once, or at the bound: far from either at any speed.
    if (c.waitMs == kLong)
      EXPECT_LT(start.took.count(), kLong / 2);
    else
      EXPECT_GE(start.took.count(), c.waitMs);
  }
}

// A game on a crowded machine may read a call late: its listener thread
// waits for a core. The start's wait for the main loop counts from the
// read, so a game that answers once it read the call is heard, and one
// that never reads it is told so, not as a main loop that took no call;
// one that hangs up unanswered is told so, not waited for.
TEST(Instance, ACallTheGameReadsLateIsWaitedForFromTheRead) {
  constexpr int kWait = 1500, kUnread = 4000;
  const struct {
    const char* name;
    int readAfterMs;  // after the call came; -1: never
    char answer;      // 0: none; '-': it hangs up
    HolderAnswer heard;
    const char* says;
    int tookAtLeastMs;
  } cases[] = {
      {"read late, shows a box", 2 * kWait, 'b', HolderAnswer::kInBox, "", 2 * kWait},
      {"read at once, never answered", 0, 0, HolderAnswer::kNoAnswer, "its main loop took no call in 1 s", kWait},
      {"never read", -1, 0, HolderAnswer::kNoAnswer, "it read no call in 4 s", kUnread},
      {"read at once, hung up", 0, '-', HolderAnswer::kNoAnswer, "it closed the call unanswered", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::TempDir dir;
    Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
    ASSERT_TRUE(std::filesystem::create_directories(dir / "data"));
    sockaddr_un address;
    ASSERT_TRUE(SocketAddress(dir / "late.sock", address)) << dir.Path();
    NoGameHolder holder(dir / "data" + kLockName, [&](int fd, int told) {
      const int listening = ListenAndName(fd, address);
      if (listening < 0) _exit(1);
      // Whether `other` (-1: none) is ready within `ms` (-1: no bound);
      // the end of `told` ends the holder meanwhile.
      auto ready = [told](int other, int ms) {
        pollfd fds[2] = {{told, POLLIN, 0}, {other, POLLIN, 0}};
        int n;
        while ((n = ::poll(fds, other < 0 ? 1 : 2, ms)) < 0 && errno == EINTR) {
        }
        if (fds[0].revents != 0) _exit(0);
        return n > 0;
      };
      // A start first looks whether anyone listens, sending nothing.
      for (;;) {
        ready(listening, -1);
        const int call = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        char text[256];
        if (call < 0 || !ready(call, 60000)) _exit(1);
        if (::recv(call, text, sizeof(text), MSG_PEEK) <= 0) {
          ::close(call);
          continue;
        }
        ready(-1, c.readAfterMs);
        if (::read(call, text, sizeof(text)) <= 0) _exit(1);
        if (c.answer == '-')
          ::close(call);
        else if (c.answer != 0)
          (void)!::send(call, &c.answer, 1, MSG_NOSIGNAL);
        ready(-1, -1);
      }
    });
    ASSERT_TRUE(holder.Holds());
    const SecondStart start = StartBeside({dir / "data"}, kWait, c.readAfterMs < 0 ? kUnread : 60000);
    EXPECT_EQ(start.error, ERROR_ALREADY_EXISTS);
    EXPECT_EQ(start.holder, holder.Pid());
    EXPECT_EQ(start.answer, c.heard) << start.why;
    EXPECT_NE(start.why.find(c.says), std::string::npos) << start.why;
    EXPECT_GE(start.took.count(), c.tookAtLeastMs);
  }
}

// Where the lock's record names a socket that answers, the game there is
// called at once, whatever the kernel's list of locks says of the file:
// the holder itself; another process for the same device and number (two
// btrfs subvolumes number their files alike); or the record was written
// inside a PID namespace, where the game has another process id.
TEST(Instance, ARecordWhoseSocketAnswersIsCalledWhateverTheLockListSays) {
  enum class List { Holder, Another, Namespace };
  const struct {
    const char* name;
    List list;
  } cases[] = {
      {"the same process", List::Holder},
      {"another process, same device and number", List::Another},
      {"a record written inside a PID namespace", List::Namespace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::TempDir dir;
    Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
    const std::vector<std::string> folders{dir / "data"};
    GameInChild game(folders);
    ASSERT_TRUE(game.Holds());
    const std::string lock = dir / "data" + kLockName;
    // Another live program, for the list to name.
    const pid_t other = Testing::ForkDyingWithParent();
    if (other == 0) {
      ::pause();
      _exit(0);
    }
    ASSERT_GT(other, 0);
    if (c.list == List::Another) {
      struct stat st {};
      ASSERT_EQ(::stat(lock.c_str(), &st), 0);
      char line[160];
      std::snprintf(line, sizeof(line), "1: FLOCK  ADVISORY  WRITE %d %02x:%02x:%llu 0 EOF\n", static_cast<int>(other),
                    major(st.st_dev), minor(st.st_dev), static_cast<unsigned long long>(st.st_ino));
      Testing::WriteFile(dir / "locks", line);
      OverrideLockList(dir / "locks");
    } else if (c.list == List::Namespace) {
      // Its own process id there, 1; the socket is where it said.
      std::string record = Testing::ReadFile(lock);
      record = "1" + record.substr(record.find('\n'));
      const int fd = ::open(lock.c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, 0), 0);
      ASSERT_EQ(::pwrite(fd, record.data(), record.size(), 0), ssize_t(record.size()));
      ::close(fd);
    }
    OverrideHolderWait(60000);
    const SecondStart start = StartBeside(folders, 60000);
    OverrideHolderWait(-1);
    OverrideLockList({});
    ::kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    EXPECT_EQ(start.error, ERROR_ALREADY_EXISTS);
    EXPECT_EQ(start.holder, game.Pid());
    EXPECT_EQ(start.answer, HolderAnswer::kAnswered) << start.why;
    EXPECT_LT(start.took.count(), 30000);
  }
}

// Callers that connect and say nothing (a program of the player's own
// that misbehaves) hold few of the game's descriptors and none for long:
// a start behind them is still answered, and the game still opens the
// files a save needs.
TEST(Instance, IdleCallersLeaveTheGameItsDescriptors) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  const std::vector<std::string> folders{dir / "data"};
  const std::string failed = Testing::InChild([&]() -> std::string {
    int go[2], done[2];
    if (pipe(go) != 0 || pipe(done) != 0) return "no pipe";
    const pid_t caller = Testing::ForkDyingWithParent();
    if (caller == 0) {
      ::close(go[1]);
      ::close(done[0]);
      rlimit most {};
      if (::getrlimit(RLIMIT_NOFILE, &most) == 0) {
        most.rlim_cur = std::min<rlim_t>(most.rlim_max, 8192);
        ::setrlimit(RLIMIT_NOFILE, &most);
      }
      char byte = 0;
      if (::read(go[0], &byte, 1) != 1) _exit(1);
      CreateMutexW(L"Guard TestMutex", true, folders);
      std::string record;
      sockaddr_un address;
      if (!HolderAddress(folders[0], address, record)) _exit(1);
      std::vector<int> idle;
      for (int i = 0; i < 3000; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
          ::close(fd);
          continue;  // the queue is full for now
        }
        idle.push_back(fd);
      }
      std::string why;
      const HolderAnswer answer = TellMutexHolder(L"Guard TestCall", 60000, &why);
      if (answer != HolderAnswer::kAnswered) std::fprintf(stderr, "the call behind %zu idle ones: %s\n", idle.size(), why.c_str());
      const char said = answer == HolderAnswer::kAnswered ? '1' : '0';
      (void)!::write(done[1], &said, 1);
      (void)!::read(go[0], &byte, 1);  // the idle ones stay until the game has opened its files
      _exit(0);
    }
    ::close(go[0]);
    ::close(done[1]);
    const rlimit few{512, 512};
    if (::setrlimit(RLIMIT_NOFILE, &few) != 0) return std::string("no limit: ") + std::strerror(errno);
    HANDLE game = CreateMutexW(L"Guard TestMutex", true, folders);
    if (GetLastError() != 0) return "no lock: " + MutexProblem();
    (void)!::write(go[1], "g", 1);
    char said = 'x';
    for (pollfd answer{done[0], POLLIN, 0}; ::poll(&answer, 1, 2) == 0; answer.revents = 0) TakeCalls();
    (void)!::read(done[0], &said, 1);
    TakeCalls();
    std::vector<int> files;
    for (int i = 0; i < 200; ++i) files.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const long opened = std::count_if(files.begin(), files.end(), [](int fd) { return fd >= 0; });
    for (int fd : files)
      if (fd >= 0) ::close(fd);
    ::close(go[1]);
    waitpid(caller, nullptr, 0);
    CloseHandle(game);
    std::string wrong;
    if (said != '1') wrong += "the start behind the idle callers was not answered; ";
    if (opened != 200) wrong += "the game opened " + std::to_string(opened) + " of 200 files";
    return wrong;
  });
  EXPECT_EQ(failed, "");
}

// A game holding the lock in a child (GameInChild) on a folder of its own,
// and the address a start calls it on.
struct GameToCall {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.Path()};
  const std::vector<std::string> folders{dir / "data"};
  GameInChild game{folders};
  std::string record;
  sockaddr_un address{};
  // Whether the game holds the lock and its record names its socket.
  bool Ready() { return game.Holds() && HolderAddress(folders[0], address, record); }
};

// A start that a crowded machine holds back between its connect and its
// name is still heard: the game does not take it for an idle caller.
TEST(Instance, AStartHeldBackBeforeItsNameIsStillAnswered) {
  GameToCall g;
  ASSERT_TRUE(g.Ready()) << g.record;
  const int fd = CallOn(g.address);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const std::string name = "Guard TestCall\n";
  EXPECT_EQ(::send(fd, name.data(), name.size(), MSG_NOSIGNAL), ssize_t(name.size())) << std::strerror(errno);
  pollfd answer{fd, POLLIN, 0};
  char byte = 'x';
  EXPECT_EQ(::poll(&answer, 1, 60000), 1);
  EXPECT_EQ(::recv(fd, &byte, 1, MSG_DONTWAIT), 1) << "the game closed the call unanswered";
  EXPECT_EQ(byte, '\n');
  ::close(fd);
  EXPECT_EQ(g.game.Heard(), 1);
}

// A burst of starts that a crowded machine holds back between their
// connect and their name (a double-click on a slow launcher, twice): the
// game keeps each of them while it waits, and answers every one.
TEST(Instance, ABurstOfStartsHeldBackBeforeTheirNamesIsAnswered) {
  GameToCall g;
  ASSERT_TRUE(g.Ready()) << g.record;
  const std::string name = "Guard TestCall\n";
  // The answer on `fd`, or why there is none.
  const auto answered = [](int fd) -> std::string {
    pollfd answer{fd, POLLIN, 0};
    char byte = 'x';
    if (::poll(&answer, 1, 60000) != 1) return "no answer in a minute";
    if (::recv(fd, &byte, 1, MSG_DONTWAIT) != 1) return "the game closed the call unanswered";
    return byte == '\n' ? "" : std::string("answered ") + byte;
  };
  constexpr int kHeldBack = 12;
  std::vector<int> held;
  for (int i = 0; i < kHeldBack; ++i) {
    held.push_back(CallOn(g.address));
    ASSERT_GE(held.back(), 0) << std::strerror(errno);
  }
  // Once a start behind them that names itself at once is answered, the
  // game has taken every one of them, each still silent.
  const int prompt = CallOn(g.address);
  ASSERT_GE(prompt, 0) << std::strerror(errno);
  ASSERT_EQ(::send(prompt, name.data(), name.size(), MSG_NOSIGNAL), ssize_t(name.size())) << std::strerror(errno);
  EXPECT_EQ(answered(prompt), "");
  ::close(prompt);
  for (int fd : held) EXPECT_EQ(::send(fd, name.data(), name.size(), MSG_NOSIGNAL), ssize_t(name.size()));
  for (int i = 0; i < kHeldBack; ++i) {
    EXPECT_EQ(answered(held[i]), "") << "start " << i;
    ::close(held[i]);
  }
  EXPECT_EQ(g.game.Heard(), kHeldBack + 1);
}

// The answer on the call `fd`, as its byte, or why there is none.
std::string AnswerOn(int fd) {
  pollfd answer{fd, POLLIN, 0};
  char byte = 'x';
  if (::poll(&answer, 1, 60000) != 1) return "no answer in a minute";
  if (::recv(fd, &byte, 1, MSG_DONTWAIT) != 1) return "the game closed the call unanswered";
  return std::string(1, byte);
}

// Starts that only look whether the game listens and hang up (each second
// start does so before it calls) are let go as they hang up: however many
// come, they never push out a start that a crowded machine holds back
// before its name.
TEST(Instance, StartsThatHangUpNeverPushOutOneHeldBackBeforeItsName) {
  GameToCall g;
  ASSERT_TRUE(g.Ready()) << g.record;
  const int held = CallOn(g.address);
  ASSERT_GE(held, 0) << std::strerror(errno);
  // Far more than the callers the game keeps before their names.
  constexpr int kStarts = 40;
  for (int i = 0; i < kStarts; ++i) {
    const SecondStart start = StartBeside(g.folders, 60000);
    ASSERT_EQ(start.answer, HolderAnswer::kAnswered) << "start " << i << ": " << start.why;
  }
  const std::string name = "Guard TestCall\n";
  EXPECT_EQ(::send(held, name.data(), name.size(), MSG_NOSIGNAL), ssize_t(name.size())) << std::strerror(errno);
  EXPECT_EQ(AnswerOn(held), "\n");
  ::close(held);
  EXPECT_EQ(g.game.Heard(), kStarts + 1);
}

// Callers that send more than a name holds (1 KiB) without its end are let
// go at once: however many come, they never push out a start held back
// before its name, and the game hears none of them.
TEST(Instance, CallersThatSendTooMuchNeverPushOutOneHeldBackBeforeItsName) {
  GameToCall g;
  ASSERT_TRUE(g.Ready()) << g.record;
  const int held = CallOn(g.address);
  ASSERT_GE(held, 0) << std::strerror(errno);
  // Far more than the callers the game keeps before their names.
  constexpr int kCallers = 40;
  const std::string tooMuch(1025, 'x');
  std::vector<int> callers;
  for (int i = 0; i < kCallers; ++i) {
    const int fd = CallOn(g.address);
    ASSERT_GE(fd, 0) << "caller " << i << ": " << std::strerror(errno);
    callers.push_back(fd);
    ASSERT_EQ(::send(fd, tooMuch.data(), tooMuch.size(), MSG_NOSIGNAL), ssize_t(tooMuch.size()))
        << "caller " << i << ": " << std::strerror(errno);
  }
  const std::string name = "Guard TestCall\n";
  EXPECT_EQ(::send(held, name.data(), name.size(), MSG_NOSIGNAL), ssize_t(name.size())) << std::strerror(errno);
  EXPECT_EQ(AnswerOn(held), "\n");
  ::close(held);
  for (int i = 0; i < kCallers; ++i) {
    EXPECT_EQ(AnswerOn(callers[i]), "the game closed the call unanswered") << "caller " << i;
    ::close(callers[i]);
  }
  EXPECT_EQ(g.game.Heard(), 1);
}

// A call that waits for a busy main loop learns at once what that loop
// turns to, not once the game has ended: that it closes (a close that
// saves for longer than a start waits for the main loop leaves the start
// waiting for the game's end, not refused), or that it shows a box, after
// which the loop takes the call.
TEST(Instance, ACallWaitingForABusyMainLoopIsToldAtOnceWhatTheLoopTurnsTo) {
  const struct {
    const char* name;
    char state;  // as GameInChild takes it
    const char* answer;
  } cases[] = {
      {"the game closes", 'c', "c"},
      {"the game shows a box", 'b', "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameToCall g;
    ASSERT_TRUE(g.Ready()) << g.record;
    ASSERT_TRUE(g.game.Tell('h'));
    const int fd = CallOn(g.address);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string name = "Guard TestCall\n";
    ASSERT_EQ(::send(fd, name.data(), name.size(), MSG_NOSIGNAL), ssize_t(name.size())) << std::strerror(errno);
    // Read by the game: the call waits for its main loop now.
    int unread = 1;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::ioctl(fd, SIOCOUTQ, &unread) == 0 && unread > 0 && std::chrono::steady_clock::now() < bound)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(unread, 0) << "the game read no call in a minute";
    ASSERT_TRUE(g.game.Tell(c.state));
    EXPECT_EQ(AnswerOn(fd), c.answer);
    ::close(fd);
    if (c.state == 'b') {
      ASSERT_TRUE(g.game.Tell('p'));
      EXPECT_EQ(g.game.Heard(), 1);
    }
  }
}

// A start that a crowded machine holds back between its connect and its
// name as the game ends is told that the game closes, and then runs:
// whether the game had taken its call, or it waited in the kernel's queue
// behind the calls of starts that the game's hung main loop never took.
// Each of those learns that the game closes too.
TEST(Instance, AStartHeldBackAsTheGameEndsIsToldThatItCloses) {
  const struct {
    const char* name;
    char state;  // as GameInChild takes it
    int before;  // calls of other starts before it
  } cases[] = {
      {"its call taken by the game", 'p', 0},
      {"its call in the queue behind calls a hung game never took", 'h', 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameToCall g;
    ASSERT_TRUE(g.Ready()) << g.record;
    ASSERT_TRUE(g.game.Tell(c.state));
    const std::string name = "Guard TestCall\n";
    // A call of a start that names itself at once; -1 when it cannot be made.
    const auto call = [&] {
      const int fd = CallOn(g.address);
      if (fd >= 0 && ::send(fd, name.data(), name.size(), MSG_NOSIGNAL) != ssize_t(name.size())) {
        ::close(fd);
        return -1;
      }
      return fd;
    };
    std::vector<int> before;
    for (int i = 0; i < c.before; ++i) {
      before.push_back(call());
      ASSERT_GE(before.back(), 0) << std::strerror(errno);
    }
    int ended = -1;
    OverrideCallConnectedHook([&] {
      // Once a start behind it is answered, the game has taken its call.
      if (c.state == 'p') {
        const int behind = call();
        if (behind >= 0) {
          AnswerOn(behind);
          ::close(behind);
        }
      }
      ended = g.game.End();
    });
    const SecondStart start = StartBeside(g.folders, 60000);
    OverrideCallConnectedHook(nullptr);
    EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0) << ended;
    EXPECT_EQ(start.answer, HolderAnswer::kClosing) << start.why;
    int told = 0;
    std::string wrong;
    for (int fd : before) {
      const std::string answer = AnswerOn(fd);
      told += answer == "c";
      if (answer != "c" && wrong.empty()) wrong = answer;
      ::close(fd);
    }
    EXPECT_EQ(told, c.before) << "told so: " << told << " of the starts before it; " << wrong;
    // The game has ended: the start runs.
    HANDLE again = CreateMutexW(L"Guard TestMutex", true, g.folders);
    EXPECT_EQ(GetLastError(), 0u) << MutexProblem();
    CloseHandle(again);
  }
}

// The answers on the calls `fds`, a byte each: '?' where the call was
// closed unanswered or nothing came within a minute of the first look.
std::string AnswersOn(const std::vector<int>& fds) {
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string answers;
  for (int fd : fds) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(bound - std::chrono::steady_clock::now()).count();
    pollfd answer{fd, POLLIN, 0};
    char byte = '?';
    if (::poll(&answer, 1, static_cast<int>(std::max<long long>(left, 0))) != 1 ||
        ::recv(fd, &byte, 1, MSG_DONTWAIT) != 1)
      byte = '?';
    answers.push_back(byte);
  }
  return answers;
}

// Starts whose calls come while the game's main loop is busy (loading in
// a long step) wait in the kernel's queue once the game keeps as many
// calls as it takes then; each is answered once the loop takes calls
// again.
TEST(Instance, StartsQueuedBehindABusyLoopAreAnsweredOnceItTakesCallsAgain) {
  GameToCall g;
  ASSERT_TRUE(g.Ready()) << g.record;
  ASSERT_TRUE(g.game.Tell('h'));
  const std::string name = "Guard TestCall\n";
  // Far more than the game keeps while its loop is busy.
  constexpr int kStarts = 300;
  std::vector<int> calls;
  for (int i = 0; i < kStarts; ++i) {
    calls.push_back(CallOn(g.address));
    ASSERT_GE(calls.back(), 0) << std::strerror(errno);
    ASSERT_EQ(::send(calls.back(), name.data(), name.size(), MSG_NOSIGNAL), ssize_t(name.size()));
  }
  ASSERT_TRUE(g.game.Tell('p'));
  const std::string answers = AnswersOn(calls);
  for (int fd : calls) ::close(fd);
  EXPECT_EQ(std::count(answers.begin(), answers.end(), '\n'), kStarts) << "'?': no answer\n" << answers;
  EXPECT_EQ(g.game.Heard(), kStarts);
}

// A game whose main loop shows a box reads only a few of the calls that
// come meanwhile, telling each that it shows a box; the rest wait in the
// kernel's queue, so that the calls never take the descriptors the game's
// saves need, and are taken once the box is closed. (The calls come while
// the game is stopped: it finds all of them at once.)
TEST(Instance, AGameInABoxReadsFewCallsAndTakesTheRestAfterIt) {
  GameToCall g;
  ASSERT_TRUE(g.Ready()) << g.record;
  ASSERT_TRUE(g.game.Tell('b'));
  ASSERT_TRUE(StopChild(g.game.Pid()));
  const std::string name = "Guard TestCall\n";
  // Far more than the game keeps while its loop is busy.
  constexpr int kStarts = 300;
  std::vector<int> calls;
  for (int i = 0; i < kStarts && (calls.empty() || calls.back() >= 0); ++i) {
    calls.push_back(CallOn(g.address));
    if (calls.back() >= 0 && ::send(calls.back(), name.data(), name.size(), MSG_NOSIGNAL) != ssize_t(name.size()))
      calls.back() = -1;
  }
  ::kill(g.game.Pid(), SIGCONT);
  ASSERT_TRUE(calls.back() >= 0) << std::strerror(errno);
  // The first call is told at once, after the game read what it reads
  // while the box is up; the box closes after that.
  pollfd first{calls[0], POLLIN, 0};
  ASSERT_EQ(::poll(&first, 1, 60000), 1);
  const auto read = std::count_if(calls.begin(), calls.end(), [](int fd) {
    int unread = 1;
    return ::ioctl(fd, SIOCOUTQ, &unread) == 0 && unread == 0;
  });
  ASSERT_TRUE(g.game.Tell('p'));
  const std::string answers = AnswersOn(calls);
  for (int fd : calls) ::close(fd);
  EXPECT_EQ(answers[0], 'b');
  EXPECT_LT(read, kStarts) << "the game read every call while it showed the box";
  EXPECT_EQ(std::count(answers.begin(), answers.end(), 'b') + std::count(answers.begin(), answers.end(), '\n'),
            kStarts)
      << "'?': no answer\n" << answers;
  EXPECT_EQ(g.game.Heard(), kStarts);
}

// A start beside a stopped game whose queue of callers is full (the calls
// of starts before it wait there for a game that takes none) is told at
// once that the game is stopped: not after its bound, and not as a game
// it cannot call.
TEST(Instance, AStartBesideAStoppedGameWithAFullQueueIsToldAtOnce) {
  GameToCall g;
  ASSERT_TRUE(g.Ready()) << g.record;
  ASSERT_TRUE(StopChild(g.game.Pid()));
  // The queue's length is the system's: as many descriptors as this
  // process may have.
  rlimit was {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
  rlimit most = was;
  most.rlim_cur = most.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &most);
  std::vector<int> queued;
  int error = 0;
  while (error == 0) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = errno;
    } else if (connect(fd, reinterpret_cast<const sockaddr*>(&g.address), sizeof(g.address)) != 0) {
      error = errno;
      ::close(fd);
    } else {
      queued.push_back(fd);
    }
  }
  const SecondStart start = error == EAGAIN ? StartBeside(g.folders, 60000) : SecondStart();
  for (int fd : queued) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &was);
  ::kill(g.game.Pid(), SIGCONT);
  if (error != EAGAIN)
    GTEST_SKIP() << "no full queue after " << queued.size() << " callers: " << std::strerror(error);
  EXPECT_EQ(start.error, ERROR_ALREADY_EXISTS);
  EXPECT_EQ(start.holder, g.game.Pid());
  EXPECT_EQ(start.answer, HolderAnswer::kNoAnswer) << start.why;
  EXPECT_NE(start.why.find("process " + std::to_string(g.game.Pid()) + " is stopped"), std::string::npos) << start.why;
  EXPECT_LT(start.took.count(), 30000);
}

// Where a second name of the lock file leads out of the game's g.folders and
// no new lock file can be made (the file system is out of inodes), the
// start is refused naming the file, and not a byte of it changes.
TEST(Instance, ALinkedLockFileThatCannotBeMadeAnewIsLeftAsItIs) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  const std::string told = RunWithOwnMounts([&]() -> std::string {
    const std::string fs = dir / "fs";
    if (::mkdir(fs.c_str(), 0700) != 0 || ::mount("none", fs.c_str(), "tmpfs", 0, "mode=700,nr_inodes=16") != 0)
      return std::string("SKIP no tmpfs: ") + std::strerror(errno);
    const std::string outside = fs + "/home", data = fs + "/data", file = outside + "/.bashrc";
    const std::string text = "alias ll='ls -l'\n# the player's own file, not the game's\n";
    if (::mkdir(outside.c_str(), 0700) != 0 || ::mkdir(data.c_str(), 0700) != 0) return "no folders";
    Testing::WriteFile(file, text);
    if (::link(file.c_str(), (data + kLockName).c_str()) != 0) return "no link";
    for (int i = 0; i < 100; ++i) {
      const int fd = ::open((fs + "/fill" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
      if (fd < 0) break;
      ::close(fd);
    }
    HANDLE start = CreateMutexW(L"Guard TestMutex", true, {data});
    const DWORD error = GetLastError();
    const std::string problem = MutexProblem();
    CloseHandle(start);
    std::string wrong;
    if (error != ERROR_LOCK_FAILED) wrong += "not refused (" + std::to_string(error) + "); ";
    if (problem.find(data + kLockName) == std::string::npos) wrong += "the lock file not named: " + problem + "; ";
    if (Testing::ReadFile(file) != text) wrong += "the file now holds: " + Testing::ReadFile(file);
    ::umount(fs.c_str());
    return wrong;
  });
  if (told.rfind("SKIP", 0) == 0) GTEST_SKIP() << told;
  EXPECT_EQ(told, "");
}

// A game in a PID namespace of its own (a sandbox), where it is process 1,
// holding the lock on `folder`; each name its main loop takes goes down
// `heard`, one a line. 'r' on `ready` once it holds the lock, 's' where no
// namespace can be had; it ends when the pipe `end` closes.
pid_t GameInANamespace(const std::string& folder, int ready, int heard, const int end[2]) {
  const pid_t outer = Testing::ForkDyingWithParent();
  if (outer != 0) return outer;
  ::close(end[1]);
  const bool own = EnterOwnNamespaces(CLONE_NEWPID);
  // Process 1 there, it sees no parent: it is not asked for one.
  const pid_t game = own ? ::fork() : -1;
  if (game == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    HANDLE mutex = CreateMutexW(L"Guard TestMutex", true, {folder});
    const char state = GetLastError() == 0 && getpid() == 1 ? 'r' : 'n';
    if (::write(ready, &state, 1) != 1) _exit(1);
    for (pollfd wait{end[0], POLLIN, 0}; ::poll(&wait, 1, 2) == 0; wait.revents = 0)
      for (const std::wstring& name : TakeCalls()) {
        const std::string line = Utf8(name) + "\n";
        (void)!::write(heard, line.data(), line.size());
      }
    CloseHandle(mutex);
    _exit(0);
  }
  if (game < 0) {
    (void)!::write(ready, "s", 1);
    _exit(0);
  }
  int status = 0;
  waitpid(game, &status, 0);
  _exit(0);
}

// Two games in two PID namespaces that share one runtime folder (both are
// process 1 there): a start of one game's files calls that game.
TEST(Instance, GamesOfOneProcessIdInTwoNamespacesKeepTheirSockets) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  int ready[2], end[2], heardA[2], heardB[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(end), 0);
  ASSERT_EQ(pipe2(heardA, O_NONBLOCK), 0);
  ASSERT_EQ(pipe2(heardB, O_NONBLOCK), 0);
  // What a game said once it started: 'x' where it ended without a word.
  auto said = [&ready]() {
    char state = 'x';
    pollfd word{ready[0], POLLIN, 0};
    return ::poll(&word, 1, 60000) == 1 && ::read(ready[0], &state, 1) == 1 ? state : 'x';
  };
  const pid_t a = GameInANamespace(dir / "a", ready[1], heardA[1], end);
  char state = a > 0 ? said() : 'x';
  const pid_t b = state == 'r' ? GameInANamespace(dir / "b", ready[1], heardB[1], end) : -1;
  if (b > 0) state = said();
  std::string why;
  HolderAnswer answer = HolderAnswer::kUnreachable;
  if (state == 'r') {
    HANDLE start = CreateMutexW(L"Guard TestMutex", true, {dir / "a"});
    answer = TellMutexHolder(L"Guard TestCall", 60000, &why);
    CloseHandle(start);
  }
  // What each game took, once A has taken anything (or a minute passed).
  pollfd took{heardA[0], POLLIN, 0};
  if (answer == HolderAnswer::kAnswered) ::poll(&took, 1, 60000);
  auto drain = [](int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
  };
  const std::string tookA = drain(heardA[0]), tookB = drain(heardB[0]);
  ::close(end[1]);
  for (pid_t game : {a, b})
    if (game > 0) waitpid(game, nullptr, 0);
  for (int fd : {ready[0], ready[1], end[0], heardA[0], heardA[1], heardB[0], heardB[1]}) ::close(fd);
  if (state == 's') GTEST_SKIP() << "no PID namespace of its own";
  ASSERT_EQ(state, 'r');
  EXPECT_EQ(answer, HolderAnswer::kAnswered) << why;
  EXPECT_EQ(tookA, "Guard TestCall\n");
  EXPECT_EQ(tookB, "");
}

// A lock file made anew in the place of what stood at its name (here a
// FIFO) is locked before it is swapped in: a second start is kept out,
// also where the game has no socket to answer on.
TEST(Instance, ALockFileMadeAnewIsHeldFromTheStart) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir / "nowhere");
  Testing::WriteFile(dir / "tmp", "a file, not a folder");
  Testing::ScopedEnv tmp("TMPDIR", dir / "tmp");
  ASSERT_TRUE(std::filesystem::create_directories(dir / "data"));
  ASSERT_EQ(::mkfifo((dir / "data" + kLockName).c_str(), 0600), 0);
  SetPlayerOutputSink([](const std::string&) {});
  HANDLE game = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
  const DWORD gameError = GetLastError();
  HANDLE second = CreateMutexW(L"Guard TestMutex", true, {dir / "data"});
  const DWORD secondError = GetLastError();
  SetPlayerOutputSink(nullptr);
  CloseHandle(second);
  CloseHandle(game);
  EXPECT_EQ(gameError, 0u);
  EXPECT_EQ(secondError, ERROR_ALREADY_EXISTS);
}

// A game that lost its lock (another game took what the name leads to)
// stays without it, also once that game has ended: the lock is never taken
// back at a later check, for the other game's players may have been saved.
TEST(Instance, ALostLockIsNotTakenAgainAtTheNextCheck) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  const std::vector<std::string> folders{dir / "data"};
  HANDLE game = CreateMutexW(L"Guard TestMutex", true, folders);
  ASSERT_EQ(GetLastError(), 0u) << MutexProblem();
  ASSERT_EQ(::unlink((dir / "data" + kLockName).c_str()), 0);
  bool keptWhileHeld = true;
  {
    HeldInChild other(L"Guard TestMutex", folders);
    ASSERT_TRUE(other.Holds());
    keptWhileHeld = KeepMutex(game, nullptr);
  }
  std::string why;
  const bool keptAfter = KeepMutex(game, &why);
  CloseHandle(game);
  EXPECT_FALSE(keptWhileHeld);
  EXPECT_FALSE(keptAfter);
  EXPECT_NE(why.find("another program holds the lock"), std::string::npos) << why;
}

// A second name a player gave the lock file in its folder (a backup made
// by hand) is no file the game keeps: the start runs, and the backup keeps
// what it held.
TEST(Instance, ABackupOfTheLockFileBesideItIsNoKeptFile) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  const std::vector<std::string> folders{dir / "data"};
  ASSERT_GT(LockedByAnEndedProcess(folders), 0);
  const std::string backup = dir / "data/LOCK.bak";
  ASSERT_EQ(::link((dir / "data" + kLockName).c_str(), backup.c_str()), 0);
  const std::string before = Testing::ReadFile(backup);
  HANDLE start = CreateMutexW(L"Guard TestMutex", true, folders);
  const DWORD error = GetLastError();
  const std::string problem = MutexProblem();
  CloseHandle(start);
  EXPECT_EQ(error, 0u) << problem;
  EXPECT_EQ(Testing::ReadFile(backup), before);
}

// A folder refused for the lock is refused with what to do about it.
TEST(Instance, AFolderRefusedForTheLockSaysWhatToDo) {
  Testing::TempDir dir;
  Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path());
  const struct {
    const char* name;
    mode_t mode;
    long user;  // as the program sees itself; -1: the real one
    const char* says;
  } cases[] = {
      {"open to all", 0777, -1, "chmod "},
      {"another owner's, as this program sees it", 0700, static_cast<long>(getuid()) + 1, "chown "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir / c.name;
    ASSERT_EQ(::mkdir(folder.c_str(), c.mode), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    OverrideInstanceUser(c.user);
    HANDLE start = CreateMutexW(L"Guard TestMutex", true, {folder});
    const DWORD error = GetLastError();
    const std::string why = MutexProblem();
    OverrideInstanceUser(-1);
    CloseHandle(start);
    EXPECT_EQ(error, ERROR_LOCK_FAILED);
    const size_t says = why.find(c.says);
    EXPECT_NE(says, std::string::npos) << why;
    EXPECT_NE(why.find(" " + folder, says == std::string::npos ? 0 : says), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace Plix::window_system_test
