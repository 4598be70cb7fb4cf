// The entry of every test executable: GoogleTest's, with a watchdog that
// stops the process when one case runs far longer than any case needs, and
// names it. Cases run many to a process, so a hung one must not hide behind
// the process's own time limit.
//
// The watchdog is an alarm, not a thread: a death test forks, and a forked
// child inherits no alarm (and no thread to wait for).
//
// Started again by StartChildTask (ChildTask.h), it runs that task instead
// of its tests.
//
// GTEST_FILTER and --gtest_filter keep GoogleTest's meaning (the flag wins
// over the variable). The cases of a folder that run alone are split from
// the rest by a flag of our own, --plix_split=<filter>, which narrows what
// GoogleTest's filter picks: a split given as --gtest_filter would hide
// GTEST_FILTER.
#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/ChildTask.h"

namespace {

constexpr const char* kTaskFlag = "--plix_child_task=";

std::map<std::string, Plix::Testing::ChildTaskBody>& Tasks() {
  static std::map<std::string, Plix::Testing::ChildTaskBody> tasks;
  return tasks;
}

// This program, by a path that holds after a test changes the working
// folder.
std::string& Program() {
  static std::string program = "/proc/self/exe";
  return program;
}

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

// GoogleTest's patterns: '*' any run of characters, '?' any one.
bool MatchesGlob(const char* pattern, const char* name) {
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' || *pattern == *name) {
      ++pattern;
      ++name;
    } else if (starPattern) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

bool MatchesAnyOf(const std::string& patterns, const std::string& name) {
  size_t start = 0;
  while (true) {
    const size_t end = patterns.find(':', start);
    if (MatchesGlob(patterns.substr(start, end - start).c_str(), name.c_str())) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// A GoogleTest filter: the names matching its patterns, less those matching
// a pattern after its '-'.
bool MatchesFilter(const std::string& filter, const std::string& name) {
  const size_t dash = filter.find('-');
  const std::string positive = filter.substr(0, dash);
  if (!MatchesAnyOf(positive.empty() ? "*" : positive, name)) return false;
  return dash == std::string::npos || !MatchesAnyOf(filter.substr(dash + 1), name);
}

// Narrows GoogleTest's filter to the cases the split names too.
void ApplySplit(const std::string& split) {
  const std::string own = GTEST_FLAG_GET(filter);
  std::string names;
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
      if (MatchesFilter(own, name) && MatchesFilter(split, name)) names += (names.empty() ? "" : ":") + name;
    }
  }
  // "-*" runs nothing; an empty filter would run everything.
  GTEST_FLAG_SET(filter, names.empty() ? "-*" : names);
}

// Takes --plix_split=<filter> out of the arguments GoogleTest left; the
// last one counts. Whether there was one.
bool TakeSplit(int& argc, char** argv, std::string& split) {
  const char* const flag = "--plix_split=";
  bool found = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
      split = argv[i] + std::strlen(flag);
      found = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return found;
}

}  // namespace

namespace Plix::Testing {

ChildTask::ChildTask(const char* name, ChildTaskBody body) { Tasks()[name] = body; }

pid_t StartChildTask(const std::string& name, const std::vector<std::string>& args) {
  // Everything the child needs is made before the fork: after it, only the
  // exec.
  std::vector<std::string> words{Program(), kTaskFlag + name};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

}  // namespace Plix::Testing

int main(int argc, char** argv) {
  char resolved[PATH_MAX];
  if (argc > 0 && std::strchr(argv[0], '/') && ::realpath(argv[0], resolved)) Program() = resolved;
  if (argc > 1 && std::strncmp(argv[1], kTaskFlag, std::strlen(kTaskFlag)) == 0) {
    const auto task = Tasks().find(argv[1] + std::strlen(kTaskFlag));
    if (task == Tasks().end()) {
      std::fprintf(stderr, "no child task %s\n", argv[1] + std::strlen(kTaskFlag));
      return 2;
    }
    const int code = task->second(std::vector<std::string>(argv + 2, argv + argc));
    // As a forked child ends: nothing of the task's is torn down or
    // checked for leaks.
    std::fflush(nullptr);
    ::_exit(code);
  }
  ::testing::InitGoogleTest(&argc, argv);
  std::string split;
  if (TakeSplit(argc, argv, split)) ApplySplit(split);
  // Far beyond the slowest case on a crowded machine (7.5 minutes beside
  // three whole test runs on eight cores); 0 turns it off (for a debugger).
  int seconds = 1200;
  if (const char* text = std::getenv("PLIX_TEST_CASE_TIMEOUT")) seconds = std::atoi(text);
  if (seconds > 0)
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog(static_cast<unsigned>(seconds)));
  return RUN_ALL_TESTS();
}
