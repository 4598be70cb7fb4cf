/*
 * Runs programs that crash, in folders of their own, and compares how they end with what they
 * leave behind: the wait status, crash.txt, the standard error text and the settings files. A
 * second group builds reports inside the test process from a stack captured there, with scoped
 * objects registering the application, the demo host and the data folder for the length of one
 * test. A third group drives ShowCrashReport against scripted windows, where a script found by
 * window title feeds events to the flow's handler as a user would, and a loopback server receives
 * the upload. Scripts and registrations must be in place before the call under test, since they
 * are looked up while it runs.
 */
#include "framework/app/CrashHandler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/Buffer.h"
#include "framework/app/CrashHost.h"
#include "framework/app/CrashReport.h"
#include "framework/app/DemoHost.h"
#include "framework/app/HTTPTransfer.h"
#include "framework/platform/ReportWindow.h"
#include "framework/util/Utilities.h"
#include "tests/app/FakeDemoHost.h"
#include "tests/app/LoopbackServer.h"
#include "tests/support/TestSupport.h"

// POSIX leaves this declaration to the program. It stands outside the namespace because inside it
// would name another variable, not the C library's.
extern char** environ;

namespace Plix::crash_handler_test {
namespace {

using Testing::LoopbackServer;
using FakeDemo = Testing::FakeDemoHost;
using Testing::ReadFile;
using Testing::TempDir;

// Without a line end, find gives npos and substr returns the whole text; "a\r\nb" gives "a".
std::string FirstLine(const std::string& text) { return text.substr(0, text.find("\r\n")); }

// Searching backwards from position 0 can match at 0 alone, so the rest of the string is not
// scanned. An empty prefix matches.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// ---------------------------------------------------------------------------
// The real thing: a program that crashes, its report and its helper.

struct ProgramRun {
  // The raw value from waitpid: take it apart with WIFSIGNALED, WTERMSIG and the like, never
  // compare it with a signal number directly.
  int status = 0;
  // Stays empty when no crash.txt was found, which the tests use as the sign that no report was
  // saved.
  std::string crashFile;
  std::string crashPath;  // where it lies, under its XDG_DATA_HOME
  std::string errors;
  // Paths relative to that folder, in directory order, which is unspecified: sort before
  // comparing.
  std::vector<std::string> settingsFiles;  // under its XDG_CONFIG_HOME
  bool crashFileInTheStartFolder = false;
};

// Each name serves twice: as the variable, and as the name of the folder made for it inside the
// run's own folder.
const char* const kOwnFolders[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"};

// The environment of a program run in `dir` (which also holds its settings,
// data, cache, instance lock and temporary files), without a display, so
// that the report helper writes to standard error instead of opening
// windows; `more` is added.
std::vector<std::string> ProgramEnvironment(const TempDir& dir, const std::vector<std::string>& more = {}) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    bool own = false;
    // The "=" makes the whole name match: "TMPDIR=" does not catch a variable called TMPDIR2.
    for (const char* name : kOwnFolders) own = own || StartsWith(*e, std::string(name) + "=");
    // The display variables are dropped and not set again; the folders and the video driver get
    // their new values below, and a second entry of the same name would leave it open which one
    // the program reads.
    if (own || StartsWith(*e, "DISPLAY=") || StartsWith(*e, "WAYLAND_DISPLAY=") || StartsWith(*e, "SDL_VIDEODRIVER="))
      continue;
    env.push_back(*e);
  }
  env.push_back("SDL_VIDEODRIVER=dummy");
  env.push_back("SDL_AUDIODRIVER=dummy");
  for (const char* name : kOwnFolders) {
    // A second call for the same folder finds these already made, so EEXIST is accepted; the test
    // that starts two programs in one folder depends on that.
    const std::string folder = dir / name;
    // 0700: what a runtime folder must be.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) ADD_FAILURE() << "cannot make " << folder;
    env.push_back(std::string(name) + "=" + folder);
  }
  env.insert(env.end(), more.begin(), more.end());
  return env;
}

// Starts a program in `dir`, its standard error to `errorsPath`.
pid_t StartProgram(const TempDir& dir, std::vector<std::string> env, const std::vector<std::string>& args,
                   const std::string& errorsPath) {
  // execve takes arrays of pointers ended by a null pointer. The pointers lead into the strings of
  // `env` and `argStrings`, so neither vector may change once its array is filled. Both arrays are
  // ready before the fork, which leaves the child little to do.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Copied because execve wants pointers to non-const characters and `args` is const.
  std::vector<std::string> argStrings = args;
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = Testing::ForkDyingWithParent();
  if (pid == 0) {
    // The three exit codes tell apart a failed folder change, a failed open and a failed execve.
    // They show up as a normal exit, so a test that demands WIFSIGNALED fails on them. _exit
    // leaves the parent's exit handlers and copied output buffers alone.
    if (chdir(dir.Path().c_str()) != 0) _exit(100);
    FILE* errors = std::fopen(errorsPath.c_str(), "w");
    if (errors == nullptr) _exit(101);
    // Descriptor 2 stays open across execve, so the new program, and a helper that inherits it,
    // write to this file.
    dup2(fileno(errors), 2);
    // There is no search along PATH, and a relative path would be resolved in `dir` after the
    // chdir above, so argv[0] should be absolute. execve returns on failure alone, which leads to
    // the exit below.
    execve(argv[0], argv.data(), envp.data());
    _exit(102);
  }
  return pid;
}

// What a program run in `dir` left, once it has ended with `status`.
ProgramRun ReadRun(const TempDir& dir, int status, const std::string& errorsPath) {
  ProgramRun run;
  run.status = status;
  std::error_code ec;
  // With an error code given, opening a missing folder yields an empty walk instead of an
  // exception. Should several crash.txt exist, the one visited last is kept.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir / "XDG_DATA_HOME", ec))
    if (e.path().filename() == "crash.txt") run.crashPath = e.path().string();
  if (!run.crashPath.empty()) run.crashFile = ReadFile(run.crashPath);
  // Looks in the top folder alone, which is the working folder StartProgram gave the program; a
  // report there went to the wrong place.
  run.crashFileInTheStartFolder = std::filesystem::exists(dir / "crash.txt");
  run.errors = ReadFile(errorsPath);
  const std::string config = dir / "XDG_CONFIG_HOME";
  for (const auto& e : std::filesystem::recursive_directory_iterator(config, ec))
    if (e.is_regular_file()) run.settingsFiles.push_back(std::filesystem::relative(e.path(), config).string());
  return run;
}

// Runs a program in a fresh folder to its end; `prepare` first works on
// that folder.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::function<void(const TempDir&)>& prepare = {}) {
  // Must outlive ReadRun, which copies what it needs into the returned strings before this folder
  // goes out of scope.
  TempDir dir;
  const std::vector<std::string> env = ProgramEnvironment(dir);
  // Comes after ProgramEnvironment, so the XDG folders exist by now and `prepare` can put files
  // into them, and before the start, so the program sees the result.
  if (prepare) prepare(dir);
  const std::string errorsPath = dir / "stderr.txt";
  const pid_t pid = StartProgram(dir, env, args, errorsPath);
  int status = 0;
  waitpid(pid, &status, 0);
  return ReadRun(dir, status, errorsPath);
}

