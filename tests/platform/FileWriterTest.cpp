#include "framework/platform/FileWriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "framework/platform/Files.h"
#include "tests/support/TestSupport.h"

namespace Plix::file_writer_test {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A disk that holds every write until it is let go, and keeps what reached it.
struct HeldDisk {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  int started = 0;
  std::vector<std::string> written;

  BackgroundFileWriter::WriteFunction Function() {
    return [this](const std::string& path, const std::vector<uint8_t>& bytes, std::string* error, Fs::ReplaceCheck*) {
      std::unique_lock<std::mutex> lock(mutex);
      ++started;
      changed.notify_all();
      changed.wait(lock, [this] { return open; });
      written.push_back(path + "=" + std::string(bytes.begin(), bytes.end()));
      if (path.find("full") == std::string::npos) return true;
      if (error) *error = "cannot write " + path + ": No space left on device";
      return false;
    };
  }
  void WaitForStart(int n) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return started >= n; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }
};

// Handing over never waits for the disk; contents handed over while a write
// is under way replace each other, and the newest reaches the disk.
TEST(BackgroundFileWriter, TheNewestContentsWinAndNothingWaitsForTheDisk) {
  HeldDisk disk;
  BackgroundFileWriter writer(disk.Function());
  writer.Write("players", Bytes("1"));
  disk.WaitForStart(1);
  // The disk holds the first write: these return all the same.
  writer.Write("players", Bytes("2"));
  writer.Write("players", Bytes("3"));
  writer.Write("other", Bytes("a"));
  disk.Open();
  writer.Wait();
  EXPECT_EQ(disk.written, (std::vector<std::string>{"players=1", "other=a", "players=3"}));
  EXPECT_EQ(writer.TakeFailure(), "");
}

TEST(BackgroundFileWriter, AFailedWriteIsToldOnce) {
  HeldDisk disk;
  disk.Open();
  BackgroundFileWriter writer(disk.Function());
  writer.Write("full/players", Bytes("1"));
  writer.Wait();
  EXPECT_EQ(writer.TakeFailure(), "cannot write full/players: No space left on device");
  EXPECT_EQ(writer.TakeFailure(), "");
  writer.Write("players", Bytes("2"));
  writer.Wait();
  EXPECT_EQ(writer.TakeFailure(), "");
}

// The writer's end waits for the last contents handed over, written whole
// through a temporary file and a rename.
TEST(BackgroundFileWriter, ItsEndLeavesTheLastContentsOnDisk) {
  Testing::TempDir dir;
  {
    BackgroundFileWriter writer;
    for (int i = 0; i < 50; ++i) writer.Write(dir / "new/players.bin", Bytes("snapshot " + std::to_string(i)));
  }
  EXPECT_EQ(Testing::ReadFile(dir / "new/players.bin"), "snapshot 49");
  EXPECT_EQ(Fs::FindFiles(dir / "new/*").size(), 3u);  // ".", ".." and the file
}

std::string Snapshot(int n) { return std::to_string(n) + ":" + std::string(4096 + n % 977, 'x') + ":" + std::to_string(n); }

// A child process that saves snapshot after snapshot to `path`, from
// `first` on, until it is killed.
pid_t StartWriter(const std::string& path, int first) {
  const pid_t child = Testing::ForkDyingWithParent();
  if (child == 0) {
    BackgroundFileWriter writer;
    for (int n = first;; ++n) writer.Write(path, Bytes(Snapshot(n)));
  }
  return child;
}

// A file the program read: the writer's own saves, one after another,
// replace each other; a copy another program renamed over it between two
// of them is moved aside whole, told once, and the saves go on landing at
// the name.
TEST(BackgroundFileWriter, ARememberedFileIsReplacedOnlyByTheWritersOwnSaves) {
  Testing::TempDir dir;
  const std::string path = dir / "players.bin";
  Testing::WriteFile(path, "read");
  BackgroundFileWriter writer;
  writer.Remember(path, Fs::IdentifyFile(path));
  for (int i = 0; i < 50; ++i) {
    writer.Write(path, Bytes("snapshot " + std::to_string(i)));
    if (i % 10 == 0) writer.Wait();
  }
  writer.Wait();
  EXPECT_EQ(writer.TakeFailure(), "");
  EXPECT_TRUE(writer.TakeKeptAside().empty());
  EXPECT_EQ(Testing::ReadFile(path), "snapshot 49");

  Testing::WriteFile(path + ".sync", "theirs");
  ASSERT_EQ(::rename((path + ".sync").c_str(), path.c_str()), 0);
  writer.Write(path, Bytes("mine"));
  writer.Wait();
  EXPECT_EQ(writer.TakeFailure(), "");
  using Kept = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(writer.TakeKeptAside(), (Kept{{path, dir / "players-2.bin"}}));
  EXPECT_EQ(Testing::ReadFile(path), "mine");
  writer.Write(path, Bytes("mine again"));
  writer.Wait();
  EXPECT_EQ(writer.TakeFailure(), "");
  EXPECT_TRUE(writer.TakeKeptAside().empty());
  EXPECT_EQ(Testing::ReadFile(path), "mine again");
  EXPECT_EQ(Testing::ReadFile(dir / "players-2.bin"), "theirs");
}

