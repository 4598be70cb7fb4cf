#include "framework/graphics/SWKernels.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "framework/graphics/PixelOps.h"
#include "framework/vector/VectorKernels.h"

namespace Plix::Px {

namespace {

// Red and blue sit in the low bytes of the lanes of (p & 0xFF00FF), green
// and alpha in those of ((p >> 8) & 0xFF00FF); every product below stays
// within 16 bits.
typedef uint8_t B16 __attribute__((vector_size(16)));
// One pixel's bytes and its four channels as words.
typedef uint8_t P8 __attribute__((vector_size(4)));
typedef uint32_t P32 __attribute__((vector_size(16)));

PLIX_INLINE bool AllOpaque8(const uint32_t* d) {
  return (d[0] & d[1] & d[2] & d[3] & d[4] & d[5] & d[6] & d[7]) >> 24 == 255;
}
// The same test on pixels already loaded.
typedef uint64_t U4 __attribute__((vector_size(32)));
PLIX_INLINE bool AllOpaque8(W8 v) {
  U4 q = __builtin_bit_cast(U4, v | 0xFFFFFF);
  return (q[0] & q[1] & q[2] & q[3]) == ~uint64_t(0);
}

// OverOpaque on eight pixels: ((d * (256 - a)) >> 8) + ((s * a) >> 8) per
// colour channel, alpha 255.
PLIX_INLINE W8 OverOpaque8(W8 d, W8 s, W8 a) {
  W8 a2 = a | (a << 16);
  W8 k2 = (256 - a) | ((256 - a) << 16);
  H16 rb = ((Lanes(d & 0xFF00FF) * Lanes(k2)) >> 8) + ((Lanes(s & 0xFF00FF) * Lanes(a2)) >> 8);
  H16 g = ((Lanes((d >> 8) & 0xFF) * Lanes(k2)) >> 8) + ((Lanes((s >> 8) & 0xFF) * Lanes(a2)) >> 8);
  return Words(rb) | (Words(g) << 8) | 0xFF000000;
}

// d plus add per colour channel, each capped at 255; d's alpha stays.
PLIX_INLINE W8 AddSaturate8(W8 d, H16 addRB, H16 addG) {
  H16 rb = Lanes(d & 0xFF00FF) + addRB;
  H16 ga = Lanes((d >> 8) & 0xFF00FF) + addG;
  rb = rb > 255 ? 255 : rb;
  ga = ga > 255 ? 255 : ga;
  return Words(rb) | (Words(ga) << 8);
}

// (d * k) >> 8 per colour channel (k at most 256), the top byte cleared:
// every product stays within 16 bits.
PLIX_INLINE W8 Fade8(W8 d, W8 k) {
  H16 k2 = Lanes(k | (k << 16));
  H16 rb = (Lanes(d & 0xFF00FF) * k2) >> 8;
  H16 g = (Lanes((d >> 8) & 0xFF) * k2) >> 8;
  return Words(rb) | (Words(g) << 8);
}
PLIX_INLINE uint32_t Fade1(uint32_t d, uint32_t k) {
  return ((((d & 0xFF00FF) * k) >> 8) & 0xFF00FF) | ((((d & 0xFF00) * k) >> 8) & 0xFF00);
}

// Both blends that use this (Over and the filtered stretch's) make an
// opaque source pixel OverOpaque(0, s, 255) whatever lies under it: groups
// of eight such are stored without reading the destination. Over eight
// opaque destination pixels the blend is OverOpaque8, which leaves them as
// they were under a clear source pixel; elsewhere one(d, s) decides pixel
// by pixel.
template <typename One>
PLIX_INLINE void OpaqueOrEach(uint32_t* d, const uint32_t* s, int32_t n, One one) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    if (AllOpaque8(s + i)) {
      W8 sv = Load8(s + i);
      Store8(d + i, OverOpaque8(W8{}, sv, sv >> 24));
      continue;
    }
    W8 dv = Load8(d + i);
    if (AllOpaque8(dv)) {
      W8 sv = Load8(s + i);
      Store8(d + i, OverOpaque8(dv, sv, sv >> 24));
      continue;
    }
    for (int32_t k = i; k < i + 8; ++k) d[k] = one(d[k], s[k]);
  }
  for (; i < n; ++i) d[i] = one(d[i], s[i]);
}

// Runs vec on eight pixels at a time and one on fewer than eight. A row of
// eight or more ends with the vector too: its last eight pixels are worked
// out before anything is stored, so that storing them after the loop only
// rewrites the pixels it shares with the loop's last group with the values
// they already got. Every pixel's result depends on that pixel alone.
template <typename Vec, typename One>
PLIX_INLINE void Each8(uint32_t* d, const uint32_t* s, int32_t n, Vec vec, One one) {
  if (n < 8) {
    for (int32_t i = 0; i < n; ++i) d[i] = one(d[i], s[i]);
    return;
  }
  const W8 last = vec(Load8(d + n - 8), Load8(s + n - 8));
  for (int32_t i = 0; i < n - 8; i += 8) Store8(d + i, vec(Load8(d + i), Load8(s + i)));
  Store8(d + n - 8, last);
}

// Each8 for blends that leave the destination alone under a clear source
// pixel and become the source pixel under an opaque one: a group of eight
// that the alpha runs show all clear is skipped, all opaque copied.
// (The source of the blend may be another form of the alpha-classified
// pixels: then `opaque` gives what an opaque group becomes.)
template <typename Vec, typename One, typename Opaque>
PLIX_INLINE void Each8Runs(uint32_t* d, const uint32_t* s, const uint8_t* runs, const uint32_t* alphaOf, int32_t n,
                           Vec vec, One one, Opaque opaque) {
  if (n < 8) {
    for (int32_t i = 0; i < n; ++i) d[i] = one(d[i], s[i]);
    return;
  }
  auto group = [&](int32_t i) PLIX_LAMBDA {
    if (runs[i] >= 8) {
      const uint32_t a = alphaOf[i] >> 24;
      if (a == 0) return Load8(d + i);
      if (a == 255) return opaque(i);
    }
    return vec(Load8(d + i), Load8(s + i));
  };
  const W8 last = group(n - 8);
  for (int32_t i = 0; i < n - 8; i += 8) Store8(d + i, group(i));
  Store8(d + n - 8, last);
}

template <typename Vec, typename One>
PLIX_INLINE void Each8Runs(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, Vec vec, One one) {
  Each8Runs(d, s, runs, s, n, vec, one, [&](int32_t i) PLIX_LAMBDA { return Load8(s + i); });
}

