#include "framework/platform/Save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include "framework/platform/FilePlace.h"
#include "framework/platform/Files.h"
#include "framework/platform/Instance.h"

namespace Plix::Fs {

namespace {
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
bool KeepWhoMayOpen(const Place& old, int fd, std::string& why, const FileIdentity* limit) {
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
    if (auto* sized = FileSystemLimitsForTesting().attributeSized.load()) sized(name);
    const ssize_t n = value.empty() ? 0 : get(name, value.data(), value.size());
    // An access list that changed as it was read (grew past its size) is
    // not dropped: the save fails. Another attribute may be passed over.
    if (n < 0 && acl) {
      why = std::string("its access list cannot be read: ") + std::strerror(errno);
      kept = false;
    }
    if (n < 0) continue;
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
  mode_t mode = old.st.st_mode & 07777;
  // Another program's file: no more than the one read let in either.
  if (limit) mode &= 07000 | (limit->mode & 0777);
  if (::fchmod(fd, groupKept ? mode : OwningGroupAsOthers(mode, listBoth)) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

// Gives the new file `fd`, made where the file `read` was, no more access
// than that one had, nor the default 0644: its group, else the player's own
// group and others get only what both got (OwningGroupAsOthers).
bool LimitAccess(int fd, const FileIdentity& read, std::string& why) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  const gid_t group = static_cast<gid_t>(read.group);
  const bool groupKept = st.st_gid == group || ::fchown(fd, static_cast<uid_t>(-1), group) == 0;
  const mode_t mode = read.mode & 0644;
  if (::fchmod(fd, groupKept ? mode : OwningGroupAsOthers(mode, std::nullopt)) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}
}  // namespace

FileIdentity IdentityOf(const struct ::stat& st) {
  return {true,
          static_cast<uint64_t>(st.st_dev),
          static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec),
          static_cast<int64_t>(st.st_mtim.tv_nsec),
          static_cast<int64_t>(st.st_ctim.tv_sec),
          static_cast<int64_t>(st.st_ctim.tv_nsec),
          static_cast<uint32_t>(st.st_mode),
          static_cast<uint32_t>(st.st_gid)};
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

void FlushFolder(int dir) {
  const int dfd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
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

// Whether the regular files `a` and `b` in `dir` hold the same bytes.
bool SameBytes(int dir, const std::string& a, const std::string& b) {
  OwnedFd fa(::openat(dir, a.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  OwnedFd fb(::openat(dir, b.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat sa {}, sb {};
  if (fa.Get() < 0 || fb.Get() < 0 || ::fstat(fa.Get(), &sa) != 0 || ::fstat(fb.Get(), &sb) != 0 ||
      !S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size)
    return false;
  char ca[65536], cb[65536];
  for (off_t at = 0; at < sa.st_size;) {
    const ssize_t na = ::pread(fa.Get(), ca, sizeof ca, at);
    if (na <= 0 || ::pread(fb.Get(), cb, static_cast<size_t>(na), at) != na || std::memcmp(ca, cb, static_cast<size_t>(na)) != 0)
      return false;
    at += na;
  }
  return true;
}

// Whether the file `st` at `name` is one the program read or wrote there:
// one that holds the bytes it read or last wrote; where they are not known,
// the file `looked` at before the swap, when it is the one that came out
// and still the file read.
bool OwnFile(int dir, const std::string& name, const struct stat& st, const ReplaceCheck& check,
             const struct stat& looked) {
  if (!S_ISREG(st.st_mode)) return false;
  if (check.bytes || check.unchanged)
    return (check.bytes && HoldsBytes(dir, name, *check.bytes)) ||
           (check.unchanged && HoldsBytes(dir, name, *check.unchanged));
  return check.file.there && looked.st_dev == st.st_dev && looked.st_ino == st.st_ino &&
         IdentityOf(looked) == check.file;
}

// The names of `target`'s kept-aside copies: "<stem>-" and "<ext>".
std::pair<std::string, std::string> AsideParts(const std::string& target) {
  const std::string numbered = NumberedBeside(target, 0);
  const size_t cut = numbered.rfind("-0");
  return {numbered.substr(0, cut + 1), numbered.substr(cut + 2)};
}

// The numbers of the copies kept aside of `target` in `dir`.
std::vector<int64_t> AsideNumbers(int dir, const std::string& target) {
  std::vector<int64_t> numbers;
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!d) {
    if (fd >= 0) ::close(fd);
    return numbers;
  }
  const auto [stem, ext] = AsideParts(target);
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() <= stem.size() + ext.size() || name.compare(0, stem.size(), stem) != 0 ||
        name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
      continue;
    const std::string digits = name.substr(stem.size(), name.size() - stem.size() - ext.size());
    if (digits[0] < '1' || digits[0] > '9' || digits.size() > 18 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    numbers.push_back(std::stoll(digits));
  }
  ::closedir(d);
  return numbers;
}

// The record beside `target` of what was kept aside of it.
std::string RecordName(const std::string& target) { return target + ".kept"; }

// The record is read and written whole: by one thread at a time.
std::mutex& RecordMutex() {
  static std::mutex mutex;
  return mutex;
}

// Writes `text` as the record beside `target`, whole; none when empty.
void WriteRecord(int dir, const std::string& target, const std::string& text) {
  if (text.empty()) {
    ::unlinkat(dir, RecordName(target).c_str(), 0);
    return;
  }
  std::string tmp;
  const int fd = MakeTemporaryFile(dir, RecordName(target), 0600, tmp);
  if (fd < 0) return;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || Rename2(dir, tmp, RecordName(target), 0) != 0) ::unlinkat(dir, tmp.c_str(), 0);
}

// Adds `aside` (a path) to the record beside `target`, written whole.
void Record(int dir, const std::string& target, const std::string& aside) {
  const std::lock_guard<std::mutex> lock(RecordMutex());
  std::string text;
  if (const int fd = ::openat(dir, RecordName(target).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      fd >= 0) {
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0 && text.size() < 65536;) text.append(chunk, static_cast<size_t>(n));
    ::close(fd);
  }
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += aside + "\n";
  WriteRecord(dir, target, text);
}

// The journal of a checked save, "<target>.saving<pid>.<random>", made
// before its temporary file and removed once it ends: the bytes it writes,
// and those it counts its own at the name (read or last written there)
// with that file's identity, so that the start after a kill can finish it
// (FinishKilledSaves). Whole only with its end line.
constexpr const char* kJournal = ".saving";
constexpr const char* kJournalHead = "plix save journal 1\n";
constexpr const char* kJournalEnd = "\nend\n";

struct Journal {
  std::vector<uint8_t> saving;
  std::optional<std::vector<uint8_t>> own;
  FileIdentity file;
};

// The journal's name, or empty where none could be made: the save goes on.
std::string WriteJournal(int dir, const std::string& target, const void* data, size_t size,
                         const ReplaceCheck& check) {
  const FileIdentity& f = check.file;
  std::string text = kJournalHead;
  for (const int64_t n : {static_cast<int64_t>(size), check.bytes ? static_cast<int64_t>(check.bytes->size()) : -1,
                          int64_t{f.there}, static_cast<int64_t>(f.device), static_cast<int64_t>(f.inode), f.size,
                          f.seconds, f.nanoseconds, f.changeSeconds, f.changeNanoseconds, int64_t{f.mode},
                          int64_t{f.group}})
    text += std::to_string(n) + " ";
  text += "\n";
  text.append(static_cast<const char*>(data), size);
  if (check.bytes) text.append(check.bytes->begin(), check.bytes->end());
  text += kJournalEnd;
  for (int tries = 0; tries < 8; ++tries) {
    const std::string name = target + kJournal + std::to_string(::getpid()) + "." + RandomDigits();
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return {};
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno != EINTR) ok = false;
      if (n > 0) done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 || !ok) {
      ::unlinkat(dir, name.c_str(), 0);
      return {};
    }
    return name;
  }
  return {};
}

// What the regular file `name` in `dir` holds.
std::optional<std::string> ReadAt(int dir, const std::string& name) {
  OwnedFd fd(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string text;
  char chunk[65536];
  for (ssize_t n; (n = ::read(fd.Get(), chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    text.append(chunk, static_cast<size_t>(n));
  }
  return text;
}

// The journal `name` in `dir`, when it is whole.
std::optional<Journal> ReadJournal(int dir, const std::string& name) {
  const std::optional<std::string> read = ReadAt(dir, name);
  if (!read) return std::nullopt;
  const std::string& text = *read;
  const size_t head = std::strlen(kJournalHead), line = text.find('\n', head);
  if (text.compare(0, head, kJournalHead) != 0 || line == std::string::npos) return std::nullopt;
  std::vector<int64_t> n;
  const std::string numbers = text.substr(head, line - head);
  for (size_t at = 0; at < numbers.size();) {
    const size_t end = numbers.find(' ', at);
    if (end == std::string::npos || end == at) return std::nullopt;
    char* stop = nullptr;
    n.push_back(std::strtoll(numbers.c_str() + at, &stop, 10));
    if (stop != numbers.c_str() + end) return std::nullopt;
    at = end + 1;
  }
  const size_t body = line + 1, end = std::strlen(kJournalEnd);
  if (n.size() != 12 || n[0] < 0 || n[1] < -1 || text.size() < body + end ||
      static_cast<uint64_t>(n[0]) + static_cast<uint64_t>(std::max<int64_t>(n[1], 0)) != text.size() - body - end ||
      text.compare(text.size() - end, end, kJournalEnd) != 0)
    return std::nullopt;
  Journal j;
  const char* at = text.data() + body;
  j.saving.assign(at, at + n[0]);
  if (n[1] >= 0) j.own.emplace(at + n[0], at + n[0] + n[1]);
  j.file = {n[2] != 0, static_cast<uint64_t>(n[3]), static_cast<uint64_t>(n[4]), n[5], n[6], n[7], n[8], n[9],
            static_cast<uint32_t>(n[10]), static_cast<uint32_t>(n[11])};
  return j;
}

// Removes a save's journal as the save ends, however it ends but a kill.
class JournalKept {
public:
  JournalKept(int dir, std::string name) : mDir(dir), mName(std::move(name)) {}
  ~JournalKept() {
    if (!mName.empty()) ::unlinkat(mDir, mName.c_str(), 0);
  }
  JournalKept(const JournalKept&) = delete;
  JournalKept& operator=(const JournalKept&) = delete;

private:
  int mDir;
  std::string mName;
};

// Keeps another program's file, now at `name` beside `target`, aside: at
// a copy that holds its bytes already (`name` removed), else at the name
// after the highest copy's. The record names it only once it stands there,
// never a name another program took meanwhile; linked there first where
// the file system links, `name` stays until then, for a next start to keep
// aside after a kill. The name it is kept at, or empty with why.
std::string KeepAside(int dir, const std::string& folder, const std::string& name, const std::string& target,
                      std::string& why) {
  std::vector<int64_t> numbers = AsideNumbers(dir, target);
  std::sort(numbers.begin(), numbers.end());
  for (const int64_t n : numbers) {
    const std::string copy = AsideParts(target).first + std::to_string(n) + AsideParts(target).second;
    if (!SameBytes(dir, name, copy)) continue;
    Record(dir, target, Join(folder, copy));
    ::unlinkat(dir, name.c_str(), 0);
    return copy;
  }
  int64_t next = numbers.empty() ? 2 : std::max<int64_t>(numbers.back() + 1, 2);
  for (int tries = 0; tries < 100; ++tries, ++next) {
    const std::string aside = AsideParts(target).first + std::to_string(next) + AsideParts(target).second;
    const int linked = Link(dir, name, aside);
    const int err = linked == 0 || linked == EEXIST ? linked : RenameNoReplace(dir, name, aside);
    if (err == 0) {
      Record(dir, target, Join(folder, aside));
      if (linked == 0) ::unlinkat(dir, name.c_str(), 0);
      return aside;
    }
    if (err != EEXIST) {
      why = std::strerror(err);
      return {};
    }
  }
  why = "every name tried beside it was taken as it was tried";
  return {};
}

// What SwapIn says when the temporary file is no longer there.
constexpr int kTemporaryGone = -1;

// The partner of a save of `target`: "<target>.swap<pid>.<random>".
constexpr const char* kPartner = ".swap";

// The rename at the end of a checked save on a file system that cannot
// swap: the name is looked at just before, and another program's file
// kept aside first. 0 or the system's reason; `partner` stays on failure.
int PutInPlace(int dir, const std::string& folder, const std::string& partner, const std::string& target,
               const ReplaceCheck& check, std::string& aside) {
  CallHook(FileSystemLimitsForTesting().puttingInPlace, Join(folder, partner));
  struct stat st {};
  for (int tries = 0; tries < 8; ++tries) {
    if (LookAt(dir, target, st) != 0) {
      if (errno != ENOENT) return errno;
      const int err = RenameNoReplace(dir, partner, target);
      if (err == EEXIST) continue;
      return err;
    }
    // A folder that came there is no file to keep aside: the save fails.
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (OwnFile(dir, target, st, check, st)) return Rename2(dir, partner, target, 0);
    // Theirs, kept under a partner name of its own first: linked where
    // links can be made, so that the name is never empty meanwhile.
    std::string why;
    const std::string held = target + kPartner + std::to_string(::getpid()) + "." + RandomDigits();
    const bool linked = Link(dir, target, held) == 0;
    int err = linked ? 0 : RenameNoReplace(dir, target, held);
    if (err == EEXIST || err == ENOENT) continue;
    if (err != 0) return err;
    aside = KeepAside(dir, folder, held, target, why);
    if (aside.empty()) {
      if (linked) ::unlinkat(dir, held.c_str(), 0);
      else RenameNoReplace(dir, held, target);
      return EEXIST;
    }
    err = linked ? Rename2(dir, partner, target, 0) : RenameNoReplace(dir, partner, target);
    if (err != EEXIST) return err;
  }
  return EEXIST;
}

// The rename at the end of a checked save: `tmp` takes the name `target`.
// It is first renamed to a partner name beside it, then swapped with what
// is at the name. What came out is removed when it is the program's own,
// else kept aside (KeepAside) as `aside`. A kill at any step leaves
// another program's file and the save whole at the name or at the partner
// name, never under a temporary file's name, which a sweep removes.
// 0, kTemporaryGone, or the system's reason; `tmp` may stay on failure. The
// test hooks get paths in `folder`.
int SwapIn(int dir, const std::string& folder, const std::string& tmp, const std::string& target,
           const ReplaceCheck& check, std::string& aside) {
  aside.clear();
  struct stat st {};
  CallHook(FileSystemLimitsForTesting().beforeSwap, Join(folder, tmp));
  std::string held;  // the save, until the swap; then what came out
  for (int tries = 0;; ++tries) {
    if (tries == 8) return EEXIST;
    held = target + kPartner + std::to_string(::getpid()) + "." + RandomDigits();
    const int err = RenameNoReplace(dir, tmp, held);
    if (err == 0) break;
    if (err == ENOENT && LookAt(dir, tmp, st) != 0 && errno == ENOENT) return kTemporaryGone;
    if (err != EEXIST) return err;
  }
  CallHook(FileSystemLimitsForTesting().partnerMade, Join(folder, held));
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
      if (OwnFile(dir, held, st, check, looked)) {
        ::unlinkat(dir, held.c_str(), 0);
        return 0;
      }
      std::string why;
      aside = KeepAside(dir, folder, held, target, why);
      // Not kept aside: it stays at the partner name, which the next start
      // keeps aside.
      if (aside.empty()) aside = held;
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
    // The file system cannot swap: the save is put in place from the
    // partner name.
    err = PutInPlace(dir, folder, held, target, check, aside);
    return err == 0 ? 0 : fail(err);
  }
  return fail(EEXIST);
}

// Copies the file open as `fd` (at `target`, described by `st`) whole to a
// partner name beside it in `dir`, made as private as it was, and keeps
// that aside (KeepAside): the name it is kept at, or empty with why.
std::string CopyBeside(int fd, const struct stat& st, int dir, const std::string& folder, const std::string& target,
                       std::string& why) {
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
    const std::string name = target + kPartner + std::to_string(::getpid()) + "." + RandomDigits();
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
    if (err == 0) {
      const std::string aside = KeepAside(dir, folder, name, target, why);
      if (aside.empty()) ::unlinkat(dir, name.c_str(), 0);
      return aside;
    }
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
// first copied whole beside it, `aside`, as a swap would have kept it.
// False with why, `tmp` or its copy removed or named in `why`.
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
    aside = CopyBeside(fd, st, dir, folder, target, why);
    if (aside.empty()) {
      ::close(fd);
      ::unlinkat(dir, tmp.c_str(), 0);
      return failed("it is bound over its name, holds another program's file, and that file cannot be kept beside "
                    "it (" + why + "); it is left as it is");
    }
  }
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
  FlushFolder(dir);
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
  FlushFolder(dir);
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

std::vector<std::string> ReadKeptAside(const std::string& path) {
  std::vector<std::string> kept;
  const Place place = Locate(NativePath(path));
  const int dir = place.dir.Get();
  if (!place.refused.empty() || dir < 0) return kept;
  const std::string& target = place.name;
  // The partners of saves a kill interrupted: the save, or what came out.
  std::vector<std::string> partners;
  if (const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    if (DIR* d = ::fdopendir(fd)) {
      const std::string stem = target + kPartner;
      while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) continue;
        const long writer = std::atol(name.c_str() + stem.size());
        if (writer <= 0 || ::kill(static_cast<pid_t>(writer), 0) == 0 || errno != ESRCH) continue;
        partners.push_back(name);
      }
      ::closedir(d);
    } else {
      ::close(fd);
    }
  }
  // The whole saves of a bound file whose write a kill cut short.
  for (int n = 1; n <= kMaxBrokenCopies; ++n) {
    const std::string name = target + ".saved" + (n == 1 ? "" : "." + std::to_string(n));
    struct stat st {};
    if (LookAt(dir, name, st) != 0) break;
    partners.push_back(name);
  }
  for (const std::string& name : partners) {
    std::string why;
    if (SameBytes(dir, name, target))
      ::unlinkat(dir, name.c_str(), 0);
    else
      KeepAside(dir, place.folder, name, target, why);
  }
  // The record, which names them too.
  const std::lock_guard<std::mutex> lock(RecordMutex());
  std::string text;
  if (const int fd = ::openat(dir, RecordName(target).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      fd >= 0) {
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0 && text.size() < 65536;)
      text.append(chunk, static_cast<size_t>(n));
    ::close(fd);
  }
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t slash = line.rfind('/');
    struct stat st {};
    if (line.empty() || slash == std::string::npos || line.compare(0, slash, place.folder) != 0 ||
        LookAt(dir, line.substr(slash + 1), st) != 0 ||
        std::find(kept.begin(), kept.end(), line) != kept.end())
      continue;
    kept.push_back(line);
  }
  return kept;
}

void ForgetKeptAside(const std::string& path, const std::vector<std::string>& told) {
  const Place place = Locate(NativePath(path));
  const int dir = place.dir.Get();
  if (!place.refused.empty() || dir < 0) return;
  const std::lock_guard<std::mutex> lock(RecordMutex());
  const std::optional<std::string> text = ReadAt(dir, RecordName(place.name));
  if (!text) return;
  // Kept: what was added since, and is still there.
  std::string left;
  for (size_t at = 0; at < text->size();) {
    const size_t end = std::min(text->find('\n', at), text->size());
    const std::string line = text->substr(at, end - at);
    at = end + 1;
    const size_t slash = line.rfind('/');
    struct stat st {};
    if (line.empty() || std::find(told.begin(), told.end(), line) != told.end() || slash == std::string::npos ||
        line.compare(0, slash, place.folder) != 0 || LookAt(dir, line.substr(slash + 1), st) != 0)
      continue;
    left += line + "\n";
  }
  if (left != *text) WriteRecord(dir, place.name, left);
}

std::vector<std::string> TakeKeptAside(const std::string& path) {
  std::vector<std::string> kept = ReadKeptAside(path);
  ForgetKeptAside(path, kept);
  return kept;
}

void FinishKilledSaves(const std::string& path) {
  const Place place = Locate(NativePath(path));
  const int dir = place.dir.Get();
  if (!place.refused.empty() || dir < 0) return;
  const std::string& target = place.name;
  // The journals of writers no longer running, the oldest first: the
  // newest save is put last.
  std::vector<std::pair<std::pair<int64_t, int64_t>, std::string>> journals;
  if (const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    if (DIR* d = ::fdopendir(fd)) {
      const std::string stem = target + kJournal;
      while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) continue;
        const long writer = std::atol(name.c_str() + stem.size());
        struct stat st {};
        if (writer <= 0 || ::kill(static_cast<pid_t>(writer), 0) == 0 || errno != ESRCH || LookAt(dir, name, st) != 0)
          continue;
        journals.push_back({{st.st_mtim.tv_sec, st.st_mtim.tv_nsec}, name});
      }
      ::closedir(d);
    } else {
      ::close(fd);
    }
  }
  std::sort(journals.begin(), journals.end());
  for (const auto& [when, name] : journals) {
    const std::optional<Journal> j = ReadJournal(dir, name);
    // Cut short while it was written: the save had not begun.
    if (!j) {
      ::unlinkat(dir, name.c_str(), 0);
      continue;
    }
    // Put at the name as that session would have: the game's own file
    // there is replaced, another program's kept aside and told.
    ReplaceCheck check{j->file, {}, j->own};
    // Written into a bound file, whole beside it: what the file holds now,
    // torn, is the game's own.
    for (int n = 1; n <= kMaxBrokenCopies; ++n) {
      const std::string saved = target + ".saved" + (n == 1 ? "" : "." + std::to_string(n));
      struct stat st {};
      if (LookAt(dir, saved, st) != 0) break;
      if (!HoldsBytes(dir, saved, j->saving)) continue;
      if (const std::optional<std::string> torn = ReadAt(dir, target)) check.bytes.emplace(torn->begin(), torn->end());
      break;
    }
    if (std::string error; !WriteFileAtomic(path, j->saving.data(), j->saving.size(), &error, &check)) {
      // Kept for a later start; what is beside the name is told.
      continue;
    }
    // Its partners that hold the save or the game's own file go; another
    // program's stays, for TakeKeptAside to keep aside and tell.
    const std::string writer = name.substr(target.size() + std::strlen(kJournal));
    const std::string partners = target + kPartner + writer.substr(0, writer.find('.')) + ".";
    if (const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
      std::vector<std::string> own;
      if (DIR* d = ::fdopendir(fd)) {
        while (dirent* e = ::readdir(d)) {
          const std::string partner = e->d_name;
          if (partner.compare(0, partners.size(), partners) == 0 &&
              (HoldsBytes(dir, partner, j->saving) || (j->own && HoldsBytes(dir, partner, *j->own))))
            own.push_back(partner);
        }
        ::closedir(d);
      } else {
        ::close(fd);
      }
      for (const std::string& partner : own) ::unlinkat(dir, partner.c_str(), 0);
    }
    ::unlinkat(dir, name.c_str(), 0);
  }
  FlushFolder(dir);
}

std::string HowToPutInPlace(const std::string& path) {
  const Place place = Locate(NativePath(path));
  const std::string name = place.name.empty() ? NativePath(path).substr(NativePath(path).rfind('/') + 1) : place.name;
  // Bound over its name: the file is on another mount than its folder.
  struct statx file {}, folder {};
  const bool bound = place.refused.empty() && place.there && place.dir.Get() >= 0 &&
                     ::statx(place.dir.Get(), place.name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &file) == 0 &&
                     ::statx(place.dir.Get(), ".", 0, STATX_MNT_ID, &folder) == 0 && (file.stx_mask & STATX_MNT_ID) &&
                     (folder.stx_mask & STATX_MNT_ID) && file.stx_mnt_id != folder.stx_mnt_id;
  return (bound ? "copy it over " : "rename it to ") + name;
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
  // The rule (Save.h): the rows that write nothing. The others write, and
  // the swap tells the program's own file from another's as it replaces it.
  if (check) {
    const std::vector<uint8_t> mine(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    if (place.there && S_ISREG(place.st.st_mode) && HoldsBytes(dir, target, mine)) {
      // Later saves compare with these bytes.
      check->file = IdentityOf(place.st);
      check->bytes = mine;
      check->keptAside.clear();
      return true;
    }
    if (place.there && check->unchanged == mine && !OwnFile(dir, target, place.st, *check, place.st)) {
      check->keptAside.clear();
      return true;
    }
  }
  std::string tmp;
  // Open to no one else until it is given who may open the file it replaces.
  const bool replaces = place.there && S_ISREG(place.st.st_mode);
  // Another file than the one read, or none: no more access than that one.
  const bool read = check && check->file.there;
  const bool readIsThere = read && replaces && check->file.device == static_cast<uint64_t>(place.st.st_dev) &&
                           check->file.inode == static_cast<uint64_t>(place.st.st_ino);
  const FileIdentity* limit = read && !readIsThere ? &check->file : nullptr;
  // Before the save's first byte: the start after a kill finishes it.
  const JournalKept journal(dir, check && dir >= 0 ? WriteJournal(dir, target, data, size, *check) : "");
  int fd = -1;
  if (dir >= 0)
    fd = MakeTemporaryFile(dir, target, replaces || limit != nullptr ? 0600 : 0644, tmp);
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
  if (std::string why; replaces && !KeepWhoMayOpen(place, fd, why, limit)) {
    ::close(fd);
    ::unlinkat(dir, tmp.c_str(), 0);
    return fail("cannot keep who may read", why);
  }
  if (std::string why; !replaces && limit != nullptr && !LimitAccess(fd, *limit, why)) {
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

bool WriteCopyAtomic(const std::string& of, const std::string& path, const void* data, size_t size,
                     std::string* error) {
  auto fail = [&](const char* what, const std::string& why) {
    if (error) *error = std::string(what) + " " + path + ": " + why;
    return false;
  };
  const Place from = Locate(NativePath(of));
  const Place place = Locate(NativePath(path));
  if (!place.refused.empty()) return fail("cannot write", place.refused);
  const int dir = place.dir.Get();
  if (dir < 0) return fail("cannot create", std::strerror(place.there ? EISDIR : ENOENT));
  std::string tmp;
  // Open to no one else until it is given who may open the file it copies.
  const int fd = MakeTemporaryFile(dir, place.name, 0600, tmp);
  if (fd < 0) return fail("cannot create", std::strerror(errno));
  std::string why;
  int err = 0;
  // Where it is gone, the copy stays private: made 0600, a default list's
  // entries get nothing through its mask.
  if (from.refused.empty() && from.there && S_ISREG(from.st.st_mode) && !KeepWhoMayOpen(from, fd, why, nullptr))
    err = -1;
  for (size_t done = 0; err == 0 && done < size;) {
    const ssize_t n = ::write(fd, static_cast<const char*>(data) + done, size - done);
    if (n < 0 && errno != EINTR) err = errno;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  // A copy kept earlier is never replaced.
  if (err == 0) err = RenameNoReplace(dir, tmp, place.name);
  if (err != 0) {
    ::unlinkat(dir, tmp.c_str(), 0);
    return fail(err == -1 ? "cannot keep who may read" : "cannot write", err == -1 ? why : std::strerror(err));
  }
  FlushFolder(dir);
  return true;
}

}  // namespace Plix::Fs
