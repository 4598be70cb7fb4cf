#pragma once
// For the files of vector kernels: each kernel is built twice on x86-64
// (plain and AVX2), the better one picked at start-up. Their helpers, and
// every lambda handed to them, are always inlined, so that they are built
// for the kernel's own target (one left out of line would be built for the
// plain one only) and the ABI of passing 32-byte vectors never matters.
// Only with GCC: clang refuses 32-byte vector helpers outside an AVX
// function even when they are always inlined. Included by .cpp files only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define PLIX_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define PLIX_KERNEL
#endif
#define PLIX_INLINE inline __attribute__((always_inline))
#define PLIX_LAMBDA __attribute__((always_inline))

#include <cstdint>
#include <cstring>

namespace Plix {

// Eight pixels as words, and the same bits as sixteen 16-bit lanes.
typedef uint32_t W8 __attribute__((vector_size(32)));
typedef uint16_t H16 __attribute__((vector_size(32)));

PLIX_INLINE W8 Load8(const uint32_t* p) {
  W8 v;
  std::memcpy(&v, p, 32);
  return v;
}
PLIX_INLINE void Store8(uint32_t* p, W8 v) { std::memcpy(p, &v, 32); }
PLIX_INLINE H16 Load16(const uint16_t* p) {
  H16 v;
  std::memcpy(&v, p, 32);
  return v;
}
PLIX_INLINE void Store16(uint16_t* p, H16 v) { std::memcpy(p, &v, 32); }
PLIX_INLINE H16 Lanes(W8 v) { return __builtin_bit_cast(H16, v); }
PLIX_INLINE W8 Words(H16 v) { return __builtin_bit_cast(W8, v); }

}  // namespace Plix