PLIX_INLINE void OverSpan(uint32_t* d, const uint32_t* s, int32_t n) {
  OpaqueOrEach(d, s, n, [](uint32_t dp, uint32_t sp) PLIX_LAMBDA { return sp >> 24 ? Over(dp, sp, sp >> 24) : dp; });
}

// OverTinted onto eight opaque pixels in 16-bit lanes: w = a * ta / 255
// (exact below 65281), (d * (256 - w)) >> 8 plus (s * w * t) >> 16, which is
// ((x >> 8) * t + (((x & 255) * t) >> 8)) >> 8 for x = s * w, exactly, with
// every step within 16 bits. A clear pixel gets w = 0 and stays as it was.
PLIX_INLINE W8 OverTintedOpaque8(W8 d, W8 s, H16 tRB, H16 tG, uint16_t ta) {
  W8 sa = s >> 24;
  H16 x = Lanes(sa | (sa << 16)) * ta;
  H16 w = (x + 1 + (x >> 8)) >> 8;
  H16 k = 256 - w;
  auto term = [&](H16 sv, H16 t) PLIX_LAMBDA {
    H16 sw = sv * w;
    return ((sw >> 8) * t + (((sw & 255) * t) >> 8)) >> 8;
  };
  H16 rb = (((Lanes(d & 0xFF00FF) * k) >> 8) + term(Lanes(s & 0xFF00FF), tRB)) & 255;
  H16 g = (((Lanes((d >> 8) & 0xFF) * k) >> 8) + term(Lanes((s >> 8) & 0xFF), tG)) & 255;
  return Words(rb) | (Words(g) << 8) | 0xFF000000;
}

PLIX_INLINE uint32_t OverTintedOne(uint32_t d, uint32_t s, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta) {
  uint32_t a = ((s >> 24) * ta) / 255;
  return a != 0 ? OverTinted(d, s, a, tr, tg, tb) : d;
}

// The tinted blend, pixel by pixel from s except where the destination is
// opaque: groups of eight opaque destination pixels go by vec(d, v) on the
// same eight of v, and so does the end of the row as in Each8 when it is
// opaque too.
PLIX_INLINE void OverTintedByDest(uint32_t* d, const uint32_t* s, const uint32_t* v, int32_t n, uint32_t tr,
                                  uint32_t tg, uint32_t tb, uint32_t ta, auto vec) {
  const bool lastOpaque = n >= 8 && AllOpaque8(d + n - 8);
  const W8 last = lastOpaque ? vec(Load8(d + n - 8), Load8(v + n - 8)) : W8{};
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    if (AllOpaque8(d + i)) {
      Store8(d + i, vec(Load8(d + i), Load8(v + i)));
      continue;
    }
    for (int32_t k = i; k < i + 8; ++k) d[k] = OverTintedOne(d[k], s[k], tr, tg, tb, ta);
  }
  if (i == n) return;
  if (lastOpaque) {
    Store8(d + n - 8, last);
    return;
  }
  for (; i < n; ++i) d[i] = OverTintedOne(d[i], s[i], tr, tg, tb, ta);
}

PLIX_INLINE void OverTintedSpan(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tr, uint32_t tg, uint32_t tb,
                                uint32_t ta) {
  const H16 tRB = Lanes(W8{} + (tb | (tr << 16))), tG = Lanes(W8{} + tg);
  OverTintedByDest(d, s, s, n, tr, tg, tb, ta, [&](W8 dv, W8 sv) PLIX_LAMBDA {
    return OverTintedOpaque8(dv, sv, tRB, tG, uint16_t(ta));
  });
}

PLIX_INLINE void OverTintTermsSpan(uint32_t* d, const uint32_t* s, const uint32_t* t, const uint8_t* runs, int32_t n,
                                   uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta, bool destOpaque) {
  // A sum never carries into the next channel: both parts together stay
  // within 255, w = 0 gives d back.
  auto vec = [](W8 dv, W8 tv) PLIX_LAMBDA { return (Fade8(dv, 256 - (tv >> 24)) + (tv & 0xFFFFFF)) | 0xFF000000; };
  if (destOpaque) {
    auto one = [](uint32_t dp, uint32_t tp)
                   PLIX_LAMBDA { return (Fade1(dp, 256 - (tp >> 24)) + (tp & 0xFFFFFF)) | 0xFF000000; };
    if (runs == nullptr) {
      Each8(d, t, n, vec, one);
      return;
    }
    // An opaque source pixel under a tint of full alpha has w = 255, which
    // fades d to nothing: the term alone.
    Each8Runs(d, t, runs, s, n, vec, one, [&](int32_t i) PLIX_LAMBDA {
      return ta == 255 ? Load8(t + i) | 0xFF000000 : vec(Load8(d + i), Load8(t + i));
    });
    return;
  }
  OverTintedByDest(d, s, t, n, tr, tg, tb, ta, vec);
}

PLIX_INLINE void AddAlphaSpan(uint32_t* d, const uint32_t* s, int32_t n) {
  Each8(
      d, s, n,
      [](W8 dv, W8 sv) PLIX_LAMBDA {
        W8 a = sv >> 24;
        H16 a2 = Lanes(a | (a << 16));
        return AddSaturate8(dv, (Lanes(sv & 0xFF00FF) * a2) >> 8, (Lanes((sv >> 8) & 0xFF) * a2) >> 8);
      },
      [](uint32_t dp, uint32_t sp) PLIX_LAMBDA { return AddSaturate(dp, ScaleRGB(sp, sp >> 24)); });
}

// Calls span(d, s, length) for the stretches of the row between long clear
// runs; the short runs of a sprite's rim cost less inside a span than alone.
// Every span leaves the destination alone under a clear source pixel.
constexpr int32_t kSkipClear = 8;
// Spans that pick opaque pixels out by themselves copy only runs this long
// on their own: a shorter one costs less inside the span.
constexpr int32_t kCopyLong = 64;

// A row this short goes through one span from its first to its last
// pixel that is not clear: walking its runs would cost more than working
// through the few clear or opaque pixels inside.
constexpr int32_t kShortRow = 128;

PLIX_INLINE bool AllClear8(const uint32_t* s) {
  return ((s[0] | s[1] | s[2] | s[3] | s[4] | s[5] | s[6] | s[7]) >> 24) == 0;
}

