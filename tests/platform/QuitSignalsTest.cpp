// How a session that is asked to end ends: the watch's save made only where
// the main thread holds nothing half done (a wait for the window system, a
// present), and a signal the program was started to ignore left so.
#include "framework/platform/QuitSignals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/platform/SdlWindow.h"
#include "tests/support/ChildTask.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestSupport.h"

namespace Plix::quit_signals_test {
namespace {

// The exit codes of a session child: the watch's save ran where it may
// (kSaved) or under a main thread busy in its own work (kSavedUnderWork);
// the session ran out its time without an end (kNeverEnded).
constexpr int kSaved = 7;
constexpr int kSavedUnderWork = 8;
constexpr int kNeverEnded = 9;

std::atomic<bool> gWaitEntered{false};

bool For(std::chrono::seconds bound, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < end)
    if (done()) return true;
  return false;
}

// One session, args: what it does, and a file its standard error goes to.
int Session(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  const std::string& how = args[0];
  const int err = ::open(args[1].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (err < 0 || ::dup2(err, 2) < 0) return 2;
  const auto save = [] { return gWaitEntered ? kSaved : kSavedUnderWork; };
  if (how == "busy") {
    const QuitSignalWatch watch(save, std::chrono::milliseconds(100));
    ::raise(SIGTERM);
    // The program's own work, well past the grace: never saved under.
    const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < busyUntil) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    gWaitEntered = true;
    const WindowSystemWait wait;
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return kNeverEnded;
  }
  if (how == "present" || how == "hide") {
    Testing::UseSoftwareWindows();
    std::unique_ptr<SdlWindow> window = Testing::ShownWindow("Plix quit signals test", 64, 48);
    if (!window) return 3;
    gWaitEntered = true;
    const QuitSignalWatch watch(save, std::chrono::milliseconds(100));
    ::raise(SIGTERM);
    // Only presents, or hides (the close's), back to back: a frozen display
    // holds the loop there.
    const std::vector<uint32_t> frame(64 * 48, 0x336699);
    For(std::chrono::seconds(30), [&] {
      if (how == "present") {
        window->PresentFrame(frame.data(), 64 * 4, 64, 48, FrameLayout::X8R8G8B8);
      } else {
        window->Hide();
        window->Show();
      }
      return false;
    });
    return kNeverEnded;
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
                 const std::function<void(const std::string&)>& during = {}) {
  const Testing::TempDir dir;
  const std::string errFile = dir / "err.txt";
  Ended e;
  const pid_t child = Testing::StartChildTask("quit_signals_test.session", {how, errFile});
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
