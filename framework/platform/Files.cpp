#include "framework/platform/Files.h"
#include "framework/platform/Instance.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <strings.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <utility>

namespace Plix::Fs {

namespace {

bool PathExists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

// Finds `name` in `dir` ignoring case; empty when there is no such entry.
std::string FindNoCase(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// A relative value is ignored, as the XDG rules say of theirs: it would
// name another folder once the current folder changes.
bool IsAbsoluteSetting(const char* value) { return value && value[0] == '/'; }

// Without a usable $HOME, the home the system lists for the user: never a
// shared folder another user could have made first.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (IsAbsoluteSetting(home)) return home;
  const passwd* user = getpwuid(getuid());
  return user && IsAbsoluteSetting(user->pw_dir) ? user->pw_dir : "/";
}

std::string XdgFolder(const char* var, const char* fallback, const std::string& company,
                      const std::string& product) {
  const char* v = std::getenv(var);
  std::string home = HomeFolder();
  if (home.back() != '/') home += '/';
  std::string base = IsAbsoluteSetting(v) ? std::string(v) : home + fallback;
  if (base.back() != '/') base += '/';
  return base + company + "/" + product + "/";
}

}  // namespace

std::string NativePath(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.empty() || PathExists(p)) return p;

  // Rebuild component by component, fixing the case of those that miss.
  std::string out;
  size_t pos = 0;
  if (p[0] == '/') {
    out = "/";
    pos = 1;
  }
  bool lost = false;  // once a component is missing, the rest cannot exist
  while (pos <= p.size()) {
    size_t slash = p.find('/', pos);
    std::string comp = p.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    if (!comp.empty() && comp != "." && comp != ".." && !lost) {
      std::string candidate = out + comp;
      if (!PathExists(candidate)) {
        std::string match = FindNoCase(out.empty() ? "." : out, comp);
        if (!match.empty())
          comp = match;
        else
          lost = true;
      }
    }
    out += comp;
    if (slash == std::string::npos) break;
    out += '/';
    pos = slash + 1;
  }
  return out;
}

namespace {
// A descriptor to read a regular file; -1 with why (and errno) for anything
// else. A FIFO is opened without waiting for a writer, then refused.
int OpenRegularFile(const std::string& path, struct stat& st, std::string* why) {
  const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (why) *why = std::strerror(errno);
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    if (why) *why = std::strerror(err);
    errno = err;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (why) *why = "it is not a regular file";
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool IsReadOnlyMode(const char* mode) {
  return mode && mode[0] == 'r' && !std::strchr(mode, '+');
}
}  // namespace

namespace {
// A file opened to be written is the game's own: never reached through a
// link, never another kind of file. Written anew, it is made new (what was
// there loses only its name); added to or changed in place, only a regular
// file there is opened.
int OpenForWriting(const std::string& native, const char* mode) {
  const bool append = mode[0] == 'a', inPlace = mode[0] == 'r';
  const int access = std::strchr(mode, '+') ? O_RDWR : O_WRONLY;
  const int flags = access | O_CLOEXEC | O_NOFOLLOW | (append ? O_APPEND : 0);
  if (append || inPlace) {
    const int fd = ::open(native.c_str(), flags | O_NONBLOCK);
    if (fd >= 0) {
      struct stat st {};
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
      }
      ::close(fd);
      errno = EINVAL;
      return -1;
    }
    if (errno != ENOENT || inPlace) return -1;
  } else {
    struct stat st {};
    if (::lstat(native.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode)) {
        errno = ELOOP;
        return -1;
      }
      if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return -1;
      }
      if (::unlink(native.c_str()) != 0) return -1;
    }
  }
  return ::open(native.c_str(), flags | O_CREAT | O_EXCL, 0644);
}
}  // namespace

FILE* OpenFile(const std::string& path, const char* mode) {
  if (!IsReadOnlyMode(mode)) {
    const int fd = OpenForWriting(NativePath(path), mode);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, mode);
    if (!file) ::close(fd);
    return file;
  }
  struct stat st {};
  const int fd = OpenRegularFile(path, st, nullptr);
  if (fd < 0) return nullptr;
  FILE* file = ::fdopen(fd, mode);
  if (!file) ::close(fd);
  return file;
}

