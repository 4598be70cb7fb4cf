// Every test process starts with the home, the per-user folders and the
// temporary folder pointed into one folder of its own: whatever a test
// writes there never reaches the player's settings, data or cache, nor a
// /tmp shared with other runs, also when the executable is run by hand. At
// exit the process looks into them: what it left where a player's files
// would be (home, XDG folders) is named, "FAIL: ...", and the process ends
// with 1; the temporary folder is the test's to leave. Then the folder
// goes. The working folder stays the one it was started in: a death test
// runs the program again by the path it was started with. It is
// made in the temporary folder the process was given: under CTest, the
// test's own (tests/support/isolated.sh).
//
// A process killed before its exit leaves its folder: it holds a lock on
// it while alive, and the next process to start removes those whose lock
// nobody holds.
//
// Linked whole into every test executable (tests/CMakeLists.txt), whatever
// its main. A static object, not a step of main, made in the first round of
// static construction (init_priority 101): before any test, gtest and the
// static objects of ours made in the default order. C++ orders statics
// only within a file: without the priority another file's static object
// could run first and read the player's folders.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace Plix::Testing {
namespace {

// Names the folder to the processes a test starts. A death test's child,
// which runs the test program anew, works in its parent's folder instead
// of making one that its abrupt end would leave behind.
constexpr const char* kMarker = "PLIX_TEST_FOLDER";
constexpr const char* kPrefix = "plix-tests-";

constexpr size_t kLongestTmp = 24;

struct Variable {
  const char* name;
  const char* folder;
};
// Where a player's files would be: nothing may be left in them.
constexpr Variable kPlayers[] = {{"HOME", "home"},
                                 {"XDG_CONFIG_HOME", "config"},
                                 {"XDG_DATA_HOME", "data"},
                                 {"XDG_CACHE_HOME", "cache"},
                                 {"XDG_STATE_HOME", "state"},
                                 {"XDG_RUNTIME_DIR", "runtime"}};

[[noreturn]] void Refuse(const std::string& what) {
  std::perror(what.c_str());
  std::abort();
}

// Removes the folders of test processes that ended without their exit:
// made by this user, marked "held" once locked, and no longer locked.
void SweepDead(const std::string& base) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
    const std::string path = entry.path().string();
    if (entry.path().filename().string().rfind(kPrefix, 0) != 0) continue;
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
    if (::access((path + "/held").c_str(), F_OK) != 0) continue;
    const int fd = ::open((path + "/lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) std::filesystem::remove_all(path, ec);
    ::close(fd);
  }
}

// What is left under <folder>: files, and folders with nothing in them.
void Collect(const std::string& folder, std::vector<std::string>& left) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const auto& entry = *it;
    std::error_code inner;
    if (!entry.is_directory(inner) || entry.is_symlink(inner) || std::filesystem::is_empty(entry.path(), inner))
      left.push_back(entry.path().string());
  }
}

class ProcessFolder {
public:
  ProcessFolder() {
    const char* inherited = std::getenv(kMarker);
    std::error_code ec;
    if (inherited && *inherited && std::filesystem::is_directory(inherited, ec)) return;
    // A long TMPDIR (pam_tmpdir's /tmp/user/<uid> is 11 bytes) would push
    // the tests' socket paths past an address's 107 bytes, and makes
    // libfontconfig 2.14 leak what it reads of an XDG_CONFIG_HOME or HOME
    // past about 100 bytes: then the folder is made in /tmp.
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && *tmp && std::strlen(tmp) <= kLongestTmp ? tmp : "/tmp";
    SweepDead(base);
    std::string pattern = base + "/" + kPrefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) Refuse("cannot make the tests' folder " + pattern);
    mPath = pattern;
    mOwner = ::getpid();
    // Held until the process ends, however it ends.
    const int lock = ::open((mPath + "/lock").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) Refuse("cannot lock " + mPath);
    const int held = ::open((mPath + "/held").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (held < 0) Refuse("cannot mark " + mPath);
    ::close(held);
    // X clients look for their authority in the home unless told.
    const char* home = std::getenv("HOME");
    const char* authority = std::getenv("XAUTHORITY");
    if ((!authority || !*authority) && home && *home) {
      const std::string file = std::string(home) + "/.Xauthority";
      if (::access(file.c_str(), R_OK) == 0) ::setenv("XAUTHORITY", file.c_str(), 1);
    }
    for (const Variable& v : kPlayers) ::setenv(v.name, MakeFolder(v.folder).c_str(), 1);
    ::setenv("TMPDIR", MakeFolder("tmp").c_str(), 1);
    ::setenv(kMarker, mPath.c_str(), 1);
  }

  // A forked death test's child ends with exit() too: only the process that
  // made the folder looks into it and removes it.
  ~ProcessFolder() {
    if (mPath.empty() || ::getpid() != mOwner) return;
    std::vector<std::string> players;
    for (const Variable& v : kPlayers) Collect(mPath + "/" + v.folder, players);
    std::sort(players.begin(), players.end());
    for (const std::string& path : players)
      std::fprintf(stderr, "FAIL: the test wrote where a player's files are: %s\n", path.c_str());
    std::error_code ec;
    std::filesystem::remove_all(mPath, ec);
    if (players.empty()) return;
    std::fprintf(stderr, "FAIL: %zu entries left where the test may leave none, listed above\n", players.size());
    std::fflush(stderr);
    // Too late in the exit to return another status: end here.
    std::_Exit(1);
  }

  ProcessFolder(const ProcessFolder&) = delete;
  ProcessFolder& operator=(const ProcessFolder&) = delete;

private:
  std::string MakeFolder(const char* name) const {
    const std::string folder = mPath + "/" + name;
    // 0700: what XDG_RUNTIME_DIR must be.
    if (::mkdir(folder.c_str(), 0700) != 0) Refuse("cannot make " + folder);
    return folder;
  }

  std::string mPath;
  pid_t mOwner = 0;
};

const ProcessFolder gProcessFolder __attribute__((init_priority(101)));

}  // namespace
}  // namespace Plix::Testing
