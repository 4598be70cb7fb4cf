#pragma once
// The save of a file a player would miss (the players', the settings, a
// demo), and what the next start looks for.
//
// A checked save (ReplaceCheck: the players', the settings), at a screen
// change or at the close, decides by one rule: by what stands at the name
// now, against what the program read there at the start, what it last
// wrote there, and what it holds now. The first row that fits:
//
//   at the name                  | the program holds        | the save
//   -----------------------------+--------------------------+---------------------------------------------
//   the bytes it would write     | any                      | nothing to do
//   what it read or last wrote   | other bytes              | writes
//     (whatever inode, times,    |                          |
//     mode)                      |                          |
//   nothing (the file or its     | anything it read or made | writes it back (its caller makes the folder):
//     folder removed or moved)   |                          |   a removal never loses the players it holds
//   other bytes (another         | what it read at the      | nothing: the other file stays at the name,
//     program's)                 |   start, unchanged (*)   |   nothing beside
//   other bytes                  | anything this session    | its bytes at the name; the other file kept
//                                |   changed                |   aside whole, once; told
//
//   (*) a session that started with no file and made nothing counts as
//       unchanged.
//
// Its other rules:
// - A file is written new beside its name, flushed, and swapped in: a kill at any step leaves at the name what was
//   there (nothing, for a first save) or the save, each whole, never part of one.
// - Kept aside means "<stem>-<n><ext>" one past the highest, or the copy beside that holds its bytes already.
// - A save that conflicts with nothing makes nothing beside the file.
// - What a save writes beside the name (temporary file, journal, partner) has a random part in its name, drawn again
//   while taken: names planted beside the file refuse no save.
// - What is kept aside is told by the caller as it happens, and named in a record "<file>.kept" beside the file only
//   once it stands at its kept name (where links can be made, it stays at its partner name till then, for a next start
//   after a kill).
// - The next start (ReadKeptAside) tells each file the record names, and removes those from it once the player
//   answered (ForgetKeptAside): a start that ends first leaves them for the next.
// - A checked save's journal beside the name (what it saves, what it counts its own) lets the start after a kill at any
//   step put that save at the name (FinishKilledSaves): the game's own files beside it go silently, another program's
//   is kept aside and told. What a kill left with no journal is kept aside, unless the name holds its bytes.
// - A file made where the one read is gone gets no more access than that one, and none but its owner may write it.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct stat;

namespace Plix::Fs {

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

// WriteFileAtomic of a copy kept aside of the file at `of` (a damaged one)
// at the new name `path`: it gets no more access than that file, its mode,
// group and access list from before its first byte, never the folder's
// default; private (0600) where `of` is no longer there.
bool WriteCopyAtomic(const std::string& of, const std::string& path, const void* data, size_t size,
                     std::string* error = nullptr);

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
// settings), given to WriteFileAtomic, which saves it by the rule above:
// - What stands at the name is the program's own when it holds `bytes` or
//   `unchanged`, or, where no bytes are known, while it is still `file`.
// - Another program's file a save replaces is kept aside whole as
//   "<stem>-<n><ext>" (one past the highest such number), or not again where
//   one of those holds its bytes already; named in `keptAside` for the
//   caller to tell.
// - What is kept aside is also named in a record beside the file, which
//   the next start reads (ReadKeptAside), however the session ended, and
//   takes those names out of once told (ForgetKeptAside).
// - The file a save makes where none is (or another program's was) gets no
//   more access than `file`, the one read.
// - The swap is renameat2's RENAME_EXCHANGE with a partner name,
//   "<file>.swap<pid>.<random>": what comes out never stands under a
//   temporary file's name, which the next start removes; the start after a
//   kill finishes the save (FinishKilledSaves).
// After a save that wrote, or found its bytes at the name, `file` and
// `bytes` are what stands there; one that left another program's file
// keeps them.
struct ReplaceCheck {
  // What was at the name when the program read it, then what its saves left there.
  FileIdentity file;
  std::string keptAside;
  // The bytes it read there, then those its saves left there.
  std::optional<std::vector<uint8_t>> bytes;
  // What a session that changed nothing saves: the bytes read at the start,
  // or, where none were, those the program held then. Not known: every
  // save is a change.
  std::optional<std::vector<uint8_t>> unchanged;
};
// What a start finds kept aside of `path` (its target, through links) by
// the saves of the last sessions: the names the record beside it holds
// (those still there), and the partners of saves a kill interrupted and
// the whole saves of a bound file a kill cut short ("<file>.saved"), kept
// aside now unless the name holds their bytes. The record stays.
std::vector<std::string> ReadKeptAside(const std::string& path);
// Takes the names `told` (and those no longer there) out of the record
// beside `path`, removed once it names nothing: the player was told them.
void ForgetKeptAside(const std::string& path, const std::vector<std::string>& told);
// ReadKeptAside, then ForgetKeptAside of what it read.
std::vector<std::string> TakeKeptAside(const std::string& path);
// Finishes, at a start before `path` is read, each save of it that a kill
// interrupted, by the journal that save left beside it: the save is put at
// the name as that session would have put it (the game's own file there
// replaced, another program's kept aside and named in the record), and
// the save's partners that hold the save or the game's own bytes go. A
// journal cut short (the save had not begun) goes; one whose save fails
// again stays for a later start.
void FinishKilledSaves(const std::string& path);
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
// out once the swap is made (tests: a cleaner, a kill). Where it cannot
// swap, `puttingInPlace` is called with the partner's name before the name
// is looked at; and a save calls `attributeSized` with the name of each
// attribute of the file it replaces between the query of its size and its
// read (tests: a folder that comes, an access list that grows).
struct FileSystemLimits {
  std::atomic<bool> noRenameFlags{false};
  std::atomic<bool> noLinks{false};
  std::atomic<void (*)(const char*)> beforeSwap{nullptr};
  std::atomic<void (*)(const char*)> partnerMade{nullptr};
  std::atomic<void (*)(const char*)> afterSwap{nullptr};
  std::atomic<void (*)(const char*)> puttingInPlace{nullptr};
  std::atomic<void (*)(const char*)> attributeSized{nullptr};
};
FileSystemLimits& FileSystemLimitsForTesting();
// Called by a save with its temporary file at each step before the first
// byte is written (made, given its group, its attributes, its mode), and
// with a file bound over its name before it is written into, so that a
// test can look at the files then. Empty: nothing is called.
std::function<void(int fd)>& SaveStepForTesting();

}  // namespace Plix::Fs