ProgramRun RunCrashProgram(const std::string& mode, bool withApplication,
                           const std::function<void(const TempDir&)>& prepare = {}) {
  return RunProgram({PLIX_CRASH_PROGRAM, mode, withApplication ? "app" : "none"}, prepare);
}

struct CrashCase {
  // Also becomes the name of the test instance, so it has to be unique and made of letters, digits
  // or underscores.
  const char* mode;
  // Compared as a prefix: it stops before the address, which differs from run to run.
  const char* firstLine;
  const char* function;  // the crashing function, named in the stack listing
  int signal;            // the process ends as the fault would have ended it
};

class CrashProgramTest : public testing::TestWithParam<CrashCase> {};

// Checks one crash from several sides: the ending signal, the saved file, and the standard error
// text, whose expected wording is built from the file that was found.
TEST_P(CrashProgramTest, WritesTheReportAndEnds) {
  const CrashCase& c = GetParam();
  ProgramRun run = RunCrashProgram(c.mode, false);
  // Fatal, because WTERMSIG means something only for a process ended by a signal; the error text
  // is printed to show why it ended otherwise.
  ASSERT_TRUE(WIFSIGNALED(run.status)) << run.errors;
  EXPECT_EQ(WTERMSIG(run.status), c.signal);
  EXPECT_TRUE(StartsWith(run.crashFile, c.firstLine)) << run.crashFile;
  EXPECT_NE(run.crashFile.find(c.function), std::string::npos) << run.crashFile;
  EXPECT_NE(run.crashFile.find("\r\nModule: app_crashprog\r\nLogical Address: "), std::string::npos);
  // On saving, one line feed is put after the report text.
  EXPECT_EQ(run.crashFile.substr(run.crashFile.size() - 1), "\n");
  EXPECT_NE(run.errors.find("The crash report is saved as " + run.crashPath + ".\n"), std::string::npos) << run.errors;
  EXPECT_FALSE(run.crashFileInTheStartFolder);
  // Without an application: no program information and no upload offered.
  EXPECT_EQ(run.crashFile.find("SDL Ver:"), std::string::npos);
  // The helper had no display: the report went to standard error.
  EXPECT_NE(run.errors.find("Fatal Error!\nAn unexpected error has occured!\n\n" + FirstLine(run.crashFile)),
            std::string::npos)
      << run.errors;
}

// A stack overflow ends with SIGSEGV just as a bad access does, so those cases are told apart by
// the first line and the function name. The two thread modes expect the same text as their plain
// counterparts: the thread must not change the report.
INSTANTIATE_TEST_SUITE_P(
    CrashHandler, CrashProgramTest,
    testing::Values(CrashCase{"segv", "Exception: Access Violation (code 0xc0000005) at address ",
                              "CrashInNamedFunction()", SIGSEGV},
                    CrashCase{"thread", "Exception: Access Violation (code 0xc0000005) at address ",
                              "CrashInNamedFunction()", SIGSEGV},
                    CrashCase{"switch", "Exception: Access Violation (code 0xc0000005) at address ",
                              "Plix::RaiseAccessViolation()", SIGSEGV},
                    CrashCase{"divide", "Exception: Integer Divide by Zero (code 0xc0000094) at address ",
                              "DivideInNamedFunction(int)", SIGFPE},
                    CrashCase{"overflow", "Exception: Stack Overflow (code 0xc00000fd) at address ",
                              "RecurseInNamedFunction(int)", SIGSEGV},
                    CrashCase{"threadoverflow", "Exception: Stack Overflow (code 0xc00000fd) at address ",
                              "RecurseInNamedFunction(int)", SIGSEGV},
                    // What the original platform raises for a C++ exception: not in the
                    // table of names.
                    CrashCase{"throw", "Unknown exception: (code 0xe06d7363) at address ", "ThrowInNamedFunction()",
                              SIGABRT}),
    [](const testing::TestParamInfo<CrashCase>& info) { return info.param.mode; });

// Here the crash comes from a loading thread of an application, and the listing must still lead
// back to LoaderApp::LoadOnThread().
TEST(CrashHandler, ACrashInTheLoadingThreadIsReported) {
  ProgramRun run = RunCrashProgram("loader", false);
  ASSERT_TRUE(WIFSIGNALED(run.status)) << run.errors;
  EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
  EXPECT_TRUE(StartsWith(run.crashFile, "Exception: Access Violation (code 0xc0000005) at address ")) << run.crashFile;
  size_t crashing = run.crashFile.find("CrashInNamedFunction()");
  EXPECT_NE(crashing, std::string::npos) << run.crashFile;
  // The listing runs from the innermost frame outwards, so the crashing function comes before the
  // one it was reached from.
  EXPECT_LT(crashing, run.crashFile.find("LoaderApp::LoadOnThread()"));
  // The application base registered itself: its information is there.
  EXPECT_NE(run.crashFile.find("\r\nProduct: Crash Test\r\n"), std::string::npos) << run.crashFile;
  // Its settings are named from its own identity, never another program's.
  std::sort(run.settingsFiles.begin(), run.settingsFiles.end());
  // Its lock beside them.
  EXPECT_EQ(run.settingsFiles, (std::vector<std::string>{"VARNOK/Crash Test/plix-Crash_TestMutex.lock",
                                                         "VARNOK/Crash Test/registry.txt"}));
}

