#include "framework/platform/Threads.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "tests/support/TestSupport.h"

namespace Plix::threads_test {
namespace {

unsigned long KernelId() { return static_cast<unsigned long>(syscall(SYS_gettid)); }

// The id is the calling thread's own, asked again or not: in another
// thread, and in a forked child (which has an id of its own) after the
// parent had already asked.
TEST(Threads, TheCurrentThreadIdIsTheCallingThreads) {
  const unsigned long main = CurrentThreadId();
  EXPECT_EQ(main, KernelId());
  EXPECT_EQ(CurrentThreadId(), main);
  unsigned long other = 0, otherKernel = 0;
  std::thread([&] {
    other = CurrentThreadId();
    otherKernel = KernelId();
  }).join();
  EXPECT_EQ(other, otherKernel);
  EXPECT_NE(other, main);

  const pid_t child = Testing::ForkDyingWithParent();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(CurrentThreadId() == KernelId() && CurrentThreadId() != main ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child took its parent's id";
}

}  // namespace
}  // namespace Plix::threads_test
