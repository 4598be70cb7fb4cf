#include "framework/platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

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

std::set<int64_t> NumberedFiles(const std::string& folder, const std::string& prefix, const std::string& suffix) {
  std::set<int64_t> numbers;
  for (const DirEntry& entry : FindFiles(folder + prefix + "*" + suffix)) {
    if (entry.name.size() < prefix.size() + suffix.size() ||
        ::strncasecmp(entry.name.c_str(), prefix.c_str(), prefix.size()) != 0)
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
// The part of a temporary file's name after "<file>." that an atomic write
// of the file or of a copy kept aside of it ("<file>.broken",
// "<file>.broken.<n>") gives it: "tmp<pid>", "broken.tmp<pid>" or
// "broken.<n>.tmp<pid>". The writer's process id, or 0 for another name.
long TemporaryFileWriter(std::string rest) {
  auto digits = [](const std::string& s) {
    return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
  };
  if (rest.compare(0, 7, "broken.") == 0) {
    rest.erase(0, 7);
    const size_t dot = rest.find('.');
    if (dot != std::string::npos && digits(rest.substr(0, dot))) rest.erase(0, dot + 1);
  }
  if (rest.compare(0, 3, "tmp") != 0) return 0;
  rest.erase(0, 3);
  // "<pid>.<n>": a further name, the first one taken.
  const size_t dot = rest.find('.');
  if (dot != std::string::npos && !digits(rest.substr(dot + 1))) return 0;
  if (!digits(rest.substr(0, dot))) return 0;
  return std::atol(rest.c_str());
}

// A file of the writer's own beside `base`, made new: "<base>.tmp<pid>",
// or "<base>.tmp<pid>.<n>" when that name is taken (by anything, a link
// included: nothing there is opened). -1 with errno when none can be made.
int MakeTemporaryFile(const std::string& base, mode_t mode, std::string& name) {
  const std::string first = base + ".tmp" + std::to_string(::getpid());
  for (int n = 1; n <= 999; ++n) {
    name = n == 1 ? first : first + "." + std::to_string(n);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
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
std::string ResolvedFolder(const std::string& native);
}  // namespace

std::string FollowLinks(const std::string& path) {
  std::string p = NativePath(path);
  for (int hops = 0; hops < 40; ++hops) {
    char to[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), to, sizeof to);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof to) break;
    const std::string next(to, static_cast<size_t>(n));
    const size_t slash = p.rfind('/');
    // A relative link is read from its own folder; the target is named as
    // the messages about it should name it, without the way there.
    p = next[0] == '/' || slash == std::string::npos ? next : p.substr(0, slash + 1) + next;
    const std::string folder = ResolvedFolder(p);
    p = (folder == "/" ? "" : folder) + "/" + p.substr(p.rfind('/') + 1);
  }
  return p;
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
  // The write goes through links to the last one's target.
  const std::string target = FollowLinks(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return refuse("it is a folder");
  const size_t slash = target.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    const std::string folder = target.substr(0, slash);
    if (::stat(NativePath(folder).c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return refuse("the folder " + folder + " does not exist");
      return refuse(folder + ": " + std::strerror(errno));
    }
    if (!S_ISDIR(st.st_mode)) return refuse(folder + " is not a folder");
  }
  // A temporary file as WriteFileAtomic makes one, made new and removed.
  std::string tmp;
  const int fd = MakeTemporaryFile(target, 0600, tmp);
  if (fd < 0) return refuse(std::strerror(errno));
  ::close(fd);
  ::unlink(tmp.c_str());
  return true;
}

bool MayReplace(const std::string& path, const std::string& mark, const std::string& kind, std::string* why) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  // Through links, as the write goes; nothing there is nothing to lose.
  const std::string target = NativePath(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return true;
  if (S_ISDIR(st.st_mode)) return refuse("it is a folder");
  if (S_ISFIFO(st.st_mode)) return refuse("it is a FIFO, not " + kind);
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return refuse("it is a device, not " + kind);
  if (!S_ISREG(st.st_mode)) return refuse("it is not a regular file, nor " + kind);
  if (st.st_size == 0) return true;
  const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return refuse("what it holds cannot be told (" + std::string(std::strerror(errno)) + ")");
  std::string head(mark.size(), '\0');
  const ssize_t n = ::pread(fd, head.data(), head.size(), 0);
  ::close(fd);
  if (n == static_cast<ssize_t>(mark.size()) && head == mark) return true;
  return refuse("it is neither " + kind + " nor empty, and only those are replaced");
}

std::string FreeNameBeside(const std::string& path) {
  const std::string native = NativePath(path);
  const size_t slash = native.rfind('/');
  const size_t dot = native.rfind('.');
  const size_t cut = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? dot : native.size();
  for (int n = 2; n <= kMaxBrokenCopies; ++n) {
    const std::string name = native.substr(0, cut) + "-" + std::to_string(n) + native.substr(cut);
    struct stat st {};
    // Not even a link to nothing: a write through it would land elsewhere.
    if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
  }
  return {};
}

namespace {
// Where a file named `path` is or would be made: the real path of the
// longest part of its folder that exists, then the rest as given.
std::string ResolvedFolder(const std::string& native) {
  std::string folder = native;
  const size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  std::string out, rest;
  for (;;) {
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
      out = real;
      std::free(real);
      break;
    }
    const size_t cut = folder.find_last_of('/');
    if (cut == std::string::npos) {
      out = CurrentDirectory();
      rest = "/" + folder + rest;
      break;
    }
    rest = folder.substr(cut) + rest;
    folder = cut == 0 ? "/" : folder.substr(0, cut);
  }
  // Folders not made yet hold no link: their "." and ".." go by name, as
  // they will once made.
  for (size_t from = 0; from < rest.size();) {
    const size_t next = std::min(rest.find('/', from + 1), rest.size());
    const std::string part = rest.substr(from + 1, next - from - 1);
    if (part == "..")
      out.erase(std::max<size_t>(out.find_last_of('/'), 1));
    else if (!part.empty() && part != ".")
      out += (out == "/" ? "" : "/") + part;
    from = next;
  }
  return out;
}
}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  const std::string na = NativePath(a), nb = NativePath(b);
  struct stat sa {}, sb {};
  // Two files that are there are one only when they are one file, whatever
  // their names: two whose names differ only in case are two.
  if (::stat(na.c_str(), &sa) == 0 && ::stat(nb.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // The name as NativePath finds it: a name that differs only in case
  // comes to the same file once either is made.
  auto name = [](const std::string& p) { return p.substr(p.find_last_of('/') + 1); };
  const std::string fa = ResolvedFolder(na), fb = ResolvedFolder(nb);
  return ::strcasecmp(fa.c_str(), fb.c_str()) == 0 && ::strcasecmp(name(na).c_str(), name(nb).c_str()) == 0;
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* error) {
  auto fail = [&](const char* what, int err) {
    if (error) *error = std::string(what) + " " + path + ": " + std::strerror(err);
    return false;
  };
  // A file kept as a link (into a synced folder, say) stays one: the new
  // file is made beside the link's target and renamed over it.
  std::string target = FollowLinks(path);
  std::string tmp;
  int fd = MakeTemporaryFile(target, 0644, tmp);
  if (fd < 0) return fail("cannot create", errno);
  // Who may read the file stays as the player left it.
  if (struct stat old {}; ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
                          ::fchmod(fd, old.st_mode & 07777) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("cannot set the mode of", err);
  }
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail("cannot write", err);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("cannot flush", err);
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot close", err);
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot replace", err);
  }
  // Make the rename itself durable.
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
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
