#include "framework/platform/QuitSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "framework/platform/CrashSignals.h"
#include "framework/platform/Instance.h"

namespace Plix {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
struct sigaction gPrevious[kSignalCount];
bool gInstalled[kSignalCount] = {};

// What the watcher is woken with.
constexpr char kStop = 0;    // the watch ends
constexpr char kSignal = 1;  // a request to end: the loop has its grace
constexpr char kEndNow = 2;  // EndSessionNow from another thread: no grace

std::atomic<bool> gCaught{false};
int gWake[2] = {-1, -1};
// Not a std::thread object: one left joinable when a library calls exit()
// would call std::terminate as the statics are destroyed. Made and joined
// by the watch alone.
std::thread* gWatcher = nullptr;
// The watch's save, while it is on.
std::function<int()>* gSave = nullptr;

// The watcher holds the main thread by holding this: the main thread takes
// it on its way out of every wait.
std::mutex gHold;
std::atomic<int> gWaiting{0};
std::atomic<std::thread::id> gMainThread{};
std::atomic<bool> gWatching{false};
// The thread that ends the session, once one does.
std::atomic<std::thread::id> gEnding{};
// EndSessionNow's code, for the watcher.
std::atomic<int> gEndCode{0};

// Requests to end seen by a watch or a box: a box closes at one.
std::atomic<unsigned> gSeen{0};
// A box's own catch, where no watch is on.
struct sigaction gBoxPrevious[kSignalCount];
bool gBoxInstalled[kSignalCount] = {};
std::atomic<bool> gBoxCatching{false};

// The handler that was there before, when it was one.
void Chain(const struct sigaction (&previous)[kSignalCount], int signal, siginfo_t* info, void* context) {
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] != signal) continue;
    const struct sigaction& p = previous[i];
    if (p.sa_flags & SA_SIGINFO) {
      if (p.sa_sigaction) p.sa_sigaction(signal, info, context);
    } else if (p.sa_handler != SIG_DFL && p.sa_handler != SIG_IGN) {
      p.sa_handler(signal);
    }
  }
}

void OnSignal(int signal, siginfo_t* info, void* context) {
  const int saved = errno;
  gCaught = true;
  ++gSeen;
  if (::write(gWake[1], &kSignal, 1) < 0) {
    // A full pipe has woken the watcher already.
  }
  // SDL's handler, when it had one, makes its quit event as before.
  Chain(gPrevious, signal, info, context);
  errno = saved;
}

void OnSignalInBox(int signal, siginfo_t* info, void* context) {
  const int saved = errno;
  ++gSeen;
  Chain(gBoxPrevious, signal, info, context);
  errno = saved;
}

// The byte that came, or -1 when none did within `timeoutMs`.
int Woken(int timeoutMs) {
  pollfd wake{gWake[0], POLLIN, 0};
  const int ready = ::poll(&wake, 1, timeoutMs);
  if (ready <= 0) return -1;
  char byte = 0;
  return ::read(gWake[0], &byte, 1) == 1 ? byte : -1;
}

[[noreturn]] void End(int code) {
  // The lock's socket file would outlive the process.
  LetLocksGoAtOnce();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

// Claims the end for this thread; false when another thread has it (this
// one then waits for the end), or this one had it (the save met the cause
// again).
bool ClaimEnd() {
  std::thread::id none{};
  const std::thread::id self = std::this_thread::get_id();
  if (gEnding.compare_exchange_strong(none, self)) return true;
  if (none == self) return false;
  for (;;) ::pause();
}

void Watch(std::chrono::milliseconds grace) {
  for (;;) {
    const int byte = Woken(-1);
    if (byte == kStop) return;
    if (byte < 0) continue;
    if (byte == kSignal) {
      // The main loop has `grace` to end the program itself.
      const auto end = std::chrono::steady_clock::now() + grace;
      for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        if (Woken(static_cast<int>(left) + 1) == kStop) return;
      }
    }
    // Then, once the main thread waits for the window system, it is kept
    // there while the close's saves are made.
    for (;;) {
      {
        std::lock_guard<std::mutex> hold(gHold);
        if (gWaiting > 0) {
          if (byte == kSignal)
            std::fprintf(stderr,
                         "Asked to end (signal), the program did not within %lld ms: it saves from another thread "
                         "and ends.\n",
                         static_cast<long long>(grace.count()));
          if (!ClaimEnd()) End(1);
          EndAtOnceOnCrash(true);
          const int saved = (*gSave)();
          // A cause that came from another thread (a library's exit()) keeps
          // its code, also behind a signal whose byte woke the watcher.
          End(saved != 0 ? saved : gEndCode.load());
        }
      }
      if (Woken(50) == kStop) return;
    }
  }
}

