#include "framework/platform/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// How much goes back to the system is a figure of the machine and its
// allocator: bench/memory (memory_handback) measures it. Here: handing the
// free pages back keeps every block still in use whole.
namespace Plix::memory_test {

namespace {

using Blocks = std::vector<std::unique_ptr<char[]>>;

// Fills block i with its own byte.
void Fill(Blocks& blocks, size_t count, size_t bytes) {
  for (size_t i = 0; i < count; ++i) {
    blocks.emplace_back(new char[bytes]);
    std::memset(blocks.back().get(), static_cast<int>(i & 0xFF), bytes);
  }
}

// Every `stride`th block still holds its byte, checked along its length.
void ExpectIntact(const Blocks& blocks, size_t stride, size_t bytes) {
  for (size_t i = 0; i < blocks.size(); i += stride) {
    ASSERT_TRUE(blocks[i]) << i;
    for (size_t j = 0; j < bytes; j += 997) ASSERT_EQ(blocks[i][j], static_cast<char>(i & 0xFF)) << i << " at " << j;
    ASSERT_EQ(blocks[i][bytes - 1], static_cast<char>(i & 0xFF)) << i;
  }
}

}  // namespace

// Loading leaves holes between the blocks it keeps: their pages go back to
// the system, and the blocks still in use keep every byte.
TEST(Memory, LiveBlocksBetweenFreedOnesStayIntact) {
  constexpr size_t kBlock = 16 << 10, kBlocks = 1024;  // 16 MiB below the mapping threshold
  Blocks blocks;
  Fill(blocks, kBlocks, kBlock);
  for (size_t i = 0; i < kBlocks; ++i)
    if (i % 16 != 0) blocks[i].reset();
  ReturnFreeMemory();
  ExpectIntact(blocks, 16, kBlock);
}

// A loading thread decodes a large picture (its block mapped on its own),
// then makes many smaller ones in its arena and frees most: handed back
// once it is done, the ones it passed on keep every byte.
TEST(Memory, AThreadsLiveBlocksStayIntactAfterALargeOneWasFreed) {
  FixHeapThresholds();
  constexpr size_t kLarge = 12 << 20, kBlock = 256 << 10, kBlocks = 64;  // 16 MiB of blocks
  Blocks blocks;
  std::thread worker([&] {
    std::unique_ptr<char[]> large(new char[kLarge]);
    std::memset(large.get(), 1, kLarge);
    large.reset();
    Fill(blocks, kBlocks, kBlock);
    for (size_t i = 0; i < kBlocks; ++i)
      if (i % 4 != 0) blocks[i].reset();
  });
  worker.join();
  ReturnFreeMemory();
  ExpectIntact(blocks, 4, kBlock);
}

}  // namespace Plix::memory_test
