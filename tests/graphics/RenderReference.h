/*
 * Works out the 32-bit pixels, alpha in the top byte, that blits, rotated blits and stretches are
 * expected to leave. Over and OverTinted hold the blend arithmetic; BlitPixel and FastStretch
 * choose between them, while the rotated and filtered draws blend in their own loops. Each
 * whole-picture function clips pixel by pixel, reads its source through SourcePixel and writes in
 * place into dest, an array of dw by dh pixels without row padding. Truncation is part of the
 * answer, so the order of multiplying, shifting and dividing has to stay as it is. Nothing is kept
 * between calls.
 */
#pragma once
// Plain per-pixel statements of the renderers' arithmetic, one channel at a
// time with real divisions, for comparing against the fast paths.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/graphics/Color.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/Rect.h"

namespace Plix::Ref {

inline uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xFF; }
inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
inline uint32_t Sat(uint32_t v) { return v > 255 ? 255 : v; }

// The over-blend: A = da + ((255 - da) a) / 255, w = 255 a / A.
inline uint32_t Over(uint32_t d, uint32_t c, uint32_t a, bool rounded = false) {
  // Also keeps A above zero: with a = 0 over a clear pixel, the division for w would be by zero.
  if (a == 0) return d;
  uint32_t da = d >> 24;
  uint32_t A = da + ((255 - da) * a) / 255;
  // For d alpha 128 and a = 128, A = 128 + 16256 / 255 = 191 and w = 32640 / 191 = 170.
  uint32_t w = (a * 255) / A;
  uint32_t ch[3];
  for (int i = 0; i < 3; ++i) {
    uint32_t dc = Ch(d, 16 - 8 * i), cc = Ch(c, 16 - 8 * i);
    // Truncating the two products apart can lose one more than truncating their sum. White over
    // white at w = 255 gives 0 + 254 = 254 in the plain form and 255 in the rounded one.
    ch[i] = rounded ? (dc * (256 - w) + cc * w) >> 8 : ((dc * (256 - w)) >> 8) + ((cc * w) >> 8);
  }
  return Pack(A, ch[0], ch[1], ch[2]);
}

// Uses the same A and w as Over, but multiplies weight and tint in together and truncates once by
// 16 bits. An untouched 255 at w = 255 and tint 255 becomes 253, one less than Over gives on
// black.
inline uint32_t OverTinted(uint32_t d, uint32_t s, uint32_t a, const Color& t) {
  if (a == 0) return d;
  uint32_t da = d >> 24;
  uint32_t A = da + ((255 - da) * a) / 255;
  uint32_t w = (a * 255) / A;
  uint32_t tint[3] = {uint32_t(t.mRed), uint32_t(t.mGreen), uint32_t(t.mBlue)};
  uint32_t ch[3];
  for (int i = 0; i < 3; ++i)
    ch[i] = ((Ch(d, 16 - 8 * i) * (256 - w)) >> 8) + ((Ch(s, 16 - 8 * i) * w * tint[i]) >> 16);
  return Pack(A, ch[0], ch[1], ch[2]);
}

