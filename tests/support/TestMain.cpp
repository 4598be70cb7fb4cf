// The entry of every test executable: GoogleTest's, with a watchdog that
// stops the process when one case runs far longer than any case needs, and
// names it. Cases run many to a process, so a hung one must not hide behind
// the process's own time limit.
//
// The watchdog is an alarm, not a thread: a death test forks, and a forked
// child inherits no alarm (and no thread to wait for).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// What the signal handler writes, made before the case starts.
char gTimeoutLine[1024];
size_t gTimeoutLineLength = 0;

extern "C" void OnCaseTimeout(int) {
  // Only what a signal handler may call.
  ssize_t written = ::write(STDERR_FILENO, gTimeoutLine, gTimeoutLineLength);
  (void)written;
  _exit(1);
}

class CaseWatchdog : public ::testing::EmptyTestEventListener {
public:
  explicit CaseWatchdog(unsigned seconds) : mSeconds(seconds) {
    struct sigaction action = {};
    action.sa_handler = OnCaseTimeout;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
  }

  void OnTestStart(const ::testing::TestInfo& info) override {
    const std::string line = "\n[  TIMEOUT ] " + std::string(info.test_suite_name()) + "." + info.name() +
                             " ran for more than " + std::to_string(mSeconds) + " seconds: stopped\n";
    gTimeoutLineLength = std::min(line.size(), sizeof gTimeoutLine);
    std::memcpy(gTimeoutLine, line.data(), gTimeoutLineLength);
    alarm(mSeconds);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { alarm(0); }

private:
  const unsigned mSeconds;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Far beyond the slowest case on a busy two-core machine; 0 turns it off
  // (for a debugger).
  int seconds = 600;
  if (const char* text = std::getenv("PLIX_TEST_CASE_TIMEOUT")) seconds = std::atoi(text);
  if (seconds > 0)
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog(static_cast<unsigned>(seconds)));
  return RUN_ALL_TESTS();
}
