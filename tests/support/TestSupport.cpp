/*
 * Gives tests temporary folders, scoped changes to process state, awkward files, bounded waits and
 * forked children. The scoped types make their change in the constructor and undo it in the
 * destructor, so each must live as long as the test relies on the change. Temporary folders are
 * also entered in one mutex-guarded list, which an exit handler empties when destructors did not
 * run. The child helpers build on one fork wrapper that ties the child's life to its parent's.
 */
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/platform/AudioMixer.h"
#include "framework/platform/DebugOutput.h"

namespace Plix::Testing {

namespace {

// The folders alive in this process and the process that made each: a
// death test's child ends with exit() and never runs the destructors, so
// it removes its own folders at exit, and a forked child leaves its
// parent's alone.
struct LiveFolders {
  std::mutex mutex;
  std::vector<std::pair<pid_t, std::string>> folders;
};

// Declared ahead because it and Live() refer to each other.
void RemoveFoldersLeftAtExit();

// The list is allocated once and never deleted, so it still exists while exit handlers and static
// destructors run. The first call also registers the handler, exactly once.
LiveFolders& Live() {
  static LiveFolders* live = [] {
    auto* folders = new LiveFolders;
    std::atexit(RemoveFoldersLeftAtExit);
    return folders;
  }();
  return *live;
}

void RemoveFoldersLeftAtExit() {
  LiveFolders& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  for (const auto& [pid, path] : live.folders) {
    std::error_code ec;
    // A forked child inherits a copy of the list with its parent's entries; the pid comparison
    // keeps it from deleting folders the parent still uses.
    if (pid == ::getpid()) std::filesystem::remove_all(path, ec);
  }
  live.folders.clear();
}

}  // namespace

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "plix-test-XXXXXX").string();
  // mkdtemp replaces the X's in tmpl itself, so the final path can be read from it only
  // afterwards.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  mPath = tmpl;
  LiveFolders& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  live.folders.emplace_back(::getpid(), mPath);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(mPath, ec);
  LiveFolders& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  std::erase_if(live.folders, [&](const auto& f) { return f.second == mPath; });
}