// The report goes where the player's saves are, whatever folder the game
// was started from, and is named; where it cannot go, that is said.
TEST(CrashHandler, TheReportIsSavedInTheDataFolderAndNamed) {
  const struct {
    const char* name;
    // False puts a regular file where a folder is needed. Making a folder beneath a file fails
    // even for root, which taking away write permission would not ensure.
    bool writable;
  } cases[] = {{"a data folder", true}, {"a data folder that cannot be made", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled in by the lambda, since the folder's path is known only while RunProgram is running;
    // it is read after the run, when the folder itself is no longer needed.
    std::string expected;
    ProgramRun run = RunCrashProgram("segv", false, [&](const TempDir& dir) {
      expected = dir / "XDG_DATA_HOME/VARNOK/Crash Test/crash.txt";
      // A file where the company's folder would be.
      if (!c.writable) Testing::WriteFile(dir / "XDG_DATA_HOME/VARNOK", "not a folder");
    });
    EXPECT_FALSE(run.crashFileInTheStartFolder);
    if (c.writable) {
      EXPECT_EQ(run.crashPath, expected);
      EXPECT_NE(run.errors.find("The crash report is saved as " + expected + ".\n"), std::string::npos) << run.errors;
      EXPECT_TRUE(StartsWith(run.crashFile, "Exception: Access Violation")) << run.crashFile;
    } else {
      // Empty means that no crash.txt lies anywhere under the data folder. The message must still
      // name the path that was tried; the reason after the colon is left unchecked.
      EXPECT_EQ(run.crashPath, "");
      EXPECT_NE(run.errors.find("The crash report could not be saved as " + expected + ": "), std::string::npos)
          << run.errors;
    }
  }
}

// The crashed game saves nothing more: a start made while its report is up
// runs, rather than being told the game runs.
TEST(CrashHandler, AStartBesideTheReportRuns) {
  // Shared by both programs, so they meet the same settings and the same instance lock. RunProgram
  // cannot be used here: it makes a fresh folder and waits for the end.
  TempDir dir;
  // Not created yet. The crashing program gets this path in its environment to hold its report on,
  // and the test writes the file when the second program is done.
  const std::string go = dir / "go";
  const std::string crashErrors = dir / "crash-stderr.txt";
  const pid_t crashing = StartProgram(dir, ProgramEnvironment(dir, {"PLIX_CRASH_TEST_HOLD_REPORT=" + go}),
                                      {PLIX_CRASH_PROGRAM, "loader", "none"}, crashErrors);
  int crashStatus = 0;
  bool crashEnded = false;
  // Two minutes for the report to come up. The second loop below allows 60 seconds past this same
  // moment, so both together end within about 180 seconds.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (ReadFile(crashErrors).find("report up") == std::string::npos && !crashEnded &&
         std::chrono::steady_clock::now() < bound) {
    // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended. That
    // call also reaps it, so the loop must stop then and not wait for it again.
    crashEnded = waitpid(crashing, &crashStatus, WNOHANG) == crashing;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(crashEnded) << ReadFile(crashErrors);
  ASSERT_NE(ReadFile(crashErrors).find("report up"), std::string::npos) << ReadFile(crashErrors);

  const std::string startErrors = dir / "start-stderr.txt";
  // Gets an environment without the hold variable, so that nothing in it asks this program to wait
  // for the `go` file.
  const pid_t start = StartProgram(dir, ProgramEnvironment(dir), {PLIX_CRASH_PROGRAM, "start", "none"}, startErrors);
  int startStatus = 0;
  bool startEnded = false;
  while (!startEnded && std::chrono::steady_clock::now() < bound + std::chrono::seconds(60)) {
    startEnded = waitpid(start, &startStatus, WNOHANG) == start;
    if (!startEnded) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A program that did not end in time is killed and reaped, so it does not outlive the test;
  // `startEnded` stays false and is reported further down.
  if (!startEnded) {
    kill(start, SIGKILL);
    waitpid(start, &startStatus, 0);
  }
  // Has to come before the blocking waitpid on the crashing program, which holds its report on
  // this file. The expectations follow after both programs have been reaped.
  Testing::WriteFile(go, "");
  waitpid(crashing, &crashStatus, 0);
  EXPECT_TRUE(startEnded);
  EXPECT_NE(ReadFile(startErrors).find("started\n"), std::string::npos) << ReadFile(startErrors);
  EXPECT_TRUE(WIFEXITED(startStatus) && WEXITSTATUS(startStatus) == 0) << ReadFile(startErrors);
  EXPECT_TRUE(WIFSIGNALED(crashStatus) && WTERMSIG(crashStatus) == SIGSEGV) << ReadFile(crashErrors);
}

// A crash in the close (its saves, the sound stopping, the window going)
// ends the process at once: the report would touch what is half torn down.
TEST(CrashHandler, ACrashDuringTheCloseEndsAtOnceWithoutItsReport) {
  ProgramRun run = RunCrashProgram("close", false);
  ASSERT_TRUE(WIFSIGNALED(run.status)) << run.errors;
  EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
  // ReadRun leaves this empty when it finds no crash.txt, so this says that no report was saved.
  EXPECT_EQ(run.crashFile, "");
  EXPECT_EQ(run.errors.find("Fatal Error!"), std::string::npos) << run.errors;
}

#ifdef PLIX_ZOVAD_PROGRAM
// Present only in builds that define PLIX_ZOVAD_PROGRAM; it goes through the game itself instead
// of the small crash program.
TEST(CrashHandler, TheGamesCrashSwitch) {
  ProgramRun run = RunProgram({PLIX_ZOVAD_PROGRAM, "-crash"});
  ASSERT_TRUE(WIFSIGNALED(run.status)) << run.errors;
  EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
  EXPECT_TRUE(StartsWith(run.crashFile, "Exception: Access Violation (code 0xc0000005) at address ")) << run.crashFile;
  // The "+" starts the offset that follows a function's name in the stack listing.
  size_t crashing = run.crashFile.find("Plix::RaiseAccessViolation()+");
  EXPECT_NE(crashing, std::string::npos) << run.crashFile;
  EXPECT_LT(crashing, run.crashFile.find("Plix::PlixAppBase::ApplyCommandLineSwitch("));
  EXPECT_NE(run.crashFile.find("\r\nProduct: Zovad Uda Vodiz\r\n"), std::string::npos) << run.crashFile;
  EXPECT_NE(run.errors.find("Fatal Error!\n"), std::string::npos) << run.errors;
}
#endif

TEST(CrashHandler, TheApplicationHidesAndAddsItsInformation) {
  ProgramRun run = RunCrashProgram("segv", true);
  // Being the very start of standard error, this also proves that hiding comes before any message
  // about the report.
  EXPECT_TRUE(StartsWith(run.errors, "hidden for crash\n")) << run.errors;
  EXPECT_NE(run.crashFile.find("\r\nSDL Ver: "), std::string::npos);
  // The last CRLF belongs to the program's own text, and the lone line feed after it is the one
  // added when the file is saved.
  EXPECT_NE(run.crashFile.find("\r\n\r\nProgram: crash test\r\n\n"), std::string::npos) << run.crashFile;
}

// ---------------------------------------------------------------------------
// The report, built in this process from a stack captured here.

class FakeApp : public CrashHost {
public:
  // A count, not a flag, so that a test can ask for exactly zero calls.
  int mHidden = 0;
  std::string mProgramInfo;
  std::string mAttachment;
  std::string mClipboard;
  std::map<std::string, std::string> mFields;

  void HideForCrash() override { ++mHidden; }
  void WriteProgramInfo(std::string& text) override { text = mProgramInfo; }
  void GetCrashAttachmentPath(std::string& path) override { path = mAttachment; }
  void GetCrashReportFields(std::map<std::string, std::string>& fields) override { fields = mFields; }
  void CopyToClipboard(const std::string& text) override { mClipboard = text; }
  std::string GetProductName() override { return "Zovad Uda Vodiz"; }
  std::string GetVersionString() override { return "1.03"; }
};

// Registers both pointers for one scope. Declare it after the objects it is given: it is then
// destroyed first, and no pointer to a dead object stays registered. It resets to null instead of
// restoring earlier values, so scopes must not be nested.
class ScopedApplication {
public:
  ScopedApplication(CrashHost* app, DemoHost* demo) {
    CrashHandler::SetApplication(app);
    SetDemoHost(demo);
  }
  ~ScopedApplication() {
    CrashHandler::SetApplication(nullptr);
    SetDemoHost(nullptr);
  }
};

// The report's folder, as the application sets it, for the test alone.
class ScopedDataFolder {
public:
  explicit ScopedDataFolder(const std::string& folder) { SetAppDataFolder(folder); }
  ~ScopedDataFolder() { SetAppDataFolder(""); }
};

// noinline gives the function a frame of its own, without which its name could vanish from the
// listing that the tests search.
__attribute__((noinline)) CrashContext CaptureInNamedFunction(uint32_t code) {
  CrashContext c;
  c.code = code;
  c.frames = CaptureStack(c.walkError);
  // The innermost frame stands in for the fault address. front() on an empty vector is undefined,
  // hence the test for a stack that could not be walked.
  c.address = c.frames.empty() ? 0 : c.frames.front().pc;
  // Fixed text instead of real registers, so that a test can look for this block exactly.
  c.registers = "RIP:0000000000000001\r\n";
  return c;
}

// Codes outside the table must give a null pointer, not an empty name; 0 is in the table as "Wait
// 0" and so must not be taken for unknown.
TEST(CrashHandler, ExceptionNames) {
  struct Case {
    uint32_t code;
    const char* name;
  };
  const Case cases[] = {{0xC0000005, "Access Violation"}, {0x00000000, "Wait 0"}, {0xC00000FD, "Stack Overflow"},
                        {0xC000013A, "Ctrl+C Exit"},      {0xE06D7363, nullptr},  {0x12345678, nullptr}};
  for (const Case& c : cases) {
    const char* name = CrashHandler::GetExceptionName(c.code);
    if (c.name == nullptr) {
      EXPECT_EQ(name, nullptr) << std::hex << c.code;
    } else {
      EXPECT_STREQ(name, c.name);
    }
  }
}

TEST(CrashHandler, ReportWithoutApplication) {
  TempDir dir;
  // Moves the working folder into the temporary one, so that the check for a stray crash.txt below
  // looks where a wrongly placed file would land.
  Testing::ScopedCwd cwd(dir.Path());
  // The test does not make this folder, yet the report is read from it afterwards: it has to be
  // made on the way.
  const ScopedDataFolder data(dir / "data/");
  CrashContext c = CaptureInNamedFunction(0x12345678);
  std::string report = CrashHandler::PrepareReport(c);
  EXPECT_TRUE(StartsWith(report, "Unknown exception: (code 0x12345678) at address ")) << report;
  // The address lies in this test program, so its own name is expected as the module.
  EXPECT_NE(report.find("\r\nModule: app_tests\r\nLogical Address: "), std::string::npos);
  // The capturing function is the first frame of the listing.
  size_t listing = report.find("\r\n\r\n") + 4;
  EXPECT_NE(report.find("CaptureInNamedFunction(unsigned int)+", listing), std::string::npos) << report;
  EXPECT_LT(report.find("CaptureInNamedFunction"), report.find("ReportWithoutApplication"));
  EXPECT_NE(report.find("\r\n\r\nRIP:0000000000000001\r\n\r\nSystem Ver: "), std::string::npos) << report;
  EXPECT_EQ(report.find("SDL Ver"), std::string::npos);
  // PrepareReport leaves the title and the attachment behind in CrashHandler, so the getters are
  // asked after it, not before.
  EXPECT_TRUE(StartsWith(CrashHandler::GetErrorTitle(), "Exception at ")) << CrashHandler::GetErrorTitle();
  EXPECT_EQ(ReadFile(dir / "data/crash.txt"), report + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "crash.txt"));
  EXPECT_FALSE(CrashHandler::HasAttachment());
}

TEST(CrashHandler, WithoutUnwoundFramesTheFramePointerChainIsListed) {
  TempDir dir;
  Testing::ScopedCwd cwd(dir.Path());
  const ScopedDataFolder data(dir / "data/");
  // A fake chain of two frames on this stack: {next frame, return address}.
  uintptr_t frames[4];
  // A next frame of 0 ends the chain, so the walk stops after the second entry.
  frames[2] = 0;
  frames[3] = 0;
  // The next frame lies at a higher address than the first, as it does on a real stack that grows
  // downwards.
  frames[0] = reinterpret_cast<uintptr_t>(&frames[2]);
  // An address a few bytes inside a real function, different from the pc below, so that the two
  // expected lines cannot be confused.
  frames[1] = reinterpret_cast<uintptr_t>(&CaptureInNamedFunction) + 4;
  // Its `frames` stay empty, which is what makes the report fall back to the chain starting at
  // `fp`.
  CrashContext c;
  c.code = 0xC0000005;
  c.pc = reinterpret_cast<uintptr_t>(&CaptureInNamedFunction) + 1;
  c.address = c.pc;
  c.fp = reinterpret_cast<uintptr_t>(&frames[0]);
  // The fake chain is a local array, so it lies within the real bounds of this thread's stack
  // filled in here.
  ASSERT_TRUE(GetThreadStackBounds(c.stackLow, c.stackHigh));
  std::string report = CrashHandler::PrepareReport(c);
  // The first line pairs the pc with the frame pointer. %08llX pads to eight digits but does not
  // cut longer values: 0x1234 becomes 00001234, while a 12-digit address keeps its 12 digits.
  std::string pc =
      StrFormat("%08llX  %08llX  ", static_cast<unsigned long long>(c.pc), static_cast<unsigned long long>(c.fp));
  EXPECT_NE(report.find("\r\n\r\n" + pc), std::string::npos) << report;
  // The second line comes from the first link: the return address in frames[1] beside the next
  // frame's address in frames[0].
  std::string next = StrFormat("%08llX  %08llX  ", static_cast<unsigned long long>(frames[1]),
                               static_cast<unsigned long long>(frames[0]));
  EXPECT_NE(report.find(next), std::string::npos) << report;
}

TEST(CrashHandler, ReportGoesToTheApplicationAndEndsTheDemo) {
  TempDir dir;
  Testing::ScopedCwd cwd(dir.Path());
  const ScopedDataFolder data(dir / "data/");
  FakeApp app;
  app.mProgramInfo = "Level: 3\r\n";
  FakeDemo demo;
  demo.mRecording = true;
  demo.mPrefixDelta = 7;
  ScopedApplication scope(&app, &demo);

  std::string report = CrashHandler::PrepareReport(CaptureInNamedFunction(0xC0000005));
  EXPECT_TRUE(StartsWith(report, "Exception: Access Violation (code 0xc0000005) at address "));
  EXPECT_NE(report.find("\r\nSDL Ver: "), std::string::npos);
  // The tail is 14 characters: 4 for the blank line, 8 for "Level: 3" and 2 for its line end.
  EXPECT_EQ(report.substr(report.size() - 14), "\r\n\r\nLevel: 3\r\n");
  EXPECT_EQ(app.mClipboard, report);
  EXPECT_EQ(ReadFile(dir / "data/crash.txt"), report + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "crash.txt"));
  // The end mark: time prefix, long form, type 31; then the file is saved.
  Buffer expected;
  // Ten bits in all, 4 + 1 + 5. The 7 is the prefix delta given to the fake demo above; 31 is the
  // largest value that 5 bits hold.
  expected.WriteBits(7, 4);
  expected.WriteBits(0, 1);
  expected.WriteBits(31, 5);
  // Fatal, so that memcmp below does not read past the shorter buffer.
  ASSERT_EQ(demo.mBuffer.GetDataLen(), expected.GetDataLen());
  EXPECT_EQ(0, memcmp(demo.mBuffer.GetDataPtr(), expected.GetDataPtr(), expected.GetDataLen()));
  EXPECT_EQ(demo.mFilesWritten, 1);
  EXPECT_TRUE(CrashHandler::HasAttachment());
  EXPECT_EQ(CrashHandler::GetAttachmentPath(), "/tmp/plixapp1.dmo");
  EXPECT_FALSE(demo.mRecording);  // nothing more is recorded
  EXPECT_EQ(app.mHidden, 0);      // hiding is the filter's first step, not the report's
}

