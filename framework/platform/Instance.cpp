#include "framework/platform/Instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <memory>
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

struct Mutex {
  pid_t owner = getpid();  // a forked child is another program
  std::vector<int> lockFds;
  int listenFd = -1;
  std::string socketPath;
  std::vector<int> clients;               // accepted, name not read yet
  std::vector<std::string> partial;       // bytes read so far, per client
};

// The program that holds a lock another start found held.
struct Holder {
  std::string lockPath;
  long pid = 0;
  std::string socketPath;
};

std::mutex gLock;
std::vector<std::unique_ptr<Mutex>> gMutexes;
thread_local DWORD gLastError = 0;
thread_local std::string gLastProblem;
thread_local Holder gLastHolder;
long gUserOverride = -1;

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

// The sockets of our programs that have ended (each is named after its
// process, so none is taken over): nobody listens on them any more.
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
  ::unlink(path.c_str());  // a dead program's that had the same process id
  const bool listening = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(fd, 8) == 0;
  if (!listening) why = std::strerror(errno);
  if (folder >= 0) ::close(folder);
  if (!listening) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void CloseMutex(Mutex& m) {
  for (int fd : m.clients) ::close(fd);
  m.clients.clear();
  if (m.listenFd >= 0) {
    ::close(m.listenFd);
    ::unlink(m.socketPath.c_str());
  }
  for (int fd : m.lockFds) ::close(fd);  // closing releases the flock
  m.lockFds.clear();
  m.listenFd = -1;
}

std::string UserNumber() { return std::to_string(static_cast<unsigned long>(User())); }

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof(text), "%03o", static_cast<unsigned>(mode & 0777));
  return text;
}

// Why `path` may not hold our lock or socket; empty when it is our own
// folder that nobody else may write in (nor, with `forbidden` 077, enter).
// Another user's folder, or one others can write to, would let them take
// our lock away or hold it and keep every game from starting.
std::string NotOurOwnFolder(const std::string& path, bool followLink, mode_t forbidden) {
  struct stat st {};
  if ((followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  if (st.st_uid != User())
    return "it belongs to user " + std::to_string(st.st_uid) + ", not to this user (" + UserNumber() + ")";
  if ((st.st_mode & forbidden) != 0)
    return "other users may use it (mode " + ModeText(st.st_mode) + ", not " + ModeText(0777 & ~forbidden) + ")";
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

// The holder's process id and socket, as it wrote them in its lock file.
Holder ReadHolder(const std::string& lockPath) {
  Holder holder;
  holder.lockPath = lockPath;
  const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return holder;
  char buffer[512];
  const ssize_t n = ::read(fd, buffer, sizeof(buffer) - 1);
  ::close(fd);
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

}  // namespace

std::string InstanceFolder() { return FindSocketFolder().path; }

void OverrideInstanceUser(long user) { gUserOverride = user; }

HANDLE CreateMutexW(const std::wstring& name, bool, const std::vector<std::string>& folders) {
  auto m = std::make_unique<Mutex>();
  gLastError = 0;
  gLastProblem.clear();
  gLastHolder = Holder();
  const std::string stem = FileStem(name);
  std::vector<std::pair<dev_t, ino_t>> taken;  // a folder named twice is locked once
  for (const std::string& given : folders) {
    std::string folder = given;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string why = folder.empty() || folder[0] != '/' ? "it is not an absolute path" : MakeFolders(folder);
    if (why.empty()) why = NotOurOwnFolder(folder, true, 022);
    struct stat st {};
    if (why.empty() && ::stat(folder.c_str(), &st) == 0) {
      bool again = false;
      for (const auto& t : taken) again = again || (t.first == st.st_dev && t.second == st.st_ino);
      if (again) continue;
      taken.emplace_back(st.st_dev, st.st_ino);
    }
    const std::string lockPath = folder + "/" + stem + ".lock";
    int fd = -1;
    if (why.empty()) {
      fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
      if (fd < 0) why = "the lock file " + lockPath + " cannot be made: " + std::strerror(errno);
    }
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) {
        gLastError = ERROR_ALREADY_EXISTS;
        gLastHolder = ReadHolder(lockPath);
      } else {
        why = "the lock file " + lockPath + " cannot be locked: " + std::strerror(errno);
      }
      ::close(fd);
      fd = -1;
    }
    if (!why.empty()) {
      gLastProblem = "the folder " + folder + " cannot hold the lock that keeps a second game from starting: " + why +
                     ".";
      break;
    }
    if (fd < 0) break;  // another program holds it
    m->lockFds.push_back(fd);
  }
  if (!gLastProblem.empty()) gLastError = ERROR_LOCK_FAILED;
  if (gLastError != 0) CloseMutex(*m);
  if (gLastError == 0 && !m->lockFds.empty()) {
    const SocketFolder socketFolder = FindSocketFolder();
    if (!socketFolder.warning.empty()) TellPlayer(socketFolder.warning);
    std::string why = socketFolder.error;
    if (!socketFolder.path.empty()) {
      RemoveDeadSockets(socketFolder.path);
      // Named after the process, short: the runtime folder may be deep.
      static std::atomic<int> made{0};
      const int number = ++made;
      m->socketPath = socketFolder.path + "/" + kPrefix + std::to_string(getpid()) +
                      (number > 1 ? "-" + std::to_string(number) : std::string()) + ".sock";
      m->listenFd = Listen(m->socketPath, why);
      if (m->listenFd < 0) why = "the socket " + m->socketPath + " cannot be made: " + why + ".";
    }
    // Still the only game; a second start just cannot bring this one forward.
    if (m->listenFd < 0) TellPlayer("A second start cannot bring this game to the front: " + why);
    // Who holds the lock, and where a second start reaches it, whatever
    // that start's own environment.
    const std::string holder =
        std::to_string(getpid()) + "\n" + (m->listenFd >= 0 ? m->socketPath : std::string()) + "\n";
    for (int fd : m->lockFds)
      if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, holder.data(), holder.size(), 0) != ssize_t(holder.size()))
        TellPlayer("A second start cannot name this game's process: " + std::string(std::strerror(errno)) + ".");
  }
  std::lock_guard<std::mutex> lock(gLock);
  gMutexes.push_back(std::move(m));
  return gMutexes.back().get();
}