template <typename D, typename Span>
PLIX_INLINE bool ShortRow(D* d, const uint32_t* s, const uint8_t* runs, int32_t n, Span span) {
  if (n > kShortRow) return false;
  int32_t from = 0;
  if ((s[0] >> 24) == 0) from = runs[0] < 1 ? 1 : runs[0] < n ? runs[0] : n;
  int32_t end = n;
  while (end - 8 >= from && AllClear8(s + end - 8)) end -= 8;
  while (end > from && (s[end - 1] >> 24) == 0) --end;
  if (end > from) span(d + from, s + from, end - from);
  return true;
}

// Walks a row's runs: a run of at least kSkipClear pixels that `skips`
// (given its first pixel) is left alone, one of at least kCopyLong opaque
// pixels goes to copy(d, s, length) where a copy step is given, and
// span(d, s, length) takes the stretches between.
struct NoCopy {};
template <typename D, typename Skips, typename Span, typename Copy = NoCopy>
PLIX_INLINE void WalkRuns(D* d, const uint32_t* s, const uint8_t* runs, int32_t n, Skips skips, Span span,
                          Copy copy = {}) {
  constexpr bool kCopies = !std::is_same_v<Copy, NoCopy>;
  int32_t from = 0;
  for (int32_t i = 0; i < n;) {
    int32_t length = runs[i] < n - i ? runs[i] : n - i;
    if (length < 1) length = 1;
    const bool skip = length >= kSkipClear && skips(s[i]);
    const bool copied = kCopies && !skip && length >= kCopyLong && (s[i] >> 24) == 255;
    if (skip || copied) {
      if (i > from) span(d + from, s + from, i - from);
      if constexpr (kCopies)
        if (copied) copy(d + i, s + i, length);
      from = i + length;
    }
    i += length;
  }
  if (n > from) span(d + from, s + from, n - from);
}

// Steps given as objects, not functions: inlined into the form they run in.
// The copy is a loop of its own, not a call: a call in a kernel costs it
// the vector registers it keeps across the row.
constexpr auto IsClear = [](uint32_t p) PLIX_LAMBDA { return (p >> 24) == 0; };
constexpr auto CopyRun = [](uint32_t* d, const uint32_t* s, int32_t n) PLIX_LAMBDA {
  int32_t k = 0;
  for (; k + 8 <= n; k += 8) Store8(d + k, Load8(s + k));
  for (; k < n; ++k) d[k] = s[k];
};

template <typename D, typename Span>
PLIX_INLINE void ForVisibleRuns(D* d, const uint32_t* s, const uint8_t* runs, int32_t n, Span span) {
  if (runs == nullptr) {
    span(d, s, n);
    return;
  }
  if (ShortRow(d, s, runs, n, span)) return;
  WalkRuns(d, s, runs, n, IsClear, span);
}

// A row of runs: a short one through one span, else clear runs skipped and
// long opaque ones copied.
template <typename D, typename Span, typename Copy>
PLIX_INLINE void SkipAndCopyRuns(D* d, const uint32_t* s, const uint8_t* runs, int32_t n, Span span, Copy copy) {
  if (ShortRow(d, s, runs, n, span)) return;
  WalkRuns(d, s, runs, n, IsClear, span, copy);
}

// Calls row(d, s, runs) for each of `rows` rows: the destination steps by
// dStride, the source and its runs (when there are any) by sStride.
template <typename D, typename Row>
PLIX_INLINE void ForRows(D* d, const uint32_t* s, const uint8_t* runs, int32_t rows, ptrdiff_t dStride,
                         ptrdiff_t sStride, Row row) {
  for (int32_t r = 0; r < rows; ++r, d += dStride, s += sStride) {
    row(d, s, runs);
    if (runs) runs += sStride;
  }
}

// Each pixel by its alpha class: opaque copied, clear kept, others
// OverOpaque.
PLIX_INLINE void BlitOpaqueSpan(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n) {
  // On an opaque destination OverOpaque with alpha 0 gives d back: only
  // opaque source pixels need choosing.
  Each8Runs(
      d, s, runs, n,
      [](W8 dv, W8 sv) PLIX_LAMBDA {
        W8 sa = sv >> 24;
        W8 blended = OverOpaque8(dv, sv, sa);
        return sa == 255 ? sv : blended;
      },
      [](uint32_t dp, uint32_t sp) PLIX_LAMBDA {
        uint32_t sa = sp >> 24;
        return sa == 255 ? sp : sa != 0 ? OverOpaque(dp, sp, sa) : dp;
      });
}

// Native words over the destination, branch-free: a clear source pixel
// keeps d, an opaque one fades d to nothing and adds itself.
PLIX_INLINE void OverNativeSpan(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n) {
  Each8Runs(
      d, s, runs, n,
      [](W8 dv, W8 sv) PLIX_LAMBDA {
        W8 a = sv >> 24;
        W8 out = Fade8(dv, 256 - a) + sv;
        return a == 0 ? dv : out;
      },
      [](uint32_t dp, uint32_t sp) PLIX_LAMBDA {
        uint32_t a = sp >> 24;
        return a != 0 ? Fade1(dp, 256 - a) + sp : dp;
      });
}

}  // namespace

// A 32-bit row through SkipAndCopyRuns, its stretches to span(d, s, runs,
// length) with the runs where they start.
template <typename Span>
PLIX_INLINE void SkipAndCopyRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, Span span) {
  SkipAndCopyRuns(
      d, s, runs, n,
      [&](uint32_t* dd, const uint32_t* ss, int32_t len) PLIX_LAMBDA { span(dd, ss, runs + (ss - s), len); }, CopyRun);
}

PLIX_INLINE void OverNativeRowOne(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n) {
  SkipAndCopyRow(d, s, runs, n, [](uint32_t* dd, const uint32_t* ss, const uint8_t* rr, int32_t len)
                                    PLIX_LAMBDA { OverNativeSpan(dd, ss, rr, len); });
}

void OverNativeRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, int32_t rows,
                   ptrdiff_t dStride, ptrdiff_t sStride) {
  PLIX_KERNEL {
    ForRows(d, s, runs, rows, dStride, sStride,
            [&](uint32_t* dd, const uint32_t* ss, const uint8_t* rr) PLIX_LAMBDA { OverNativeRowOne(dd, ss, rr, n); });
  };
}

