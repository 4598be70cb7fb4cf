#pragma once
// Row kernels of the software renderers (internal). Each gives exactly the
// per-pixel results of the formulas in PixelOps.h; they work eight pixels at
// a time where the destination allows and are built for AVX2 as well, the
// form chosen once per process (VectorKernels.h). Sources never overlap
// their destinations.
//
// The blits take `rows` rows, each `dStride` pixels after the one before in
// the destination and `sStride` in the source (its runs and terms alike).
//
// Kernels that take `runs` walk the source's alpha run lengths (a byte per
// pixel: pixels left in its run) and skip clear runs, which leave the
// destination alone in all of them; null runs means every pixel counts.
#include <cstddef>
#include <cstdint>

#include "framework/graphics/NativePieces.h"

namespace Plix::Px {

// The blit onto an opaque destination: opaque runs are copied, other
// pixels become OverOpaque(d, s, alpha of s). Needs runs.
void BlitOpaqueRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, int32_t rows = 1,
                   ptrdiff_t dStride = 0, ptrdiff_t sStride = 0);
// The over-blend with each source pixel's own alpha.
void OverRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, int32_t rows = 1, ptrdiff_t dStride = 0,
             ptrdiff_t sStride = 0);
// The tinted over-blend: alpha (sa * tint alpha) / 255, source terms
// (s * w * t) >> 16.
void OverTintedRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, uint32_t tr, uint32_t tg,
                   uint32_t tb, uint32_t ta, int32_t rows = 1, ptrdiff_t dStride = 0, ptrdiff_t sStride = 0);
// The same with the source's tint terms t (MemoryImage::GetTintTerms):
// onto opaque destination pixels ((d * (256 - w)) >> 8) plus the term per
// colour channel, with w the term's top byte; others as OverTintedRow.
// destOpaque: every destination pixel is opaque.
void OverTintTermsRow(uint32_t* d, const uint32_t* s, const uint32_t* t, const uint8_t* runs, int32_t n, uint32_t tr,
                      uint32_t tg, uint32_t tb, uint32_t ta, bool destOpaque, int32_t rows = 1, ptrdiff_t dStride = 0,
                      ptrdiff_t sStride = 0);
// Additive: each colour channel saturates at 255; the destination alpha stays.
void AddRow(uint32_t* d, const uint32_t* s, int32_t n, int32_t rows = 1, ptrdiff_t dStride = 0, ptrdiff_t sStride = 0);
// Additive with the source's alpha: d + ((s * sa) >> 8).
void AddAlphaRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, int32_t rows = 1,
                 ptrdiff_t dStride = 0, ptrdiff_t sStride = 0);
// The filtered stretch's blend of filtered pixels f: channels weighted by
// f's alpha a, new alpha da + ((255 - da) * a) / 255; a = 0 leaves d.
void FilteredBlendRow(uint32_t* d, const uint32_t* f, int32_t n);

// The display's blit onto an X8R8G8B8 surface from premultiplied native
// words s (alpha in the top byte): a clear pixel leaves d whole, any other
// becomes ((d * (256 - a)) >> 8) per colour channel plus s as one word.
// Needs runs.
void OverNativeRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, int32_t rows = 1,
                   ptrdiff_t dStride = 0, ptrdiff_t sStride = 0);
// OverNativeRow over the pixels x0 .. x0 + w - 1 of rows y0 .. y0 + h - 1
// of a copy without its clear stretches, in one call: d is where pixel (x0, y0) goes, each row
// dStride pixels after the one before.
void OverNativePieces(uint32_t* d, ptrdiff_t dStride, const NativePieces& src, int32_t x0, int32_t y0, int32_t w,
                      int32_t h);
// The display's translucent fill of an X8R8G8B8 row: ((d * k) >> 8) per
// colour channel plus add as one word (k at most 256).
void FadeAddRow(uint32_t* d, int32_t n, uint32_t k, uint32_t add);

// Where a 16-bit surface word keeps its colour channels (red, green,
// blue): each is `bits` wide (at most 8) from bit `shift` up.
struct Fields16 {
  int32_t shift[3];
  int32_t bits[3];
};

// The display's blit onto a 16-bit surface from premultiplied native words
// s (the surface word in the low 16 bits, alpha in the top byte): a clear
// pixel leaves d whole, an opaque one becomes s's low 16 bits, any other
// the sum, as one 16-bit word, of ((channel of d) * (256 - a)) >> 8 in
// place and s's low 16 bits. Needs runs.
void OverNative16Row(uint16_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, const Fields16& f,
                     int32_t rows = 1, ptrdiff_t dStride = 0, ptrdiff_t sStride = 0);
// OverNative16Row over rows of a copy without its clear stretches, as
// OverNativePieces.
void OverNative16Pieces(uint16_t* d, ptrdiff_t dStride, const NativePieces& src, int32_t x0, int32_t y0, int32_t w,
                        int32_t h, const Fields16& f);
