#include "framework/platform/Memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace Plix {

namespace {

// Resident pages of the process, from /proc/self/statm.
long ResidentPages() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long size = 0, resident = -1;
  if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = -1;
  std::fclose(f);
  return resident;
}

// At least `bytes` of resident pages went back between the two counts.
// The sanitizer's own allocator keeps its pages: only the counts are read.
void ExpectHandedBack(long before, long after, long bytes) {
  ASSERT_GT(before, 0);
  ASSERT_GT(after, 0);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_GT((before - after) * sysconf(_SC_PAGESIZE), bytes);
#else
  (void)bytes;
#endif
}

}  // namespace

// Loading leaves holes between the blocks it keeps: their pages go back to
// the system, and the blocks still in use keep every byte.
TEST(Memory, FreedPagesBetweenLiveBlocksGoBackAndLiveBlocksStayIntact) {
  constexpr size_t kBlock = 16 << 10, kBlocks = 1024;  // 16 MiB below the mapping threshold
  std::vector<std::unique_ptr<char[]>> blocks;
  for (size_t i = 0; i < kBlocks; ++i) {
    blocks.emplace_back(new char[kBlock]);
    std::memset(blocks.back().get(), static_cast<int>(i & 0xFF), kBlock);
  }
  for (size_t i = 0; i < kBlocks; ++i)
    if (i % 16 != 0) blocks[i].reset();
  const long before = ResidentPages();
  ReturnFreeMemory();
  const long after = ResidentPages();
  for (size_t i = 0; i < kBlocks; i += 16)
    for (size_t j = 0; j < kBlock; j += 997) ASSERT_EQ(blocks[i][j], static_cast<char>(i & 0xFF)) << i;
  // The allocator gives back most of the 15 MiB freed.
  ExpectHandedBack(before, after, 8l << 20);
}

// A loading thread decodes a large picture (its block mapped on its own),
// then makes and frees many smaller ones in its arena: once it is done
// and the free pages are handed back, they are no longer resident.
TEST(Memory, AThreadsFreedBlocksGoBackAfterALargeOneWasFreed) {
  FixHeapThresholds();
  constexpr size_t kLarge = 12 << 20, kBlock = 256 << 10, kBlocks = 64;  // 16 MiB of blocks
  long before = -1, after = -1;
  std::thread worker([&] {
    std::unique_ptr<char[]> large(new char[kLarge]);
    std::memset(large.get(), 1, kLarge);
    large.reset();
    std::vector<std::unique_ptr<char[]>> blocks;
    for (size_t i = 0; i < kBlocks; ++i) {
      blocks.emplace_back(new char[kBlock]);
      std::memset(blocks.back().get(), 2, kBlock);
    }
    before = ResidentPages();
    blocks.clear();
  });
  worker.join();
  ReturnFreeMemory();
  after = ResidentPages();
  ExpectHandedBack(before, after, 12l << 20);
}

}  // namespace Plix
