#include "framework/platform/Instance.h"

#include <fcntl.h>
#include <grp.h>
#include <dirent.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <linux/fs.h>
#include <linux/sockios.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>
#include <sstream>
#include <mutex>
#include <thread>

#include "framework/platform/DebugOutput.h"
#include "framework/platform/Files.h"
#include "framework/platform/Utf8.h"
#include "framework/platform/WinMessages.h"

namespace Plix {

namespace {

constexpr const char* kPrefix = "plix-";
constexpr size_t kMaxNameBytes = 200;
// What the holder answers a call with, one byte: the main loop took it
// and did what it asks (raised the window), took it and could not, the
// game is closing, or it shows a box.
constexpr char kTaken = '\n', kNotDone = 'n', kClosing = 'c', kSaving = 's', kInBox = 'b';
// Sent after its name by a caller that waits for the answer: once it hangs
// up, its call is withdrawn. A broadcast sends none: it never waits.
constexpr char kAwaits = '?';
// Callers the listener holds at most: those that have not sent a whole
// name yet, dropped oldest first and after a while, and those whose name
// waits for the main loop. The rest wait in the kernel's queue, and the
// game keeps its descriptors for its saves. The while is long: a crowded
// machine can hold a start back for seconds between its connect and its
// name.
constexpr size_t kMaxSilentCallers = 16;
constexpr size_t kMaxWaitingCalls = 128;
constexpr auto kSilentFor = std::chrono::seconds(30);

// A caller whose name the listener read; `fd` is -1 once it was answered.
struct Call {
  std::wstring name;
  int fd = -1;
  bool awaits = false;  // it sent kAwaits
};

// One lock file, held where its name leads.
struct Lock {
  std::string folder;
  std::string path;
  int fd = -1;  // -1: another lock of the mutex holds the same file
  dev_t device = 0;
  ino_t inode = 0;
};

struct Mutex {
  pid_t owner = getpid();  // a forked child is another program
  std::vector<Lock> locks;
  std::vector<std::string> folders;  // all the lock's folders, the files the game keeps in them
  std::string lockName;              // the lock file's name in each
  bool lost = false;  // another owner holds what a name now leads to
  std::string record;  // "pid\nsocket\n", as written in each lock file
  int listenFd = -1;
  std::string socketPath;
  // Calls are taken on a thread of their own and wait in `heard` for the
  // message pump, which answers them: a caller learns that the game's main
  // loop took its call, or that it is closing or shows a box.
  pthread_t listener {};
  bool listening = false;
  int wake[2] = {-1, -1};  // written to end the listener
  std::mutex heardLock;
  std::vector<Call> heard;
  // Calls whose names the pump took, until AnswerTakenCalls.
  std::vector<Call> taken;
  bool closing = false;  // under heardLock

  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  ~Mutex();
};

// The program that holds a lock another start found held.
struct Holder {
  std::string lockPath;
  long pid = 0;  // as this process sees it; 0: not known
  std::string socketPath;
  bool answers = false;  // a program listens on the socket
  bool gone = false;     // nobody holds the lock file any more
  std::string why;       // why it cannot be called, where it cannot
};

std::mutex gLock;
std::vector<std::unique_ptr<Mutex>> gMutexes;
thread_local DWORD gLastError = 0;
thread_local std::string gLastProblem;
thread_local Holder gLastHolder;
long gUserOverride = -1;
std::function<void(const std::string&)> gLockOpenedHook;
std::function<void(const std::string&)> gLockSwapHook;
std::function<void()> gCallConnectedHook;
// Far beyond what a game takes to name itself after it took the lock.
constexpr int kHolderWaitMs = 30000;
int gHolderWaitMs = kHolderWaitMs;
std::string gLockList = "/proc/locks";
std::atomic<int> gBoxesShown{0};
// The calls in every mutex's `taken`: the main loop asks on each pass.
std::atomic<int> gTakenCalls{0};
std::atomic<int> gSavesUnderway{0};
constexpr int kClosingWaitMs = 30000;
int gClosingWaitMs = kClosingWaitMs;

// What a closing game answers: whether it is writing a file now.
char ClosingAnswer() { return gSavesUnderway > 0 ? kSaving : kClosing; }

uid_t User() { return gUserOverride >= 0 ? static_cast<uid_t>(gUserOverride) : getuid(); }

// A file name made of the mutex name: letters, digits, '.', '-' and '_'.
std::string FileStem(const std::wstring& name) {
  std::string stem = kPrefix;
  for (char c : Utf8(name)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-';
    stem.push_back(plain ? c : '_');
  }
  return stem.substr(0, kMaxNameBytes);
}

// The address of the socket at `path`. A path longer than an address holds
// (a long TMPDIR or XDG_RUNTIME_DIR) is reached through its folder, opened
// and named by its descriptor: /proc/self/fd/<n>/<name>. `folder` keeps it
// open until the address has been used, and is closed by the caller.
bool MakeAddress(const std::string& path, sockaddr_un& address, int& folder) {
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  folder = -1;
  std::string name = path;
  if (name.size() >= sizeof(address.sun_path)) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    folder = ::open(path.substr(0, slash + 1).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    name = "/proc/self/fd/" + std::to_string(folder) + path.substr(slash);
    if (name.size() >= sizeof(address.sun_path)) return false;
  }
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  return true;
}

// The sockets of our programs that have ended (each has a name of its own,
// so none is taken over): nobody listens on them any more.
void RemoveDeadSockets(const std::string& folder) {
  for (const Fs::DirEntry& e : Fs::FindFiles(folder + "/" + kPrefix + "*.sock")) {
    const std::string path = folder + "/" + e.name;
    sockaddr_un address;
    int folder = -1;
    const int fd =
        MakeAddress(path, address, folder) ? socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0) : -1;
    if (fd >= 0) {
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 && errno == ECONNREFUSED)
        ::unlink(path.c_str());
      ::close(fd);
    }
    if (folder >= 0) ::close(folder);
  }
}

