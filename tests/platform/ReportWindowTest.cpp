#include "framework/platform/ReportWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/platform/QuitSignals.h"
#include "framework/platform/Utf8.h"
#include "framework/platform/WinMessages.h"
#include "framework/platform/WindowSystem.h"
#include "tests/support/ChildTask.h"
#include "tests/support/SdlInput.h"
#include "tests/support/TestSupport.h"

namespace Plix::report_window_test {
namespace {

// Real windows need the display of the test run (Xvfb).
std::unique_ptr<ReportWindowSystem> OpenOrSkip() {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) return nullptr;
  setenv("SDL_RENDER_DRIVER", "software", 0);
  return OpenReportWindowSystem();
}

using Testing::PushClick;
using Testing::PushKey;
using Testing::PushText;

TEST(ReportWindow, EditsTextAndReportsButtonPresses) {
  auto system = OpenOrSkip();
  if (!system) GTEST_SKIP() << "no display";
  ReportWindowDesc desc("Report window test", 64, 64, 400, 300);
  desc.controls = {
      ReportControl(ReportControl::Kind::Label, 1, 8, 8, 384, 84,
                    L"A label that is long enough to be wrapped onto a second line."),
      ReportControl(ReportControl::Kind::EditBox, 2, 8, 92, 384, 168, L""),
      ReportControl(ReportControl::Kind::Button, 3, 8, 268, 188, 24, L"Continue"),
      ReportControl(ReportControl::Kind::Button, 4, 204, 268, 188, 24, L"Abort"),
  };
  desc.controls[1].focused = true;
  desc.controls[3].enabled = false;
  auto window = system->CreateReportWindow(desc);
  ASSERT_TRUE(window);
  uint32_t id = window->NativeWindowId();
  PushText(id, "ab");
  PushKey(id, SDLK_RETURN);
  PushText(id, "c");
  PushKey(id, SDLK_BACKSPACE);
  PushText(id, "d\xC3\xA9");  // "dé"
  PushKey(id, SDLK_LEFT);
  PushKey(id, SDLK_LEFT);       // back before the "d"
  PushKey(id, SDLK_BACKSPACE);  // removes the line end as one

  PushClick(id, 300, 280);  // the disabled button: nothing
  PushClick(id, 100, 280);
  std::vector<ReportEvent> events;
  window->Run([&](const ReportEvent& e) {
    if (e.kind == ReportEvent::Kind::Timer) return true;
    events.push_back(e);
    return false;
  });
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, ReportEvent::Kind::Command);
  EXPECT_EQ(events[0].id, 3);
  EXPECT_EQ(window->GetText(2), L"abd\u00e9");
  window->SetText(1, L"changed");
  EXPECT_EQ(window->GetText(1), L"changed");
}

TEST(ReportWindow, TimersAndTheCloseRequest) {
  auto system = OpenOrSkip();
  if (!system) GTEST_SKIP() << "no display";
  ReportWindowDesc desc("Timer test", 64, 64, 240, 64);
  desc.timers = {{7, 5}};
  desc.controls = {ReportControl(ReportControl::Kind::Button, 1, 72, 36, 96, 22, L"Abort")};
  auto window = system->CreateReportWindow(desc);
  ASSERT_TRUE(window);
  uint32_t id = window->NativeWindowId();
  int ticks = 0;
  bool closed = false;
  window->Run([&](const ReportEvent& e) {
    if (e.kind == ReportEvent::Kind::Timer) {
      EXPECT_EQ(e.id, 7);
      if (++ticks == 3) {
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.windowID = id;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&close);
      }
      return true;
    }
    closed = e.kind == ReportEvent::Kind::Close;
    return false;
  });
  EXPECT_GE(ticks, 3);
  EXPECT_TRUE(closed);
}