bool Exists(const std::string& path) { return PathExists(NativePath(path)); }

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(NativePath(path).c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool MakeDirectory(const std::string& path) { return ::mkdir(NativePath(path).c_str(), 0755) == 0; }
bool RemoveDirectory(const std::string& path) { return ::rmdir(NativePath(path).c_str()) == 0; }
bool DeleteFile(const std::string& path) { return ::unlink(NativePath(path).c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) {
  return ::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  // "*.*" is the original's "everything", names without a dot included.
  if (pattern == "*.*" || pattern == "*") return true;
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<DirEntry> FindFiles(const std::string& pattern) {
  std::string p = pattern;
  for (char& c : p)
    if (c == '\\') c = '/';
  size_t slash = p.rfind('/');
  std::string dir = slash == std::string::npos ? "." : p.substr(0, slash);
  std::string mask = slash == std::string::npos ? p : p.substr(slash + 1);
  if (dir.empty()) dir = "/";

  std::vector<DirEntry> out;
  std::string native = NativePath(dir);
  DIR* d = ::opendir(native.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    if (!WildcardMatch(mask, e->d_name)) continue;
    DirEntry entry;
    entry.name = e->d_name;
    struct stat st {};
    entry.isDirectory = ::stat((native + "/" + entry.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    out.push_back(std::move(entry));
  }
  ::closedir(d);
  return out;
}

std::set<int64_t> NumberedFiles(const std::string& folder, const std::string& prefix, const std::string& suffix,
                                bool sameCase) {
  std::set<int64_t> numbers;
  for (const DirEntry& entry : FindFiles(folder + prefix + "*" + suffix)) {
    if (entry.name.size() < prefix.size() + suffix.size() ||
        ::strncasecmp(entry.name.c_str(), prefix.c_str(), prefix.size()) != 0)
      continue;
    if (sameCase && (entry.name.compare(0, prefix.size(), prefix) != 0 ||
                     entry.name.compare(entry.name.size() - suffix.size(), suffix.size(), suffix) != 0))
      continue;
    // Only a name the program writes itself: a renamed copy is the
    // player's, never counted, never removed.
    const std::string digits = entry.name.substr(prefix.size(), entry.name.size() - prefix.size() - suffix.size());
    if (digits.empty() || digits[0] < '1' || digits[0] > '9' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    errno = 0;
    const long long number = std::strtoll(digits.c_str(), nullptr, 10);
    if (errno != ERANGE) numbers.insert(number);
  }
  return numbers;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes, std::string* why) {
  out.clear();
  struct stat st {};
  const int fd = OpenRegularFile(path, st, why);
  if (fd < 0) return false;
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    ::close(fd);
    out.clear();
    return false;
  };
  auto tooLarge = [&](uint64_t size) {
    return refuse("it is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                  " it may have");
  };
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge(static_cast<uint64_t>(st.st_size));
  out.reserve(static_cast<size_t>(st.st_size));
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse(std::strerror(errno));
    if (n == 0) break;
    // It grew while it was read.
    if (out.size() + static_cast<size_t>(n) > maxBytes) return tooLarge(out.size() + static_cast<size_t>(n));
    out.insert(out.end(), chunk, chunk + n);
  }
  ::close(fd);
  return true;
}

std::string WhyNotReadable(const std::string& path) {
  struct stat st {};
  std::string why;
  const int fd = OpenRegularFile(path, st, &why);
  if (fd >= 0) ::close(fd);
  return fd >= 0 ? "it could not be opened" : why;
}

int64_t OpenFileSize(FILE* file) {
  struct stat st {};
  if (!file || ::fstat(::fileno(file), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

namespace {
// The random part of a temporary file's name.
constexpr size_t kTemporaryDigits = 18;

// The part of a temporary file's name after "<file>." that an atomic write
// of the file or of a copy kept aside of it ("<file>.broken",
// "<file>.broken.<n>") gives it: "tmp<pid>.<random>", "broken.tmp<pid>.<random>"
// or "broken.<n>.tmp<pid>.<random>" (earlier builds: "tmp<pid>" or
// "tmp<pid>.<n>"). The writer's process id, or 0 for another name.
long TemporaryFileWriter(std::string rest) {
  auto digits = [](const std::string& s, size_t most) {
    return !s.empty() && s.size() <= most && s.find_first_not_of("0123456789") == std::string::npos;
  };
  if (rest.compare(0, 7, "broken.") == 0) {
    rest.erase(0, 7);
    const size_t dot = rest.find('.');
    if (dot != std::string::npos && digits(rest.substr(0, dot), 9)) rest.erase(0, dot + 1);
  }
  if (rest.compare(0, 3, "tmp") != 0) return 0;
  rest.erase(0, 3);
  const size_t dot = rest.find('.');
  if (dot != std::string::npos && !digits(rest.substr(dot + 1), kTemporaryDigits)) return 0;
  if (!digits(rest.substr(0, dot), 9)) return 0;
  return std::atol(rest.c_str());
}

// Digits no other user can guess, as mkstemp's letters are not: a name of
// theirs planted at every name we could take would refuse the save.
std::string RandomDigits() {
  uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    std::random_device device;
    value = (uint64_t{device()} << 32) ^ device();
  }
  constexpr uint64_t kLowest = 100000000000000000;  // kTemporaryDigits digits, no leading zero
  return std::to_string(kLowest + value % (9 * kLowest));
}

// A file of the writer's own beside `base` in the open folder `dir`, made
// new: "<base>.tmp<pid>.<random>", another random part while a name is
// taken (by anything, a link included: nothing there is opened). -1 with
// errno when none can be made.
int MakeTemporaryFile(int dir, const std::string& base, mode_t mode, std::string& name) {
  for (int tries = 0; tries < 100; ++tries) {
    name = base + ".tmp" + std::to_string(::getpid()) + "." + RandomDigits();
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}
}  // namespace

std::string FreeBrokenCopyName(const std::string& path, const std::function<bool(const std::string&)>& taken,
                               std::string* why) {
  for (int n = 1; n <= kMaxBrokenCopies; ++n) {
    const std::string name = path + ".broken" + (n == 1 ? "" : "." + std::to_string(n));
    if (!(taken ? taken(name) : Exists(name))) return name;
  }
  if (why)
    *why = "every name for a copy of it, " + path + ".broken to .broken." + std::to_string(kMaxBrokenCopies) +
           ", is taken";
  return {};
}

namespace {
int RemoveStaleTemporaryFilesOf(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, std::max<size_t>(slash, 1));
  const std::string stem = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".";
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) continue;
    const long writer = TemporaryFileWriter(name.substr(stem.size()));
    if (writer <= 0) continue;
    // A writer still running may be about to rename its file.
    if (::kill(static_cast<pid_t>(writer), 0) == 0 || errno != ESRCH) continue;
    stale.push_back(folder + "/" + name);
  }
  ::closedir(d);
  int removed = 0;
  for (const std::string& file : stale) removed += ::unlink(file.c_str()) == 0 ? 1 : 0;
  return removed;
}
}  // namespace

namespace {
// As many links as the system follows in one path.
constexpr int kMostLinks = 40;

std::string FolderOf(const std::string& p) {
  const size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
}
std::string Join(const std::string& folder, const std::string& name) {
  return (folder == "/" ? "" : folder) + "/" + name;
}

// A descriptor closed with its owner.
class OwnedFd {
public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : mFd(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
      Reset();
      mFd = std::exchange(other.mFd, -1);
    }
    return *this;
  }
  ~OwnedFd() { Reset(); }
  int Get() const { return mFd; }
  void Reset() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
  }

private:
  int mFd = -1;
};

// What a lookup found. A path is followed only as the system follows it
// (its limit on links, its protection of links in shared folders, its
// permissions): only a name that is not there at all is "nothing there".
// Any other failure refuses the path.
struct Place {
  std::string refused;    // why, when the system refused the way
  std::string notFolder;  // a folder on the way that is something else
  bool there = false;     // something is there; `st` says what
  struct stat st {};
  std::string file;    // where it is, or would be made: its folders' real path
  std::string folder;  // the folder of `file`
  // That folder, open, and the name in it, where the path ends in a name
  // there: later steps work in it, as its real path may be longer than the
  // system takes in one path.
  OwnedFd dir;
  std::string name;
  bool folderThere = false;
  std::string missing;  // when not: the folder, as the path names it
};

// The parts of a path between its slashes, empty ones left out. A slash at
// the end makes the name before it a folder, as "/." does for the system.
std::vector<std::string> PartsOf(const std::string& path) {
  std::vector<std::string> parts;
  for (size_t pos = 0; pos <= path.size();) {
    const size_t slash = std::min(path.find('/', pos), path.size());
    if (slash > pos) parts.push_back(path.substr(pos, slash - pos));
    pos = slash + 1;
  }
  if (!parts.empty() && path.back() == '/') parts.push_back(".");
  return parts;
}

std::string ByName(std::string path, const std::vector<std::string>& parts, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    path = parts[i] == "." ? path : parts[i] == ".." ? FolderOf(path) : Join(path, parts[i]);
  return path;
}

// Walks `native` one name at a time from open folders, as the system walks
// it, and so knows the real path of every folder it passes without asking
// /proc (a sandbox may have none). Links are read and counted here as the
// system counts them; the system is asked before each is followed, so that
// it refuses what it protects (another user's link in a shared folder).
// On a refusal: -1 with errno, or 0 with `p.refused` when the way cannot
// be told.
int Walk(const std::string& native, Place& p) {
  if (native.empty()) {
    errno = ENOENT;
    return -1;
  }
  std::string text = "/";
  if (native[0] != '/') {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd) || cwd[0] != '/') {
      p.refused = "where it leads cannot be told: the current folder is gone or out of reach (" +
                  std::string(std::strerror(errno)) + "); start the game from a folder that exists";
      return 0;
    }
    text = cwd;
  }
  int dir = ::open(native[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  auto enter = [&](int next) {
    ::close(dir);
    dir = next;
  };
  // What is left to walk, and the path that names it (for a folder not made).
  std::vector<std::string> parts = PartsOf(native);
  std::string named = native;
  int links = 0, err = 0;
  size_t at = 0;
  for (; at < parts.size() && err == 0; ++at) {
    const std::string name = parts[at];
    const bool last = at + 1 == parts.size();
    int next = -1;
    if (name == ".") continue;
    if (name == "..") {
      if ((next = ::openat(dir, "..", O_PATH | O_DIRECTORY | O_CLOEXEC)) < 0) {
        err = errno;
        break;
      }
      enter(next);
      text = FolderOf(text);
      continue;
    }
    if (::fstatat(dir, name.c_str(), &p.st, AT_SYMLINK_NOFOLLOW) != 0) {
      if ((err = errno) != ENOENT) break;
      // Nothing there: the rest goes by name, as it will once made.
      err = 0;
      p.file = ByName(text, parts, at, parts.size());
      p.folder = FolderOf(p.file);
      p.folderThere = last;
      if (last) p.name = name;
      if (!last) p.missing = FolderOf(named);
      break;
    }
    if (S_ISLNK(p.st.st_mode)) {
      // What the system says of following it (ENOENT: it leads to nothing).
      const int followed = ::openat(dir, name.c_str(), O_PATH | O_CLOEXEC);
      if (followed >= 0) {
        ::close(followed);
      } else if (errno != ENOENT && errno != ENOTDIR) {
        err = errno;
        break;
      }
      char to[PATH_MAX];
      const ssize_t n = ::readlinkat(dir, name.c_str(), to, sizeof to);
      if (n < 0 || ++links > kMostLinks) {
        err = n < 0 ? errno : ELOOP;
        break;
      }
      if (n == 0 || static_cast<size_t>(n) >= sizeof to) {
        err = n == 0 ? ENOENT : ENAMETOOLONG;
        break;
      }
      const std::string target(to, static_cast<size_t>(n));
      named = target[0] == '/' ? target : Join(text, target);
      std::vector<std::string> rest = PartsOf(target);
      for (size_t i = at + 1; i < parts.size(); ++i) {
        named += "/" + parts[i];
        rest.push_back(parts[i]);
      }
      if (target[0] == '/') {
        if ((next = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)) < 0) {
          err = errno;
          break;
        }
        enter(next);
        text = "/";
      }
      parts = std::move(rest);
      at = static_cast<size_t>(-1);
      continue;
    }
    if (last) {
      p.there = p.folderThere = true;
      p.file = Join(text, name);
      p.folder = text;
      p.name = name;
      break;
    }
    if (!S_ISDIR(p.st.st_mode)) {
      err = ENOTDIR;
      break;
    }
    if ((next = ::openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) < 0) {
      err = errno;
      break;
    }
    enter(next);
    text = Join(text, name);
  }
  struct stat reached {};
  const bool known = err == 0 && ::fstat(dir, &reached) == 0;
  if (err == 0 && !known) err = errno;
  if (err == 0 && !p.name.empty())
    p.dir = OwnedFd(dir);
  else
    ::close(dir);
  if (err != 0) {
    errno = err;
    return -1;
  }
  // The path names a folder itself ("/", "..", "x/.").
  if (p.file.empty()) {
    p.st = reached;
    p.there = p.folderThere = true;
    p.file = text;
    p.folder = FolderOf(text);
  }
  // The real path found must lead where the walk went: what goes by it
  // (a name shown, a sweep beside it) must find that folder. Longer than
  // the system takes, it reaches nothing at all; the open folder is kept.
  struct stat st {};
  if (::stat(text.c_str(), &st) != 0) {
    if (errno == ENAMETOOLONG) return 0;
    const int why = errno;
    p = Place();
    p.refused = "where it leads cannot be told: " + std::string(why == ENOENT || why == ENOTDIR
                                                                    ? "it changed while it was followed; try again"
                                                                    : std::strerror(why));
  } else if (st.st_dev != reached.st_dev || st.st_ino != reached.st_ino) {
    p = Place();
    p.refused = "where it leads cannot be told: it changed while it was followed; try again";
  }
  return 0;
}

Place Locate(const std::string& native) {
  Place p;
  if (Walk(native, p) == 0) return p;
  const int err = errno;
  p = Place();
  // Its folder may be what refused; named then.
  const std::string folder = FolderOf(native);
  const int dfd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  const int folderErr = dfd < 0 ? errno : 0;
  if (dfd >= 0) ::close(dfd);
  if (folderErr == 0 || folderErr == ENOENT) {
    p.refused = std::strerror(err);
    return p;
  }
  struct stat st {};
  if (folderErr == ENOTDIR && ::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) p.notFolder = folder;
  p.refused = folder + ": " + std::strerror(folderErr);
  return p;
}

constexpr const char* kAccessList = "system.posix_acl_access";

// A step of a save that a test may look at (SaveStepForTesting).
void SaveStep(int fd) {
  if (SaveStepForTesting()) SaveStepForTesting()(fd);
}

// The access list `acl` (as the system keeps it: a version, then entries of
// a tag, permissions and an id) where the owning group is another: the new
// one and others both get only what the old group and others both had, as
// either may hold users of the other; `both` is set to that.
std::string OwningGroupAsOthers(std::string acl, mode_t& both) {
  constexpr size_t kHeader = 4, kEntry = 8;
  constexpr uint16_t kGroupObj = 0x04, kOther = 0x20;
  auto u16 = [&](size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(acl[at]) | static_cast<uint8_t>(acl[at + 1]) << 8);
  };
  size_t group = 0, others = 0;
  for (size_t at = kHeader; at + kEntry <= acl.size(); at += kEntry) {
    if (u16(at) == kGroupObj) group = at;
    if (u16(at) == kOther) others = at;
  }
  if (!group || !others) return acl;
  both = u16(group + 2) & u16(others + 2) & 07;
  for (const size_t at : {group, others}) {
    acl[at + 2] = static_cast<char>(both);
    acl[at + 3] = 0;
  }
  return acl;
}

// The mode for a file of another owning group than `mode`'s: its group and
// others get only what both had (and no set-group-id). With an access list
// (`listBoth` what its entries both had) the group bits are its mask, kept.
mode_t OwningGroupAsOthers(mode_t mode, std::optional<mode_t> listBoth) {
  const mode_t both = listBoth ? *listBoth : (mode >> 3) & mode & 07;
  return (mode & 07700 & ~mode_t{S_ISGID}) | (listBoth ? mode & 070 : both << 3) | both;
}

// Gives the new file `fd` the group, the extended attributes (its access
// list among them) and the mode of the file it replaces, in an order that
// never lets in more than that file does: made 0600, given the group, the
// attributes (an access list taken from the folder's default dropped where
// the old file had none), then the mode. Where the system will not give it
// that group, the player's own group and others get only what both got
// (OwningGroupAsOthers). False with why when this could not be done: the
// file would be open to whom it denied.
bool KeepWhoMayOpen(const Place& old, int fd, std::string& why) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  const bool groupKept = st.st_gid == old.st.st_gid || ::fchown(fd, static_cast<uid_t>(-1), old.st.st_gid) == 0;
  SaveStep(fd);
  // Read where the old file is when it cannot be opened (write-only).
  const int from = ::openat(old.dir.Get(), old.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  auto list = [&](char* to, size_t size) {
    return from >= 0 ? ::flistxattr(from, to, size) : ::llistxattr(old.file.c_str(), to, size);
  };
  auto get = [&](const char* name, void* to, size_t size) {
    return from >= 0 ? ::fgetxattr(from, name, to, size) : ::lgetxattr(old.file.c_str(), name, to, size);
  };
  const ssize_t sized = list(nullptr, 0);
  // Attributes that cannot be listed may hold an access list.
  if (sized < 0 && errno != ENOTSUP) {
    why = std::string("its access list cannot be read: ") + std::strerror(errno);
    if (from >= 0) ::close(from);
    return false;
  }
  std::vector<char> names(static_cast<size_t>(std::max<ssize_t>(sized, 0)));
  const ssize_t listed = names.empty() ? 0 : list(names.data(), names.size());
  bool kept = listed >= 0, accessList = false;
  std::optional<mode_t> listBoth;
  for (ssize_t at = 0; at < listed; at += static_cast<ssize_t>(std::strlen(&names[static_cast<size_t>(at)])) + 1) {
    const char* name = &names[static_cast<size_t>(at)];
    const bool acl = std::strcmp(name, kAccessList) == 0;
    accessList = accessList || acl;
    std::string value(static_cast<size_t>(std::max<ssize_t>(get(name, nullptr, 0), 0)), '\0');
    const ssize_t n = value.empty() ? 0 : get(name, value.data(), value.size());
    if (n < 0) {
      kept = !acl;
      continue;
    }
    value.resize(static_cast<size_t>(n));
    if (acl && !groupKept) value = OwningGroupAsOthers(value, listBoth.emplace(0));
    // Another attribute the system keeps to itself (a security label) may
    // be refused; the access list may not.
    if (::fsetxattr(fd, name, value.data(), value.size(), 0) != 0 && acl) {
      why = std::string("its access list: ") + std::strerror(errno);
      kept = false;
    }
  }
  if (from >= 0) ::close(from);
  // A default list the folder got since would let in whom the file did not.
  if (kept && !accessList && ::fremovexattr(fd, kAccessList) != 0 && errno != ENODATA && errno != ENOTSUP) {
    why = std::string("the folder's default access list: ") + std::strerror(errno);
    return false;
  }
  if (!kept) {
    if (why.empty()) why = "its access list cannot be read";
    return false;
  }
  SaveStep(fd);
  const mode_t mode = old.st.st_mode & 07777;
  if (::fchmod(fd, groupKept ? mode : OwningGroupAsOthers(mode, listBoth)) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

// Why a lookup was refused, as a question about the path says it.
std::string Refusal(const Place& p) { return p.notFolder.empty() ? p.refused : p.notFolder + " is not a folder"; }
}  // namespace

std::string FollowLinks(const std::string& path) {
  const std::string native = NativePath(path);
  struct stat st {};
  if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return native;
  const Place p = Locate(native);
  return p.refused.empty() ? p.file : native;
}

int RemoveStaleTemporaryFiles(const std::string& path) {
  // Beside a link its copies aside; beside its target the file's own.
  const std::string native = NativePath(path), target = FollowLinks(path);
  return RemoveStaleTemporaryFilesOf(native) + (target == native ? 0 : RemoveStaleTemporaryFilesOf(target));
}

bool CanWriteFile(const std::string& path, std::string* why) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  // A name the system takes for a folder's is never a file's.
  const std::string native = NativePath(path);
  const size_t slash = native.rfind('/');
  const std::string last = native.substr(slash + 1);
  if (last.empty() || last == "." || last == "..")
    return refuse("it ends in \"" + native.substr(slash == std::string::npos ? 0 : slash) +
                  "\", so the system takes it for a folder; name a file");
  // The write goes where the system leads the path.
  const Place p = Locate(native);
  if (!p.refused.empty()) return refuse(Refusal(p));
  if (p.there && S_ISDIR(p.st.st_mode)) return refuse("it is a folder");
  if (!p.folderThere) return refuse("the folder " + p.missing + " does not exist");
  // A temporary file as WriteFileAtomic makes one, made new and removed.
  std::string tmp;
  const int fd = MakeTemporaryFile(p.dir.Get(), p.name, 0600, tmp);
  if (fd < 0 && errno == ENAMETOOLONG) {
    // The name fits, the temporary one beside it does not: the name is to
    // blame, not its folder.
    const long most = ::fpathconf(p.dir.Get(), _PC_NAME_MAX);
    const size_t extra = tmp.size() - p.name.size();
    if (most > 0 && static_cast<size_t>(most) > extra)
      return refuse("its name is too long: a save writes it first under a name " + std::to_string(extra) +
                    " bytes longer, and names in " + p.folder + " have at most " + std::to_string(most) +
                    " bytes; take a name of at most " + std::to_string(static_cast<size_t>(most) - extra) + " bytes");
  }
  if (fd < 0) return refuse(p.folder + ": " + std::strerror(errno));
  ::close(fd);
  ::unlinkat(p.dir.Get(), tmp.c_str(), 0);
  return true;
}

bool MayReplace(const std::string& path, const std::string& mark, const std::string& kind, std::string* why) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  // Where the write would go; nothing there is nothing to lose.
  const Place p = Locate(NativePath(path));
  if (!p.refused.empty()) return refuse(Refusal(p));
  if (!p.there) return true;
  const struct stat& st = p.st;
  if (S_ISDIR(st.st_mode)) return refuse("it is a folder");
  if (S_ISFIFO(st.st_mode)) return refuse("it is a FIFO, not " + kind);
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return refuse("it is a device, not " + kind);
  if (!S_ISREG(st.st_mode)) return refuse("it is not a regular file, nor " + kind);
  if (st.st_size == 0) return true;
  const int fd = ::openat(p.dir.Get(), p.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return refuse("what it holds cannot be told (" + std::string(std::strerror(errno)) + ")");
  std::string head(mark.size(), '\0');
  const ssize_t n = ::pread(fd, head.data(), head.size(), 0);
  ::close(fd);
  if (n == static_cast<ssize_t>(mark.size()) && head == mark) return true;
  return refuse("it is neither " + kind + " nor empty, and only those are replaced");
}

bool OwnFileOrNothing(const std::string& path, std::string* why) {
  const Place p = Locate(NativePath(path));
  std::string reason = Refusal(p);
  if (reason.empty() && p.there && p.st.st_uid != ::geteuid())
    reason = "it belongs to user " + std::to_string(p.st.st_uid) + ", not to this user";
  if (why) *why = reason;
  return reason.empty();
}

namespace {
// The `n`th name beside `path`: "<stem>-<n><ext>".
std::string NumberedBeside(const std::string& path, int n) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const size_t cut = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? dot : path.size();
  return path.substr(0, cut) + "-" + std::to_string(n) + path.substr(cut);
}
}  // namespace

std::string FreeNameBeside(const std::string& path) {
  const std::string native = NativePath(path);
  for (int n = 2; n <= kMaxBrokenCopies; ++n) {
    const std::string name = NumberedBeside(native, n);
    if (NothingAt(name)) return name;
  }
  return {};
}

bool NothingAt(const std::string& path) {
  struct stat st {};
  // Not even a link to nothing: a write through it would land elsewhere.
  return ::lstat(NativePath(path).c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool SameFile(const std::string& a, const std::string& b) {
  const Place pa = Locate(NativePath(a)), pb = Locate(NativePath(b));
  // A way the system refuses leads to no file.
  if (!pa.refused.empty() || !pb.refused.empty()) return false;
  // Two files that are there are one only when they are one file, whatever
  // their names: two whose names differ only in case are two.
  if (pa.there && pb.there) return pa.st.st_dev == pb.st.st_dev && pa.st.st_ino == pb.st.st_ino;
  // The name as NativePath finds it: a name that differs only in case
  // comes to the same file once either is made.
  return ::strcasecmp(pa.file.c_str(), pb.file.c_str()) == 0;
}

FileIdentity IdentityOf(const struct ::stat& st) {
  return {true,
          static_cast<uint64_t>(st.st_dev),
          static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec),
          static_cast<int64_t>(st.st_mtim.tv_nsec),
          static_cast<int64_t>(st.st_ctim.tv_sec),
          static_cast<int64_t>(st.st_ctim.tv_nsec)};
}

namespace {
void CallHook(const std::atomic<void (*)(const char*)>& hook, const std::string& name) {
  if (auto* call = hook.load()) call(name.c_str());
}

// The names below are of files in one open folder, `dir`: its real path
// may be longer than the system takes.

// renameat2 on names; EINVAL where the file system cannot do what `flags` ask.
int Rename2(int dir, const std::string& from, const std::string& to, unsigned flags) {
  if (flags != 0 && FileSystemLimitsForTesting().noRenameFlags) return EINVAL;
  return ::renameat2(dir, from.c_str(), dir, to.c_str(), flags) == 0 ? 0 : errno;
}

int Link(int dir, const std::string& from, const std::string& to) {
  if (FileSystemLimitsForTesting().noLinks) return EPERM;
  return ::linkat(dir, from.c_str(), dir, to.c_str(), 0) == 0 ? 0 : errno;
}

int LookAt(int dir, const std::string& name, struct stat& st) {
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
}

// Puts `tmp` at `to` only while nothing is there: 0, EEXIST when something
// is, or the system's reason. link refuses a taken name too, where the file
// system cannot rename so; where it has no links either, the name is
// looked at just before the rename.
int RenameNoReplace(int dir, const std::string& tmp, const std::string& to) {
  const int err = Rename2(dir, tmp, to, RENAME_NOREPLACE);
  if (err != EINVAL) return err;
  const int linked = Link(dir, tmp, to);
  if (linked == 0) {
    ::unlinkat(dir, tmp.c_str(), 0);
    return 0;
  }
  if (linked != EPERM && linked != ENOTSUP && linked != ENOSYS) return linked;
  struct stat st {};
  if (LookAt(dir, to, st) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return Rename2(dir, tmp, to, 0);
}

// The first free name beside `target` in `dir`: "<stem>-<n><ext>"; empty
// where every one is taken.
std::string FreeNameIn(int dir, const std::string& target) {
  struct stat st {};
  for (int n = 2; n <= kMaxBrokenCopies; ++n)
    if (LookAt(dir, NumberedBeside(target, n), st) != 0 && (errno == ENOENT || errno == ENOTDIR))
      return NumberedBeside(target, n);
  return {};
}

// Whether `name` in `dir` is a regular file holding exactly `bytes`.
bool HoldsBytes(int dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == bytes.size();
  std::vector<uint8_t> now(bytes.size());
  for (size_t done = 0; same && done < now.size();) {
    const ssize_t n = ::read(fd, now.data() + done, now.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) same = false;
    if (n > 0) done += static_cast<size_t>(n);
  }
  ::close(fd);
  return same && now == bytes;
}

// Whether the file `st` at `name` is one the program read or wrote there:
// one that holds those bytes; where they are not known, the file `looked`
// at before the swap, when it is the one that came out and still the file
// read.
bool OwnFile(int dir, const std::string& name, const struct stat& st, const ReplaceCheck& check,
             const struct stat& looked) {
  if (!S_ISREG(st.st_mode)) return false;
  if (check.bytes) return HoldsBytes(dir, name, *check.bytes);
  return check.file.there && looked.st_dev == st.st_dev && looked.st_ino == st.st_ino &&
         IdentityOf(looked) == check.file;
}

// What SwapIn says when the temporary file is no longer there.
constexpr int kTemporaryGone = -1;

// The rename at the end of a checked save on a file system that cannot
// swap: the name is looked at just before, and another program's file
// moved aside first. 0 or the system's reason; `tmp` stays on failure.
int PutInPlace(int dir, const std::string& tmp, const std::string& target, const ReplaceCheck& check,
               std::string& aside) {
  struct stat st {};
  for (int tries = 0; tries < 8; ++tries) {
    if (LookAt(dir, target, st) != 0) {
      if (errno != ENOENT) return errno;
      const int err = RenameNoReplace(dir, tmp, target);
      if (err == EEXIST) continue;
      return err;
    }
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (OwnFile(dir, target, st, check, st)) return Rename2(dir, tmp, target, 0);
    const std::string other = FreeNameIn(dir, target);
    if (other.empty()) return EEXIST;
    int err = RenameNoReplace(dir, target, other);
    if (err == EEXIST || err == ENOENT) continue;
    if (err != 0) return err;
    aside = other;
    err = RenameNoReplace(dir, tmp, target);
    if (err != EEXIST) return err;
  }
  return EEXIST;
}

// The rename at the end of a checked save: `tmp` takes the name `target`.
// What was there is moved aside to a free name beside it, `aside`, unless
// it is the program's own (then removed) or nothing. Through a partner
// under such a name: a kill at any step leaves another program's file at
// the name or beside it, never under a temporary file's name, which a
// sweep removes. 0, kTemporaryGone, or the system's reason; `tmp` may
// stay on failure. The test hooks get paths in `folder`.
int SwapIn(int dir, const std::string& folder, const std::string& tmp, const std::string& target,
           const ReplaceCheck& check, std::string& aside) {
  aside.clear();
  struct stat st {};
  CallHook(FileSystemLimitsForTesting().beforeSwap, Join(folder, tmp));
  std::string held;  // the save, until the swap; then what came out
  for (int tries = 0;; ++tries) {
    held = FreeNameIn(dir, target);
    if (held.empty() || tries == 8) return EEXIST;
    const int err = RenameNoReplace(dir, tmp, held);
    if (err == 0) break;
    if (err == ENOENT && LookAt(dir, tmp, st) != 0 && errno == ENOENT) return kTemporaryGone;
    if (err != EEXIST) return err;
  }
  // Before the swap `held` is only the save: a failure removes it.
  auto fail = [&](int err) {
    ::unlinkat(dir, held.c_str(), 0);
    return err;
  };
  for (int tries = 0; tries < 8; ++tries) {
    struct stat looked {};
    if (LookAt(dir, target, looked) == 0 && S_ISDIR(looked.st_mode)) return fail(EISDIR);
    int err = Rename2(dir, held, target, RENAME_EXCHANGE);
    if (err == 0) {
      CallHook(FileSystemLimitsForTesting().afterSwap, Join(folder, held));
      if (LookAt(dir, held, st) == 0 && S_ISDIR(st.st_mode)) {
        // A folder came there since: it goes back, and the save fails.
        return Rename2(dir, held, target, RENAME_EXCHANGE) == 0 ? fail(EISDIR) : EISDIR;
      }
      if (OwnFile(dir, held, st, check, looked))
        ::unlinkat(dir, held.c_str(), 0);
      else
        aside = held;
      return 0;
    }
    if (err == ENOENT) {
      // Nothing at the name: nothing to keep.
      err = RenameNoReplace(dir, held, target);
      if (err == EEXIST) continue;
      return err == 0 ? 0 : fail(err);
    }
    // A file bound over the name: the save goes back to its own name, to be
    // written into it.
    if (err == EBUSY) return Rename2(dir, held, tmp, 0) == 0 ? EBUSY : fail(EBUSY);
    if (err != EINVAL) return fail(err);
    // The save goes back to its own name, where the file system that cannot
    // swap puts it in place.
    if (const int back = Rename2(dir, held, tmp, 0); back != 0) return fail(back);
    return PutInPlace(dir, tmp, target, check, aside);
  }
  return fail(EEXIST);
}

// Copies the file open as `fd` (at `target`, described by `st`) whole to a
// free name beside it in `dir`, made as private as it was: that name, or
// empty with why.
std::string CopyBeside(int fd, const struct stat& st, int dir, const std::string& target, std::string& why) {
  std::vector<char> bytes;
  char chunk[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      return {};
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    at += n;
  }
  for (int tries = 0; tries < 8; ++tries) {
    const std::string name = FreeNameIn(dir, target);
    if (name.empty()) {
      why = "every name beside it is taken";
      return {};
    }
    const int out = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0 && errno == EEXIST) continue;
    int err = out < 0 ? errno : 0;
    if (err == 0 && ::fchmod(out, st.st_mode & 0777) != 0) err = errno;
    for (size_t done = 0; err == 0 && done < bytes.size();) {
      const ssize_t n = ::write(out, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno != EINTR) err = errno;
      if (n > 0) done += static_cast<size_t>(n);
    }
    if (err == 0 && ::fsync(out) != 0) err = errno;
    if (out >= 0 && ::close(out) != 0 && err == 0) err = errno;
    if (err == 0) return name;
    if (out >= 0) ::unlinkat(dir, name.c_str(), 0);
    why = std::strerror(err);
    return {};
  }
  why = "every name beside it was taken as it was tried";
  return {};
}

// A file bound over its name (a single-file mount) cannot be renamed over:
// the save is written into it. The whole save (`tmp`) is first kept beside
// it under a name no sweep of temporary files removes, so that a crash
// while the file is written loses nothing, and removed once the file holds
// it. Another program's file there (not the program's own, by `check`) is
// first copied whole to a free name beside it, `aside`, as a swap would
// have moved it. False with why, `tmp` or its copy removed or named in
// `why`.
bool WriteIntoBoundFile(int dir, const std::string& folder, const std::string& tmp, const std::string& target,
                        const void* data, size_t size, const ReplaceCheck* check, struct stat& written,
                        std::string& aside, std::string& why) {
  auto failed = [&](const std::string& reason) {
    why = reason;
    return false;
  };
  const int fd = ::openat(dir, target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = fd < 0 ? errno : EBUSY;
    if (fd >= 0) ::close(fd);
    ::unlinkat(dir, tmp.c_str(), 0);
    return failed(std::strerror(err));
  }
  if (check && !OwnFile(dir, target, st, *check, st)) {
    aside = CopyBeside(fd, st, dir, target, why);
    if (aside.empty()) {
      ::close(fd);
      ::unlinkat(dir, tmp.c_str(), 0);
      return failed("it is bound over its name, holds another program's file, and that file cannot be kept beside "
                    "it (" + why + "); it is left as it is");
    }
  }
  auto flushFolder = [&] {
    const int dfd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  };
  std::string copy;
  for (int n = 1; n <= kMaxBrokenCopies && copy.empty(); ++n) {
    const std::string name = target + ".saved" + (n == 1 ? "" : "." + std::to_string(n));
    const int err = RenameNoReplace(dir, tmp, name);
    if (err == 0) copy = name;
    if (err != 0 && err != EEXIST) {
      ::close(fd);
      ::unlinkat(dir, tmp.c_str(), 0);
      return failed(std::string("it is bound over its name, and no copy can be kept beside it: ") +
                    std::strerror(err));
    }
  }
  if (copy.empty()) {
    ::close(fd);
    ::unlinkat(dir, tmp.c_str(), 0);
    return failed("it is bound over its name, and every name for a copy beside it is taken");
  }
  flushFolder();
  SaveStep(fd);
  int err = 0;
  for (size_t done = 0; done < size && err == 0;) {
    const ssize_t n = ::pwrite(fd, static_cast<const char*>(data) + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno != EINTR) err = errno;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (err == 0 && (::ftruncate(fd, static_cast<off_t>(size)) != 0 || ::fsync(fd) != 0 || ::fstat(fd, &written) != 0))
    err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0)
    return failed(std::string(std::strerror(err)) + "; it is bound over its name, and this save is kept whole as " +
                  Join(folder, copy));
  ::unlinkat(dir, copy.c_str(), 0);
  flushFolder();
  return true;
}
}  // namespace

FileSystemLimits& FileSystemLimitsForTesting() {
  static FileSystemLimits limits;
  return limits;
}

std::function<void(int fd)>& SaveStepForTesting() {
  static std::function<void(int fd)> step;
  return step;
}

FileIdentity IdentifyFile(const std::string& path) {
  const Place place = Locate(NativePath(path));
  if (!place.refused.empty() || !place.there) return {};
  return IdentityOf(place.st);
}

namespace {
// WriteFileAtomic, made again while its temporary file is removed before
// it takes the name (a cleaner of temporary files), `tries` times more.
bool WriteFileAtomicTrying(const std::string& path, const void* data, size_t size, std::string* error,
                           ReplaceCheck* check, int tries) {
  // A start beside a closing game waits for it, however slow the disk.
  const SaveUnderway underway;
  auto fail = [&](const char* what, const std::string& why) {
    if (error) *error = std::string(what) + " " + path + ": " + why;
    return false;
  };
  // A file kept as a link (into a synced folder, say) stays one: the new
  // file is made beside the link's target and renamed over it.
  const Place place = Locate(NativePath(path));
  if (!place.refused.empty()) return fail("cannot write", place.refused);
  // Every step works in the open folder, by the name in it.
  const int dir = place.dir.Get();
  const std::string& target = place.name;
  std::string tmp;
  // Open to no one else until it is given who may open the file it replaces.
  const bool replaces = place.there && S_ISREG(place.st.st_mode);
  int fd = -1;
  if (dir >= 0)
    fd = MakeTemporaryFile(dir, target, replaces ? 0600 : 0644, tmp);
  else
    errno = place.there ? EISDIR : ENOENT;  // a folder, or a folder not there
  if (fd < 0) {
    const int err = errno;
    // Through a link, the folder that refused is its target's.
    return fail("cannot create", FollowLinks(path) == NativePath(path) ? std::strerror(err)
                                                                        : place.folder + ": " + std::strerror(err));
  }
  SaveStep(fd);
  // Who may read the file stays as the player left it, as editors keep it.
  if (std::string why; replaces && !KeepWhoMayOpen(place, fd, why)) {
    ::close(fd);
    ::unlinkat(dir, tmp.c_str(), 0);
    return fail("cannot keep who may read", why);
  }
  SaveStep(fd);
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlinkat(dir, tmp.c_str(), 0);
      return fail("cannot write", std::strerror(err));
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlinkat(dir, tmp.c_str(), 0);
    return fail("cannot flush", std::strerror(err));
  }
  // What this save leaves at the name, for the next one to know it by.
  struct stat written {};
  if (check && ::fstat(fd, &written) != 0) {
    int err = errno;
    ::close(fd);
    ::unlinkat(dir, tmp.c_str(), 0);
    return fail("cannot look at", std::strerror(err));
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlinkat(dir, tmp.c_str(), 0);
    return fail("cannot close", std::strerror(err));
  }
  // Held open to know the file after the swap, which moves its time of change.
  const int held = check ? ::openat(dir, tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
  std::string aside;
  int err = check ? SwapIn(dir, place.folder, tmp, target, *check, aside) : Rename2(dir, tmp, target, 0);
  struct stat after {};
  bool known = held >= 0 && ::fstat(held, &after) == 0 && after.st_dev == written.st_dev &&
                     after.st_ino == written.st_ino;
  if (held >= 0) ::close(held);
  if (err == kTemporaryGone) {
    if (tries > 0) return WriteFileAtomicTrying(path, data, size, error, check, tries - 1);
    return fail("cannot replace", "its temporary file " + Join(place.folder, tmp) +
                                      " was removed, each time it was made, before it took the name");
  }
  // A file bound over the name: the save is written into it.
  if (std::string why; err == EBUSY) {
    if (!WriteIntoBoundFile(dir, place.folder, tmp, target, data, size, check, after, aside, why))
      return fail("cannot write", why);
    err = 0;
    known = true;
  }
  if (err != 0) {
    ::unlinkat(dir, tmp.c_str(), 0);
    return fail("cannot replace", std::strerror(err));
  }
  if (check) {
    check->file = IdentityOf(known ? after : written);
    check->bytes.emplace(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    check->keptAside = aside.empty() ? "" : Join(place.folder, aside);
  }
  // Make the rename itself durable.
  int dfd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}
}  // namespace

bool WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* error,
                     ReplaceCheck* check) {
  return WriteFileAtomicTrying(path, data, size, error, check, 3);
}

std::string UserDataFolder(const std::string& company, const std::string& product) {
  return XdgFolder("XDG_DATA_HOME", ".local/share", company, product);
}

std::string UserConfigFolder(const std::string& company, const std::string& product) {
  return XdgFolder("XDG_CONFIG_HOME", ".config", company, product);
}

std::string CurrentDirectory() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

bool ChangeDirectory(const std::string& path) { return ::chdir(NativePath(path).c_str()) == 0; }

std::string ExecutableFolder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string exe(buf, static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/') + 1);
}

}  // namespace Plix::Fs

