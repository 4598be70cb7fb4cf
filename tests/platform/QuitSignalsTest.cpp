// How a session that is asked to end, or loses its display, ends: the
// watch's save made only where the main thread holds nothing half done (a
// wait for the window system, a present), the X connection lost and a
// library's exit() ending through that save, a crash after the loop
// ending at once, and a signal the program was started to ignore left so.
#include "framework/platform/QuitSignals.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/platform/CrashSignals.h"
#include "framework/platform/Instance.h"
#include "framework/platform/SdlWindow.h"
#include "tests/support/ChildTask.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestSupport.h"

namespace Plix::quit_signals_test {
namespace {

// The exit codes of a session child: the watch's save ran where it may
// (kSaved) or under a main thread busy in its own work (kSavedUnderWork);
// the session ran out its time without an end (kNeverEnded); the crash
// report was made (kReported).
constexpr int kSaved = 7;
constexpr int kSavedUnderWork = 8;
constexpr int kNeverEnded = 9;
constexpr int kReported = 5;

std::atomic<bool> gWaitEntered{false};

bool For(std::chrono::seconds bound, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < end)
    if (done()) return true;
  return false;
}

// The program's own work, well past the grace (never saved under), then a
// wait for the window system (where the save may run) until the session
// runs out of time.
int WorkThenWait() {
  const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < busyUntil) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  gWaitEntered = true;
  const WindowSystemWait wait;
  std::this_thread::sleep_for(std::chrono::seconds(60));
  return kNeverEnded;
}

// One session, args: what it does, and a file its standard error goes to.
// A third argument: a folder where it holds a game's lock first, with the
// runtime folder (its socket's) in it.
int Session(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3) return 2;
  const std::string& how = args[0];
  const int err = ::open(args[1].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (err < 0 || ::dup2(err, 2) < 0) return 2;
  if (args.size() == 3) {
    ::setenv("XDG_RUNTIME_DIR", (args[2] + "/run").c_str(), 1);
    if (!CreateMutexW(L"Quit Signals Test", true, {args[2] + "/data/"}) || GetLastError() != 0) return 2;
  }
  const auto save = [] { return gWaitEntered ? kSaved : kSavedUnderWork; };
  if (how == "busy") {
    const QuitSignalWatch watch(save, std::chrono::milliseconds(100));
    ::raise(SIGTERM);
    return WorkThenWait();
  }
  if (how == "present" || how == "hide" || how == "lost") {
    Testing::UseSoftwareWindows();
    const std::string title = "Plix quit signals test " + std::to_string(::getpid());
    std::unique_ptr<SdlWindow> window = Testing::ShownWindow(title, 64, 48);
    if (!window) return 3;
    gWaitEntered = true;
    const QuitSignalWatch watch(save, std::chrono::milliseconds(100));
    if (how == "present") {
      ::raise(SIGTERM);
      // Only presents, back to back: a frozen display holds the loop there.
      const std::vector<uint32_t> frame(64 * 48, 0x336699);
      For(std::chrono::seconds(30), [&] {
        window->PresentFrame(frame.data(), 64 * 4, 64, 48, FrameLayout::X8R8G8B8);
        return false;
      });
      return kNeverEnded;
    }
    if (how == "hide") {
      ::raise(SIGTERM);
      // The close hides the window: SDL waits for the server there.
      For(std::chrono::seconds(30), [&] {
        window->Hide();
        window->Show();
        return false;
      });
      return kNeverEnded;
    }
    std::fprintf(stderr, "window %s\n", title.c_str());
    // The main loop's waits and pumps, until the connection goes.
    For(std::chrono::seconds(60), [] {
      const WindowSystemWait wait;
      WaitForWindowInput(100);
      SDL_PumpEvents();
      return false;
    });
    return kNeverEnded;
  }
  if (how == "exit") {
    gWaitEntered = true;
    const QuitSignalWatch watch(save);
    // A library's exit() from inside the loop.
    std::exit(3);
  }
  if (how == "exit, the save made well") {
    const QuitSignalWatch watch([] { return 0; });
    std::exit(0);
  }
  if (how == "exit from another thread, the save made well") {
    const QuitSignalWatch watch([] { return 0; });
    std::thread([] { std::exit(0); }).detach();
    return WorkThenWait();
  }
  if (how == "a signal, then exit from another thread, the save made well") {
    // The cause's code must outlive the signal's grace, however the watcher
    // meets it there.
    const QuitSignalWatch watch([] { return 0; }, std::chrono::milliseconds(100));
    ::raise(SIGTERM);
    static std::atomic<bool> exiting{false};
    std::atexit([] { exiting = true; });
    std::thread([] { std::exit(0); }).detach();
    For(std::chrono::seconds(60), [] { return exiting.load(); });
    return WorkThenWait();
  }
  if (how == "exit from another thread") {
    const QuitSignalWatch watch(save);
    std::thread([] { std::exit(3); }).detach();
    return WorkThenWait();
  }
  if (how == "exit after the loop") {
    { const QuitSignalWatch watch(save); }
    std::exit(4);
  }
  if (how == "crash in the loop" || how == "crash after the loop" || how == "crash in a second loop") {
    InstallCrashCatcher([](const CrashContext&) { ::_exit(kReported); });
    {
      const QuitSignalWatch watch(save);
      if (how == "crash in the loop") RaiseAccessViolation();
    }
    if (how == "crash in a second loop") {
      const QuitSignalWatch watch(save);
      RaiseAccessViolation();
    }
    RaiseAccessViolation();
  }
  return 2;
}
const Testing::ChildTask kSession("quit_signals_test.session", Session);

