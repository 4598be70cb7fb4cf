#include "framework/platform/Threads.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <system_error>

#include "framework/platform/CrashSignals.h"

namespace Plix {

bool StartDetachedThread(std::function<void()> body) {
  try {
    // Its own signal stack, so that the crash handler reports a stack
    // overflow on this thread too.
    std::thread([body = std::move(body)] {
      ScopedAltSignalStack signalStack;
      body();
    }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

namespace {

// Asked several times a tick while a demo plays, and each ask of the kernel
// is a system call: kept per thread once known. Plain thread storage, so
// the crash handler may read it too. A forked child's one thread has an id
// of its own: its copy is dropped at the fork.
thread_local unsigned long tThreadId = 0;

void ForgetThreadId() { tThreadId = 0; }

}  // namespace

unsigned long CurrentThreadId() {
  if (tThreadId == 0) {
    static const bool forgetsAtFork = pthread_atfork(nullptr, nullptr, ForgetThreadId) == 0;
    (void)forgetsAtFork;
    tThreadId = static_cast<unsigned long>(syscall(SYS_gettid));
  }
  return tThreadId;
}

}  // namespace Plix