// The listening socket, or -1 with why in `why`.
int Listen(const std::string& path, std::string& why) {
  sockaddr_un address;
  int folder = -1;
  if (!MakeAddress(path, address, folder)) {
    if (folder >= 0) ::close(folder);
    why = "the path is longer than a socket's " + std::to_string(sizeof(address.sun_path) - 1) + " bytes";
    return -1;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    why = std::strerror(errno);
    if (folder >= 0) ::close(folder);
    return -1;
  }
  // A burst of starts (a double-click on a launcher) all wait in the queue;
  // the kernel cuts the length to what it allows.
  const bool listening =
      bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(fd, 65535) == 0;
  const int error = errno;
  if (!listening) why = std::strerror(error);
  if (folder >= 0) ::close(folder);
  if (!listening) {
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Sends the one-byte answer to a caller, without waiting, and ends the call.
void Answer(int& fd, char answer) {
  if (fd < 0) return;
  (void)!::send(fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  ::close(fd);
  fd = -1;
}

// Answers every call of `m` the pump took; under m.heardLock.
void AnswerTaken(Mutex& m, char answer) {
  for (Call& call : m.taken) Answer(call.fd, answer);
  gTakenCalls -= static_cast<int>(m.taken.size());
  m.taken.clear();
}

// Takes every call on `m`'s socket: reads the name the caller sends and
// keeps it, with the call, for the message pump. A closing game answers
// at once that it closes; one that shows a box, that it does, and keeps
// the name for after the box.
void* Serve(void* arg) {
  Mutex& m = *static_cast<Mutex*>(arg);
  struct Silent {
    int fd = -1;
    std::string text;
    std::chrono::steady_clock::time_point since;
  };
  // Nothing is allocated while no call comes: a process forked meanwhile
  // (a test's second start) finds the allocator as the thread left it.
  Silent silent[kMaxSilentCallers];
  size_t silentCount = 0;
  std::vector<Call> named;
  // Reads what `c` sent; false once it is done with (named or dropped).
  auto read = [&named](Silent& c, std::chrono::steady_clock::time_point now) {
    char buffer[256];
    ssize_t n;
    while ((n = ::recv(c.fd, buffer, sizeof(buffer), 0)) > 0 && c.text.size() <= 1024)
      c.text.append(buffer, static_cast<size_t>(n));
    const bool closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    const size_t end = c.text.find('\n');
    if (end != std::string::npos) {
      const bool awaits = c.text.size() > end + 1 && c.text[end + 1] == kAwaits;
      named.push_back({FromUtf8(c.text.substr(0, end).c_str()), c.fd, awaits});
      return false;
    }
    if (closed || c.text.size() > 1024 || now - c.since >= kSilentFor) {
      ::close(c.fd);
      return false;
    }
    return true;
  };
  for (;;) {
    size_t waiting = 0;
    {
      std::lock_guard<std::mutex> hold(m.heardLock);
      waiting = m.heard.size() + m.taken.size();
    }
    // No more callers while the main loop has not taken the names it has.
    const bool room = waiting < kMaxWaitingCalls;
    pollfd fds[2 + kMaxSilentCallers];
    fds[0] = {m.wake[0], POLLIN, 0};
    fds[1] = {m.listenFd, static_cast<short>(room ? POLLIN : 0), 0};
    for (size_t i = 0; i < silentCount; ++i) fds[2 + i] = {silent[i].fd, POLLIN, 0};
    const int timeout = !room ? 20 : silentCount == 0 ? -1 : 250;
    if (poll(fds, 2 + silentCount, timeout) < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) break;
    const auto now = std::chrono::steady_clock::now();
    size_t kept = 0;
    for (size_t i = 0; i < silentCount; ++i)
      if (read(silent[i], now)) silent[kept++] = std::move(silent[i]);
    silentCount = kept;
    if (room && fds[1].revents != 0) {
      int fd;
      while (waiting + named.size() < kMaxWaitingCalls &&
             (fd = accept4(m.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
        Silent c{fd, {}, now};
        if (!read(c, now)) continue;
        // A start sends its name as it connects: the oldest still silent
        // makes room for one that may not have yet.
        if (silentCount == kMaxSilentCallers) {
          ::close(silent[0].fd);
          std::move(silent + 1, silent + silentCount, silent);
          --silentCount;
        }
        silent[silentCount++] = std::move(c);
      }
      // Out of descriptors: the callers wait in the queue until one closes.
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (named.empty()) continue;
    std::lock_guard<std::mutex> hold(m.heardLock);
    for (Call& call : named) {
      if (m.closing) {
        Answer(call.fd, ClosingAnswer());
        continue;
      }
      if (gBoxesShown > 0) Answer(call.fd, kInBox);
      m.heard.push_back(std::move(call));
    }
    named.clear();
  }
  // Woken to end: the game closes.
  for (size_t i = 0; i < silentCount; ++i) Answer(silent[i].fd, kClosing);
  return nullptr;
}

// Starts taking calls on `m`'s socket; false when no thread can.
bool StartListener(Mutex& m) {
  if (::pipe2(m.wake, O_CLOEXEC) != 0) return false;
  const int error = pthread_create(&m.listener, nullptr, &Serve, &m);
  m.listening = error == 0;
  if (!m.listening) {
    errno = error;
    ::close(m.wake[0]);
    ::close(m.wake[1]);
    m.wake[0] = m.wake[1] = -1;
  }
  return m.listening;
}

void CloseMutex(Mutex& m) {
  // A forked child has the holder's memory but not its thread.
  if (m.listening && m.owner == getpid()) {
    (void)!::write(m.wake[1], "x", 1);
    pthread_join(m.listener, nullptr);
    ::close(m.wake[0]);
    ::close(m.wake[1]);
    // Callers still waiting learn that the game ends: they may run.
    for (Call& call : m.heard) Answer(call.fd, kClosing);
    m.heard.clear();
    AnswerTaken(m, kClosing);
    // And so do the calls the listener had not taken yet, rather than
    // finding them cut when the socket closes.
    for (int fd; (fd = accept4(m.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) Answer(fd, kClosing);
  }
  // A forked child leaves `heard` alone: the listener may have been
  // changing it as the child was made.
  m.listening = false;
  m.wake[0] = m.wake[1] = -1;
  if (m.listenFd >= 0) {
    ::close(m.listenFd);
    if (m.owner == getpid()) ::unlink(m.socketPath.c_str());
  }
  for (const Lock& lock : m.locks)
    if (lock.fd >= 0) ::close(lock.fd);  // closing releases the flock
  m.locks.clear();
  m.listenFd = -1;
}

// A game that ends holding the mutex lets its listener go first.
Mutex::~Mutex() {
  if (owner == getpid()) CloseMutex(*this);
}

std::string UserNumber() { return std::to_string(static_cast<unsigned long>(User())); }

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof(text), "%03o", static_cast<unsigned>(mode & 0777));
  return text;
}

// Whether the group `gid` lets nobody but the player in: the player's own
// group (as Debian makes one for each user), which no other user has as a
// member or as a primary group.
bool OnlyThePlayersGroup(gid_t gid) {
  static std::mutex lookups;  // the user and group databases are read in turn
  std::lock_guard<std::mutex> hold(lookups);
  std::vector<char> buffer(1 << 16);
  passwd me {}, *found = nullptr;
  if (getpwuid_r(User(), &me, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
  const std::string name = me.pw_name;
  group g {}, *grp = nullptr;
  if (getgrgid_r(gid, &g, buffer.data(), buffer.size(), &grp) != 0 || !grp) return false;
  for (char** member = g.gr_mem; *member; ++member)
    if (name != *member) return false;
  bool alone = true;
  setpwent();
  for (passwd other {}, *entry = nullptr;
       alone && getpwent_r(&other, buffer.data(), buffer.size(), &entry) == 0 && entry;)
    alone = other.pw_gid != gid || other.pw_uid == User();
  endpwent();
  return alone;
}

// Why `path` may not hold our lock or socket; empty when it is our own
// folder that nobody else may write in (nor, with `forbidden` 077, enter).
// Another user's folder, or one others can write to, would let them take
// our lock away or hold it and keep every game from starting. The player's
// own group lets nobody else in (a folder made under umask 002).
std::string NotOurOwnFolder(const std::string& path, bool followLink, mode_t forbidden) {
  struct stat st {};
  if ((followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  if (st.st_uid != User())
    return "it belongs to user " + std::to_string(st.st_uid) + ", not to this user (" + UserNumber() +
           "); use a folder of this user's, or give it to this user: chown " + UserNumber() + " " + path;
  if ((st.st_mode & forbidden & 070) != 0 && OnlyThePlayersGroup(st.st_gid)) forbidden &= ~mode_t{070};
  if ((st.st_mode & forbidden) != 0)
    return "other users may use it (mode " + ModeText(st.st_mode) + ", not " + ModeText(0777 & ~forbidden) +
           "); keep them out: chmod " + ModeText(st.st_mode & ~forbidden) + " " + path;
  if (::access(path.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return {};
}

// Makes `path` and the folders above it as the program's files make them;
// why it could not, else empty.
std::string MakeFolders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    const std::string part = path.substr(0, i);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      const int error = errno;
      struct stat st {};
      if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::strerror(error);
    }
  }
  return {};
}

struct SocketFolder {
  std::string path;     // empty: no folder can hold the socket
  std::string warning;  // why $XDG_RUNTIME_DIR was passed over
  std::string error;    // why no folder can hold the socket
};

// $XDG_RUNTIME_DIR when it is what the XDG rules ask of it, else our own
// folder in the temporary folder; never a folder someone else controls.
SocketFolder FindSocketFolder() {
  SocketFolder found;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    const std::string why = runtime[0] == '/' ? NotOurOwnFolder(runtime, true, 077) : "it is not an absolute path";
    if (why.empty()) {
      found.path = runtime;
      return found;
    }
    found.warning = std::string("XDG_RUNTIME_DIR=") + runtime + " cannot hold the socket on which a second start "
                                                               "brings the game to the front: " + why;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string folder = (base == "/" ? "" : base) + "/" + kPrefix + UserNumber();
  std::string why;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) why = std::strerror(errno);
  if (why.empty()) why = NotOurOwnFolder(folder, false, 077);
  if (why.empty()) {
    found.path = folder;
    if (!found.warning.empty()) found.warning += "; " + folder + " holds it instead.";
  } else {
    found.error = (found.warning.empty() ? "" : found.warning + "; ") + "the folder " + folder +
                  " cannot be used: " + why + ".";
    found.warning.clear();
  }
  return found;
}

// The holder's process id and socket, as it wrote them in the lock file
// open as `fd`.
Holder ReadHolderFrom(int fd, const std::string& lockPath) {
  Holder holder;
  holder.lockPath = lockPath;
  char buffer[512];
  const ssize_t n = ::pread(fd, buffer, sizeof(buffer) - 1, 0);
  if (n <= 0) return holder;
  const std::string text(buffer, static_cast<size_t>(n));
  const size_t line = text.find('\n');
  const size_t end = line == std::string::npos ? std::string::npos : text.find('\n', line + 1);
  if (end == std::string::npos) return holder;  // not written whole yet
  const std::string pid = text.substr(0, line);
  if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) return holder;
  holder.pid = std::stol(pid);
  holder.socketPath = text.substr(line + 1, end - line - 1);
  return holder;
}

Holder ReadHolder(const std::string& lockPath) {
  const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    Holder none;
    none.lockPath = lockPath;
    return none;
  }
  const Holder holder = ReadHolderFrom(fd, lockPath);
  ::close(fd);
  return holder;
}

bool Alive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// The process that listens on the connected socket `fd`, as this process
// numbers it (the kernel gives it in the caller's PID namespace); 0 when
// it cannot be told.
long PeerOf(int fd) {
  ucred peer {};
  socklen_t size = sizeof(peer);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 ? static_cast<long>(peer.pid) : 0;
}

// The process that listens on the socket at `path`: -1 when none does, 0
// when one does that cannot be named (its queue of callers is full).
long Listener(const std::string& path) {
  if (path.empty()) return -1;
  sockaddr_un address;
  int folder = -1;
  long listener = -1;
  if (MakeAddress(path, address, folder)) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        listener = PeerOf(fd);
      else if (errno == EAGAIN)
        listener = 0;
      ::close(fd);
    }
  }
  if (folder >= 0) ::close(folder);
  return listener;
}

bool Answers(const std::string& path) { return Listener(path) >= 0; }

// The device the kernel's list of locks gives the file system of `path`:
// its mount's, which on btrfs or overlayfs is not the st_dev of `st`.
std::pair<unsigned, unsigned> LockListDevice(const std::string& path, const struct stat& st) {
  struct statx mount {};
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_MNT_ID, &mount) == 0 &&
      (mount.stx_mask & STATX_MNT_ID) && mount.stx_ino == st.st_ino) {
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
      unsigned long long id = 0, parent = 0;
      unsigned major = 0, minor = 0;
      if (std::sscanf(line.c_str(), "%llu %llu %u:%u", &id, &parent, &major, &minor) == 4 && id == mount.stx_mnt_id)
        return {major, minor};
    }
  }
  return {major(st.st_dev), minor(st.st_dev)};
}

// The process that holds the flock on the file at `path`, as the kernel
// lists its locks: 0 when it shows none on it (or nothing is there), -1
// when there is no list. Listed by device and number: another file system
// may hold a file of the same number.
long FlockHolder(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  std::ifstream locks(gLockList);
  if (!locks) return -1;
  const std::pair<unsigned, unsigned> device = LockListDevice(path, st);
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, mode, holder, where;
    fields >> number >> kind >> advisory >> mode >> holder >> where;
    // "->" marks a waiter, which holds nothing.
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (kind != "FLOCK" || std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3 ||
        inode != st.st_ino || std::make_pair(major, minor) != device)
      continue;
    return holder.empty() || holder.find_first_not_of("0123456789") != std::string::npos ? -1 : std::stol(holder);
  }
  return 0;
}