// The display's tinted blit from native words s, with channel factors k
// and the tint's alpha ta: a clear source pixel leaves d whole; any other
// makes each colour channel ((channel of d * v + channel of s * k) >> 8)
// kept to its bits, the rest of the word clear, where v = 256 - (a * ta) /
// 255, or 0 for an opaque pixel under a tint of full alpha. The 32-bit one
// is for X8R8G8B8 surfaces. Needs runs.
void OverNativeTintedRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, const uint32_t k[3],
                         uint32_t ta, int32_t rows = 1, ptrdiff_t dStride = 0, ptrdiff_t sStride = 0);
void OverNativeTinted16Row(uint16_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, const uint32_t k[3],
                           uint32_t ta, const Fields16& f, int32_t rows = 1, ptrdiff_t dStride = 0,
                           ptrdiff_t sStride = 0);
// The display's additive blit from native words s with channel factors k
// (each at most 256; 256 adds the source as it is): a source pixel whose
// low 24 bits are clear leaves d whole; any other makes each colour channel
// min(channel of d + ((channel of s * k) >> 8), the channel's top), the
// rest of the word clear. The 32-bit one is for X8R8G8B8 surfaces. The runs
// are the additive ones (MemoryImage::GetRLAdditiveData: of pixels clear in
// their low 24 bits and of others); null runs means every pixel counts.
void AddNativeRow(uint32_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, const uint32_t k[3],
                  int32_t rows = 1, ptrdiff_t dStride = 0, ptrdiff_t sStride = 0);
void AddNative16Row(uint16_t* d, const uint32_t* s, const uint8_t* runs, int32_t n, const uint32_t k[3],
                    const Fields16& f, int32_t rows = 1, ptrdiff_t dStride = 0, ptrdiff_t sStride = 0);

// The over-blend split in two for a row of source pixels blended more than
// once: OverTerms gives each pixel's alpha a in the top byte and
// (s * a) >> 8 per colour channel; OverTermsRow blends with them, which on
// opaque destination pixels is ((d * (256 - a)) >> 8) plus the term, and
// elsewhere Over(d, s, a) with the source pixels s.
void OverTerms(uint32_t* terms, const uint32_t* s, int32_t n);
void OverTermsRow(uint32_t* d, const uint32_t* s, const uint32_t* terms, int32_t n, int32_t rows = 1,
                  ptrdiff_t dStride = 0, ptrdiff_t sStride = 0);
// out[i] = row[columns[i]] for a nearest-sample stretch: columns never
// decrease and lie within the row's `length` pixels.
void GatherRow(uint32_t* out, const uint32_t* row, int32_t length, const int32_t* columns, int32_t n);
// The filtered stretch's pass across, for two taps per destination pixel:
// out (four channel sums per pixel, in the pixel's byte order) =
// row[i0] * w0 + row[i1] * w1; the weights come four to a pixel and add up
// to at most 257, so every sum fits 16 bits.
void ResampleRow2(uint16_t* out, const uint32_t* row, const int32_t* i0, const int32_t* i1, const uint16_t* w0,
                  const uint16_t* w1, int32_t n);
// The filtered stretch's pass down for two rows of sums: each channel of
// out is min((a * w0 + b * w1) >> 16, 255); n pixels.
void MixRowsToPixels(uint32_t* out, const uint16_t* a, uint32_t w0, const uint16_t* b, uint32_t w1, int32_t n);

// A picture moved by a fraction of a pixel, untinted: pixel i is the
// bilinear sample of top[i], top[i + 1], below[i], below[i + 1], each
// weighted by (corner[q] * its alpha) >> 16 (corner weights below 65536,
// summing to at most 65536), channel sums S = (sum of weight * channel) >> 8
// and A the weights' sum. MovedRow blends as the memory image's turned blit
// does: A = 0 leaves d, A >= 251 gives S opaque, else d's alpha and colour
// weighted by 256 - A over the new alpha; MovedXrgbRow writes an X8R8G8B8
// surface: S + ((d * (256 - A)) >> 8) per colour channel, top byte clear.
void MovedRow(uint32_t* d, const uint32_t* top, const uint32_t* below, int32_t n, const uint32_t corner[4]);
void MovedXrgbRow(uint32_t* d, const uint32_t* top, const uint32_t* below, int32_t n, const uint32_t corner[4]);
// The same onto a 16-bit surface: per colour channel c of b bits,
// ((S >> (8 - b)) + ((channel of d * (256 - A)) >> 8)) kept to b bits, the
// rest of the word clear.
void Moved16Row(uint16_t* d, const uint32_t* top, const uint32_t* below, int32_t n, const uint32_t corner[4],
                 const Fields16& f);

}  // namespace Plix::Px