ScopedCwd::ScopedCwd(const std::string& dir) : mOld(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
  std::error_code ec;
  std::filesystem::current_path(mOld, ec);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : mName(name) {
  if (const char* old = std::getenv(name)) {
    mHad = true;
    // Copied before setenv, which may invalidate the pointer getenv returned.
    mOld = old;
  }
  ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  // The flag tells a variable that was set but empty from one that was not set at all.
  if (mHad)
    ::setenv(mName.c_str(), mOld.c_str(), 1);
  else
    ::unsetenv(mName.c_str());
}

ScopedPlayerOutput::ScopedPlayerOutput(std::function<void(const std::string&)> sink) {
  SetPlayerOutputSink(std::move(sink));
}

ScopedPlayerOutput::~ScopedPlayerOutput() { SetPlayerOutputSink(nullptr); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string SourceDir() { return PLIX_SOURCE_DIR; }

std::string BinaryDir() { return PLIX_BINARY_DIR; }

// Keeps letters and digits, turns each run of other characters into one underscore, and writes a
// minus before a digit as a word: "-1.5" gives "Minus1_5", "a--b" gives "a_b". Trailing
// underscores go, and a text with nothing left becomes "_".
std::string ParamName(const std::string& text) {
  std::string name;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c)) {
      name += static_cast<char>(c);
    } else if (c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
      if (!name.empty() && name.back() != '_') name += '_';
      name += "Minus";
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "_" : name;
}

std::string ParamName(double number) {
  // %g keeps six significant digits, so numbers differing only beyond them get the same name.
  // 0.00001 prints as "1e-05" and becomes "1e_Minus05".
  char text[32];
  std::snprintf(text, sizeof(text), "%g", number);
  return ParamName(std::string(text));
}

OfflineAudio::OfflineAudio() { SetOfflineAudioForTesting(true); }
OfflineAudio::~OfflineAudio() { SetOfflineAudioForTesting(false); }

const char* HostileFileName(HostileFile kind) {
  switch (kind) {
    case HostileFile::kFifo: return "a FIFO";
    case HostileFile::kZeroDevice: return "a link to /dev/zero";
    case HostileFile::kNullDevice: return "a link to /dev/null";
    case HostileFile::kFolder: return "a folder";
  }
  return "?";
}

void MakeHostileFile(HostileFile kind, const std::string& path) {
  bool made = false;
  switch (kind) {
    case HostileFile::kFifo: made = ::mkfifo(path.c_str(), 0644) == 0; break;
    case HostileFile::kZeroDevice: made = ::symlink("/dev/zero", path.c_str()) == 0; break;
    case HostileFile::kNullDevice: made = ::symlink("/dev/null", path.c_str()) == 0; break;
    case HostileFile::kFolder: made = ::mkdir(path.c_str(), 0755) == 0; break;
  }
  // An existing path also ends here, since none of the calls above replaces one.
  if (!made) throw std::runtime_error("cannot make " + path);
}

// Runs read in a second thread and polls for up to 30 seconds. An exception leaving read would end
// the process.
bool ReturnsWithoutWaiting(const std::string& fifo, const std::function<void()>& read) {
  std::atomic<bool> done{false};
  std::thread reader([&] {
    read();
    done = true;
  });
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done && std::chrono::steady_clock::now() < bound) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Taken before the loop below releases the reader, so a read that finished only with that help
  // still counts as having waited.
  const bool returned = done;
  // A reader blocked on the FIFO sees its end once a writer has come and gone.
  while (!done) {
    // With O_NONBLOCK this open fails at once when nobody has the FIFO open for reading, instead
    // of blocking; the loop then tries again.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  reader.join();
  return returned;
}

bool WaitUntil(const std::function<bool()>& condition, int seconds) {
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The condition is tested before the clock, so it runs at least once even with zero seconds.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > bound) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Returns what fork does: 0 in the child, the child's pid in the parent, -1 on failure. More than
// one thread marks the test as failed but does not stop the fork.
int ForkDyingWithParent(int signal) {
  // A child forked while another thread runs can find a lock that thread
  // held (the allocator's, say) held for ever, and hang once in a while.
  // Such a child is started with StartChildTask, which execs at once.
  std::error_code error;
  size_t threads = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end; it.increment(error))
    ++threads;
  if (threads > 1)
    ADD_FAILURE() << "forked while " << threads << " threads ran: the child may hang on a lock another one held";
  // Read before forking, so the child can tell its real parent from the process that adopts
  // orphans.
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) {
    ::prctl(PR_SET_PDEATHSIG, signal);
    // The parent may have gone before the line above.
    if (::getppid() != parent) ::_exit(1);
  }
  return child;
}

std::string InChild(const std::function<std::string()>& body) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ForkDyingWithParent();
  if (child == 0) {
    ::close(out[0]);
    const std::string text = body();
    // _exit skips exit handlers and static destructors copied from the parent. Status 3 reports a
    // short or failed write.
    _exit(::write(out[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 3);
  }
  ::close(out[1]);
  if (child < 0) {
    ::close(out[0]);
    return "no child";
  }
  std::string text;
  char chunk[512];
  // Reads to the end before waiting for the child; the other order would deadlock once the text
  // overfilled the pipe. An interrupted read is retried.
  for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) != 0;) {
    if (n > 0)
      text.append(chunk, static_cast<size_t>(n));
    else if (errno != EINTR)
      break;
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child ended badly: " + text;
  return text;
}

namespace {
// The calling thread's own capabilities (the raw call: glibc has none, and
// libcap would change every thread's).
bool SetEffective(int capability, bool on) {
  // Returns true only if the effective bit really changed. The permitted set stays as it was,
  // which is what lets a dropped capability be raised again.
  if (capability < 0 || capability >= 64) return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  // The sets are split into 32-bit words: capability 33 is bit 1 of data[1].
  const unsigned bit = 1u << (capability % 32);
  __user_cap_data_struct& word = data[capability / 32];
  if (!(word.permitted & bit) || ((word.effective & bit) != 0) == on) return false;
  word.effective = on ? word.effective | bit : word.effective & ~bit;
  return ::syscall(SYS_capset, &header, data) == 0;
}
}  // namespace

ScopedWithoutCapability::ScopedWithoutCapability(int capability)
    : mCapability(capability), mDropped(SetEffective(capability, false)) {}

ScopedWithoutCapability::~ScopedWithoutCapability() {
  // Restores only what the constructor dropped. Capabilities belong to a thread, so the object
  // must be destroyed on the thread that made it.
  if (mDropped) SetEffective(mCapability, true);
}

}  // namespace Plix::Testing