// Whether process `pid` is stopped (SIGSTOP, a debugger) or has ended: it
// takes no call. A live process that cannot be asked counts as running.
bool Stopped(long pid) {
  if (!Alive(pid)) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const size_t name = text.rfind(')');
  if (name == std::string::npos || name + 2 >= text.size()) return false;
  const char state = text[name + 2];
  return state == 'T' || state == 't' || state == 'Z' || state == 'X';
}

// The program that holds the lock file `lockPath`. The socket its record
// names is asked first: a program that listens there is the holder, named
// as this process numbers it, whatever the kernel's list of locks says
// (another process for a file of the same number, as two btrfs subvolumes
// give; a record written inside a PID namespace, whose numbers are not
// ours). Only where no socket answers is the list asked: a record not
// written yet (the holder writes it just after it took the lock), a game
// that could make no socket, one that is ending, a program that is no game
// (a player's `flock`). A running holder is waited for up to `waitMs`,
// telling the player after a few seconds that the start waits; a stopped
// one is named from the list at once. `gone` once nobody holds the file.
Holder AwaitHolder(const std::string& lockPath, int waitMs) {
  const auto began = std::chrono::steady_clock::now();
  const auto bound = began + std::chrono::milliseconds(waitMs);
  bool told = false;
  for (;;) {
    Holder holder = ReadHolder(lockPath);
    const long listener = Listener(holder.socketPath);
    if (listener >= 0) {
      if (listener > 0) holder.pid = listener;
      holder.answers = true;
      return holder;
    }
    const long locker = FlockHolder(lockPath);
    if (locker == 0 || (locker < 0 && !Alive(holder.pid))) {
      holder.gone = true;
      return holder;
    }
    // A game that could make no socket names none (and said so).
    if (holder.socketPath.empty() && holder.pid > 0 && (holder.pid == locker || locker < 0)) {
      holder.why = "it has no socket to be called on";
      return holder;
    }
    const auto now = std::chrono::steady_clock::now();
    const long named = locker > 0 ? locker : holder.pid;
    if (now >= bound || (locker > 0 && Stopped(locker))) {
      holder.pid = Alive(named) ? named : 0;
      char waited[32];
      std::snprintf(waited, sizeof(waited), " (waited %.1f s)", waitMs / 1000.0);
      holder.why = "it holds the lock file " + lockPath +
                   (holder.socketPath.empty() ? " but names no socket to be called on"
                                              : " but takes no call on the socket its record names") +
                   (now >= bound ? waited : "") + "; if it is no game, end it or remove " + lockPath;
      holder.socketPath.clear();
      return holder;
    }
    if (!told && now - began >= std::chrono::seconds(2)) {
      TellPlayer("The lock file " + lockPath + " is held by process " + std::to_string(named) +
                 ", which takes no call yet; this start waits for it up to " + std::to_string(waitMs / 1000) +
                 " s.");
      told = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The name in the lock's folders, other than the lock's own, of the file
// `st`: a file the game keeps there (the players', the settings, a demo);
// empty when it has none.
std::string KeptFileNamed(const Mutex& m, const struct stat& st) {
  for (const std::string& folder : m.folders) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) continue;
    std::string found;
    for (const dirent* e; found.empty() && (e = ::readdir(listing)) != nullptr;) {
      struct stat entry {};
      if (m.lockName != e->d_name && ::fstatat(dirfd(listing), e->d_name, &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(entry.st_mode) && SameFile(entry, st))
        found = folder + "/" + e->d_name;
    }
    ::closedir(listing);
    if (!found.empty()) return found;
  }
  return {};
}

// How many of the lock's names (one in each of its folders) lead to `st`.
nlink_t LockNames(const Mutex& m, const struct stat& st) {
  std::vector<struct stat> places;
  nlink_t names = 0;
  for (const std::string& folder : m.folders) {
    struct stat place {}, named {};
    if (::stat(folder.c_str(), &place) != 0) continue;
    bool again = false;
    for (const struct stat& p : places) again = again || SameFile(p, place);
    if (again) continue;  // one folder named twice
    places.push_back(place);
    names += ::lstat((folder + "/" + m.lockName).c_str(), &named) == 0 && SameFile(named, st);
  }
  return names;
}

enum class Taken { kYes, kHeldHere, kBusy, kFailed, kAgain };

// Puts a new lock file, locked, in the place of `seen` at `path`, and
// leaves what was there where else it was named (another name of a hard
// link, the file a symbolic link leads to): nothing but the lock's name
// changes. The swap is one step, and undone when what came out is not
// `seen` (another start made it anew first): kAgain.
Taken MakeAnew(const std::string& path, const struct stat& seen, int& fd, struct stat& st, std::string& why) {
  std::string name = path + ".XXXXXX";
  const int made = ::mkostemp(name.data(), O_CLOEXEC);
  if (made < 0) {
    why = "a new lock file cannot be made beside " + path + ": " + std::strerror(errno);
    return Taken::kFailed;
  }
  struct stat ours {}, out {};
  bool swapped = flock(made, LOCK_EX | LOCK_NB) == 0 && ::fstat(made, &ours) == 0 &&
                 (!gLockSwapHook || (gLockSwapHook(path), true)) &&
                 ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0;
  const int error = errno;
  if (!swapped && (error == EINVAL || error == ENOSYS)) {
    // A file system that cannot swap: replaced only if still there.
    struct stat there {};
    swapped = ::lstat(path.c_str(), &there) == 0 && SameFile(there, seen) && ::rename(name.c_str(), path.c_str()) == 0;
    if (swapped) {
      fd = made;
      st = ours;
      return Taken::kYes;
    }
  }
  if (!swapped) {
    ::unlink(name.c_str());
    ::close(made);
    if (error == ENOENT) return Taken::kAgain;  // gone meanwhile: made as any missing one
    why = "the lock file " + path + " cannot be replaced by a new one: " + std::strerror(error) + "; remove " + path;
    return Taken::kFailed;
  }
  if (::lstat(name.c_str(), &out) == 0 && SameFile(out, seen)) {
    ::unlink(name.c_str());
    fd = made;
    st = ours;
    return Taken::kYes;
  }
  (void)::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
  if (::lstat(name.c_str(), &out) == 0 && SameFile(out, ours)) ::unlink(name.c_str());
  ::close(made);
  return Taken::kAgain;
}

// What to do where the file at `path` is marked immutable or append-only
// (which even its owner cannot open to write); empty where it is not.
std::string LockedAttributes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return "";
  int flags = 0;
  const bool asked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  ::close(fd);
  const std::string marks =
      !asked ? "" : std::string(flags & FS_IMMUTABLE_FL ? "i" : "") + (flags & FS_APPEND_FL ? "a" : "");
  if (marks.empty()) return "";
  return std::string("; it is marked ") +
         (marks == "a" ? "append-only" : marks == "i" ? "immutable" : "immutable and append-only") + ": run `chattr -" + marks + " " + path + "` (as root) and start again";
}

// Opens the lock file at `path` (made when missing) and locks it, and
// makes sure the file locked is still the one at that name: one replaced
// or removed meanwhile is taken again where the name now leads. A name
// that leads to a file another lock of `m` holds is that lock's
// (kHeldHere): flock on a second descriptor of one file would fail
// against our own. On kBusy `st` is the file another owner holds.
//
// Only a name that leads to a file the game keeps is refused (a record
// written there would be written over it). Anything else that is no lock
// file of the player's own with the lock's names only (a FIFO, a device,
// another user's file, a symbolic link, a second name from a hard-link
// copy of the folder) is replaced by a new lock file, and what it was is
// kept wherever else it is named.
Taken TakeLockFile(const Mutex& m, const std::string& path, int& fd, struct stat& st, std::string& why) {
  fd = -1;
  const std::string file = "the lock file " + path;
  for (int tries = 0; tries < 100; ++tries) {
    struct stat named {}, target {};
    if (::lstat(path.c_str(), &named) == 0 && !(S_ISREG(named.st_mode) && named.st_uid == geteuid())) {
      if (S_ISDIR(named.st_mode)) {
        why = file + " cannot be made: it is a folder; move it away or remove it";
        return Taken::kFailed;
      }
      const std::string kept =
          S_ISLNK(named.st_mode) && ::stat(path.c_str(), &target) == 0 ? KeptFileNamed(m, target) : "";
      if (!kept.empty()) {
        why = file + " is a symbolic link to " + kept + ", a file the game keeps; remove " + path + " (" + kept +
              " stays as it is)";
        return Taken::kFailed;
      }
      const Taken made = MakeAnew(path, named, fd, st, why);
      if (made != Taken::kAgain) return made;
      continue;
    }
    const int opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (opened < 0) {
      const int error = errno;
      if (error == ELOOP || error == ENXIO) continue;  // replaced by a link or a socket meanwhile
      why = file + " cannot be made: " + std::strerror(error) + LockedAttributes(path);
      return Taken::kFailed;
    }
    if (::fstat(opened, &st) != 0) {
      why = file + " cannot be asked what it is: " + std::strerror(errno);
      ::close(opened);
      return Taken::kFailed;
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
      ::close(opened);  // replaced meanwhile: looked at again
      continue;
    }
    for (const Lock& lock : m.locks) {
      if (lock.device == st.st_dev && lock.inode == st.st_ino) {
        ::close(opened);
        return Taken::kHeldHere;
      }
    }
    if (gLockOpenedHook) gLockOpenedHook(path);
    const bool locked = flock(opened, LOCK_EX | LOCK_NB) == 0;
    const int error = errno;
    const bool same = ::lstat(path.c_str(), &named) == 0 && SameFile(named, st);
    if (!same) {
      ::close(opened);  // the name was given to another file meanwhile
      continue;
    }
    if (!locked) {
      ::close(opened);
      if (error == EWOULDBLOCK) return Taken::kBusy;
      why = file + " cannot be locked: " + std::strerror(error) + "; remove " + path;
      return Taken::kFailed;
    }
    if (st.st_nlink > 1) {
      // Held: no other start changes it now. A file that holds a lock's
      // record, or nothing, is a lock file whatever its other names (a
      // backup a player made beside it): no file the game keeps.
      const bool lockFile = st.st_size == 0 || ReadHolderFrom(opened, path).pid > 0;
      const std::string kept = lockFile ? std::string() : KeptFileNamed(m, st);
      if (!kept.empty()) {
        ::close(opened);
        why = file + " is another name of " + kept + " (a hard link), a file the game keeps; remove " + path +
              " (" + kept + " stays as it is)";
        return Taken::kFailed;
      }
      if (st.st_nlink > LockNames(m, st)) {
        int anew = -1;
        struct stat fresh {};
        std::string failed;
        const Taken made = MakeAnew(path, st, anew, fresh, failed);
        ::close(opened);
        if (made == Taken::kAgain) continue;
        if (made == Taken::kYes) {
          fd = anew;
          st = fresh;
          return Taken::kYes;
        }
        // Its other name may be any file of the player's: a record written
        // in it would write over it.
        why = file + " is also another file's name (a hard link), and " + failed + "; move " + path +
              " away (the other file stays as it is)";
        return Taken::kFailed;
      }
    }
    fd = opened;
    return Taken::kYes;
  }
  why = file + " is replaced as fast as it is taken";
  return Taken::kFailed;
}

// Names this program in the lock file open as `fd`; false when it cannot.
bool WriteRecord(int fd, const std::string& record) {
  return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, record.data(), record.size(), 0) == ssize_t(record.size());
}

}  // namespace