TEST(CrashHandler, TheApplicationsAttachmentReplacesTheDemo) {
  TempDir dir;
  Testing::ScopedCwd cwd(dir.Path());
  const ScopedDataFolder data(dir / "data/");
  FakeApp app;
  // A path given by the application wins over the demo. The test above leaves it empty, and there
  // the demo's file is the attachment.
  app.mAttachment = "save.dat";
  FakeDemo demo;
  demo.mPlaying = true;
  ScopedApplication scope(&app, &demo);
  CrashHandler::PrepareReport(CaptureInNamedFunction(0xC0000005));
  EXPECT_EQ(demo.mBuffer.GetDataLen(), 0);  // playing, not recording: no end mark
  EXPECT_EQ(demo.mFilesWritten, 0);
  EXPECT_TRUE(CrashHandler::HasAttachment());
  EXPECT_EQ(CrashHandler::GetAttachmentPath(), "save.dat");
  EXPECT_FALSE(demo.mPlaying);
}

// ---------------------------------------------------------------------------
// The report windows, with a scripted window system.

class FakeWindows;

// A window without a screen: it keeps the texts by control id and leaves the events to a script,
// which plays the user.
class FakeWindow : public ReportWindow {
public:
  using Handler = std::function<bool(const ReportEvent&)>;
  // The description is copied, so it can be examined long after the caller's has gone; the texts
  // start out as the controls were described.
  FakeWindow(FakeWindows& owner, const ReportWindowDesc& desc) : mOwner(owner), mDesc(desc) {
    for (const ReportControl& c : desc.controls) mTexts[c.id] = c.text;
  }
  void Run(const Handler& handler) override;
  void SetText(int id, const std::wstring& text) override {
    mTexts[id] = text;
    // Holds changes made through SetText alone: the initial texts, and what a script writes
    // straight into mTexts, do not appear here.
    mTextHistory.push_back(text);
  }
  // An id that the description did not contain makes at() throw instead of quietly giving an empty
  // text.
  std::wstring GetText(int id) const override { return mTexts.at(id); }
  void Hide() override { mHidden = true; }

