#pragma once
// What the vector kernels share. Each kernel is built in two forms on
// x86-64, plain and AVX2, by GCC and clang alike and in every build; its
// body is written once, as
//
//   void Kernel(...) {
//     PLIX_KERNEL {
//       ...
//     };
//   }
//
// and runs in the form KernelFormName() names, chosen once for the whole
// process: AVX2 where the processor has it, unless the environment sets
// PLIX_PLAIN_KERNELS (to anything but "0"), so that a test run can compare
// the plain form with the per-pixel rules on a machine that has AVX2. The
// helpers of a body, and every lambda handed to them, are always inlined,
// so that they are built for the form they run in (one left out of line
// would be built plain only) and the ABI of passing 32-byte vectors never
// matters. Included by .cpp files only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#define PLIX_INLINE inline __attribute__((always_inline))
#define PLIX_LAMBDA __attribute__((always_inline))
// The body captures the kernel's arguments by value and travels by value,
// so the compiler knows no store of the body changes them. Taken by
// reference, any store through a byte or memcpy might, and GCC reloads
// them every step and vectorises nothing.
#if defined(__clang__)
#define PLIX_KERNEL ::Plix::KernelForms{}->*[=](::Plix::KernelForm) PLIX_LAMBDA mutable
#else
#define PLIX_KERNEL ::Plix::KernelForms{}->*[=](::Plix::KernelForm) mutable PLIX_LAMBDA
#endif

#if defined(__x86_64__)
#define PLIX_KERNEL_AVX2 1
#else
#define PLIX_KERNEL_AVX2 0
#endif

namespace Plix {

enum class KernelForm { Plain, Avx2 };

// Whether the kernels run in their AVX2 form, decided once.
inline bool KernelsUseAvx2() {
  static const bool avx2 = [] {
    const char* plain = std::getenv("PLIX_PLAIN_KERNELS");
    if (plain != nullptr && plain[0] != '\0' && std::strcmp(plain, "0") != 0) return false;
#if PLIX_KERNEL_AVX2
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
  }();
  return avx2;
}
inline const char* KernelFormName() { return KernelsUseAvx2() ? "avx2" : "plain"; }

// Runs a kernel's body in that form, telling it which. Neither form is
// inlined into the kernel, which stays a short test and call: with the
// plain body inside it, every call paid that body's stack frame. Each
// form works on its own copy of the body, whose values then live in
// registers; a body passed by value was copied twice on every call.
struct KernelForms {
  template <typename Body>
  __attribute__((noinline)) static void Plain(const Body& body) {
    Body own = body;
    own(KernelForm::Plain);
  }
#if PLIX_KERNEL_AVX2
  template <typename Body>
  __attribute__((target("avx2"), noinline)) static void Avx2(const Body& body) {
    Body own = body;
    own(KernelForm::Avx2);
  }
#endif
  template <typename Body>
  PLIX_INLINE void operator->*(const Body& body) const {
#if PLIX_KERNEL_AVX2
    if (KernelsUseAvx2()) return Avx2(body);
#endif
    Plain(body);
  }
};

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

// x as an operand of V's operations, so that a formula written for V
// serves one pixel, eight (W8) and sixteen (H16) alike: x itself, which
// an operation on 32-bit lanes takes into every lane, or for 16-bit lanes
// x in each, filled as words holding it twice (they take no wider scalar,
// and GCC fills them from a 16-bit one lane by lane on every use).
template <typename V>
PLIX_INLINE auto Every(uint32_t x) {
  if constexpr (std::is_same_v<V, H16>)
    return __builtin_bit_cast(H16, W8{} + (x | x << 16));
  else
    return x;
}

// x / 255 rounded down; round(x / 255) is Div255(x + 127). For one value
// the division itself, for any x; in vector lanes of 16 bits or more,
// shifts, exact for x below 65280 (the blends' sums, such as
// s * a + d * (255 - a) + 127, stay below 65153).
PLIX_INLINE constexpr uint32_t Div255(uint32_t x) { return x / 255; }
template <typename V>
  requires(sizeof(V) >= 16)
PLIX_INLINE V Div255(V x) {
  return (x + 1 + (x >> 8)) >> 8;
}

// Works a row of n values in groups of kWidth whose results do not depend
// on each other: work(i) gives those of values i to i + kWidth - 1 and
// put(i, v) stores them. A row of at least kWidth ends with a group that
// overlaps the one before; its results are worked out before anything is
// stored, so that storing them last only writes again what the loop gave
// the values they share (a row may be its own source). A shorter row goes
// to few().
template <int32_t kWidth, typename Work, typename Put, typename Few>
PLIX_INLINE void ForGroups(int32_t n, Work work, Put put, Few few) {
  if (n < kWidth) {
    few();
    return;
  }
  const auto last = work(n - kWidth);
  for (int32_t i = 0; i < n - kWidth; i += kWidth) put(i, work(i));
  put(n - kWidth, last);
}

}  // namespace Plix