// exit() while the loop runs (a library's) ends as the loop would have
// been ended, before more of what the save needs is destroyed.
void ExitDuringWatch() {
  if (gWatching) EndSessionNow(1);
}

}  // namespace

QuitSignalWatch::QuitSignalWatch(std::function<int()> save, std::chrono::milliseconds grace) {
  if (::pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) {
    gWake[0] = gWake[1] = -1;
    return;
  }
  static const bool atExit = std::atexit(ExitDuringWatch) == 0;
  (void)atExit;
  gCaught = false;
  gEndCode = 0;
  gEnding = std::thread::id{};
  EndAtOnceOnCrash(false);
  gMainThread = std::this_thread::get_id();
  gSave = new std::function<int()>(std::move(save));
  gWatching = true;
  gWatcher = new std::thread([grace] { Watch(grace); });
  for (size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction ours {};
    ours.sa_sigaction = OnSignal;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ours.sa_mask);
    // A signal the program was started to ignore stays ignored.
    gInstalled[i] = ::sigaction(kSignals[i], nullptr, &gPrevious[i]) == 0 && gPrevious[i].sa_handler != SIG_IGN &&
                    ::sigaction(kSignals[i], &ours, nullptr) == 0;
  }
}

QuitSignalWatch::~QuitSignalWatch() {
  if (gWake[1] < 0) return;
  // What follows is the close: a crash there ends at once.
  EndAtOnceOnCrash(true);
  for (size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction now {};
    // Given back unless another handler took its place since (SDL's puts
    // itself back each time it runs).
    if (gInstalled[i] && ::sigaction(kSignals[i], nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) &&
        now.sa_sigaction == OnSignal)
      ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    gInstalled[i] = false;
  }
  gWatching = false;
  // Blocking now: the byte must reach the watcher.
  ::fcntl(gWake[1], F_SETFL, 0);
  if (::write(gWake[1], &kStop, 1) == 1) {
    gWatcher->join();
  } else {
    gWatcher->detach();
  }
  delete gWatcher;
  gWatcher = nullptr;
  delete gSave;
  gSave = nullptr;
  ::close(gWake[0]);
  ::close(gWake[1]);
  gWake[0] = gWake[1] = -1;
  gCaught = false;
}

bool TakeQuitSignal() { return gCaught.exchange(false); }

void EndSessionNow(int code) {
  if (!gWatching) {
    EndAtOnceOnCrash(true);
    End(1);
  }
  if (std::this_thread::get_id() != gMainThread.load()) {
    // The main thread may be busy in the program's own work: the watcher
    // saves once it waits for the window system.
    gEndCode = code;
    if (::write(gWake[1], &kEndNow, 1) < 0) {
      // A full pipe has woken the watcher already.
    }
    for (;;) ::pause();
  }
  if (!ClaimEnd()) End(1);
  EndAtOnceOnCrash(true);
  const int saved = (*gSave)();
  End(saved != 0 ? saved : code);
}

QuitSignalsInBox::QuitSignalsInBox() : mSeen(gSeen.load()), mOwn(false) {
  bool none = false;
  if (gWatching || !gBoxCatching.compare_exchange_strong(none, true)) return;
  mOwn = true;
  for (size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction ours {};
    ours.sa_sigaction = OnSignalInBox;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ours.sa_mask);
    // A signal the program was started to ignore stays ignored.
    gBoxInstalled[i] = ::sigaction(kSignals[i], nullptr, &gBoxPrevious[i]) == 0 &&
                       gBoxPrevious[i].sa_handler != SIG_IGN && ::sigaction(kSignals[i], &ours, nullptr) == 0;
  }
}

QuitSignalsInBox::~QuitSignalsInBox() {
  if (!mOwn) return;
  for (size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction now {};
    if (gBoxInstalled[i] && ::sigaction(kSignals[i], nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) &&
        now.sa_sigaction == OnSignalInBox)
      ::sigaction(kSignals[i], &gBoxPrevious[i], nullptr);
    gBoxInstalled[i] = false;
  }
  gBoxCatching = false;
}

bool QuitSignalsInBox::Came() const { return gSeen.load() != mSeen; }

WindowSystemWait::WindowSystemWait() : mCounted(gWatching && std::this_thread::get_id() == gMainThread.load()) {
  if (mCounted) ++gWaiting;
}

WindowSystemWait::~WindowSystemWait() {
  if (!mCounted) return;
  // Not out while the watcher holds the main thread here.
  std::lock_guard<std::mutex> hold(gHold);
  --gWaiting;
}

}  // namespace Plix