  // Compares with the texts as first described, which SetText does not alter. The first match
  // wins, and an empty label therefore finds an empty edit box.
  const ReportControl* Find(const std::wstring& text) const {
    for (const ReportControl& c : mDesc.controls) {
      if (c.text == text) return &c;
    }
    return nullptr;
  }
  // Presses a button by its label, as the real window would: disabled
  // buttons give no event.
  bool Press(const Handler& handler, const std::wstring& label) const {
    // The result is the handler's: true keeps the window open, false closes it. A missing or
    // disabled button also gives true, since nothing happens, so a script expecting a close
    // notices it.
    const ReportControl* c = Find(label);
    if (c == nullptr || !c->enabled) return true;
    return handler(ReportEvent{ReportEvent::Kind::Command, c->id});
  }
  // Fires the poll timer until the window closes (10 s at most).
  static void PollUntilClosed(const Handler& handler) {
    // The bound keeps a flow that never closes its window from hanging the tests. The fatal
    // assertion needs a function returning void and leaves only this one, not the script that
    // called it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (handler(ReportEvent{ReportEvent::Kind::Timer, 0})) {
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "the window never closed";
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  FakeWindows& mOwner;
  ReportWindowDesc mDesc;
  std::map<int, std::wstring> mTexts;
  std::vector<std::wstring> mTextHistory;
  bool mHidden = false;
};

// What the flow holds: the windows themselves stay with the system, so that
// tests can look at them after the flow has closed them.
class WindowHandle : public ReportWindow {
public:
  // Holds a reference to a window owned by FakeWindows::mWindows. The window sits behind a
  // unique_ptr there, so it does not move when that vector grows, but the FakeWindows must outlive
  // this handle.
  explicit WindowHandle(FakeWindow& window) : mWindow(window) {}
  void Run(const FakeWindow::Handler& handler) override { mWindow.Run(handler); }
  void SetText(int id, const std::wstring& text) override { mWindow.SetText(id, text); }
  std::wstring GetText(int id) const override { return mWindow.GetText(id); }
  void Hide() override { mWindow.Hide(); }

private:
  FakeWindow& mWindow;
};

class FakeWindows : public ReportWindowSystem {
public:
  using Script = std::function<void(FakeWindow&, const FakeWindow::Handler&)>;
  // Looked up when a window runs, not when it is made, so assigning to a title again replaces the
  // earlier script.
  std::map<std::string, Script> mScripts;  // by window title
  std::vector<std::unique_ptr<FakeWindow>> mWindows;
  std::vector<std::string> mBoxes;
  // Numbers of buttons as passed to ShowMessageBox: 0 is the first, 1 the second.
  std::vector<int> mBoxAnswers;  // in order; Cancel when they run out
  std::string mClipboard;