// The platform's Yes/No box asks a question: only a key press or a click
// made once it is shown answers it. A held Enter's repeats, and the
// follow-up presses (SDL counts 2, 3, ...) of a click run begun before the
// box, answer nothing; a fresh Enter, or a click of its own, answers Yes.
TEST(ReportWindow, AQuestionTakesOnlyAPressMadeOnceItIsShown) {
  auto system = OpenOrSkip();
  if (!system) GTEST_SKIP() << "no display";
  struct Case {
    const char* name;
    int presses;  // of a run begun elsewhere; 0 for Enter held
    bool heldBefore = false;  // Enter down as the box was asked for
  };
  // A key held as the box opens: SDL forgets it when the focus moves, so
  // its first repeat in the box comes as a fresh press.
  const Case cases[] = {{"Enter held", 0},
                        {"Enter held from before, SDL's state forgotten", 0, true},
                        {"a double click's follow-up", 2},
                        {"a triple click's", 3},
                        {"five rapid presses'", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportWindowDesc desc = LayOutMessageBox("Question test", L"Keep it switched on?", {"Yes", "No"}, 800, 600);
    ASSERT_FALSE(desc.controls.empty()) << "no font";
    desc.timers = {{1, 50}};
    if (c.heldBefore) desc.heldKeys = {SDL_SCANCODE_RETURN};
    const ReportControl* yes = nullptr;
    for (const ReportControl& control : desc.controls)
      if (control.kind == ReportControl::Kind::Button && control.text == L"Yes") yes = &control;
    ASSERT_NE(yes, nullptr);
    const int yesId = yes->id, x = yes->x + yes->width / 2, y = yes->y + yes->height / 2;
    auto window = system->CreateReportWindow(desc);
    ASSERT_TRUE(window);
    const uint32_t id = window->NativeWindowId();
    // Until the first tick after the input: the answer, or none.
    auto answer = [&]() {
      int got = -1;
      window->Run([&](const ReportEvent& e) {
        if (e.kind == ReportEvent::Kind::Command) got = e.id;
        if (e.kind == ReportEvent::Kind::Close) got = -2;
        return false;
      });
      return got;
    };
    auto key = [&](bool down, bool repeat) {
      SDL_Event e = Demos::KeyEvent(id, down, SDLK_RETURN, SDL_SCANCODE_RETURN);
      e.key.repeat = repeat ? 1 : 0;
      Testing::PushSdlEvent(e);
    };
    auto press = [&](uint32_t window, int clicks) {
      for (bool down : {true, false}) {
        SDL_Event e = Demos::ButtonEvent(window, down, x, y);
        e.button.clicks = static_cast<uint8_t>(clicks);
        Testing::PushSdlEvent(e);
      }
    };
    if (c.presses == 0) {
      // SDL's own release as the focus leaves the game's window.
      if (c.heldBefore) Testing::PushSdlEvent(Demos::KeyEvent(id + 1000, false, SDLK_RETURN, SDL_SCANCODE_RETURN));
      for (int i = 0; i < 5; ++i) key(true, !c.heldBefore || i > 0);
    } else {
      press(id + 1000, 1);  // the run's first press, in the game's window
      for (int clicks = 2; clicks <= c.presses; ++clicks) press(id, clicks);
    }
    EXPECT_EQ(answer(), -1) << "answered";
    if (c.presses == 0) {
      key(false, false);
      key(true, false);
    } else {
      press(id, 1);
    }
    EXPECT_EQ(answer(), yesId);
  }
}

// The platform's Yes/No box asked while Enter is still held in the game:
// the box reads the keys SDL holds as it is asked for, before it takes the
// focus and SDL forgets them. Enter's repeats, the first of them coming as
// a fresh press, answer nothing; Escape, pressed there, answers No.
TEST(ReportWindow, AKeyHeldAsTheBoxIsAskedForAnswersNothing) {
  auto system = OpenOrSkip();
  if (!system) GTEST_SKIP() << "no display";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
  // Held on the X server too, as the player holds it: SDL checks its state
  // against the server's as the box gains the focus, and lets go there of
  // a key the server does not hold.
  ASSERT_EQ(std::system("xdotool keydown Return"), 0);
  struct LetGo {
    ~LetGo() { (void)std::system("xdotool keyup Return"); }
  } letGo;
  // SDL's own state of the keyboard, as a key down in the game's window
  // left it.
  auto* keys = const_cast<Uint8*>(SDL_GetKeyboardState(nullptr));
  keys[SDL_SCANCODE_RETURN] = 1;
  // The box's window, learnt as it is shown; the keys then come to it.
  static std::atomic<uint32_t> shown{0};
  shown = 0;
  auto watch = [](void*, SDL_Event* e) -> int {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_SHOWN && shown == 0) shown = e->window.windowID;
    return 0;
  };
  SDL_AddEventWatch(watch, nullptr);
  std::atomic<bool> typed{false};
  std::thread player([&typed] {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (shown == 0 && std::chrono::steady_clock::now() < bound) usleep(10 * 1000);
    const uint32_t id = shown;
    if (id == 0) return;
    for (int i = 0; i < 5; ++i) {
      SDL_Event e = Demos::KeyEvent(id, true, SDLK_RETURN, SDL_SCANCODE_RETURN);
      e.key.repeat = i > 0 ? 1 : 0;
      Testing::PushSdlEvent(e);
    }
    for (bool down : {true, false}) Testing::PushSdlEvent(Demos::KeyEvent(id, down, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    typed = true;
  });
  const int answer = system->ShowMessageBox("Held key test", L"Keep it switched on?", {"Yes", "No"});
  player.join();
  SDL_DelEventWatch(watch, nullptr);
  keys[SDL_SCANCODE_RETURN] = 0;
  ASSERT_TRUE(typed) << "the box was never shown";
  EXPECT_EQ(answer, 1) << "a repeat of the key held as it was asked answered";
}

// A notice at start-up: the player sees it (a window of its own appears,
// drawn with the system's fonts), and a request to end the program (SIGTERM)
// ends the box too and reaches the program's own event loop.
TEST(NoticeBox, IsShownAndEndsWhenTheProgramIsAskedToEnd) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  struct sigaction current {};
  sigaction(SIGTERM, nullptr, &current);
  // SDL turns SIGTERM into a quit event; without its handler the signal
  // would end this test.
  ASSERT_NE(current.sa_handler, SIG_DFL);

  std::atomic<bool> seen{false}, returned{false};
  std::thread watcher([&seen, &returned] {
    // Bounds far beyond what the box needs, so a busy machine passes.
    auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!seen && std::chrono::steady_clock::now() < bound) {
      if (std::system("xdotool search --name '^Notice box test$' >/dev/null 2>&1") == 0) seen = true;
      else usleep(50 * 1000);
    }
    kill(getpid(), SIGTERM);
    // A box that outlives the request would hang the test: fail it instead.
    bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!returned && std::chrono::steady_clock::now() < bound) usleep(50 * 1000);
    if (!returned) {
      std::fputs("The notice box did not end on SIGTERM.\n", stderr);
      std::_Exit(1);
    }
  });
  const std::wstring text =
      L"The players' file /home/someone/.local/share/ZovadUdaVodiz/profdatavx.bin could not be read: "
      L"the file ends before the third player's record. A copy of it was kept as "
      L"/home/someone/.local/share/ZovadUdaVodiz/profdatavx.bin.broken and the other players were kept.";
  const int answer = GetWindowBackend().MessageBox(nullptr, text, L"Notice box test", MB_OK | MB_ICONWARNING);
  returned = true;
  watcher.join();
  EXPECT_TRUE(seen) << "the box never appeared";
  EXPECT_EQ(answer, IDOK);
  SDL_Event quit;
  EXPECT_EQ(SDL_PeepEvents(&quit, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1) << "the quit request was swallowed";
}