// One pixel of the unscaled blit. destOpaque: the destination has neither
// alpha flag set; srcHasAlpha: the source's flag.
inline uint32_t BlitPixel(uint32_t d, uint32_t s, const Color& color, int mode, bool destOpaque, bool srcHasAlpha) {
  uint32_t sa = s >> 24;
  bool white = color.IsWhite();
  if (mode == 0) {
    if (destOpaque && white) {
      // Full alpha has to be a copy: the blend below would turn 255 into (255 * 255) >> 8 = 254.
      if (sa == 255) return s;
      if (sa == 0) return d;
      uint32_t ch[3];
      for (int i = 0; i < 3; ++i)
        ch[i] = ((Ch(d, 16 - 8 * i) * (256 - sa)) >> 8) + ((Ch(s, 16 - 8 * i) * sa) >> 8);
      return Pack(255, ch[0], ch[1], ch[2]);
    }
    // The colour's alpha scales the source alpha before the blend, so a source pixel with alpha
    // 128 under a colour with alpha 128 is drawn with 64.
    if (!white) return OverTinted(d, s, (sa * uint32_t(color.mAlpha)) / 255, color);
    return Over(d, s, sa);
  }
  uint32_t tint[3] = {uint32_t(color.mRed), uint32_t(color.mGreen), uint32_t(color.mBlue)};
  uint32_t ch[3];
  for (int i = 0; i < 3; ++i) {
    uint32_t sc = Ch(s, 16 - 8 * i), add;
    if (white) {
      // Once the flag is set, opaque pixels are scaled too: 16 at alpha 255 adds (16 * 255) >> 8 =
      // 15. Without the flag the full 16 is added.
      add = srcHasAlpha ? (sc * sa) >> 8 : sc;
    } else {
      // Tint and colour alpha are folded into one factor first. Tint 128 at alpha 128 gives 64, so
      // a source channel of 255 adds (255 * 64) >> 8 = 63.
      uint32_t t = (tint[i] * uint32_t(color.mAlpha)) / 255;
      add = (sc * t) >> 8;
      if (srcHasAlpha) add = (add * sa) >> 8;
    }
    ch[i] = Sat(Ch(d, 16 - 8 * i) + add);
  }
  // Additive drawing leaves the destination's alpha as it was.
  return Pack(d >> 24, ch[0], ch[1], ch[2]);
}

inline uint32_t SourcePixel(MemoryImage& src, int x, int y) {
  size_t i = size_t(y) * size_t(src.mWidth) + size_t(x);
  // A palettised source is looked up through its colour table. The index is not checked, so
  // callers must keep x and y inside the image.
  if (src.mColorTable) return src.mColorTable[src.mColorIndices[i]];
  return src.GetBits()[i];
}

// The blit over whole pixels, clipping each pixel to both images.
inline void Blit(uint32_t* dest, int dw, int dh, bool destOpaque, MemoryImage& src, int x, int y, const Rect& sr,
                 const Color& color, int mode) {
  if (mode != 0 && mode != 1) return;
  // The flag is read after this call because additive pixels are weighted by source alpha only
  // when it is set.
  src.UpdateAlphaFlags();
  bool srcHasAlpha = src.mHasAlpha;
  for (int j = 0; j < sr.mHeight; ++j)
    for (int i = 0; i < sr.mWidth; ++i) {
      // Both positions come from the same offset, so dropping a pixel never shifts its neighbours.
      // With sr.mX = -2 and x = 0, source column 0 still lands on destination column 2.
      int sx = sr.mX + i, sy = sr.mY + j, dx = x + i, dy = y + j;
      if (sx < 0 || sy < 0 || sx >= src.mWidth || sy >= src.mHeight) continue;
      if (dx < 0 || dy < 0 || dx >= dw || dy >= dh) continue;
      uint32_t& d = dest[dy * dw + dx];
      d = BlitPixel(d, SourcePixel(src, sx, sy), color, mode, destOpaque, srcHasAlpha);
    }
}

