/*
 * Support code for tests that run a whole app without the real surroundings. The fixture points
 * the XDG folders and working directory into its own directory, collects debug text in mDebug, and
 * turns an exit request into a thrown ExitCalled, which InitApp and RunGameInChild convert to a
 * number. RunFor, Pump and AddProbe all work on mApp, so it has to exist before they are called.
 * The free functions alter a file between two steps of a test, run a game in a forked child, and
 * check the files and messages left behind.
 */
#include "tests/app/AppTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/platform/Files.h"
#include "framework/platform/Utf8.h"

#include "framework/platform/CommandLine.h"
#include "framework/platform/DebugOutput.h"
#include "framework/util/Utilities.h"
#include "framework/widget/WidgetManager.h"

namespace Plix::Testing {

TestApp::TestApp() {
  SetCompanyWord("TestCo");
  SetProductTitle("PlixTest");
  SetWindowTitle(L"PlixTest");
  SetRegKeyPath("TestCo\\PlixTest");
  SetAppSize(800, 600);
  SetSoundWithoutWindow(true);
}

// The initialisers read mDir, so it must be declared ahead of the members that take its path.
AppFixture::AppFixture()
    : mRuntime("XDG_RUNTIME_DIR", mDir.Path()),
      mData("XDG_DATA_HOME", mDir / "data"),
      mConfig("XDG_CONFIG_HOME", mDir / "user-config"),
      mCache("XDG_CACHE_HOME", mDir / "cache"),
      mCwd(mDir.Path()) {
  mBackend.mFocusNewWindows = true;
  const char* args[] = {"/opt/plix/app"};
  SetCommandLineArgs(1, args);
  SetExitHandler([](int code) { throw ExitCalled{code}; });
  // The sink captures this, so the destructor has to clear it before the fixture goes away.
  SetDebugOutputSink([this](const std::string& text) { mDebug += text; });
}

AppFixture::~AppFixture() {
  // AddProbe gave the widget manager a raw pointer, so the probe is taken out while both still
  // exist. The app goes next, with the sinks still installed, so text it prints while closing
  // still reaches mDebug.
  if (mProbe && mApp && mApp->Widgets()) mApp->Widgets()->RemoveWidget(mProbe.get());
  mProbe.reset();
  mApp.reset();
  SetDebugOutputSink(nullptr);
  SetExitHandler(nullptr);
  SetAppDataFolder("");
}

int AppFixture::InitApp() {
  try {
    mApp->Init();
  } catch (const ExitCalled& e) {
    return e.code;
  }
  // Means Init returned normally; -1 keeps that apart from an exit with code 0.
  return -1;
}

void AppFixture::RunFor(uint32_t ms) {
  // The signed difference in the loop survives wraparound: from 0xFFFFFFF0 with ms 0x20, end is
  // 0x10 and the first difference is -32, so stepping goes on. It needs ms below 2^31.
  const uint32_t end = mClock.Milliseconds() + ms;
  while (static_cast<int32_t>(mClock.Milliseconds() - end) < 0) mApp->MainLoopStep(nullptr);
}

void AppFixture::Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  mApp->AnswerStarts();
  while (mApp->ProcessDeferredMessages()) {
  }
}

ProbeWidget& AppFixture::AddProbe() {
  mProbe = std::make_unique<ProbeWidget>();
  mProbe->Resize(0, 0, mApp->GetAppWidth(), mApp->GetAppHeight());
  mApp->Widgets()->AddWidget(mProbe.get());
  mApp->Widgets()->SetFocus(mProbe.get());
  return *mProbe;
}