std::string MutexProblem() { return gLastProblem; }

long MutexHolder() {
  if (gLastHolder.pid == 0 && !gLastHolder.lockPath.empty()) gLastHolder = ReadHolder(gLastHolder.lockPath);
  return gLastHolder.pid;
}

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

HolderAnswer TellMutexHolder(const std::wstring& messageName, int waitMs, std::string* why) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  auto late = [&] { return std::chrono::steady_clock::now() >= deadline; };
  auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
  auto fail = [why](HolderAnswer answer, const std::string& text) {
    if (why) *why = text;
    return answer;
  };
  if (gLastHolder.lockPath.empty()) return fail(HolderAnswer::kUnreachable, "no other program holds the lock");
  // The holder writes its lock file just after it took the lock.
  while (gLastHolder.pid == 0 && !late()) {
    gLastHolder = ReadHolder(gLastHolder.lockPath);
    if (gLastHolder.pid == 0) pause();
  }
  if (gLastHolder.pid == 0) return fail(HolderAnswer::kNoAnswer, "it has not named itself in " + gLastHolder.lockPath);
  if (gLastHolder.socketPath.empty()) return fail(HolderAnswer::kUnreachable, "it has no socket to be called on");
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
    if (late()) return fail(HolderAnswer::kNoAnswer, "no call reached it");
    pause();
  }
  const std::string payload = Utf8(messageName) + "\n";
  if (send(fd, payload.data(), payload.size(), MSG_NOSIGNAL) != ssize_t(payload.size()))
    return fail(HolderAnswer::kNoAnswer, std::strerror(errno));
  // It answers once it has taken the name.
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd answer{fd, POLLIN, 0};
    const int ready = poll(&answer, 1, static_cast<int>(std::max<long>(0, left.count())));
    if (ready > 0) {
      char byte = 0;
      const ssize_t n = ::recv(fd, &byte, 1, 0);
      if (n == 1) return HolderAnswer::kAnswered;
      if (n == 0 || (errno != EAGAIN && errno != EINTR))
        return fail(HolderAnswer::kNoAnswer, "it closed the call unanswered");
    } else if (ready < 0 && errno != EINTR) {
      return fail(HolderAnswer::kNoAnswer, std::strerror(errno));
    }
    if (late()) return fail(HolderAnswer::kNoAnswer, "it took no call in " + std::to_string(waitMs / 1000) + " s");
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
    if (m->listenFd < 0) continue;
    // Asked first whether anyone is calling: a refused accept costs the
    // kernel a socket made and thrown away, a poll does not. A failed poll
    // tries the accept anyway.
    pollfd listening{m->listenFd, POLLIN, 0};
    const bool calling = poll(&listening, 1, 0) != 0;
    for (int fd; calling && (fd = accept4(m->listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
      m->clients.push_back(fd);
      m->partial.emplace_back();
    }
    for (size_t i = 0; i < m->clients.size();) {
      char buffer[256];
      const ssize_t n = ::recv(m->clients[i], buffer, sizeof(buffer), 0);
      if (n > 0) m->partial[i].append(buffer, static_cast<size_t>(n));
      const size_t end = m->partial[i].find('\n');
      const bool closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
      if (end != std::string::npos || closed || m->partial[i].size() > 1024) {
        if (end != std::string::npos) {
          names.push_back(FromUtf8(m->partial[i].substr(0, end).c_str()));
          // The caller learns that its name was taken.
          (void)!::send(m->clients[i], "\n", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        ::close(m->clients[i]);
        m->clients.erase(m->clients.begin() + static_cast<std::ptrdiff_t>(i));
        m->partial.erase(m->partial.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  return names;
}

}  // namespace Plix