std::string InstanceFolder() { return FindSocketFolder().path; }

void OverrideInstanceUser(long user) { gUserOverride = user; }

void OverrideLockOpenedHook(std::function<void(const std::string&)> hook) { gLockOpenedHook = std::move(hook); }

void OverrideLockSwapHook(std::function<void(const std::string&)> hook) { gLockSwapHook = std::move(hook); }

void OverrideHolderWait(int waitMs) { gHolderWaitMs = waitMs < 0 ? kHolderWaitMs : waitMs; }

void OverrideLockList(const std::string& path) { gLockList = path.empty() ? "/proc/locks" : path; }

void OverrideClosingWait(int waitMs) { gClosingWaitMs = waitMs < 0 ? kClosingWaitMs : waitMs; }

void OverrideCallConnectedHook(std::function<void()> hook) { gCallConnectedHook = std::move(hook); }

int ClosingWaitMs() { return gClosingWaitMs; }

SaveUnderway::SaveUnderway() { ++gSavesUnderway; }

SaveUnderway::~SaveUnderway() { --gSavesUnderway; }

HANDLE CreateMutexW(const std::wstring& name, bool, const std::vector<std::string>& folders) {
  {
    // A forked child holds copies of its parent's lock files: let go, so
    // that they are free once the parent ends.
    std::lock_guard<std::mutex> lock(gLock);
    for (auto& inherited : gMutexes)
      if (inherited->owner != getpid()) CloseMutex(*inherited);
  }
  auto m = std::make_unique<Mutex>();
  gLastError = 0;
  gLastProblem.clear();
  gLastHolder = Holder();
  const std::string stem = FileStem(name);
  m->lockName = stem + ".lock";
  for (const std::string& given : folders) {
    // Found as the program's files are, whatever the case of its name: a
    // folder made beside the player's would hide it.
    std::string folder = given.empty() || given[0] != '/' ? given : Fs::NativePath(given);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    m->folders.push_back(folder);
  }
  for (const std::string& folder : m->folders) {
    std::string why = folder.empty() || folder[0] != '/' ? "it is not an absolute path" : MakeFolders(folder);
    if (why.empty()) why = NotOurOwnFolder(folder, true, 022);
    Lock lock;
    lock.folder = folder;
    lock.path = folder + "/" + stem + ".lock";
    struct stat st {};
    Taken taken = Taken::kFailed;
    // A holder that ended meanwhile (a game closing) leaves the lock to
    // this start; one the kernel does not list is named by its record.
    for (int tries = 0; why.empty() && tries < 20; ++tries) {
      taken = TakeLockFile(*m, lock.path, lock.fd, st, why);
      lock.device = st.st_dev;
      lock.inode = st.st_ino;
      if (taken != Taken::kBusy) break;
      gLastHolder = AwaitHolder(lock.path, gHolderWaitMs);
      if (!gLastHolder.gone) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(tries));
    }
    if (taken == Taken::kBusy) {
      gLastError = ERROR_ALREADY_EXISTS;
      if (gLastHolder.gone) {
        if (!Alive(gLastHolder.pid)) gLastHolder.pid = 0;
        gLastHolder.why = "it holds the lock file " + lock.path + " but takes no call on the socket its record names";
      }
      break;
    }
    if (!why.empty()) {
      gLastProblem = "the folder " + folder + " cannot hold the lock that keeps a second game from starting: " + why +
                     ".";
      break;
    }
    m->locks.push_back(lock);
  }
  if (!gLastProblem.empty()) gLastError = ERROR_LOCK_FAILED;
  // What was there before is read before this program writes its own: a
  // game whose lock file was replaced (a copy, as a file synchroniser makes
  // one) holds none of these files until its next check, but it lives and
  // answers on its socket.
  for (size_t i = 0; gLastError == 0 && i < m->locks.size(); ++i) {
    if (m->locks[i].fd < 0) continue;
    const Holder found = ReadHolderFrom(m->locks[i].fd, m->locks[i].path);
    if (Alive(found.pid) && Answers(found.socketPath)) {
      gLastError = ERROR_ALREADY_EXISTS;
      gLastHolder = found;
    }
  }
  if (gLastError != 0) CloseMutex(*m);
  if (gLastError == 0 && !m->locks.empty()) {
    const SocketFolder socketFolder = FindSocketFolder();
    if (!socketFolder.warning.empty()) TellPlayer(socketFolder.warning);
    std::string why = socketFolder.error;
    if (!socketFolder.path.empty()) {
      RemoveDeadSockets(socketFolder.path);
      // Named after the process and a random number, short (the runtime
      // folder may be deep): games in two PID namespaces that share the
      // folder may have one process id.
      for (int tries = 0; tries < 8 && m->listenFd < 0; ++tries) {
        uint64_t random = 0;
        if (::getrandom(&random, sizeof(random), 0) != sizeof(random))
          random = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) * 2654435761u;
        char tag[20];
        std::snprintf(tag, sizeof(tag), "%016llx", static_cast<unsigned long long>(random));
        m->socketPath = socketFolder.path + "/" + kPrefix + std::to_string(getpid()) + "-" + tag + ".sock";
        m->listenFd = Listen(m->socketPath, why);
        if (m->listenFd >= 0 || errno != EADDRINUSE) break;
      }
      if (m->listenFd < 0) why = "the socket " + m->socketPath + " cannot be made: " + why + ".";
      if (m->listenFd >= 0 && !StartListener(*m)) {
        why = "no thread can take the calls: " + std::string(std::strerror(errno)) + ".";
        ::close(m->listenFd);
        ::unlink(m->socketPath.c_str());
        m->listenFd = -1;
      }
    }
    // Still the only game; a second start just cannot bring this one forward.
    if (m->listenFd < 0) TellPlayer("A second start cannot bring this game to the front: " + why);
    // Who holds the lock, and where a second start reaches it, whatever
    // that start's own environment.
    m->record = std::to_string(getpid()) + "\n" + (m->listenFd >= 0 ? m->socketPath : std::string()) + "\n";
    for (const Lock& lock : m->locks)
      if (lock.fd >= 0 && !WriteRecord(lock.fd, m->record))
        TellPlayer("A second start cannot name this game's process: " + std::string(std::strerror(errno)) + ".");
  }
  std::lock_guard<std::mutex> lock(gLock);
  gMutexes.push_back(std::move(m));
  return gMutexes.back().get();
}

