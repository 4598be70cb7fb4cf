#pragma once
// The one place where the program touches the disk. Paths arrive in the
// original platform's form: "\" separators and names whose case may not
// match the files. Every path is turned into a native one here: "\" becomes
// "/", and a component that does not exist is looked up again without
// regard to case.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct stat;

namespace Plix::Fs {

// The native form of a path (see above). A component that cannot be found
// is kept as given, so the result names where a new file would be created.
std::string NativePath(const std::string& path);

// fopen through NativePath. Opened for reading only ("r", "rb", "rt"), only
// a regular file opens: a FIFO is not waited on, a device or a folder is
// refused (null, errno EINVAL or EISDIR).
FILE* OpenFile(const std::string& path, const char* mode);
// Why `path` cannot be opened for reading, as ReadWholeFile says it.
std::string WhyNotReadable(const std::string& path);
// The size of an open file, -1 when it cannot be told.
int64_t OpenFileSize(FILE* file);

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
bool IsFile(const std::string& path);
// Size in bytes, or -1 when the file does not exist.
int64_t FileSize(const std::string& path);

// One directory level; false when it could not be made (or exists).
bool MakeDirectory(const std::string& path);
bool RemoveDirectory(const std::string& path);
bool DeleteFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);

struct DirEntry {
  std::string name;
  bool isDirectory = false;
};

// The numbers of the files in `folder` (ending in a separator) named
// exactly `prefix`, a number and `suffix`, the number written as the
// program writes it: decimal digits from 1, no sign, blank or leading zero.
// Names match without regard to case, as paths are found, unless
// `sameCase` asks for the names exactly as the program writes them. A
// number too large for 64 bits numbers no file.
std::set<int64_t> NumberedFiles(const std::string& folder, const std::string& prefix, const std::string& suffix,
                                bool sameCase = false);

// Lists a directory with a wildcard pattern in its last component, as the
// original's FindFirstFile: "dir\\*.dmo", "image*.png", "*.*" (everything).
// Matching ignores case. "." and ".." are listed like any entry.
std::vector<DirEntry> FindFiles(const std::string& pattern);
bool WildcardMatch(const std::string& pattern, const std::string& name);

// The whole file, when it is a regular file of at most `maxBytes` (the
// most its reader can use): a FIFO is not waited on, and a device or a
// larger file is not read. False otherwise, with why in `why` (when given):
// "it is not a regular file", "it is N bytes, more than the M it may have"
// or the system's reason.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes,
                   std::string* why = nullptr);

// Paths are followed only as the system follows them (its limit on links,
// its protection of links in shared folders, its permissions), one name at
// a time from open folders, so that no /proc is needed: a lookup that fails
// for any reason but "not there" refuses the path, with the system's
// reason; a link to nothing leads where its target would be made. A save
// works in the folder it so opened, by the names in it: the folder's real
// path may be longer than the system takes in one path.

// Writes a file that a player would miss if it were damaged: a temporary
// file made new in the same folder, flushed with fsync, renamed over the
// old one, whose mode, group and extended attributes (its access list among
// them) it keeps from before its first byte, and no more: not the access
// list the folder would give a new file; where the group cannot be given,
// the player's own group and others get only what both got. Through links:
// the file written is the last link's target (made when it does not
// exist), and every link stays as it was. A file bound over its name (a
// single-file mount), which no rename can replace, is written into, the
// whole save kept meanwhile beside it as "<file>.saved" (or ".saved.<n>").
// On failure `error` (when given) says why, and the old file is untouched
// (written into, the save is kept whole beside it, and `error` names it).
struct ReplaceCheck;
bool WriteFileAtomic(const std::string& path, const void* data, size_t size,
                     std::string* error = nullptr, ReplaceCheck* check = nullptr);

// Which file is at a name: device, inode, size, and the times of its last
// modification and of its last change (which no program can set back) to
// the nanosecond, its mode and group; or nothing there.
struct FileIdentity {
  bool there = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t seconds = 0;
  int64_t nanoseconds = 0;
  int64_t changeSeconds = 0;
  int64_t changeNanoseconds = 0;
  uint32_t mode = 0;
  uint32_t group = 0;
  bool operator==(const FileIdentity&) const = default;
};
// The identity of the file `st` describes.
FileIdentity IdentityOf(const struct ::stat& st);
// What is at `path` now, as WriteFileAtomic would reach it (through links).
// Taken before the file is read.
FileIdentity IdentifyFile(const std::string& path);

