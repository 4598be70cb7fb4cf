// How a session that is asked to end ends: a signal the program was
// started to ignore is left so.
#include "framework/platform/QuitSignals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

namespace Plix::quit_signals_test {
namespace {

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
