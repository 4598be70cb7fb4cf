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

#include "framework/platform/Save.h"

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