std::string MutexProblem() { return gLastProblem; }

long MutexHolder() { return gLastHolder.pid; }

DWORD GetLastError() { return gLastError; }

bool CloseHandle(HANDLE handle) {
  std::lock_guard<std::mutex> lock(gLock);
  for (auto it = gMutexes.begin(); it != gMutexes.end(); ++it) {
    if (it->get() == handle) {
      CloseMutex(**it);
      gMutexes.erase(it);
      return true;
    }
  }
  return false;
}

void LetLocksGoAtOnce() {
  // The thread holding the list may be the one that crashed: a while for
  // it, then without it.
  std::unique_lock<std::mutex> held(gLock, std::defer_lock);
  for (int i = 0; i < 200 && !held.try_lock(); ++i) ::usleep(1000);
  for (auto& m : gMutexes) {
    if (m->owner != getpid()) continue;
    m->lost = true;
    // No call reaches it any more; the listener, woken, ends by itself.
    if (m->listenFd >= 0) {
      ::shutdown(m->listenFd, SHUT_RDWR);
      ::unlink(m->socketPath.c_str());
    }
    if (m->listening) (void)!::write(m->wake[1], "x", 1);
    for (Lock& lock : m->locks)
      if (lock.fd >= 0) {
        ::close(lock.fd);  // closing releases the flock
        lock.fd = -1;
      }
  }
}