  std::unique_ptr<ReportWindow> CreateReportWindow(const ReportWindowDesc& desc) override {
    mWindows.push_back(std::make_unique<FakeWindow>(*this, desc));
    // The flow owns the handle alone; destroying it leaves the recorded window in place.
    return std::make_unique<WindowHandle>(*mWindows.back());
  }
  int ShowMessageBox(const std::string& caption, const std::wstring& text,
                     const std::vector<std::string>& buttons) override {
    mBoxes.push_back(caption + "|" + WStringToString(text) + "|" + buttons.at(0) + "," + buttons.at(1));
    // The position of the box just recorded, which picks its answer. With answers {0, 1} the first
    // box gets 0, the second 1, and a third would get 1 as the fallback.
    size_t n = mBoxes.size() - 1;
    return n < mBoxAnswers.size() ? mBoxAnswers[n] : 1;
  }
  void CopyToClipboard(const std::string& text) override { mClipboard = text; }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& w : mWindows) titles.push_back(w->mDesc.title);
    return titles;
  }
};

// Defined down here because it needs FakeWindows complete. A window without a script gets a Close
// event at once, so an unexpected window does not hang the test but still shows up in Titles().
void FakeWindow::Run(const Handler& handler) {
  auto script = mOwner.mScripts.find(mDesc.title);
  if (script == mOwner.mScripts.end()) {
    handler(ReportEvent{ReportEvent::Kind::Close, 0});
    return;
  }
  script->second(*this, handler);
}

// The fields not set here keep their defaults; tests that need an attachment, extra fields or the
// clipboard set those themselves.
CrashReport SampleReport(const std::string& host) {
  CrashReport r;
  r.title = "Exception at 000F:000003B2";
  r.text = "Exception: Access Violation (code 0xc0000005) at address 1234 in thread 1\r\n";
  r.uploadHost = host;
  r.productName = "Zovad Uda Vodiz";
  r.versionString = "1.03";
  r.hasApplication = true;
  return r;
}