struct Ended {
  bool ended = false;
  int status = 0;
  std::string err;
};

// Runs a session child to its end, bounded far beyond what it needs;
// `during` runs once its standard error holds `ready` (empty: at once).
Ended RunSession(const std::string& how, const std::string& ready = {},
                 const std::function<void(const std::string&)>& during = {}, const std::string& lockFolder = {}) {
  const Testing::TempDir dir;
  const std::string errFile = dir / "err.txt";
  Ended e;
  std::vector<std::string> args{how, errFile};
  if (!lockFolder.empty()) args.push_back(lockFolder);
  const pid_t child = Testing::StartChildTask("quit_signals_test.session", args);
  if (child < 0) return e;
  auto readErr = [&] {
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  bool told = ready.empty();
  For(std::chrono::seconds(120), [&] {
    if (!told && readErr().find(ready) != std::string::npos) {
      told = true;
      if (during) during(readErr());
    }
    const pid_t done = ::waitpid(child, &e.status, WNOHANG);
    if (done == child) e.ended = true;
    if (!e.ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return e.ended;
  });
  if (!e.ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &e.status, 0);
  }
  e.err = readErr();
  return e;
}

std::string Describe(const Ended& e) {
  if (!e.ended) return "did not end";
  if (WIFSIGNALED(e.status)) return "ended by signal " + std::to_string(WTERMSIG(e.status));
  return "exit code " + std::to_string(WEXITSTATUS(e.status));
}

TEST(QuitSignals, TheSaveWaitsForTheMainThreadToLeaveItsOwnWork) {
  const Ended e = RunSession("busy");
  EXPECT_EQ(Describe(e), "exit code " + std::to_string(kSaved)) << e.err;
}

// A frozen display server holds the main thread in a present, or in the
// close's hiding of the window.
TEST(QuitSignals, AMainThreadHeldInAPresentIsSavedUnder) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
  for (const char* how : {"present", "hide"}) {
    SCOPED_TRACE(how);
    const Ended e = RunSession(how);
    EXPECT_EQ(Describe(e), "exit code " + std::to_string(kSaved)) << e.err;
  }
}