// The rotated blit, one destination pixel at a time: the rows, columns
// and samples of the whole draw, written inside the clip.
inline void Rotated(uint32_t* dest, int dw, int dh, MemoryImage& src, float x, float y, const Rect& sr,
                    const Rect& clip, const Color& color, int mode, double angle, float cx, float cy) {
  if (mode != 0 && mode != 1) return;
  FRect box;
  const Rect in = clip.Intersection(Rect(0, 0, dw, dh));
  if (in.mWidth <= 0 || in.mHeight <= 0) return;
  // The box is taken against the whole destination, not the clip, so the starting point and the
  // fixed-point steps are the same for any clip.
  if (!MemoryImage::RotatedDestBox(x, y, sr, Rect(0, 0, dw, dh), cx, cy, angle, box)) return;
  double cs = std::cos(angle), sn = std::sin(angle);
  // Steps per destination column in 16.16 fixed point, truncated towards zero. Samples are u0 + i
  // * du, so this truncation grows along a row and is part of the result.
  int64_t du = int64_t(cs * 65536), dv = int64_t(sn * 65536);
  int64_t W = sr.mWidth, H = sr.mHeight;
  bool white = color.IsWhite();
  uint32_t tint[3] = {uint32_t(color.mRed), uint32_t(color.mGreen), uint32_t(color.mBlue)};
  int x0 = int(box.mX), y0 = int(box.mY);
  for (int j = 0; j <= int(box.mHeight - 1); ++j) {
    if (y0 + j < in.mY || y0 + j >= in.mY + in.mHeight) continue;
    double px = double(x0) - cx - x, py = double(y0 + j) - cy - y;
    // Turns the destination pixel back into the source around (cx, cy). A pixel lying exactly on x
    // + cx, y + cy has px = py = 0 and samples the source at (cx, cy).
    int64_t u0 = int64_t((px * cs - py * sn + cx) * 65536), v0 = int64_t((py * cs + px * sn + cy) * 65536);
    int64_t first = std::max(0, in.mX - x0);
    int64_t last = std::min(int64_t(box.mWidth - 1), int64_t(in.mX + in.mWidth - 1 - x0));
    bool skip = false;
    if (du > 0) {
      // Each axis narrows the range of steps. With W = 10, u0 = -131072 and du = 32768, first
      // becomes 196608 / 32768 = 6 and last 688129 / 32768 = 21, where u is 8.5 pixels and its
      // right neighbour is column 9.
      skip |= (u0 >> 16) >= W - 1;
      if ((0x10000 - u0) / du > 0) first = std::max(first, (0x10000 - u0) / du);
      last = std::min(last, ((W << 16) - u0 - 0x17FFF) / du);
    } else if (du == 0) {
      // With no movement along this axis the whole row is in or out, and there is no step to
      // divide by.
      skip |= u0 < 0 || u0 >= (W << 16) - 0x10000;
    } else {
      skip |= (u0 >> 16) < 0;
      if (((W << 16) - u0 - 0x27FFF) / du >= 0) first = std::max(first, ((W << 16) - u0 - 0x27FFF) / du);
      last = std::min(last, (0x7FFF - u0) / du);
    }
    if (dv > 0) {
      skip |= (v0 >> 16) >= H - 1;
      first = std::max(first, (0x10000 - v0) / dv);
      last = std::min(last, ((H << 16) - v0 - 0x17FFF) / dv);
    } else if (dv == 0) {
      skip |= v0 < 0 || v0 >= (H << 16) - 0x10000;
    } else {
      skip |= (v0 >> 16) < 0;
      first = std::max(first, ((H << 16) - v0 - 0x27FFF) / dv);
      // This limit is not the one used for u. From 5.0 with a step of -1.0 it allows step 5, where
      // the u formula stops at 4, so the two branches cannot be merged.
      last = std::min(last, -(v0 / dv));
    }
    if (skip) continue;
    for (int64_t i = first; i <= last; ++i) {
      int64_t u = u0 + i * du, v = v0 + i * dv;
      // Only samples wholly inside the source.
      if (u < 0 || v < 0 || (u >> 16) + 1 >= W || (v >> 16) + 1 >= H) continue;
      int sx = sr.mX + int(u >> 16), sy = sr.mY + int(v >> 16);
      // The fraction is forced odd, between 1 and 65535. A fraction of 0 would make a weight of
      // 0x10000 on each axis, and their product would overflow 32 bits to zero.
      uint32_t fx = uint32_t(u & 0xFFFE) + 1, fy = uint32_t(v & 0xFFFE) + 1;
      uint32_t p[4] = {SourcePixel(src, sx, sy), SourcePixel(src, sx + 1, sy), SourcePixel(src, sx, sy + 1),
                       SourcePixel(src, sx + 1, sy + 1)};
      uint32_t wx[2] = {0x10000 - fx, fx}, wy[2] = {0x10000 - fy, fy};
      uint32_t A = 0, sum[3] = {0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        // Bit 0 of k picks the column and bit 1 the row, matching the order of p.
        uint32_t w = (wx[k & 1] * wy[k >> 1]) >> 16;
        w = (w * (p[k] >> 24)) >> 16;
        if (mode == 0 && !white) w = (w * uint32_t(color.mAlpha)) >> 8;
        A += w;
        for (int c = 0; c < 3; ++c) sum[c] += w * Ch(p[k], 16 - 8 * c);
      }
      if (A == 0) continue;
      uint32_t S[3];
      for (int c = 0; c < 3; ++c) {
        // In normal mode the colour's alpha is already in the weights, so only additive mode puts
        // it into the factor.
        uint32_t factor = mode == 0 ? tint[c] : (tint[c] * uint32_t(color.mAlpha)) / 255;
        S[c] = white ? sum[c] / 256 : sum[c] * factor / 65536;
      }
      uint32_t& d = dest[(y0 + j) * dw + x0 + i];
      if (mode == 1) {
        d = Pack(d >> 24, Sat(Ch(d, 16) + S[0]), Sat(Ch(d, 8) + S[1]), Sat(Ch(d, 0) + S[2]));
      } else if (A >= 251) {
        // Four truncated weights of opaque, untinted pixels add up to between 251 and 254, never
        // 255; midway between four pixels they give 4 * 63 = 252. This range therefore counts as
        // opaque.
        d = Pack(255, S[0], S[1], S[2]);
      } else {
        // S is already weighted by A, so only the destination is multiplied by its alpha and k.
        // Over a clear pixel n equals A, which the test for zero above keeps from dividing by
        // zero.
        uint32_t da = d >> 24, k = 256 - A, n = 256 - ((256 - da) * k) / 256;
        uint32_t out[3];
        for (int c = 0; c < 3; ++c) out[c] = (((da * Ch(d, 16 - 8 * c)) / 256) * k + 256 * S[c]) / n;
        d = Pack(n - 1, out[0], out[1], out[2]);
      }
    }
  }
}

