// The entry of every test executable: GoogleTest's, with a watchdog that
// stops the process when one case runs far longer than any case needs, and
// names it. Cases run many to a process, so a hung one must not hide behind
// the process's own time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

class CaseWatchdog : public ::testing::EmptyTestEventListener {
public:
  explicit CaseWatchdog(int seconds) : mSeconds(seconds), mThread([this] { Watch(); }) {}
  ~CaseWatchdog() override {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mQuit = true;
    }
    mWake.notify_all();
    mThread.join();
  }

  void OnTestStart(const ::testing::TestInfo& info) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mCase = std::string(info.test_suite_name()) + "." + info.name();
    mStarted = std::chrono::steady_clock::now();
    mRunning = true;
    mWake.notify_all();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mRunning = false;
    mWake.notify_all();
  }

private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mQuit) {
      if (!mRunning) {
        mWake.wait(lock);
        continue;
      }
      const auto deadline = mStarted + std::chrono::seconds(mSeconds);
      const std::string name = mCase;
      if (mWake.wait_until(lock, deadline) == std::cv_status::timeout && mRunning && mCase == name &&
          std::chrono::steady_clock::now() >= deadline) {
        std::fprintf(stderr, "\n[  TIMEOUT ] %s ran for more than %d seconds: stopped\n", name.c_str(), mSeconds);
        std::fflush(nullptr);
        _exit(1);
      }
    }
  }

  const int mSeconds;
  std::mutex mMutex;
  std::condition_variable mWake;
  bool mQuit = false;
  bool mRunning = false;
  std::string mCase;
  std::chrono::steady_clock::time_point mStarted;
  std::thread mThread;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Far beyond the slowest case on a busy two-core machine; 0 turns it off
  // (for a debugger).
  int seconds = 600;
  if (const char* text = std::getenv("PLIX_TEST_CASE_TIMEOUT")) seconds = std::atoi(text);
  if (seconds > 0) ::testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog(seconds));
  return RUN_ALL_TESTS();
}