std::vector<std::string> AppFixture::DebugLines() const {
  std::vector<std::string> lines;
  std::istringstream in(mDebug);
  for (std::string line; std::getline(in, line);) {
    // getline strips only the newline, so "a\r\n" would otherwise come back as "a\r". Blank lines
    // are kept.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Returns the new contents when other was written to the file, otherwise an empty string. The path
// needs a slash, since the folder is whatever precedes the last one. The stat is taken first
// because several cases restore or compare the earlier mode and times.
std::string DoMeanwhile(Meanwhile what, const std::string& file, const std::string& other) {
  const std::string folder = file.substr(0, file.rfind('/'));
  struct stat was {};
  EXPECT_EQ(::stat(file.c_str(), &was), 0) << file;
  switch (what) {
    case Meanwhile::Nothing:
      return {};
    case Meanwhile::Removed:
      EXPECT_EQ(::unlink(file.c_str()), 0);
      return {};
    case Meanwhile::FolderRemoved:
      std::filesystem::remove_all(folder);
      return {};
    case Meanwhile::FolderMovedAway:
      EXPECT_EQ(::rename(folder.c_str(), (folder + ".moved").c_str()), 0);
      return {};
    case Meanwhile::Touched: {
      const timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
      EXPECT_EQ(::utimensat(AT_FDCWD, file.c_str(), now, 0), 0);
      return {};
    }
    case Meanwhile::SameBytesNewInode: {
      WriteFile(file + ".copy", ReadFile(file));
      EXPECT_EQ(::chmod((file + ".copy").c_str(), was.st_mode & 07777), 0);
      // Set after the write, which would move the modification time, and before the rename, so the
      // file appears under its name with the old mode and times already in place.
      const timespec times[2] = {was.st_atim, was.st_mtim};
      EXPECT_EQ(::utimensat(AT_FDCWD, (file + ".copy").c_str(), times, 0), 0);
      EXPECT_EQ(::rename((file + ".copy").c_str(), file.c_str()), 0);
      return {};
    }
    case Meanwhile::Chmod:
      // Always yields a different mode: 0600 becomes 0640, and anything else, such as 0644,
      // becomes 0600.
      EXPECT_EQ(::chmod(file.c_str(), (was.st_mode & 07777) == 0600 ? 0640 : 0600), 0);
      return {};
    case Meanwhile::CopyRenamedOver:
    case Meanwhile::KilledInsideTheSwap:
      WriteFile(file + ".sync", other);
      EXPECT_EQ(::rename((file + ".sync").c_str(), file.c_str()), 0);
      // The hook kills the process that performs the swap, so that swap belongs in a child such as
      // RunGameInChild creates.
      if (what == Meanwhile::KilledInsideTheSwap)
        Fs::FileSystemLimitsForTesting().afterSwap = [](const char*) { ::kill(::getpid(), SIGKILL); };
      return other;
    case Meanwhile::InPlaceKeepingTime: {
      // As rsync --inplace --times: device, inode, size and time stay.
      EXPECT_EQ(other.size(), static_cast<size_t>(was.st_size));
      // Opened without O_TRUNC, so the equal size checked above is what keeps old bytes from
      // remaining at the end.
      const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
      EXPECT_GE(fd, 0);
      EXPECT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
      ::close(fd);
      const timespec times[2] = {was.st_atim, was.st_mtim};
      EXPECT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
      return other;
    }
    case Meanwhile::TemporaryFileRemoved:
      Fs::FileSystemLimitsForTesting().beforeSwap = [](const char* tmp) {
        // The static flag lets just the first call in the process unlink its file; later calls
        // leave theirs alone.
        static std::atomic<bool> removed{false};
        if (!removed.exchange(true)) ::unlink(tmp);
      };
      return {};
  }
  return {};
}

// The child sends tagged lines through a pipe, and the parent reads to end of file before waiting,
// so a child with more output than the pipe holds cannot block forever.
ChildGame RunGameInChild(FakeWindowBackend& backend, const std::function<int()>& game) {
  int lines[2];
  EXPECT_EQ(::pipe(lines), 0);
  const pid_t child = ForkDyingWithParent();
  if (child == 0) {
    ::close(lines[0]);
    auto send = [&](const std::string& kind, std::string line) {
      // One message must stay one line, because the parent splits on newlines.
      std::replace(line.begin(), line.end(), '\n', ' ');
      line = kind + line + "\n";
      for (size_t at = 0; at < line.size();) {
        const ssize_t n = ::write(lines[1], line.data() + at, line.size() - at);
        if (n <= 0) _exit(120);
        at += static_cast<size_t>(n);
      }
    };
    SetPlayerOutputSink([&](const std::string& line) { send("told: ", line); });
    int code = 100;
    try {
      code = game();
    } catch (const ExitCalled& e) {
      // Keeps exits apart from small return values: ExitCalled with 3 arrives as 13.
      code = 10 + e.code;
    }
    // Boxes are sent only once the game has ended, so a child killed midway reports its told lines
    // but no boxes.
    for (const FakeWindowBackend::Box& box : backend.mBoxes) send("box: ", WStringToUtf8(box.text));
    // Skips atexit handlers and static destructors, which the child inherited from the test
    // process.
    _exit(code);
  }
  ::close(lines[1]);
  std::string all;
  char chunk[4096];
  for (ssize_t n; (n = ::read(lines[0], chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    all.append(chunk, static_cast<size_t>(n));
  }
  ::close(lines[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ChildGame result;
  // A signal death is negative, so SIGKILL gives -9.
  result.exit = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("told: ", 0) == 0) result.told.push_back(line.substr(6));
    if (line.rfind("box: ", 0) == 0) result.boxes.push_back(line.substr(5));
  }
  return result;
}

std::vector<std::pair<std::string, std::string>> FilesBeside(const std::string& folder, const std::string& stem,
                                                             const std::string& keep) {
  std::vector<std::pair<std::string, std::string>> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // With stem "save" and keep "save.dat", this skips "save.dat" and "save.dat.kept" but reports
    // "save.dat.tmp".
    if (name.rfind(stem, 0) == 0 && name != keep && name != keep + ".kept") found.emplace_back(name, ReadFile(entry.path().string()));
  }
  // Directory order is unspecified, so sorting makes results comparable.
  std::sort(found.begin(), found.end());
  return found;
}

// Exactly one told line and one box must each contain both a and b; other messages are ignored.
void ExpectToldOnceNaming(const std::vector<std::string>& told, const std::vector<FakeWindowBackend::Box>& boxes,
                          const std::string& a, const std::string& b) {
  const auto naming = [&](const std::string& text) {
    return text.find(a) != std::string::npos && text.find(b) != std::string::npos;
  };
  EXPECT_EQ(std::count_if(told.begin(), told.end(), naming), 1) << ::testing::PrintToString(told);
  EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                          [&](const FakeWindowBackend::Box& box) { return naming(WStringToUtf8(box.text)); }),
            1);
}

}  // namespace Plix::Testing