// The fast stretch of (dest rect, src rect) cut to the destination, written
// inside the clip.
inline void FastStretch(uint32_t* dest, int dw, int dh, MemoryImage& src, const Rect& dr, const Rect& sr,
                        const Rect& clip, const Color& color) {
  // The cut to the destination sets the sampling steps; clip only decides which pixels are
  // written, so a smaller clip does not change their values.
  Rect c = dr.Intersection(Rect(0, 0, dw, dh));
  if (dr.mWidth <= 0 || dr.mHeight <= 0 || c.mWidth <= 0 || c.mHeight <= 0) return;
  double scaleX = double(sr.mWidth) / dr.mWidth, scaleY = double(sr.mHeight) / dr.mHeight;
  // The source is cut in proportion. A 10 wide dr at -5 showing 20 columns from 0 has scale 2, so
  // ax = 10 and aw = 10.
  double ax = sr.mX + (c.mX - dr.mX) * scaleX, ay = sr.mY + (c.mY - dr.mY) * scaleY;
  double aw = sr.mWidth + (c.mWidth - dr.mWidth) * scaleX, ah = sr.mHeight + (c.mHeight - dr.mHeight) * scaleY;
  for (int j = 0; j < c.mHeight; ++j)
    for (int i = 0; i < c.mWidth; ++i) {
      const int X = c.mX + i, Y = c.mY + j;
      if (X < clip.mX || Y < clip.mY || X >= clip.mX + clip.mWidth || Y >= clip.mY + clip.mHeight) continue;
      // Takes the pixel under the truncated position. Nothing here clips to the source, so sr must
      // lie inside it.
      uint32_t p = SourcePixel(src, int(ax + i * (aw / c.mWidth)), int(ay + j * (ah / c.mHeight)));
      uint32_t& d = dest[(c.mY + j) * dw + c.mX + i];
      if (color.IsWhite())
        d = Over(d, p, p >> 24);
      else
        d = OverTinted(d, p, ((p >> 24) * uint32_t(color.mAlpha)) / 255, color);
    }
}

