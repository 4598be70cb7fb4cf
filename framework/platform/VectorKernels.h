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
