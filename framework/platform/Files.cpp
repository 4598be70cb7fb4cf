#include "framework/platform/Files.h"

#include "framework/platform/FilePlace.h"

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
// "<file>.broken.<n>"), or of the record of what was kept aside ("kept."
// before it), gives it: "tmp<pid>.<random>", "broken.tmp<pid>.<random>"
// or "broken.<n>.tmp<pid>.<random>" (earlier builds: "tmp<pid>" or
// "tmp<pid>.<n>"). The writer's process id, or 0 for another name.
long TemporaryFileWriter(std::string rest) {
  auto digits = [](const std::string& s, size_t most) {
    return !s.empty() && s.size() <= most && s.find_first_not_of("0123456789") == std::string::npos;
  };
  // The record of what was kept aside, written as a whole file too.
  if (rest.compare(0, 5, "kept.") == 0) rest.erase(0, 5);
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

}  // namespace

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
}  // namespace

std::string FolderOf(const std::string& p) {
  const size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
}
std::string Join(const std::string& folder, const std::string& name) {
  return (folder == "/" ? "" : folder) + "/" + name;
}

namespace {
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

}  // namespace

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

namespace {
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

// The `n`th name beside `path`: "<stem>-<n><ext>".
std::string NumberedBeside(const std::string& path, int n) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const size_t cut = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? dot : path.size();
  return path.substr(0, cut) + "-" + std::to_string(n) + path.substr(cut);
}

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

