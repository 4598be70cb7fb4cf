#pragma once
// The single-instance mutex of the original platform and the broadcast of
// registered window messages to the other running programs of ours.
//
// A named mutex is a lock file taken with flock in each folder of the files
// the program guards (its data and settings), so that no environment can
// split it: the holder writes its process id and its socket's path in it.
// The lock is the file at its name: checked so after the flock, and kept so
// while the program runs (KeepMutex).
// The holder also listens on a UNIX socket in the per-user runtime folder:
// $XDG_RUNTIME_DIR when it is an absolute path to a folder of this user's
// that nobody else may use, else plix-<uid> made so in $TMPDIR (or /tmp).
// A second start calls the holder on the socket its lock file names (the
// kernel's list of locks is asked only where none answers). A thread of
// the holder takes every call, and its message pump answers it once it
// took the name: a caller is told the truth, that the game came to the
// front, or closes, or shows a box; a game whose main thread is hung or
// stopped does not answer. Posting a registered message to HWND_BROADCAST
// sends its name to every socket of the runtime folder; the receiving
// program's message pump posts it to its own windows
// (framework/platform/WindowSystem.h).
#include <functional>
#include <string>
#include <vector>

#include "framework/platform/WinTypes.h"

namespace Plix {

// A handle to the named mutex (never null), held on `folders` (absolute;
// one missing is made, as the program's files make it). When another
// owner holds it, GetLastError() answers ERROR_ALREADY_EXISTS and the
// handle owns nothing; when no lock can be taken at all (a folder that
// cannot be made, is not this user's, others may write in, or is
// read-only; a lock's name that leads to a file the game keeps there, or
// is a folder; a second name of another file where no new lock file can
// be made), ERROR_LOCK_FAILED, and MutexProblem() says why, naming the
// folder and what to move or remove. Anything else at a lock's name (a
// second name of the lock file, a FIFO, a device, another user's file, a
// symbolic link out of the folders) gives way to a new lock file.
HANDLE CreateMutexW(const std::wstring& name, bool initialOwner, const std::vector<std::string>& folders);
// Why the last CreateMutexW on this thread could take no lock; empty when
// it could take one or another owner holds it.
std::string MutexProblem();
// The process id of the owner the last CreateMutexW on this thread found;
// 0 when there was none or it has not named itself.
long MutexHolder();
// The last error of CreateMutexW on this thread.
DWORD GetLastError();
// Releases the mutex (and its socket).
bool CloseHandle(HANDLE handle);
// For a process that ends, or saves nothing more, without its close (an end
// at once, a crash's report): every mutex it owns is let go and its socket
// file removed, waiting on no thread; KeepMutex is false after.
void LetLocksGoAtOnce();
// Keeps an owned mutex the lock at its names: where a name now leads
// elsewhere or nowhere (the file replaced by a copy, removed, its folder
// moved away), what is there is locked, or made, and named this program's.
// False, with why, once another owner holds it, or once a lock file taken
// again names another process (another game ran on these files since):
// this program then owns nothing, and must save nothing more over the
// files the mutex guards.
bool KeepMutex(HANDLE handle, std::string* why);

// kAnswered: the owner's main loop took the call and did what it asks (its
// window is shown); kNotDone: took it, but could not (the window system
// kept its window minimised or hidden); kClosing: it has left its main
// loop, and ends; kSaving: so, and it is writing a file meanwhile
// (SaveUnderway); kInBox: it shows a box, and takes the call once that is
// closed.
enum class HolderAnswer { kAnswered, kNoAnswer, kUnreachable, kClosing, kSaving, kInBox, kNotDone };
// Sends a registered message's name to the owner the last CreateMutexW on
// this thread found, and waits at most `waitMs` for its main loop to take
// it once the owner read it, and up to `unreadMs` for the owner to read it
// (a stopped owner is told as soon as it is seen); `why` says what went
// wrong.
HolderAnswer TellMutexHolder(const std::wstring& messageName, int waitMs, std::string* why, int unreadMs = 30000);

// Sends a registered message's name to every other listening program,
// without waiting for any.
void BroadcastToOtherInstances(const std::wstring& messageName);
// Names received since the last call (from the message pump). A caller
// that waits for an answer, and has hung up meanwhile (a start that gave
// up on a stopped game), is passed over: nobody asks any more. Each other
// caller waits until AnswerTakenCalls.
std::vector<std::wstring> PollInstanceBroadcasts();
// Tells each caller whose name the pump took (only those of `name`, where
// one is given) whether the program did what it asked (`done`) or could
// not.
void AnswerTakenCalls(bool done, const std::wstring* name = nullptr);
// Whether a taken call waits for AnswerTakenCalls.
bool TakenCallsWait();
// The owner of `handle` has left its main loop: every call, waiting or to
// come, is answered that it closes.
void MarkMutexClosing(HANDLE handle);
// The main thread shows a box (true) or has closed it (false): calls are
// answered so at once, their names kept for the pump after it.
void MarkBoxShown(bool shown);
// A save is under way while one lives (on any thread): a closing owner
// answers a call that it saves, so that a start waits for a slow disk
// rather than take it for a hung game.
class SaveUnderway {
public:
  SaveUnderway();
  ~SaveUnderway();
  SaveUnderway(const SaveUnderway&) = delete;
  SaveUnderway& operator=(const SaveUnderway&) = delete;
};
// How long a start waits for a closing owner that saves nothing meanwhile
// before it gives up on it (30 s, far beyond the rest of a close).
int ClosingWaitMs();

// Where the sockets live (ends without a separator); empty when no folder
// can hold them.
std::string InstanceFolder();

// Tests: the user whose folders the locks may use, as if the program ran
// as `user`; -1 for the real one.
void OverrideInstanceUser(long user);
// Tests: called with a lock file's path between its open and its flock,
// where another program may replace it; null for none.
void OverrideLockOpenedHook(std::function<void(const std::string&)> hook);
// Tests: called with a lock file's path just before a new lock file is
// swapped in at it, where another start may swap in its own; null for none.
void OverrideLockSwapHook(std::function<void(const std::string&)> hook);
// Tests: how long a start waits for a running holder of the lock to name
// itself (30 s, far beyond what a game takes); -1 for that.
void OverrideHolderWait(int waitMs);
// Tests: the kernel's list of locks read from `path` instead; empty for
// the kernel's own.
void OverrideLockList(const std::string& path);
// Tests: ClosingWaitMs; -1 for the real one.
void OverrideClosingWait(int waitMs);
// Tests: called in TellMutexHolder between its connect and the send of the
// name, where a crowded machine may hold a start back; null for none.
void OverrideCallConnectedHook(std::function<void()> hook);

}  // namespace Plix