TEST(CrashReportWindows, WithoutAnUploadHostOnlyCloseNowIsOffered) {
  FakeWindows windows;
  windows.mScripts["Fatal Error!"] = [](FakeWindow& w, const FakeWindow::Handler& h) {
    EXPECT_EQ(w.Find(L"Send Report"), nullptr);
    const ReportControl* close = w.Find(L"Close Now");
    ASSERT_NE(close, nullptr);
    // With no second button, this one fills the 400 by 300 window but for margins of 8: 8 + 384 +
    // 8 = 400, and 268 + 24 + 8 = 300.
    EXPECT_EQ(close->x, 8);
    EXPECT_EQ(close->y, 268);
    EXPECT_EQ(close->width, 384);
    EXPECT_EQ(close->height, 24);
    EXPECT_FALSE(w.Press(h, L"Close Now"));
  };
  CrashReport report = SampleReport("");
  report.copyToClipboard = true;
  HTTPTransfer transfer;
  ShowCrashReport(report, &windows, transfer);
  EXPECT_EQ(windows.Titles(), std::vector<std::string>{"Fatal Error!"});
  // Still there after ShowCrashReport has returned, because the flow only ever held a handle to
  // it.
  const FakeWindow& w = *windows.mWindows[0];
  EXPECT_EQ(w.mDesc.width, 400);
  EXPECT_EQ(w.mDesc.height, 300);
  EXPECT_EQ(w.mTexts.at(1), L"An unexpected error has occured!");
  EXPECT_EQ(WStringToString(w.mTexts.at(2)), report.text);
  EXPECT_EQ(windows.mClipboard, report.text);
}

TEST(CrashReportWindows, SendReportIsDisabledWithoutAnApplication) {
  FakeWindows windows;
  windows.mScripts["Fatal Error!"] = [](FakeWindow& w, const FakeWindow::Handler& h) {
    const ReportControl* send = w.Find(L"Send Report");
    const ReportControl* close = w.Find(L"Close Now");
    ASSERT_NE(send, nullptr);
    ASSERT_NE(close, nullptr);
    // Two buttons share the 400: 8 + 188 = 196, a gap of 8 brings the second to 204, and 204 + 188
    // + 8 = 400.
    EXPECT_EQ(std::make_tuple(send->x, send->width, send->enabled), std::make_tuple(8, 188, false));
    EXPECT_EQ(std::make_tuple(close->x, close->width), std::make_tuple(204, 188));
    // A press of the disabled button changes nothing.
    EXPECT_TRUE(h(ReportEvent{ReportEvent::Kind::Command, send->id}));
    EXPECT_FALSE(h(ReportEvent{ReportEvent::Kind::Close, 0}));
  };
  // A host is set, so the button appears, though disabled; no upload window opens, so the address
  // is not used.
  CrashReport report = SampleReport("127.0.0.1:9");
  report.hasApplication = false;
  HTTPTransfer transfer;
  ShowCrashReport(report, &windows, transfer);
  EXPECT_EQ(windows.Titles(), std::vector<std::string>{"Fatal Error!"});
  EXPECT_TRUE(windows.mClipboard.empty());
}

// Presses "Send Report", types the user's text and presses "Continue".
void ScriptUpToTheUpload(FakeWindows& windows, const std::wstring& userText) {
  windows.mScripts["Fatal Error!"] = [](FakeWindow& w, const FakeWindow::Handler& h) {
    EXPECT_FALSE(w.Press(h, L"Send Report"));
  };
  // Takes the text by value, because the script runs after this function has returned.
  windows.mScripts["Error Details"] = [userText](FakeWindow& w, const FakeWindow::Handler& h) {
    EXPECT_EQ(w.mTexts.at(1), L"Please help out by providing as much information as you can about this crash.");
    // The edit box is the control whose text starts out empty, so the empty label finds it.
    const ReportControl* field = w.Find(L"");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->kind, ReportControl::Kind::EditBox);
    EXPECT_TRUE(field->focused);
    // Written as a user's typing would be, past SetText; the flow reads it back with GetText.
    w.mTexts[field->id] = userText;
    EXPECT_FALSE(w.Press(h, L"Continue"));
  };
  // Feeds timer events until the handler says that the window is to close, which gives the
  // transfer time to finish.
  windows.mScripts["Submitting Report"] = [](FakeWindow&, const FakeWindow::Handler& h) {
    FakeWindow::PollUntilClosed(h);
  };
}