void OverNativePieces(uint32_t* d, ptrdiff_t dStride, const NativePieces& src, int32_t x0, int32_t y0,
                      int32_t w, int32_t h) {
  PLIX_KERNEL {
    for (int32_t r = 0; r < h; ++r, d += dStride)
      src.ForRow(y0 + r, x0, w, [&](int32_t x, const uint32_t* s, const uint8_t* runs, int32_t n) PLIX_LAMBDA {
        // A short stretch is blended whole: trimming clear ends or skipping
        // runs in it costs more than it saves.
        if (n <= kShortRow)
          OverNativeSpan(d + (x - x0), s, runs, n);
        else
          OverNativeRowOne(d + (x - x0), s, runs, n);
      });
  };
}

void FadeAddRow(uint32_t* d, int32_t n, uint32_t k, uint32_t add) {
  PLIX_KERNEL {
    W8 kv = W8{} + k;
    // The row is its own source: Each8 reads a pixel before it writes it.
    Each8(
        d, d, n, [&](W8 dv, W8) PLIX_LAMBDA { return Fade8(dv, kv) + add; },
        [&](uint32_t dp, uint32_t) PLIX_LAMBDA { return Fade1(dp, k) + add; });
  };
}

PLIX_INLINE void BlitOpaqueRowOne(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n) {
  SkipAndCopyRow(d, s, runs, n, [](uint32_t* dd, const uint32_t* ss, const uint8_t* rr, int32_t len)
                                    PLIX_LAMBDA { BlitOpaqueSpan(dd, ss, rr, len); });
}

void BlitOpaqueRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, int32_t rows,
                   ptrdiff_t dStride, ptrdiff_t sStride) {
  PLIX_KERNEL {
    ForRows(d, s, runs, rows, dStride, sStride,
            [&](uint32_t* dd, const uint32_t* ss, const uint8_t* rr) PLIX_LAMBDA { BlitOpaqueRowOne(dd, ss, rr, n); });
  };
}

PLIX_INLINE void OverRowOne(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n) {
  ForVisibleRuns(d, s, runs, n,
                 [](uint32_t* dd, const uint32_t* ss, int32_t len) PLIX_LAMBDA { OverSpan(dd, ss, len); });
}

void OverRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, int32_t rows,
             ptrdiff_t dStride, ptrdiff_t sStride) {
  PLIX_KERNEL {
    ForRows(d, s, runs, rows, dStride, sStride,
            [&](uint32_t* dd, const uint32_t* ss, const uint8_t* rr) PLIX_LAMBDA { OverRowOne(dd, ss, rr, n); });
  };
}

PLIX_INLINE void OverTintedRowOne(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, uint32_t tr,
                                  uint32_t tg, uint32_t tb, uint32_t ta) {
  ForVisibleRuns(d, s, runs, n, [&](uint32_t* dd, const uint32_t* ss, int32_t len) PLIX_LAMBDA {
    OverTintedSpan(dd, ss, len, tr, tg, tb, ta);
  });
}

void OverTintedRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, uint32_t tr, uint32_t tg,
                   uint32_t tb, uint32_t ta, int32_t rows, ptrdiff_t dStride, ptrdiff_t sStride) {
  PLIX_KERNEL {
    ForRows(d, s, runs, rows, dStride, sStride, [&](uint32_t* dd, const uint32_t* ss, const uint8_t* rr) PLIX_LAMBDA {
      OverTintedRowOne(dd, ss, rr, n, tr, tg, tb, ta);
    });
  };
}

PLIX_INLINE void OverTintTermsRowOne(uint32_t* d, const uint32_t* s, const uint32_t* t, const uint8_t* runs, int32_t n,
                                     uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta, bool destOpaque) {
  ForVisibleRuns(d, s, runs, n, [&](uint32_t* dd, const uint32_t* ss, int32_t len) PLIX_LAMBDA {
    OverTintTermsSpan(dd, ss, t + (ss - s), runs ? runs + (ss - s) : nullptr, len, tr, tg, tb, ta, destOpaque);
  });
}

void OverTintTermsRow(uint32_t* d, const uint32_t* s, const uint32_t* t, const uint8_t* runs, int32_t n,
                      uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta, bool destOpaque, int32_t rows,
                      ptrdiff_t dStride, ptrdiff_t sStride) {
  PLIX_KERNEL {
    // The terms lie where the source pixels do.
    ForRows(d, s, runs, rows, dStride, sStride, [&](uint32_t* dd, const uint32_t* ss, const uint8_t* rr) PLIX_LAMBDA {
      OverTintTermsRowOne(dd, ss, t + (ss - s), rr, n, tr, tg, tb, ta, destOpaque);
    });
  };
}

PLIX_INLINE void AddRowOne(uint32_t* d, const uint32_t* s, int32_t n) {
  Each8(
      d, s, n, [](W8 dv, W8 sv) PLIX_LAMBDA { return AddSaturate8(dv, Lanes(sv & 0xFF00FF), Lanes((sv >> 8) & 0xFF)); },
      [](uint32_t dp, uint32_t sp) PLIX_LAMBDA { return AddSaturate(dp, sp); });
}

void AddRow(uint32_t* d, const uint32_t* s, int32_t n, int32_t rows, ptrdiff_t dStride, ptrdiff_t sStride) {
  PLIX_KERNEL {
    ForRows(d, s, nullptr, rows, dStride, sStride,
            [&](uint32_t* dd, const uint32_t* ss, const uint8_t*) PLIX_LAMBDA { AddRowOne(dd, ss, n); });
  };
}

PLIX_INLINE void AddAlphaRowOne(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n) {
  ForVisibleRuns(d, s, runs, n,
                 [](uint32_t* dd, const uint32_t* ss, int32_t len) PLIX_LAMBDA { AddAlphaSpan(dd, ss, len); });
}

void AddAlphaRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, int32_t rows,
                 ptrdiff_t dStride, ptrdiff_t sStride) {
  PLIX_KERNEL {
    ForRows(d, s, runs, rows, dStride, sStride,
            [&](uint32_t* dd, const uint32_t* ss, const uint8_t* rr) PLIX_LAMBDA { AddAlphaRowOne(dd, ss, rr, n); });
  };
}

void FilteredBlendRow(uint32_t* d, const uint32_t* f, int32_t n) {
  PLIX_KERNEL {
    // Opaque filtered pixels give the same whatever lies under them: a group
    // of eight of them is stored without reading the destination.
    OpaqueOrEach(d, f, n, [](uint32_t dp, uint32_t fp) PLIX_LAMBDA {
      uint32_t a = fp >> 24;
      if (a == 0) return dp;
      uint32_t da = dp >> 24;
      return (OverOpaque(dp, fp, a) & 0xFFFFFF) | ((da + ((255 - da) * a) / 255) << 24);
    });
  };
}

