#pragma once
// The program's heap and the system.

namespace Plix {

// Gives the system back the whole free pages the allocator keeps (in every
// thread's arena): after loading, the decoders' and converted images' freed
// blocks would otherwise stay resident for the program's whole life.
void ReturnFreeMemory();

// Fixes the allocator's thresholds before any thread starts: a block of
// 1 MiB or more is mapped on its own and unmapped when freed, and an arena
// hands back a free top past 1 MiB. Left to itself, the allocator raises
// both after the first large block is freed (a picture's decode), and the
// loading threads' arenas then keep their peak, which trimming cannot
// reach, for the program's whole life.
void FixHeapThresholds();

}  // namespace Plix