// What a box child does: shows a box, with a watch of the quit signals on
// or none (a start's), saying once it is up; 7 once it closed by itself.
int BoxChild(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  setenv("SDL_RENDER_DRIVER", "software", 0);
  std::optional<QuitSignalWatch> watch;
  // Far longer than the case: the watcher never ends this process.
  if (args[0] == "watch") watch.emplace([] { return 3; }, std::chrono::minutes(10));
  std::unique_ptr<ReportWindowSystem> windows = OpenReportWindowSystem();
  if (!windows) return 4;
  bool told = false;
  windows->ShowMessageBoxWhile("Box quit test", L"Asked to end, this box closes.", {"OK"}, [&] {
    if (!told) Testing::WriteFile(args[1], "up");
    told = true;
    return true;
  }, false);
  return told ? 7 : 5;
}
const Testing::ChildTask kBoxChild("report_window_test.box", BoxChild);

// Every request to end closes a box, whether the program watches for them
// (the game) or not (a start): SDL's quit event comes for SIGTERM and SIGINT
// only, and only where SDL's handler was the first.
TEST(NoticeBox, EveryRequestToEndClosesItWithOrWithoutAWatch) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  for (const char* how : {"none", "watch"}) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(how) + ", signal " + std::to_string(signal));
      const Testing::TempDir dir;
      const std::string up = dir / "up";
      const pid_t child = Testing::StartChildTask("report_window_test.box", {how, up});
      ASSERT_GT(child, 0);
      int status = 0;
      bool ended = false;
      // Bounds far beyond what a box needs, so a busy machine passes.
      auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!ended && access(up.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < bound) {
        ended = waitpid(child, &status, WNOHANG) == child;
        usleep(10 * 1000);
      }
      if (!ended) {
        kill(child, signal);
        bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ended && std::chrono::steady_clock::now() < bound) {
          ended = waitpid(child, &status, WNOHANG) == child;
          if (!ended) usleep(10 * 1000);
        }
      }
      if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
      }
      EXPECT_TRUE(ended) << "the box stayed up";
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7)
          << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                  : "exit code " + std::to_string(WEXITSTATUS(status)));
    }
  }
}