TEST(CrashReportWindows, SendReportPostsTheFormToTheUploadHost) {
  TempDir dir;
  // The length is spelled out because the bytes contain a zero, where a plain literal would end:
  // D, E, M, O, 0, 1 and FF make 7.
  Testing::WriteFile(dir / "run.dmo", std::string("DEMO\0\x01\xFF", 7));
  LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK", true);
  CrashReport report = SampleReport(server.Address());
  // Given out of order on purpose: the form below expects them sorted by name, "alpha" before
  // "zeta".
  report.fields = {{"zeta", "last"}, {"alpha", "first"}};
  report.attachFile = true;
  report.attachmentPath = dir / "run.dmo";
  FakeWindows windows;
  ScriptUpToTheUpload(windows, L"It crashed when I clicked the monkey.");
  HTTPTransfer transfer;
  ShowCrashReport(report, &windows, transfer);

  EXPECT_EQ(windows.Titles(), (std::vector<std::string>{"Fatal Error!", "Error Details", "Submitting Report"}));
  EXPECT_TRUE(windows.mWindows[0]->mHidden);
  EXPECT_TRUE(windows.mBoxes.empty());
  // Fatal, since the request is indexed below.
  ASSERT_EQ(server.Requests().size(), 1u);
  // The boundary as the header states it. In the body each use has "--" in front, and the closing
  // one has "--" after it as well.
  const std::string b = "---------------------------7d3e1f30eec";
  auto field = [&b](const std::string& name, const std::string& value) {
    return "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  };
  // The order matters, as the request is compared byte for byte: the application's fields, then
  // the product, version, user's text, title and report, and the file last. The file goes out as
  // "vantro.dmo", whatever its name on disk.
  std::string body = field("alpha", "first") + field("zeta", "last") + field("prod", "Zovad Uda Vodiz") +
                     field("version", "1.03") + field("usertext", "It crashed when I clicked the monkey.") +
                     field("errortitle", report.title) + field("errortext", report.text) + "--" + b +
                     "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"vantro.dmo\"\r\n"
                     "Content-Type: application/octet-stream\r\n\r\n" +
                     std::string("DEMO\0\x01\xFF", 7) + "\r\n--" + b + "--\r\n";
  std::string expected = "POST /zudido_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + b +
                         "\r\nUser-Agent: Mozilla/4.0 (compatible; vantro)\r\nHost: " + server.Address() +
                         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  EXPECT_EQ(server.Requests()[0], expected);
}

TEST(CrashReportWindows, ConnectionFailedOffersRetry) {
  // A port with nothing listening makes the connection fail without a server.
  CrashReport report = SampleReport("127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
  FakeWindows windows;
  ScriptUpToTheUpload(windows, L"");
  // Two answers prove both paths: Retry leads to a second failure and the same box again, and
  // Cancel ends the flow there.
  windows.mBoxAnswers = {0, 1};  // Retry, then Cancel
  HTTPTransfer transfer;
  ShowCrashReport(report, &windows, transfer);
  std::string box = "Connection Failed|Failed to connect to server.|Retry,Cancel";
  EXPECT_EQ(windows.mBoxes, (std::vector<std::string>{box, box}));
}

TEST(CrashReportWindows, AbortEndsTheUploadQuietly) {
  LoopbackServer server("", true);  // never answers
  CrashReport report = SampleReport(server.Address());
  FakeWindows windows;
  ScriptUpToTheUpload(windows, L"x");
  // Replaces the polling script set just above, so it has to follow that call. It polls until the
  // server has a request, so Abort strikes an upload that is under way and waiting for an answer.
  windows.mScripts["Submitting Report"] = [&server](FakeWindow& w, const FakeWindow::Handler& h) {
    while (server.Requests().empty()) EXPECT_TRUE(h(ReportEvent{ReportEvent::Kind::Timer, 0}));
    // True: the window stays open after Abort, and a later timer event closes it.
    EXPECT_TRUE(w.Press(h, L"Abort"));
    FakeWindow::PollUntilClosed(h);
  };
  HTTPTransfer transfer;
  ShowCrashReport(report, &windows, transfer);
  EXPECT_TRUE(windows.mBoxes.empty());
  EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_ABORTED);
}

TEST(CrashReportWindows, AbortInTheDetailsSendsNothing) {
  CrashReport report = SampleReport("127.0.0.1:9");
  FakeWindows windows;
  ScriptUpToTheUpload(windows, L"x");
  // Replaces the details script, so the flow should end here and never reach the upload window.
  windows.mScripts["Error Details"] = [](FakeWindow& w, const FakeWindow::Handler& h) {
    EXPECT_FALSE(w.Press(h, L"Abort"));
  };
  HTTPTransfer transfer;
  ShowCrashReport(report, &windows, transfer);
  EXPECT_EQ(windows.Titles(), (std::vector<std::string>{"Fatal Error!", "Error Details"}));
  EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_NOT_STARTED);
}

TEST(CrashReportWindows, ThePleaseWaitDotsCycleEveryTenSeconds) {
  LoopbackServer server("", true);
  CrashReport report = SampleReport(server.Address());
  FakeWindows windows;
  ScriptUpToTheUpload(windows, L"x");
  windows.mScripts["Submitting Report"] = [](FakeWindow& w, const FakeWindow::Handler& h) {
    EXPECT_EQ(w.mDesc.width, 240);
    EXPECT_EQ(w.mDesc.height, 64);
    // Eleven ticks, one more than a full cycle, so that the return from no dots to one dot is seen
    // too.
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(h(ReportEvent{ReportEvent::Kind::Timer, 1}));
    EXPECT_TRUE(w.Press(h, L"Abort"));
    FakeWindow::PollUntilClosed(h);
  };
  HTTPTransfer transfer;
  ShowCrashReport(report, &windows, transfer);
  std::vector<std::wstring> expected;
  // The number of dots is the tick modulo 10: one at tick 1, nine at tick 9, none at tick 10 and
  // one again at tick 11.
  for (int i = 1; i <= 11; ++i) expected.push_back(L"Please Wait" + std::wstring(static_cast<size_t>(i % 10), L'.'));
  // The third window made is the upload window. The exact comparison also shows that neither Abort
  // nor the polling after it changes the text.
  EXPECT_EQ(windows.mWindows.at(2)->mTextHistory, expected);
}

TEST(CrashReport, SerializesForTheHelper) {
  CrashReport r = SampleReport("host:81");
  // A 16-bit length would wrap this to 70000 - 65536 = 4464 and lose the rest.
  r.text = std::string(70000, 'r');  // longer than a 16-bit length
  // The empty value checks that a field with nothing in it survives the trip.
  r.fields = {{"a", "1"}, {"b", ""}};
  r.attachFile = true;
  r.attachmentPath = "demo.dmo";
  r.copyToClipboard = true;
  r.savedNote = "The crash report is saved as /data/crash.txt.";
  std::vector<uint8_t> bytes = r.Serialize();
  CrashReport back;
  ASSERT_TRUE(back.Deserialize(bytes));
  // Comparing the bytes written again also covers the members that are not compared one by one
  // below.
  EXPECT_EQ(back.Serialize(), bytes);
  EXPECT_EQ(back.text, r.text);
  EXPECT_EQ(back.savedNote, r.savedNote);
  EXPECT_EQ(back.fields, r.fields);
  // Every shorter piece is refused.
  for (size_t n : {size_t{0}, size_t{3}, size_t{40}, bytes.size() / 2, bytes.size() - 1}) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(n));
    // A fresh report for each piece, so nothing read from an earlier one can help it through.
    EXPECT_FALSE(CrashReport().Deserialize(part)) << n;
  }
}

}  // namespace
}  // namespace Plix::crash_handler_test
