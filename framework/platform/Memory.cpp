/*
 * Trims glibc's heap and pins its malloc thresholds; under other C libraries both functions do
 * nothing.
 */
#include "framework/platform/Memory.h"

#include <malloc.h>

namespace Plix {

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void FixHeapThresholds() {
#if defined(__GLIBC__)
  constexpr int kThreshold = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, kThreshold);
  mallopt(M_TRIM_THRESHOLD, kThreshold);
#endif
}

}  // namespace Plix
