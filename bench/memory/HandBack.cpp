// What the heap hands back to the system, in resident KiB, beside what it
// hands back left to itself, each case in a process of its own (a fresh
// heap):
//   holes:  16 MiB of 16 KiB blocks, fifteen of every sixteen freed (the
//           holes loading leaves between the blocks it keeps); trimmed
//           (ReturnFreeMemory) and, as the reference, not.
//   thread: a thread decodes a 12 MiB picture, frees it, then makes and
//           frees 16 MiB of 256 KiB blocks in its arena; trimmed after it
//           ends, with the thresholds fixed first (FixHeapThresholds) and,
//           as the reference, left to the allocator.
// Prints "memory <case> <KiB>" lines. Run it in the plain optimised build:
// a sanitizer's allocator keeps its pages whatever is asked.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "framework/platform/Memory.h"

namespace {

// Resident KiB of the process, from /proc/self/statm.
long ResidentKiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long size = 0, resident = -1;
  if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = -1;
  std::fclose(f);
  return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// KiB that went back between freeing the holes and after.
long Holes(bool trim) {
  constexpr size_t kBlock = 16 << 10, kBlocks = 1024;  // below the mapping threshold
  std::vector<std::unique_ptr<char[]>> blocks;
  for (size_t i = 0; i < kBlocks; ++i) {
    blocks.emplace_back(new char[kBlock]);
    std::memset(blocks.back().get(), static_cast<int>(i & 0xFF), kBlock);
  }
  for (size_t i = 0; i < kBlocks; ++i)
    if (i % 16 != 0) blocks[i].reset();
  const long before = ResidentKiB();
  if (trim) Plix::ReturnFreeMemory();
  return before - ResidentKiB();
}

// KiB that went back from a finished thread's arena.
long Thread(bool fixThresholds) {
  if (fixThresholds) Plix::FixHeapThresholds();
  constexpr size_t kLarge = 12 << 20, kBlock = 256 << 10, kBlocks = 64;
  long before = -1;
  std::thread worker([&] {
    std::unique_ptr<char[]> large(new char[kLarge]);
    std::memset(large.get(), 1, kLarge);
    large.reset();
    std::vector<std::unique_ptr<char[]>> blocks;
    for (size_t i = 0; i < kBlocks; ++i) {
      blocks.emplace_back(new char[kBlock]);
      std::memset(blocks.back().get(), 2, kBlock);
    }
    before = ResidentKiB();
    blocks.clear();
  });
  worker.join();
  Plix::ReturnFreeMemory();
  return before - ResidentKiB();
}

// Runs a case in a child process and prints its line; false when it failed.
bool Report(const char* name, long (*measure)(bool), bool ours) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    std::printf("memory %s %ld\n", name, measure(ours));
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
  bool ok = Report("holes_handed_back_trimmed", Holes, true);
  ok = Report("holes_handed_back_untrimmed", Holes, false) && ok;
  ok = Report("thread_handed_back_fixed_thresholds", Thread, true) && ok;
  ok = Report("thread_handed_back_default_thresholds", Thread, false) && ok;
  return ok ? 0 : 1;
}
