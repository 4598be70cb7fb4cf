#include "framework/platform/Instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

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
  int lockFd = -1;
  int listenFd = -1;
  std::string socketPath;
  std::vector<int> clients;               // accepted, name not read yet
  std::vector<std::string> partial;       // bytes read so far, per client
};

std::mutex gLock;
std::vector<std::unique_ptr<Mutex>> gMutexes;
thread_local DWORD gLastError = 0;
thread_local std::string gLastProblem;

// A file name made of the mutex name: letters, digits, '.', '-' and '_'.
std::string FileStem(const std::wstring& name) {
  std::string stem = kPrefix;
  for (char c : Utf8(name)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-';
    stem.push_back(plain ? c : '_');
  }
  return stem;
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
  ::unlink(path.c_str());  // left behind by a program that died; we hold its lock now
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
  if (m.lockFd >= 0) ::close(m.lockFd);  // closing releases the flock
  m.listenFd = m.lockFd = -1;
}

std::string UserNumber() { return std::to_string(static_cast<unsigned long>(getuid())); }

// Why `path` may not hold our locks; empty when it is our own folder that
// nobody else may enter. Another user's folder, or one others can write to,
// would let them hold our lock and keep every game from starting.
std::string NotOurOwnFolder(const std::string& path, bool followLink) {
  struct stat st {};
  if ((followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  if (st.st_uid != getuid())
    return "it belongs to user " + std::to_string(st.st_uid) + ", not to this user (" + UserNumber() + ")";
  if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof(mode), "%03o", static_cast<unsigned>(st.st_mode & 0777));
    return std::string("other users may use it (mode ") + mode + ", not 700)";
  }
  if (::access(path.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return {};
}

struct LockFolder {
  std::string path;     // empty: no folder can hold the lock
  std::string warning;  // why $XDG_RUNTIME_DIR was passed over
  std::string error;    // why no folder can hold the lock
};

// $XDG_RUNTIME_DIR when it is what the XDG rules ask of it, else our own
// folder in the temporary folder; never a folder someone else controls.
LockFolder FindLockFolder() {
  LockFolder found;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    const std::string why = runtime[0] == '/' ? NotOurOwnFolder(runtime, true) : "it is not an absolute path";
    if (why.empty()) {
      found.path = runtime;
      return found;
    }
    found.warning = std::string("XDG_RUNTIME_DIR=") + runtime + " cannot hold the lock that keeps a second game "
                                                               "from starting: " + why;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string folder = (base == "/" ? "" : base) + "/" + kPrefix + UserNumber();
  std::string why;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) why = std::strerror(errno);
  if (why.empty()) why = NotOurOwnFolder(folder, false);
  if (why.empty()) {
    found.path = folder;
    if (!found.warning.empty()) found.warning += "; " + folder + " holds it instead.";
  } else {
    found.error = (found.warning.empty() ? "" : found.warning + "; ") + "the lock folder " + folder +
                  " cannot be used: " + why + ".";
    found.warning.clear();
  }
  return found;
}

}  // namespace

std::string InstanceFolder() { return FindLockFolder().path; }

HANDLE CreateMutexW(const std::wstring& name, bool) {
  auto m = std::make_unique<Mutex>();
  gLastError = 0;
  gLastProblem.clear();
  const LockFolder folder = FindLockFolder();
  if (!folder.warning.empty()) TellPlayer(folder.warning);
  const std::string stem = folder.path + "/" + FileStem(name).substr(0, kMaxNameBytes);
  if (folder.path.empty()) {
    gLastProblem = folder.error;
  } else {
    m->lockFd = ::open((stem + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m->lockFd < 0) gLastProblem = "the lock file " + stem + ".lock cannot be made: " + std::strerror(errno) + ".";
  }
  if (m->lockFd >= 0 && flock(m->lockFd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK)
      gLastError = ERROR_ALREADY_EXISTS;
    else
      gLastProblem = "the lock file " + stem + ".lock cannot be locked: " + std::strerror(errno) + ".";
    ::close(m->lockFd);
    m->lockFd = -1;
  }
  if (!gLastProblem.empty()) gLastError = ERROR_LOCK_FAILED;
  if (m->lockFd >= 0) {
    m->socketPath = stem + ".sock";
    std::string why;
    m->listenFd = Listen(m->socketPath, why);
    // Still the only game; a second start just cannot bring this one forward.
    if (m->listenFd < 0)
      TellPlayer("A second start cannot bring this game to the front: the socket " + m->socketPath +
                 " cannot be made: " + why + ".");
  }
  std::lock_guard<std::mutex> lock(gLock);
  gMutexes.push_back(std::move(m));
  return gMutexes.back().get();
}

std::string MutexProblem() { return gLastProblem; }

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
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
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
        if (end != std::string::npos) names.push_back(FromUtf8(m->partial[i].substr(0, end).c_str()));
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