// A message box stays inside the usable part of the display, with room for
// its frame, whatever its text: its buttons inside it and clear of the
// text, and the whole text there to read (all of it in the label, or in a
// field that scrolls).
TEST(MessageBoxLayout, StaysOnTheScreenWithItsButtonsAndAllItsText) {
  const std::wstring damaged =
      L"The players' file /home/konstantinos.papadopoulos-smith/.local/share/VARNOK/Zovad Uda Vodiz/profdatavx.bin "
      L"is damaged (the file ends before the third player's record); it is kept as "
      L"/home/konstantinos.papadopoulos-smith/.local/share/VARNOK/Zovad Uda Vodiz/profdatavx.bin.broken.";
  const std::wstring longDemo = L"The demo cannot be recorded to /nonexistent/" + std::wstring(5000, L'a') +
                                L"/x.dmo: the folder /nonexistent/" + std::wstring(5000, L'a') + L" does not exist.";
  std::wstring manyLines;
  for (int i = 0; i < 300; ++i) manyLines += L"line " + std::to_wstring(i) + L"\n";
  struct Case {
    const char* name;
    std::wstring text;
    std::vector<std::string> buttons;
  };
  const std::vector<Case> cases = {
      {"short", L"Invalid demo file.", {"OK"}},
      {"damaged players' file", damaged, {"OK"}},
      {"5,000-character path", longDemo, {"OK"}},
      {"many lines", manyLines, {"Yes", "No"}},
      {"one long word", std::wstring(20000, L'w'), {"OK"}},
  };
  const struct {
    int width, height;
  } displays[] = {{800, 600}, {1920, 1080}, {640, 480}};
  for (const auto& display : displays) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(display.width) + "x" + std::to_string(display.height));
      const ReportWindowDesc box = LayOutMessageBox("Zovad Uda Vodiz", c.text, c.buttons, display.width, display.height);
      ASSERT_FALSE(box.controls.empty()) << "no font";
      // Room for a title bar and borders around the client area.
      EXPECT_LE(box.width + 32, display.width);
      EXPECT_LE(box.height + 48, display.height);
      const ReportControl* text = nullptr;
      std::vector<const ReportControl*> buttons;
      for (const ReportControl& control : box.controls) {
        EXPECT_GE(control.x, 0);
        EXPECT_GE(control.y, 0);
        EXPECT_LE(control.x + control.width, box.width);
        EXPECT_LE(control.y + control.height, box.height);
        if (control.kind == ReportControl::Kind::Button) buttons.push_back(&control);
        else text = &control;
      }
      ASSERT_NE(text, nullptr);
      ASSERT_EQ(buttons.size(), c.buttons.size());
      for (const ReportControl* b : buttons) EXPECT_GE(b->y, text->y + text->height);
      EXPECT_EQ(text->text, c.text);
      if (text->kind == ReportControl::Kind::Label) {
        EXPECT_GE(text->height, WrappedTextHeight(text->font, c.text, text->width));
      } else {
        EXPECT_EQ(text->kind, ReportControl::Kind::TextBox);
        EXPECT_GE(text->height, 5 * WrappedTextHeight(text->font, L"x", 100));  // a few lines at a time
      }
      if (c.text.size() < 1000) {
        EXPECT_EQ(text->kind, ReportControl::Kind::Label) << "a short text scrolls";
      }
    }
  }
}

