// A request to end the program (SIGTERM, SIGINT, SIGHUP) while its main
// loop runs: the program ends with the close's saves, whether the loop
// answers it or is held up inside the window system and never comes back
// from it (as SDL's Wayland pump on a connection the compositor dropped).
// A library's exit() inside the loop ends it with the same saves.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "framework/platform/Registry.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/HeldBackend.h"
#include "tests/support/TestSupport.h"

namespace Plix::Testing::quit_signal_test {
namespace {

volatile sig_atomic_t gMarked = 0;
// Added to the exit code where the main loop ended and Start returned.
constexpr int kLoopEnded = 40;

class QuitSignalTest : public AppFixture {};

TEST_F(QuitSignalTest, ARequestToEndEndsTheProgramWithItsSaves) {
  const std::string settings = mDir / "registry.txt";
  const struct {
    const char* loop;
    bool stuck;
    int signal;         // 0: none, the pump calls exit()
    bool caughtBefore;  // a handler was there first, as SDL's is
  } cases[] = {
      {"answering", false, SIGTERM, false},
      {"answering", false, SIGINT, false},
      {"answering", false, SIGHUP, false},
      {"answering", false, SIGTERM, true},
      {"held up in the window system", true, SIGTERM, true},
      {"held up in the window system", true, SIGINT, false},
      {"held up in the window system", true, SIGHUP, false},
      {"calling exit()", true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.loop) + ", signal " + std::to_string(c.signal) +
                 (c.caughtBefore ? ", caught by another handler first" : ""));
    std::remove(settings.c_str());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ForkDyingWithParent();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      RegistryStore store(settings);
      ScopedRegistryStore scopedStore(store);
      HeldBackend backend;
      ScopedWindowBackend scope(backend);
      auto& app = Make();
      if (InitApp() != -1) _exit(90);
      backend.mReady = ready[1];
      backend.mStuck = c.stuck;
      backend.mExits = c.signal == 0;
      // SDL's, which only marks the request for its pump, still runs.
      if (c.caughtBefore && c.signal != 0) {
        struct sigaction marks {};
        marks.sa_handler = [](int) { gMarked = 1; };
        sigemptyset(&marks.sa_mask);
        ::sigaction(c.signal, &marks, nullptr);
      }
      // A setting changed in play, which only the close saves.
      app.mMusicVolume = 0.37;
      app.Start();
      _exit(c.caughtBefore && !gMarked ? 91 : kLoopEnded + app.ExitCode());
    }
    ::close(ready[1]);
    // Bounds far beyond what either needs, so that a busy machine passes.
    pollfd wait{ready[0], POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 120000), 1) << "the main loop never polled";
    ::close(ready[0]);
    if (c.signal != 0) {
      ASSERT_EQ(::kill(child, c.signal), 0);
    }
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "the program did not end";
      continue;
    }
    if (!WIFEXITED(status)) {
      ADD_FAILURE() << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      continue;
    }
    // An answering loop ends the program itself; one held up is ended for
    // it, with the same code.
    // A library's exit() is no good end, whatever was saved.
    EXPECT_EQ(WEXITSTATUS(status), c.signal == 0 ? 1 : c.stuck ? 0 : kLoopEnded);
    RegistryStore saved(settings);
    DWORD type = 0, length = 4;
    BYTE bytes[4] = {};
    ASSERT_EQ(saved.QueryValue("SOFTWARE\\TestCo\\PlixTest", "MusicVolume", &type, bytes, &length), ERROR_SUCCESS);
    EXPECT_EQ(bytes[0], 37);
    length = 4;
    ASSERT_EQ(saved.QueryValue("SOFTWARE\\TestCo\\PlixTest", "InProgress", &type, bytes, &length), ERROR_SUCCESS);
    EXPECT_EQ(bytes[0], 0) << "the mark of a run in progress was not taken off";
  }
}

}  // namespace
}  // namespace Plix::Testing::quit_signal_test
