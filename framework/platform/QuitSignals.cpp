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

namespace Plix {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
struct sigaction gPrevious[kSignalCount];
bool gInstalled[kSignalCount] = {};

std::atomic<bool> gCaught{false};
// Written to by the handler (1) and by the end of the watch (0).
int gWake[2] = {-1, -1};
std::thread gWatcher;

// The watcher holds the main thread by holding this: the main thread takes
// it on its way out of every wait.
std::mutex gHold;
std::atomic<int> gWaiting{0};
std::atomic<std::thread::id> gMainThread{};
std::atomic<bool> gWatching{false};

void OnSignal(int signal, siginfo_t* info, void* context) {
  const int saved = errno;
  gCaught = true;
  const char byte = 1;
  if (::write(gWake[1], &byte, 1) < 0) {
    // A full pipe has woken the watcher already.
  }
  // SDL's handler, when it had one, makes its quit event as before: a box
  // on the screen ends with it.
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] != signal) continue;
    const struct sigaction& p = gPrevious[i];
    if (p.sa_flags & SA_SIGINFO) {
      if (p.sa_sigaction) p.sa_sigaction(signal, info, context);
    } else if (p.sa_handler != SIG_DFL && p.sa_handler != SIG_IGN) {
      p.sa_handler(signal);
    }
  }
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

void Watch(const std::function<int()>& save, std::chrono::milliseconds grace) {
  for (;;) {
    int byte = Woken(-1);
    if (byte == 0) return;
    if (byte < 0) continue;
    // The main loop has `grace` to end the program itself.
    const auto end = std::chrono::steady_clock::now() + grace;
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
      if (Woken(static_cast<int>(left) + 1) == 0) return;
    }
    // Then, once the main thread waits for the window system, it is kept
    // there while the close's saves are made.
    for (;;) {
      {
        std::lock_guard<std::mutex> hold(gHold);
        if (gWaiting > 0) {
          std::fprintf(stderr,
                       "Asked to end (signal), the program did not within %lld ms: it saves from another thread "
                       "and ends.\n",
                       static_cast<long long>(grace.count()));
          const int code = save();
          std::fflush(stdout);
          std::fflush(stderr);
          std::_Exit(code);
        }
      }
      if (Woken(50) == 0) return;
    }
  }
}

}  // namespace

QuitSignalWatch::QuitSignalWatch(std::function<int()> save, std::chrono::milliseconds grace) {
  if (::pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) {
    gWake[0] = gWake[1] = -1;
    return;
  }
  gCaught = false;
  gMainThread = std::this_thread::get_id();
  gWatching = true;
  gWatcher = std::thread([save = std::move(save), grace] { Watch(save, grace); });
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
  const char stop = 0;
  // Blocking now: the byte must reach the watcher.
  ::fcntl(gWake[1], F_SETFL, 0);
  if (::write(gWake[1], &stop, 1) == 1 && gWatcher.joinable()) gWatcher.join();
  if (gWatcher.joinable()) gWatcher.detach();
  ::close(gWake[0]);
  ::close(gWake[1]);
  gWake[0] = gWake[1] = -1;
  gCaught = false;
}

bool TakeQuitSignal() { return gCaught.exchange(false); }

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