// The title bar holds the caption whole beside its buttons and icon (the
// hardware question's caption was cut at 320 pixels), as far as the display
// allows, and no wider; a display too narrow for it gets a box that still
// fits. The caption is UTF-8, measured as the characters it holds.
TEST(MessageBoxLayout, IsWideEnoughForItsCaptionAsTheDisplayAllows) {
  const char* const captions[] = {
      " Hardware Acceleration Confirmation",
      " \xD0\x9F\xD0\xBE\xD0\xB4\xD1\x82\xD0\xB2\xD0\xB5\xD1\x80\xD0\xB6\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5 "
      "\xD1\x83\xD1\x81\xD0\xBA\xD0\xBE\xD1\x80\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F",
      " \xF0\x9D\x94\xB8\xF0\x9D\x94\xB8\xF0\x9D\x94\xB8 Acceleration \xF0\x9D\x94\xB8\xF0\x9D\x94\xB8\xF0\x9D\x94\xB8\xF0\x9D\x94\xB8",
  };
  const std::wstring question = L"Hardware Acceleration was switched on during this session.\r\n"
                                L"If this resulted in slower performance, it should be switched off.\r\n"
                                L"Would you like to keep Hardware Acceleration switched on?";
  // A bold title font as large as libdecor's under weston, centred between
  // room for three buttons on either side.
  const ReportFontSpec titleFont{"Tahoma", 14, true};
  const int titleButtons = 192;
  const struct {
    int width, height;
    bool whole;  // the caption fits
  } displays[] = {{800, 600, true}, {1920, 1080, true}, {640, 480, true}, {352, 196, false}};
  for (const char* caption : captions) {
    for (const auto& display : displays) {
      SCOPED_TRACE(std::string(caption) + " on " + std::to_string(display.width) + "x" +
                   std::to_string(display.height));
      const ReportWindowDesc box = LayOutMessageBox(caption, question, {"Yes", "No"}, display.width, display.height);
      ASSERT_FALSE(box.controls.empty()) << "no font";
      EXPECT_LE(box.width + 32, display.width);
      EXPECT_LE(box.height + 48, display.height);
      const int oneLine = WrappedTextHeight(titleFont, L"x", 100);
      if (display.whole) {
        EXPECT_EQ(WrappedTextHeight(titleFont, FromUtf8(caption), box.width - titleButtons), oneLine)
            << "the caption needs more than " << box.width << " pixels";
      }
      if (box.width > 320) {
        EXPECT_GT(WrappedTextHeight(titleFont, FromUtf8(caption), box.width - titleButtons - 16), oneLine)
            << "the caption needs less than " << box.width << " pixels";
      }
    }
  }
}

// The box and its frame (a title bar of up to 40 pixels above the client
// area, borders of 8 below and 16 at the sides) lie in the usable part the
// system reports; under Wayland, where SDL reports the whole output, they
// keep off its edges, where panels and docks are.
TEST(MessageBoxArea, KeepsTheBoxOffThePanels) {
  std::wstring manyLines;
  for (int i = 0; i < 300; ++i) manyLines += L"line " + std::to_wstring(i) + L"\n";
  const struct {
    const char* name;
    BoxArea display, usable;
    bool wayland;
    BoxArea inside;  // where the box and its frame must lie
  } cases[] = {
      {"X11, a panel at the top", {0, 0, 800, 600}, {0, 32, 800, 568}, false, {0, 32, 800, 568}},
      {"X11, a panel at the left", {0, 0, 1920, 1080}, {64, 0, 1856, 1080}, false, {64, 0, 1856, 1080}},
      {"X11, no panel", {0, 0, 800, 600}, {0, 0, 800, 600}, false, {0, 0, 800, 600}},
      {"X11, no usable part told", {0, 0, 800, 600}, {0, 0, 0, 0}, false, {0, 0, 800, 600}},
      {"Wayland, the whole output", {0, 0, 800, 600}, {0, 0, 800, 600}, true, {48, 48, 704, 504}},
      {"Wayland, a second output", {1920, 0, 1024, 768}, {1920, 0, 1024, 768}, true, {1968, 48, 928, 672}},
      {"Wayland, a usable part told", {0, 0, 1920, 1080}, {0, 40, 1920, 1040}, true, {0, 40, 1920, 1040}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BoxArea area = MessageBoxArea(c.display, c.usable, c.wayland);
    for (const std::wstring& text : {std::wstring(L"Invalid demo file."), manyLines}) {
      ReportWindowDesc box = LayOutMessageBox(" Hardware Acceleration Confirmation", text, {"Yes", "No"}, area.width,
                                              area.height);
      ASSERT_FALSE(box.controls.empty()) << "no font";
      PlaceMessageBox(box, area);
      EXPECT_GE(box.x - 16, c.inside.x);
      EXPECT_GE(box.y - 40, c.inside.y);
      EXPECT_LE(box.x + box.width + 16, c.inside.x + c.inside.width);
      EXPECT_LE(box.y + box.height + 8, c.inside.y + c.inside.height);
    }
  }
}

}  // namespace
}  // namespace Plix::report_window_test