// A file that its program reads and saves again (the players', the
// settings), given to WriteFileAtomic:
// - A save whose bytes are `bytes` (what the program read or last wrote
//   there) writes nothing: a session that changed nothing leaves whatever
//   is at the name as it is.
// - What a save replaces is the program's own when it holds `bytes`
//   (whatever its inode, times or mode: a touch, a copy of the same bytes),
//   or, where no bytes are known, while it is still `file`.
// - Anything else there is another program's (a conflict): the save lands
//   at the name, and that file is kept aside whole as "<stem>-<n><ext>"
//   (one past the highest such number), or not again where one of those
//   holds its bytes already; named in `keptAside` for the caller to tell.
// - What is kept aside is also named in a record beside the file, which
//   the next start reads and removes (TakeKeptAside), however the session
//   ended.
// - The file a save makes where none is (or another program's was) gets no
//   more access than `file`, the one read.
// - The swap is renameat2's RENAME_EXCHANGE with a partner name,
//   "<file>.swap<pid>.<random>": what comes out never stands under a
//   temporary file's name, which the next start removes; a partner left by
//   a kill is kept aside by the next start, and told, unless the name holds
//   its bytes.
// After a save `file` and `bytes` are what it wrote.
struct ReplaceCheck {
  FileIdentity file;
  std::string keptAside;
  std::optional<std::vector<uint8_t>> bytes;
};
// What a start finds kept aside of `path` (its target, through links) by
// the saves of the last sessions: the names the record beside it holds
// (those still there), and the partners of saves a kill interrupted and
// the whole saves of a bound file a kill cut short ("<file>.saved"), kept
// aside now unless the name holds their bytes. The record is removed.
std::vector<std::string> TakeKeptAside(const std::string& path);
// How the player puts a file kept aside at `path`'s name, with the game
// closed: "rename it to <name>", or "copy it over <name>" where a file is
// bound over the name, which no rename replaces.
std::string HowToPutInPlace(const std::string& path);
// What the file system under the saves cannot do, forced by tests of the
// ways around it: renames with RENAME_EXCHANGE or RENAME_NOREPLACE fail
// with EINVAL, and links with EPERM, as on file systems without them.
// A checked save calls `beforeSwap` with its temporary file's name just
// before that file takes the name, `partnerMade` with the partner's name
// once the save stands there, and `afterSwap` with the name of what came
// out once the swap is made (tests: a cleaner, a kill).
struct FileSystemLimits {
  std::atomic<bool> noRenameFlags{false};
  std::atomic<bool> noLinks{false};
  std::atomic<void (*)(const char*)> beforeSwap{nullptr};
  std::atomic<void (*)(const char*)> partnerMade{nullptr};
  std::atomic<void (*)(const char*)> afterSwap{nullptr};
};
FileSystemLimits& FileSystemLimitsForTesting();
// Called by a save with its temporary file at each step before the first
// byte is written (made, given its group, its attributes, its mode), and
// with a file bound over its name before it is written into, so that a
// test can look at the files then. Empty: nothing is called.
std::function<void(int fd)>& SaveStepForTesting();
// Whether WriteFileAtomic could write `path` now, found without touching
// it: where `path` leads is no folder, and its folder takes a new file.
// False otherwise with why (when given): "it is a folder", "the folder F
// does not exist", "F is not a folder" or the system's reason.
bool CanWriteFile(const std::string& path, std::string* why = nullptr);
// Whether a file that starts with `mark` (a kind of file, named `kind` as
// in "a demo") may be written over what `path` leads to now: nothing, or a
// regular file that is empty or starts with `mark`. False otherwise, with
// why (when given): "it is a folder", "it is a FIFO, not <kind>", "it is a
// device, not <kind>", "it is neither <kind> nor empty, and only those are
// replaced", the system's reason for refusing the way, ...
bool MayReplace(const std::string& path, const std::string& mark, const std::string& kind,
                std::string* why = nullptr);
// Whether what `path` leads to now is the user's own to replace: nothing,
// or a file of this user's. False otherwise, with why (when given): "it
// belongs to user N, not to this user", or the system's reason for
// refusing the way.
bool OwnFileOrNothing(const std::string& path, std::string* why = nullptr);
// A name beside `path` where nothing is, not even a link: "<stem>-2<ext>",
// then -3 and on to -999 ("run.dmo": "run-2.dmo"). Empty when all are taken.
std::string FreeNameBeside(const std::string& path);
// Whether nothing at all is at `path`, not even a link to nothing.
bool NothingAt(const std::string& path);
// Whether `a` and `b` are one file, whatever their spelling ("..", links,
// case as NativePath finds names): where both exist, one file (device and
// inode); a way the system refuses leads to none; else the same name in the same real folder ("." and ".." of
// folders not made yet taken by name), a name that would be made there
// matched without regard to case.
bool SameFile(const std::string& a, const std::string& b);
// The copies of one damaged file kept aside beside it: "<path>.broken",
// then "<path>.broken.2" to "<path>.broken.999".
constexpr int kMaxBrokenCopies = 999;
// The name for a new copy of the damaged file `path`: the first of those
// that `taken` does not claim (by default: nothing of that name exists).
// Empty when every one is taken, with why in `why` (when given): a copy
// kept earlier is never replaced.
std::string FreeBrokenCopyName(const std::string& path, const std::function<bool(const std::string&)>& taken = {},
                               std::string* why = nullptr);
// Where the link `path` (as NativePath finds it) leads, which may not
// exist yet; `path` itself when it is no link or the way is refused.
std::string FollowLinks(const std::string& path);
// Deletes the temporary files that writes of `path`, and of the copies kept
// aside of it ("<path>.broken", "<path>.broken.<n>"), by processes no longer
// running left behind (killed before their rename); returns how many.
int RemoveStaleTemporaryFiles(const std::string& path);

// Per-user folders, each ending in "/": $XDG_DATA_HOME (or ~/.local/share)
// and $XDG_CONFIG_HOME (or ~/.config), then company and product. A relative
// value counts as unset, as the XDG rules say.
std::string UserDataFolder(const std::string& company, const std::string& product);
std::string UserConfigFolder(const std::string& company, const std::string& product);

std::string CurrentDirectory();
bool ChangeDirectory(const std::string& path);
// The folder of the running executable, ending in "/".
std::string ExecutableFolder();

}  // namespace Plix::Fs