bool KeepMutex(HANDLE handle, std::string* why) {
  std::lock_guard<std::mutex> hold(gLock);
  Mutex* m = nullptr;
  for (auto& each : gMutexes)
    if (each.get() == handle) m = each.get();
  if (m && m->lost) {
    if (why) *why = "another program holds the lock";
    return false;
  }
  if (!m || m->owner != getpid()) return true;
  for (Lock& lock : m->locks) {
    struct stat named {};
    if (::lstat(lock.path.c_str(), &named) == 0 && named.st_dev == lock.device && named.st_ino == lock.inode)
      continue;
    // The name leads elsewhere or nowhere: what is there now is locked, or
    // made. A folder that cannot hold it keeps every other start out too;
    // it is tried again at the next check.
    if (!MakeFolders(lock.folder).empty() || !NotOurOwnFolder(lock.folder, true, 022).empty()) continue;
    int fd = -1;
    struct stat st {};
    std::string problem;
    const Taken taken = TakeLockFile(*m, lock.path, fd, st, problem);
    if (taken == Taken::kBusy) {
      // Not waited for: the game's loop runs this check.
      const Holder other = AwaitHolder(lock.path, 0);
      if (why)
        *why = "another program" + (other.pid > 0 ? " (process " + std::to_string(other.pid) + ")" : std::string()) +
               " holds the lock file " + lock.path;
      CloseMutex(*m);
      m->lost = true;
      return false;
    }
    if (taken == Taken::kFailed) continue;
    // A record of another process: another game ran on these files since
    // this one's lock was lost (its own record is a copy of its lock file).
    const Holder found = taken == Taken::kYes ? ReadHolderFrom(fd, lock.path) : Holder();
    if (found.pid > 0 && found.pid != static_cast<long>(getpid())) {
      ::close(fd);
      if (why)
        *why = "another game (process " + std::to_string(found.pid) + ") ran on the same files meanwhile: the lock file " +
               lock.path + " names it";
      CloseMutex(*m);
      m->lost = true;
      return false;
    }
    if (taken == Taken::kYes && !WriteRecord(fd, m->record)) {
      ::close(fd);
      continue;
    }
    if (lock.fd >= 0) ::close(lock.fd);
    lock.fd = fd;  // -1 when another lock of ours holds that file
    lock.device = st.st_dev;
    lock.inode = st.st_ino;
  }
  return true;
}