void OverTerms(uint32_t* terms, const uint32_t* s, int32_t n) {
  PLIX_KERNEL {
    auto vec = [](W8 sv) PLIX_LAMBDA {
      W8 a = sv >> 24;
      H16 a2 = Lanes(a | (a << 16));
      H16 rb = (Lanes(sv & 0xFF00FF) * a2) >> 8, g = (Lanes((sv >> 8) & 0xFF) * a2) >> 8;
      return Words(rb) | (Words(g) << 8) | (a << 24);
    };
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) Store8(terms + i, vec(Load8(s + i)));
    for (; i < n; ++i) terms[i] = ScaleRGB(s[i], s[i] >> 24) | (s[i] & 0xFF000000);
  };
}

void OverTermsRow(uint32_t* d, const uint32_t* s, const uint32_t* terms, int32_t n, int32_t rows,
                  ptrdiff_t dStride, ptrdiff_t sStride) {
  PLIX_KERNEL {
    auto one = [](uint32_t dp, uint32_t sp) PLIX_LAMBDA { return sp >> 24 ? Over(dp, sp, sp >> 24) : dp; };
    for (int32_t r = 0; r < rows; ++r, d += dStride, s += sStride, terms += sStride) {
      int32_t i = 0;
      for (; i + 8 <= n; i += 8) {
        W8 tv = Load8(terms + i);
        // An opaque source pixel fades any destination pixel to nothing and
        // makes it opaque: its term alone, the destination unread.
        if (AllOpaque8(tv)) {
          Store8(d + i, tv);
          continue;
        }
        W8 dv = Load8(d + i);
        if (AllOpaque8(dv)) {
          Store8(d + i, (Fade8(dv, 256 - (tv >> 24)) + (tv & 0xFFFFFF)) | 0xFF000000);
          continue;
        }
        for (int32_t k = i; k < i + 8; ++k) d[k] = one(d[k], s[k]);
      }
      for (; i < n; ++i) d[i] = one(d[i], s[i]);
    }
  };
}

// The lanes of v in the order the indices (0 to 7) give. GCC permutes a
// vector by a variable mask in one builtin; other compilers (clang's fuzz
// build) pick the lanes one by one, to the same result. Always inlined,
// like every helper here: an out-of-line call from the AVX2 form would pass
// the vectors by another convention than the plain callee expects.
PLIX_INLINE W8 Permute8(W8 v, W8 indices) {
#if defined(__GNUC__) && !defined(__clang__)
  return __builtin_shuffle(v, indices);
#else
  uint32_t lanes[8], picked[8], at[8];
  std::memcpy(lanes, &v, 32);
  std::memcpy(at, &indices, 32);
  for (int k = 0; k < 8; ++k) picked[k] = lanes[at[k] & 7];
  W8 out;
  std::memcpy(&out, picked, 32);
  return out;
#endif
}

void GatherRow(uint32_t* out, const uint32_t* row, int32_t length, const int32_t* columns, int32_t n) {
  PLIX_KERNEL {
    // Enlarging, eight destination pixels show at most eight neighbouring
    // source pixels: one load and a permutation of it.
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      const int32_t first = columns[i];
      if (columns[i + 7] - first < 8 && first + 8 <= length) {
        W8 lanes;
        std::memcpy(&lanes, columns + i, 32);
        Store8(out + i, Permute8(Load8(row + first), lanes - uint32_t(first)));
        continue;
      }
      for (int32_t k = i; k < i + 8; ++k) out[k] = row[columns[k]];
    }
    for (; i < n; ++i) out[i] = row[columns[i]];
  };
}

void ResampleRow2(uint16_t* out, const uint32_t* row, const int32_t* i0, const int32_t* i1,
                  const uint16_t* w0, const uint16_t* w1, int32_t n) {
  PLIX_KERNEL {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
      uint32_t a[4] = {row[i0[i]], row[i0[i + 1]], row[i0[i + 2]], row[i0[i + 3]]};
      uint32_t b[4] = {row[i1[i]], row[i1[i + 1]], row[i1[i + 2]], row[i1[i + 3]]};
      B16 ab, bb;
      std::memcpy(&ab, a, 16);
      std::memcpy(&bb, b, 16);
      const H16 sum = __builtin_convertvector(ab, H16) * Load16(w0 + size_t(i) * 4) +
                      __builtin_convertvector(bb, H16) * Load16(w1 + size_t(i) * 4);
      Store16(out + size_t(i) * 4, sum);
    }
    for (; i < n; ++i)
      for (int k = 0; k < 4; ++k)
        out[i * 4 + k] = uint16_t(((row[i0[i]] >> (8 * k)) & 0xFF) * w0[i * 4 + k] +
                                  ((row[i1[i]] >> (8 * k)) & 0xFF) * w1[i * 4 + k]);
  };
}

void MixRowsToPixels(uint32_t* out, const uint16_t* a, uint32_t w0, const uint16_t* b, uint32_t w1,
                     int32_t n) {
  PLIX_KERNEL {
    auto* bytes = reinterpret_cast<uint8_t*>(out);
    for (int32_t k = 0; k < n * 4; ++k) {
      uint32_t v = (a[k] * w0 + b[k] * w1) >> 16;
      bytes[k] = uint8_t(v > 255 ? 255 : v);
    }
  };
}