// Weight of source pixel k in destination pixel i of one axis of the
// filtered stretch (unit 257 across, 256 down).
inline uint32_t FilterWeight(int k, int i, double from, double length, int low, int high, int count, double unit) {
  if (count < length) {
    // When shrinking, the weight is the share of destination pixel i that source pixel k covers.
    // Four pixels into two give each 0.5, or 128 of 257 across and 128 of 256 down.
    double scale = count / length;
    double s0 = std::max<double>(k, from), s1 = std::min<double>(k + 1, from + length);
    double d0 = std::max((s0 - from) * scale, double(i)), d1 = std::min((s1 - from) * scale, double(i + 1));
    return d1 > d0 ? uint32_t(int((d1 - d0) * unit)) : 0;
  }
  // When enlarging, the ends are pinned to the ends: two pixels into three are sampled at 0, 0.5
  // and 1. A single destination pixel takes the other form to avoid dividing by zero.
  double step = count > 1 ? (length - 1) / (count - 1) : length / count;
  double p = i * step + from;
  int ip = int(std::floor(p));
  uint32_t a = uint32_t(int((1 - (p - ip)) * unit));
  uint32_t w = 0;
  // At an edge both neighbours may clamp to the same pixel, which then gets both shares and so the
  // full unit.
  if (k == std::clamp(ip, low, high - 1)) w += a;
  if (k == std::clamp(ip + 1, low, high - 1)) w += uint32_t(unit) - a;
  return w;
}

inline void FilteredStretch(uint32_t* dest, int dw, int dh, MemoryImage& src, const Rect& dr, const Rect& sr,
                            const Rect& clip) {
  Rect c = dr.Intersection(Rect(0, 0, dw, dh));
  if (dr.mWidth <= 0 || dr.mHeight <= 0 || c.mWidth <= 0 || c.mHeight <= 0) return;
  double scaleX = double(sr.mWidth) / dr.mWidth, scaleY = double(sr.mHeight) / dr.mHeight;
  double ax = sr.mX + (c.mX - dr.mX) * scaleX, ay = sr.mY + (c.mY - dr.mY) * scaleY;
  double aw = sr.mWidth + (c.mWidth - dr.mWidth) * scaleX, ah = sr.mHeight + (c.mHeight - dr.mHeight) * scaleY;
  // Fractional edges are widened to whole source pixels, then cut to the image, so FilterWeight
  // clamps to pixels that exist.
  int left = std::max(int(std::floor(ax)), 0), top = std::max(int(std::floor(ay)), 0);
  int right = std::min(int(std::ceil(ax + aw)), src.mWidth), bottom = std::min(int(std::ceil(ay + ah)), src.mHeight);
  if (left >= right || top >= bottom) return;
  for (int j = 0; j < c.mHeight; ++j)
    for (int i = 0; i < c.mWidth; ++i) {
      const int X = c.mX + i, Y = c.mY + j;
      if (X < clip.mX || Y < clip.mY || X >= clip.mX + clip.mWidth || Y >= clip.mY + clip.mHeight) continue;
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int r = top; r < bottom; ++r) {
        uint32_t wy = FilterWeight(r, j, ay, ah, top, bottom, c.mHeight, 256);
        if (wy == 0) continue;
        for (int k = left; k < right; ++k) {
          uint32_t wx = FilterWeight(k, i, ax, aw, left, right, c.mWidth, 257);
          uint32_t p = SourcePixel(src, k, r);
          // Index 0 gathers alpha and 1 to 3 the colours. Weights summing to 257 * 256 bring 255
          // to 16776960, well inside 32 bits, and back to 255 after the shift.
          for (int ch = 0; ch < 4; ++ch) sum[ch] += Ch(p, 24 - 8 * ch) * wx * wy;
        }
      }
      uint32_t a = std::min(sum[0] >> 16, 255u);
      if (a == 0) continue;
      uint32_t& d = dest[(c.mY + j) * dw + c.mX + i];
      uint32_t out[3];
      // Colours are weighted by a itself and not by 255 a / A as in Over: white with a = 128 on a
      // clear pixel leaves 127 with alpha 128.
      for (int ch = 0; ch < 3; ++ch)
        out[ch] = ((Ch(d, 16 - 8 * ch) * (256 - a)) >> 8) + ((std::min(sum[ch + 1] >> 16, 255u) * a) >> 8);
      uint32_t da = d >> 24;
      d = Pack(da + ((255 - da) * a) / 255, out[0], out[1], out[2]);
    }
}

}  // namespace Plix::Ref