// Whether the holder has not read all that was sent on `fd` yet.
bool Unread(int fd) {
  int bytes = 0;
  return ioctl(fd, SIOCOUTQ, &bytes) == 0 && bytes > 0;
}

HolderAnswer TellMutexHolder(const std::wstring& messageName, int waitMs, std::string* why, int unreadMs) {
  // The main loop's time counts from when the game read the call: on a
  // crowded machine its listener may wait for a core longer than that.
  unreadMs = std::max(waitMs, unreadMs);
  const auto unreadBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(unreadMs);
  std::optional<std::chrono::steady_clock::time_point> deadline;
  auto late = [&] { return std::chrono::steady_clock::now() >= deadline.value_or(unreadBy); };
  auto seconds = [](int ms) { return std::to_string(ms / 1000) + " s"; };
  auto fail = [why](HolderAnswer answer, const std::string& text) {
    if (why) *why = text;
    return answer;
  };
  if (gLastHolder.lockPath.empty()) return fail(HolderAnswer::kUnreachable, "no other program holds the lock");
  if (gLastHolder.pid == 0 && gLastHolder.socketPath.empty())
    return fail(HolderAnswer::kUnreachable, gLastHolder.why.empty() ? "it has not named itself in " + gLastHolder.lockPath
                                                                   : gLastHolder.why);
  // Only a game whose main loop runs takes a call. One that is stopped
  // never will: that is told as soon as it is seen twice a tenth of a
  // second apart (a look alone may catch a live one between two steps).
  long watched = gLastHolder.pid;
  int seenStopped = 0;
  auto stopped = [&] {
    seenStopped = watched > 0 && Stopped(watched) ? seenStopped + 1 : 0;
    return seenStopped >= 2;
  };
  auto isStopped = [&] {
    return fail(HolderAnswer::kNoAnswer, "process " + std::to_string(watched) + " is stopped");
  };
  if (gLastHolder.socketPath.empty()) {
    if (Stopped(watched)) return isStopped();
    return fail(HolderAnswer::kUnreachable, gLastHolder.why.empty() ? "it has no socket to be called on" : gLastHolder.why);
  }
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  };
  sockaddr_un address;
  Closer folder{-1};  // open while the address names it
  if (!MakeAddress(gLastHolder.socketPath, address, folder.fd))
    return fail(HolderAnswer::kUnreachable, "its socket's path " + gLastHolder.socketPath + " is too long");
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(HolderAnswer::kUnreachable, std::strerror(errno));
  Closer closer{fd};
  // A full queue of callers makes the call wait: one that never answers
  // keeps it full.
  for (;;) {
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) break;
    if (errno != EAGAIN && errno != EINTR)
      return fail(HolderAnswer::kUnreachable, gLastHolder.socketPath + ": " + std::strerror(errno));
    if (stopped()) return isStopped();
    if (late()) return fail(HolderAnswer::kNoAnswer, "no call reached it in " + seconds(unreadMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (const long peer = PeerOf(fd); peer > 0) watched = peer;
  if (gCallConnectedHook) gCallConnectedHook();
  const auto heard = [](char byte) {
    return byte == kClosing   ? HolderAnswer::kClosing
           : byte == kSaving  ? HolderAnswer::kSaving
           : byte == kInBox   ? HolderAnswer::kInBox
           : byte == kNotDone ? HolderAnswer::kNotDone
                              : HolderAnswer::kAnswered;
  };
  const std::string payload = Utf8(messageName) + "\n" + kAwaits;
  if (send(fd, payload.data(), payload.size(), MSG_NOSIGNAL) != ssize_t(payload.size())) {
    // A game that ended before the name went answered that it closes, and
    // the answer waits here.
    const int error = errno;
    char byte = 0;
    if (::recv(fd, &byte, 1, MSG_DONTWAIT) == 1) return heard(byte);
    return fail(HolderAnswer::kNoAnswer, std::strerror(error));
  }
  // It answers once its main loop has taken the name.
  for (;;) {
    if (!deadline && !Unread(fd)) deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.value_or(unreadBy) -
                                                                            std::chrono::steady_clock::now());
    pollfd answer{fd, POLLIN, 0};
    const int ready = poll(&answer, 1, static_cast<int>(std::clamp<long>(left.count(), 0, 100)));
    if (ready > 0) {
      char byte = 0;
      const ssize_t n = ::recv(fd, &byte, 1, 0);
      if (n == 1) return heard(byte);
      if (n == 0 || (errno != EAGAIN && errno != EINTR))
        return fail(HolderAnswer::kNoAnswer, "it closed the call unanswered");
    } else if (ready < 0 && errno != EINTR) {
      return fail(HolderAnswer::kNoAnswer, std::strerror(errno));
    }
    if (stopped()) return isStopped();
    if (late())
      return fail(HolderAnswer::kNoAnswer, deadline ? "its main loop took no call in " + seconds(waitMs)
                                                    : "it read no call in " + seconds(unreadMs));
  }
}