// The players' folder removed (or moved away) after a save, or before the
// only one: the writer's next save, of more progress or of the same, writes
// the file back, the folder too; nothing is kept aside, nothing fails.
TEST(BackgroundFileWriter, AFileWhoseFolderWasRemovedIsWrittenBackWithIt) {
  const struct {
    const char* name;
    bool savedBefore;  // at a screen change, before the folder went
    const char* saved;
  } cases[] = {
      {"a session that changed nothing", false, "read"},
      {"the same progress saved again", true, "mine"},
      {"more progress", true, "more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::TempDir dir;
    const std::string path = dir / "data/players.bin";
    ASSERT_TRUE(Fs::MakeDirectory(dir / "data"));
    Testing::WriteFile(path, "read");
    BackgroundFileWriter writer;
    writer.Remember(path, Fs::IdentifyFile(path), Bytes("read"));
    if (c.savedBefore) {
      writer.Write(path, Bytes("mine"));
      writer.Wait();
      ASSERT_EQ(Testing::ReadFile(path), "mine");
    }
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::rmdir((dir / "data").c_str()), 0);
    writer.Write(path, Bytes(c.saved));
    writer.Wait();
    EXPECT_EQ(writer.TakeFailure(), "");
    EXPECT_TRUE(writer.TakeKeptAside().empty());
    EXPECT_EQ(Fs::IsFile(path) ? Testing::ReadFile(path) : "(nothing)", c.saved);
  }
}

// Killed at any moment, 300 times, a writer that saves snapshot after
// snapshot leaves a whole file: the last snapshot it finished, never a torn
// one, and never one older than what was on disk before.
TEST(BackgroundFileWriter, AKillAtAnyMomentLeavesAWholeFile) {
  Testing::TempDir dir;
  const std::string path = dir / "players.bin";
  std::mt19937 random(7);
  int last = -1;
  for (int kill = 0; kill < 300; ++kill) {
    const pid_t child = StartWriter(path, last + 1);
    ASSERT_GE(child, 0);
    // Once it has saved something new, at a moment of its saving after.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < bound &&
           (!Fs::Exists(path) || std::atoi(Testing::ReadFile(path).c_str()) <= last))
      ::usleep(1000);
    ::usleep(static_cast<useconds_t>(random() % 30000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (!Fs::Exists(path)) continue;
    const std::string file = Testing::ReadFile(path);
    const int n = std::atoi(file.c_str());
    ASSERT_EQ(file, Snapshot(n)) << "after kill " << kill;
    ASSERT_GE(n, last) << "after kill " << kill;
    last = n;
  }
  EXPECT_GT(last, 0);
  // What the kills left beside it goes at the next start.
  Fs::RemoveStaleTemporaryFiles(path);
  EXPECT_EQ(Fs::FindFiles(dir / "*").size(), 3u);  // ".", ".." and the file
}

// The writer goes with the test process when that is killed (by hand, the
// watchdog, the memory killer): left behind, it would write for ever. A
// child of this test stands for the killed test process, and adopts its
// writer to see it end.
TEST(BackgroundFileWriter, TheWriterGoesWithAKilledTestProcess) {
  Testing::TempDir dir;
  int pids[2];
  ASSERT_EQ(::pipe(pids), 0);
  const pid_t watcher = Testing::ForkDyingWithParent();
  ASSERT_GE(watcher, 0);
  if (watcher == 0) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t test = Testing::ForkDyingWithParent();
    if (test == 0) {
      const pid_t writer = StartWriter(dir / "players.bin", 0);
      (void)!::write(pids[1], &writer, sizeof writer);
      for (;;) ::pause();
    }
    pid_t writer = -1;
    if (test < 0 || ::read(pids[0], &writer, sizeof writer) != sizeof writer || writer <= 0) ::_exit(2);
    ::kill(test, SIGKILL);
    ::waitpid(test, nullptr, 0);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < bound) {
      if (::waitpid(writer, nullptr, WNOHANG) == writer) ::_exit(0);
      ::usleep(1000);
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::_exit(1);
  }
  ::close(pids[0]);
  ::close(pids[1]);
  int status = -1;
  ASSERT_EQ(::waitpid(watcher, &status, 0), watcher);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  const int code = WEXITSTATUS(status);
  EXPECT_NE(code, 2) << "the writer did not start";
  EXPECT_NE(code, 1) << "the writer still ran 30 s after the test process was killed";
}

}  // namespace
}  // namespace Plix::file_writer_test