namespace {

// The moved picture's corner weights, split in bytes for the 16-bit lanes.
struct Corners {
  uint16_t high[4], low[4];
  explicit Corners(const uint32_t corner[4]) {
    for (int q = 0; q < 4; ++q) {
      high[q] = uint16_t(corner[q] >> 8);
      low[q] = uint16_t(corner[q] & 255);
    }
  }
};

// The sums of one moved pixel: S per colour channel and A.
struct MovedSums {
  uint32_t s[3], all;
};
PLIX_INLINE MovedSums MovedOne(const uint32_t* top, const uint32_t* below, const uint32_t corner[4]) {
  const uint32_t p[4] = {top[0], top[1], below[0], below[1]};
  MovedSums m{{0, 0, 0}, 0};
  for (int q = 0; q < 4; ++q) {
    const uint32_t w = (corner[q] * (p[q] >> 24)) >> 16;
    m.all += w;
    for (int c = 0; c < 3; ++c) m.s[c] += w * ((p[q] >> (16 - 8 * c)) & 255);
  }
  for (uint32_t& v : m.s) v >>= 8;
  return m;
}

// The same for eight pixels in 16-bit lanes (both halves of a pixel carry
// A). (corner * a) >> 16 is ((a * high) + ((a * low) >> 8)) >> 8 exactly,
// within 16 bits; a weight is at most 255 and so is their sum, so every
// channel sum fits 16 bits.
PLIX_INLINE void Moved8(const uint32_t* top, const uint32_t* below, const Corners& c, H16& rb, H16& g, H16& all) {
  const W8 p[4] = {Load8(top), Load8(top + 1), Load8(below), Load8(below + 1)};
  rb = g = all = H16{};
  for (int q = 0; q < 4; ++q) {
    const W8 a = p[q] >> 24;
    const H16 a2 = Lanes(a | (a << 16));
    const H16 w = (a2 * c.high[q] + ((a2 * c.low[q]) >> 8)) >> 8;
    rb += Lanes(p[q] & 0xFF00FF) * w;
    g += Lanes((p[q] >> 8) & 0xFF) * w;
    all += w;
  }
  rb >>= 8;
  g >>= 8;
}

}  // namespace

void MovedRow(uint32_t* d, const uint32_t* top, const uint32_t* below, int32_t n,
              const uint32_t corner[4]) {
  PLIX_KERNEL {
    const Corners c(corner);
    auto one = [&](int32_t i) PLIX_LAMBDA {
      const MovedSums m = MovedOne(top + i, below + i, corner);
      if (m.all == 0) return;
      if (m.all >= 251) {
        d[i] = 0xFF000000 | m.s[0] << 16 | m.s[1] << 8 | m.s[2];
        return;
      }
      const uint32_t dp = d[i], da = dp >> 24, k = 256 - m.all;
      const uint32_t alpha = 256 - (((256 - da) * k) >> 8);
      uint32_t out = (alpha - 1) << 24;
      for (int ch = 0; ch < 3; ++ch) {
        const uint32_t v = ((da * ((dp >> (16 - 8 * ch)) & 255)) >> 8) * k + 256 * m.s[ch];
        out |= ((alpha == 256 ? v >> 8 : v / alpha) & 255) << (16 - 8 * ch);
      }
      d[i] = out;
    };
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      const W8 dv = Load8(d + i);
      if (!AllOpaque8(dv)) {
        for (int32_t k = i; k < i + 8; ++k) one(k);
        continue;
      }
      // Over opaque pixels the new alpha is 256 and d's colour counts as
      // (255 * d) >> 8.
      H16 rb, g, all;
      Moved8(top + i, below + i, c, rb, g, all);
      const H16 k = 256 - all;
      const H16 keepRB = (((Lanes(dv & 0xFF00FF) * 255) >> 8) * k) >> 8;
      const H16 keepG = (((Lanes((dv >> 8) & 0xFF) * 255) >> 8) * k) >> 8;
      const H16 whole = __builtin_bit_cast(H16, all >= 251);
      const H16 outRB = (rb & whole) | ((rb + keepRB) & ~whole);
      const H16 outG = (g & whole) | ((g + keepG) & ~whole);
      const W8 out = Words(outRB) | (Words(outG) << 8) | 0xFF000000;
      const W8 none = __builtin_bit_cast(W8, Words(all) == 0);
      Store8(d + i, (dv & none) | (out & ~none));
    }
    for (; i < n; ++i) one(i);
  };
}

void MovedXrgbRow(uint32_t* d, const uint32_t* top, const uint32_t* below, int32_t n,
                  const uint32_t corner[4]) {
  PLIX_KERNEL {
    const Corners c(corner);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      H16 rb, g, all;
      Moved8(top + i, below + i, c, rb, g, all);
      const W8 dv = Load8(d + i);
      const H16 k = 256 - all;
      rb += (Lanes(dv & 0xFF00FF) * k) >> 8;
      g += (Lanes((dv >> 8) & 0xFF) * k) >> 8;
      Store8(d + i, Words(rb) | (Words(g) << 8));
    }
    for (; i < n; ++i) {
      const MovedSums m = MovedOne(top + i, below + i, corner);
      const uint32_t dp = d[i], k = 256 - m.all;
      d[i] = (m.s[0] + ((((dp >> 16) & 255) * k) >> 8)) << 16 | (m.s[1] + ((((dp >> 8) & 255) * k) >> 8)) << 8 |
             (m.s[2] + (((dp & 255) * k) >> 8));
    }
  };
}


// ------------------------------------------------- 16-bit display surfaces

namespace {

// Eight pixels of a 16-bit surface, worked on in 32-bit lanes.
typedef uint16_t S8 __attribute__((vector_size(16)));

PLIX_INLINE W8 Load8From16(const uint16_t* p) {
  S8 v;
  std::memcpy(&v, p, 16);
  return __builtin_convertvector(v, W8);
}
PLIX_INLINE void Store8To16(uint16_t* p, W8 v) {
  const S8 h = __builtin_convertvector(v, S8);
  std::memcpy(p, &h, 16);
}

PLIX_INLINE W8 LoadDest8(const uint32_t* p) { return Load8(p); }
PLIX_INLINE W8 LoadDest8(const uint16_t* p) { return Load8From16(p); }
PLIX_INLINE void StoreDest8(uint32_t* p, W8 v) { Store8(p, v); }
PLIX_INLINE void StoreDest8(uint16_t* p, W8 v) { Store8To16(p, v); }

// Each8 onto a row of 16- or 32-bit pixels: vec gives eight results (for
// 16 bits in the low halves of its lanes), one a single pixel's.
template <typename D, typename Vec, typename One>
PLIX_INLINE void EachDest8(D* d, const uint32_t* s, int32_t n, Vec vec, One one) {
  if (n < 8) {
    for (int32_t i = 0; i < n; ++i) d[i] = static_cast<D>(one(d[i], s[i]));
    return;
  }
  const W8 last = vec(LoadDest8(d + n - 8), Load8(s + n - 8));
  for (int32_t i = 0; i < n - 8; i += 8) StoreDest8(d + i, vec(LoadDest8(d + i), Load8(s + i)));
  StoreDest8(d + n - 8, last);
}

// Sixteen native words as their low halves (for a 16-bit surface, its
// word) and their high halves, each in a 16-bit lane.
struct Halves16 {
  H16 low, high;
};
PLIX_INLINE Halves16 Load16Halves(const uint32_t* s) {
  const H16 a = Lanes(Load8(s)), b = Lanes(Load8(s + 8));
  return {__builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30),
          __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31)};
}