void BroadcastToOtherInstances(const std::wstring& messageName) {
  if (messageName.empty()) return;
  std::vector<std::string> own;
  {
    std::lock_guard<std::mutex> lock(gLock);
    for (auto& m : gMutexes)
      if (m->listenFd >= 0 && m->owner == getpid()) own.push_back(m->socketPath);
  }
  const std::string folder = InstanceFolder();
  if (folder.empty()) return;
  const std::string payload = Utf8(messageName) + "\n";
  for (const Fs::DirEntry& e : Fs::FindFiles(folder + "/" + kPrefix + "*.sock")) {
    const std::string path = folder + "/" + e.name;
    bool mine = false;
    for (const std::string& o : own) mine = mine || o == path;
    sockaddr_un address;
    int folder = -1;
    if (!mine && MakeAddress(path, address, folder)) {
      // Without waiting: a program that takes no calls is passed over.
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        (void)!send(fd, payload.data(), payload.size(), MSG_NOSIGNAL);
      if (fd >= 0) ::close(fd);
    }
    if (folder >= 0) ::close(folder);
  }
}

std::vector<std::wstring> PollInstanceBroadcasts() {
  std::vector<std::wstring> names;
  std::lock_guard<std::mutex> lock(gLock);
  for (auto& m : gMutexes) {
    if (!m->listening || m->owner != getpid()) continue;
    std::lock_guard<std::mutex> hold(m->heardLock);
    for (Call& call : m->heard) {
      if (call.fd >= 0 && call.awaits) {
        pollfd gone{call.fd, POLLRDHUP, 0};
        if (poll(&gone, 1, 0) > 0 && (gone.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
          ::close(call.fd);
          continue;
        }
      }
      names.push_back(call.name);
      if (call.fd < 0) continue;
      m->taken.push_back(std::move(call));
      ++gTakenCalls;
    }
    m->heard.clear();
  }
  return names;
}

void AnswerTakenCalls(bool done, const std::wstring* name) {
  std::lock_guard<std::mutex> lock(gLock);
  for (auto& m : gMutexes) {
    if (!m->listening || m->owner != getpid()) continue;
    std::lock_guard<std::mutex> hold(m->heardLock);
    size_t kept = 0;
    for (Call& call : m->taken) {
      if (name && call.name != *name)
        m->taken[kept++] = std::move(call);
      else
        Answer(call.fd, done ? kTaken : kNotDone);
    }
    gTakenCalls -= static_cast<int>(m->taken.size() - kept);
    m->taken.resize(kept);
  }
}

bool TakenCallsWait() { return gTakenCalls > 0; }

void MarkMutexClosing(HANDLE handle) {
  std::lock_guard<std::mutex> lock(gLock);
  for (auto& m : gMutexes) {
    if (m.get() != handle || m->owner != getpid()) continue;
    std::lock_guard<std::mutex> hold(m->heardLock);
    m->closing = true;
    for (Call& call : m->heard) Answer(call.fd, kClosing);
    m->heard.clear();
    AnswerTaken(*m, kClosing);
  }
}

void MarkBoxShown(bool shown) {
  if (!shown) {
    --gBoxesShown;
    return;
  }
  ++gBoxesShown;
  // Callers waiting for the main loop learn that it shows a box; their
  // names wait for after it.
  std::lock_guard<std::mutex> lock(gLock);
  for (auto& m : gMutexes) {
    if (!m->listening || m->owner != getpid()) continue;
    std::lock_guard<std::mutex> hold(m->heardLock);
    for (Call& call : m->heard) Answer(call.fd, kInBox);
    AnswerTaken(*m, kInBox);
  }
}

}  // namespace Plix