TEST(QuitSignals, ALostXConnectionEndsTheSessionWithItsSave) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
  if (std::system("command -v xkill >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no xkill or xdotool";
  // The window system kills the window's client, as a desktop's force
  // quit does.
  const Ended e = RunSession("lost", "window ", [](const std::string& err) {
    std::string title = err.substr(err.find("window ") + 7);
    title = title.substr(0, title.find('\n'));
    EXPECT_EQ(std::system(("xkill -id \"$(xdotool search --sync --name '^" + title + "$' | head -1)\" >/dev/null").c_str()),
              0);
  });
  EXPECT_EQ(Describe(e), "exit code " + std::to_string(kSaved)) << e.err;
  EXPECT_NE(e.err.find("The connection to the display was lost"), std::string::npos) << e.err;
}

// A library's exit() inside the loop, and a crash: from the main thread
// the save is made there; from another, once the main thread waits for the
// window system; the exit code says it was no good end. After the loop
// exit() is left alone, and a crash ends at once without its report.
TEST(QuitSignals, AnExitOrACrashEndsAsTheLoopItCameFromSays) {
  const struct {
    const char* how;
    std::string ends;
  } cases[] = {
      {"exit", "exit code " + std::to_string(kSaved)},
      {"exit, the save made well", "exit code 1"},
      {"exit from another thread", "exit code " + std::to_string(kSaved)},
      // The cause's code where the save went well: a session lost is no
      // clean exit.
      {"exit from another thread, the save made well", "exit code 1"},
      {"a signal, then exit from another thread, the save made well", "exit code 1"},
      {"exit after the loop", "exit code 4"},
      {"crash in the loop", "exit code " + std::to_string(kReported)},
      {"crash after the loop", "ended by signal " + std::to_string(SIGSEGV)},
      {"crash in a second loop", "exit code " + std::to_string(kReported)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const Ended e = RunSession(c.how);
    EXPECT_EQ(Describe(e), c.ends) << e.err;
  }
}

// However the session ends at once, the socket a second start would call
// it on goes with it.
TEST(QuitSignals, EveryEndAtOnceRemovesTheGamesSocket) {
  const struct {
    const char* how;
    std::string ends;
  } cases[] = {
      {"busy", "exit code " + std::to_string(kSaved)},
      {"exit", "exit code " + std::to_string(kSaved)},
      {"exit from another thread", "exit code " + std::to_string(kSaved)},
      {"exit from another thread, the save made well", "exit code 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const Testing::TempDir dir;
    ASSERT_EQ(::mkdir((dir / "run").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((dir / "data").c_str(), 0700), 0);
    const Ended e = RunSession(c.how, {}, {}, dir.Path());
    EXPECT_EQ(Describe(e), c.ends) << e.err;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "run")) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{}) << e.err;
  }
}

volatile sig_atomic_t gMarked = 0;

// A signal the program was started to ignore (a script's background job
// ignores SIGINT) is not taken as a request to end; one it handles is.
TEST(QuitSignals, AnIgnoredSignalStaysIgnored) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool ignored : {true, false}) {
      SCOPED_TRACE("signal " + std::to_string(signal) + (ignored ? ", ignored" : ", handled"));
      struct sigaction before {}, started {};
      started.sa_handler = ignored ? SIG_IGN : [](int) { gMarked = 1; };
      sigemptyset(&started.sa_mask);
      ASSERT_EQ(::sigaction(signal, &started, &before), 0);
      gMarked = 0;
      bool taken = false;
      {
        // Far longer than the case: the watcher never ends this process.
        const QuitSignalWatch watch([] { return 0; }, std::chrono::minutes(10));
        while (TakeQuitSignal()) {
        }
        ::raise(signal);
        taken = TakeQuitSignal();
        struct sigaction now {};
        ::sigaction(signal, nullptr, &now);
        if (ignored) {
          EXPECT_EQ(now.sa_handler, SIG_IGN);
        }
      }
      ::sigaction(signal, &before, nullptr);
      EXPECT_EQ(taken, !ignored);
      EXPECT_EQ(gMarked, ignored ? 0 : 1);
    }
  }
}

}  // namespace
}  // namespace Plix::quit_signals_test