// The formulas below are written once for a pixel (uint32_t) and for eight
// (W8) or sixteen (H16) in lanes; each lane gives the very bits the pixel
// alone would. Colour channel c of v, in its lowest bits.
template <typename V>
PLIX_INLINE V Field(V v, const Fields16& f, int c) {
  return (v >> f.shift[c]) & Every<V>((1u << f.bits[c]) - 1);
}

// EachDest8 sixteen pixels at a time where the row allows: vec16 gives
// sixteen results from the surface's words and the source's halves.
template <typename Vec16, typename Vec, typename One>
PLIX_INLINE void EachDest16(uint16_t* d, const uint32_t* s, int32_t n, Vec16 vec16, Vec vec, One one) {
  if (n < 16) {
    EachDest8(d, s, n, vec, one);
    return;
  }
  const H16 last = vec16(Load16(d + n - 16), Load16Halves(s + n - 16));
  for (int32_t i = 0; i < n - 16; i += 16) Store16(d + i, vec16(Load16(d + i), Load16Halves(s + i)));
  Store16(d + n - 16, last);
}

// The display's blit of a native word onto a 16-bit surface: each colour
// channel of d times (256 - a) >> 8, plus the source's word; a clear
// source pixel keeps d.
template <typename V>
PLIX_INLINE V OverNative16Of(V d, V a, V word, const Fields16& f) {
  const V k = 256 - a;
  V out = word;
  for (int c = 0; c < 3; ++c) out += ((Field(d, f, c) * k) >> 8) << f.shift[c];
  return a == 0 ? d : out;
}

PLIX_INLINE void OverNative16Span(uint16_t* d, const uint32_t* s, int32_t n, const Fields16& f) {
  EachDest16(
      d, s, n,
      [&](H16 dv, Halves16 sv) PLIX_LAMBDA { return OverNative16Of(dv, H16(sv.high >> 8), sv.low, f); },
      [&](W8 dv, W8 sv) PLIX_LAMBDA { return OverNative16Of(dv, sv >> 24, sv & 0xFFFF, f); },
      [&](uint32_t dp, uint32_t sp) PLIX_LAMBDA { return OverNative16Of(dp, sp >> 24, sp & 0xFFFF, f); });
}

PLIX_INLINE void OverNative16RowOne(uint16_t* d, const uint32_t* s, const uint8_t* runs, int32_t n,
                                    const Fields16& f) {
  SkipAndCopyRuns(
      d, s, runs, n,
      [&](uint16_t* dd, const uint32_t* ss, int32_t len) PLIX_LAMBDA { OverNative16Span(dd, ss, len, f); },
      [](uint16_t* dd, const uint32_t* ss, int32_t len) PLIX_LAMBDA {
        int32_t k = 0;
        for (; k + 8 <= len; k += 8) Store8To16(dd + k, Load8(ss + k));
        for (; k < len; ++k) dd[k] = static_cast<uint16_t>(ss[k]);
      });
}

// Calls span(d, s, length) for the stretches of the row between long runs
// of source pixels clear in their low 24 bits, which an additive blit
// leaves alone.
template <typename D, typename Span>
PLIX_INLINE void ForLitRuns(D* d, const uint32_t* s, const uint8_t* runs, int32_t n, Span span) {
  if (runs == nullptr) {
    span(d, s, n);
    return;
  }
  WalkRuns(d, s, runs, n, [](uint32_t p) PLIX_LAMBDA { return (p & 0xFFFFFF) == 0; }, span);
}

// The additive kernels' rows: span(d, s, length) over the stretches
// between long black runs.
template <typename D, typename Span>
PLIX_INLINE void LitRows(D* d, const uint32_t* s, const uint8_t* runs, int32_t n, int32_t rows, ptrdiff_t dStride,
                         ptrdiff_t sStride, Span span) {
  ForRows(d, s, runs, rows, dStride, sStride,
          [&](D* dd, const uint32_t* ss, const uint8_t* rr) PLIX_LAMBDA { ForLitRuns(dd, ss, rr, n, span); });
}

// The additive blit's: each colour channel of d plus that of s times its
// factor, >> 8, capped at the channel's top; a source pixel whose low 24
// bits are black (lit == 0) keeps d.
template <typename V>
PLIX_INLINE V AddNativeOf(V d, V s, V lit, const uint32_t k[3], const Fields16& f) {
  // One pixel branches past the sums: as a select, the compiler turned the
  // loop over a row's last few pixels into vector code every call paid for.
  if constexpr (std::is_integral_v<V>)
    if (lit == 0) return d;
  V out{};
  for (int c = 0; c < 3; ++c) {
    const auto top = Every<V>((1u << f.bits[c]) - 1);
    const V sum = Field(d, f, c) + ((Field(s, f, c) * Every<V>(k[c])) >> 8);
    out |= (sum < top ? sum : top) << f.shift[c];
  }
  return lit == 0 ? d : out;
}

}  // namespace

void OverNative16Row(uint16_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, const Fields16& f,
                     int32_t rows, ptrdiff_t dStride, ptrdiff_t sStride) {
  PLIX_KERNEL {
    ForRows(d, s, runs, rows, dStride, sStride, [&](uint16_t* dd, const uint32_t* ss, const uint8_t* rr) PLIX_LAMBDA {
      OverNative16RowOne(dd, ss, rr, n, f);
    });
  };
}

void OverNative16Pieces(uint16_t* d, ptrdiff_t dStride, const NativePieces& src, int32_t x0,
                        int32_t y0, int32_t w, int32_t h, const Fields16& f) {
  PLIX_KERNEL {
    for (int32_t r = 0; r < h; ++r, d += dStride)
      src.ForRow(y0 + r, x0, w, [&](int32_t x, const uint32_t* s, const uint8_t* runs, int32_t n) PLIX_LAMBDA {
        if (n <= kShortRow)
          OverNative16Span(d + (x - x0), s, n, f);
        else
          OverNative16RowOne(d + (x - x0), s, runs, n, f);
      });
  };
}

void AddNativeRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, const uint32_t k[3],
                  int32_t rows, ptrdiff_t dStride, ptrdiff_t sStride) {
  PLIX_KERNEL {
    static constexpr Fields16 kXrgb{{16, 8, 0}, {8, 8, 8}};
    // Blue and red in the low and high halves of a lane, green in the low.
    const H16 kRB = Lanes(W8{} + (k[2] | k[0] << 16)), kG = Lanes(W8{} + k[1]);
    auto vec = [&](W8 dv, W8 sv) PLIX_LAMBDA {
      const W8 out = AddSaturate8(dv, (Lanes(sv & 0xFF00FF) * kRB) >> 8, (Lanes((sv >> 8) & 0xFF) * kG) >> 8);
      return (sv & 0xFFFFFF) == 0 ? dv : out & 0xFFFFFF;
    };
    auto one = [&](uint32_t dp, uint32_t sp) PLIX_LAMBDA { return AddNativeOf(dp, sp, sp & 0xFFFFFF, k, kXrgb); };
    LitRows(d, s, runs, n, rows, dStride, sStride,
            [&](uint32_t* dd, const uint32_t* ss, int32_t len) PLIX_LAMBDA { EachDest8(dd, ss, len, vec, one); });
  };
}

void AddNative16Row(uint16_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, const uint32_t k[3],
                    const Fields16& f, int32_t rows, ptrdiff_t dStride, ptrdiff_t sStride) {
  PLIX_KERNEL {
    // Kept here, the factors stay in registers; read through k, they are
    // read again after every store.
    const uint32_t factor[3] = {k[0], k[1], k[2]};
    // Each channel and its product fit a 16-bit lane: at most 255 * 256.
    auto vec16 = [&](H16 dv, Halves16 sv)
                     PLIX_LAMBDA { return AddNativeOf(dv, sv.low, H16(sv.low | (sv.high & 0xFF)), factor, f); };
    auto vec = [&](W8 dv, W8 sv) PLIX_LAMBDA { return AddNativeOf(dv, sv, sv & 0xFFFFFF, factor, f); };
    auto one = [&](uint32_t dp, uint32_t sp) PLIX_LAMBDA { return AddNativeOf(dp, sp, sp & 0xFFFFFF, factor, f); };
    LitRows(d, s, runs, n, rows, dStride, sStride, [&](uint16_t* dd, const uint32_t* ss, int32_t len) PLIX_LAMBDA {
      EachDest16(dd, ss, len, vec16, vec, one);
    });
  };
}

namespace {

// The moved picture onto a 16-bit surface: each colour channel of d times
// k >> 8 plus the picture's channel sum at the channel's width, kept to
// its bits.
template <typename V>
PLIX_INLINE V Moved16Of(V d, V k, const V sum[3], const Fields16& f) {
  V out{};
  for (int c = 0; c < 3; ++c)
    out |= (((sum[c] >> (8 - f.bits[c])) + ((Field(d, f, c) * k) >> 8)) & Every<V>((1u << f.bits[c]) - 1))
           << f.shift[c];
  return out;
}

}  // namespace

void Moved16Row(uint16_t* d, const uint32_t* top, const uint32_t* below, int32_t n,
                const uint32_t corner[4], const Fields16& f) {
  PLIX_KERNEL {
    const Corners c(corner);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      H16 rb, g, all;
      Moved8(top + i, below + i, c, rb, g, all);
      const W8 sum[3] = {Words(rb) >> 16, Words(g) & 0xFFFF, Words(rb) & 0xFFFF};
      Store8To16(d + i, Moved16Of(Load8From16(d + i), 256 - (Words(all) & 0xFFFF), sum, f));
    }
    for (; i < n; ++i) {
      const MovedSums m = MovedOne(top + i, below + i, corner);
      d[i] = static_cast<uint16_t>(Moved16Of(uint32_t(d[i]), 256 - m.all, m.s, f));
    }
  };
}

namespace {

// The tinted blit's: each colour channel (d * v + s * k) >> 8 kept to its
// bits, v = 256 - (a * ta) / 255, or 0 for an opaque pixel under a tint of
// full alpha; a clear source pixel keeps d.
template <typename V>
PLIX_INLINE V OverNativeTintedOf(V d, V s, const uint32_t k[3], uint32_t ta, const Fields16& f) {
  const V a = s >> 24;
  // One pixel branches past the sums, which a clear pixel does not need.
  if constexpr (std::is_integral_v<V>)
    if (a == 0) return d;
  V v = 256 - Div255(a * ta);
  if (ta == 255) v = a == 255 ? V{} : v;
  V out{};
  for (int c = 0; c < 3; ++c)
    out |= (((Field(d, f, c) * v + Field(s, f, c) * k[c]) >> 8) & Every<V>((1u << f.bits[c]) - 1)) << f.shift[c];
  return a == 0 ? d : out;
}

template <typename D>
PLIX_INLINE void OverNativeTintedRows(D* d, const uint32_t* s, const uint8_t* runs, int32_t n, const uint32_t k[3],
                                      uint32_t ta, const Fields16& f, int32_t rows, ptrdiff_t dStride,
                                      ptrdiff_t sStride) {
  auto one = [&](uint32_t dp, uint32_t sp) PLIX_LAMBDA { return OverNativeTintedOf(dp, sp, k, ta, f); };
  auto vec = [&](W8 dv, W8 sv) PLIX_LAMBDA { return OverNativeTintedOf(dv, sv, k, ta, f); };
  ForRows(d, s, runs, rows, dStride, sStride, [&](D* dd, const uint32_t* ss, const uint8_t* rr) PLIX_LAMBDA {
    ForVisibleRuns(dd, ss, rr, n,
                   [&](D* d8, const uint32_t* s8, int32_t len) PLIX_LAMBDA { EachDest8(d8, s8, len, vec, one); });
  });
}

}  // namespace

void OverNativeTintedRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n,
                         const uint32_t k[3], uint32_t ta, int32_t rows, ptrdiff_t dStride,
                         ptrdiff_t sStride) {
  PLIX_KERNEL {
    static constexpr Fields16 kXrgb{{16, 8, 0}, {8, 8, 8}};
    OverNativeTintedRows(d, s, runs, n, k, ta, kXrgb, rows, dStride, sStride);
  };
}

void OverNativeTinted16Row(uint16_t* d, const uint32_t* s, const uint8_t* runs, int32_t n,
                           const uint32_t k[3], uint32_t ta, const Fields16& f, int32_t rows,
                           ptrdiff_t dStride, ptrdiff_t sStride) {
  PLIX_KERNEL {
    OverNativeTintedRows(d, s, runs, n, k, ta, f, rows, dStride, sStride);
  };
}

}  // namespace Plix::Px
