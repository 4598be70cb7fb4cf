// The software renderers of the display image that draw straight into its
// locked 16- or 32-bit surface: fills, lines, the blitters and the rotated
// and stretched blits. Pixels are built from the surface's channel masks;
// the additive ones saturate through the display's per-channel tables.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/SWKernels.h"

namespace Plix {

namespace {

int32_t Trunc(double v) { return static_cast<int32_t>(std::max(-2147483648.0, std::min(2147483647.0, v))); }

// The channel layout of a locked surface and the display.
struct Layout {
  uint32_t m[3];
  int32_t s[3];
  int32_t b[3];
  const int32_t* t[3];

  Layout(const DDSURFACEDESC& d, const DDInterface& display) {
    m[0] = d.ddpfPixelFormat.dwRBitMask;
    m[1] = d.ddpfPixelFormat.dwGBitMask;
    m[2] = d.ddpfPixelFormat.dwBBitMask;
    s[0] = display.mRedShift;
    s[1] = display.mGreenShift;
    s[2] = display.mBlueShift;
    b[0] = display.mRedBits;
    b[1] = display.mGreenBits;
    b[2] = display.mBlueBits;
    for (int c = 0; c < 3; ++c) t[c] = display.AddTable(c);
  }
  // X8R8G8B8, which the row kernels handle.
  bool IsXRGB(const DDSURFACEDESC& d) const {
    return d.ddpfPixelFormat.dwRGBBitCount == 32 && m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF;
  }
};

uint32_t Scale(uint32_t v, uint32_t m) { return static_cast<uint32_t>((uint64_t(v) * m) >> 8) & m; }

template <class P>
P* Row(const DDSURFACEDESC& d, int32_t y) {
  return static_cast<P*>(d.lpSurface) + static_cast<ptrdiff_t>(y) * (d.lPitch / static_cast<int32_t>(sizeof(P)));
}

// Calls f with a null pointer of the surface's pixel type, 16 or 32 bits.
template <class F>
void WithPixelType(const DDSURFACEDESC& d, F&& f) {
  if (d.ddpfPixelFormat.dwRGBBitCount == 16) f(static_cast<uint16_t*>(nullptr));
  else if (d.ddpfPixelFormat.dwRGBBitCount == 32) f(static_cast<uint32_t*>(nullptr));
}

// The two layouts nearly every surface has, as constants, so that a kernel
// written once over a layout compiles to fixed shifts for them.
struct XrgbLayout {
  static constexpr uint32_t m[3] = {0xFF0000, 0xFF00, 0xFF};
  static constexpr int32_t s[3] = {16, 8, 0};
  static constexpr int32_t b[3] = {8, 8, 8};
};
struct Rgb565Layout {
  static constexpr uint32_t m[3] = {0xF800, 0x07E0, 0x001F};
  static constexpr int32_t s[3] = {11, 5, 0};
  static constexpr int32_t b[3] = {5, 6, 5};
};

// Calls f with the pixel type's null pointer and the layout: a constant one
// where it is one of those two, else the surface's own.
template <class F>
void WithLayout(const DDSURFACEDESC& d, const Layout& l, F&& f) {
  auto is = [&](const auto& fixed) {
    return l.m[0] == fixed.m[0] && l.m[1] == fixed.m[1] && l.m[2] == fixed.m[2] && l.s[0] == fixed.s[0] &&
           l.s[1] == fixed.s[1] && l.s[2] == fixed.s[2] && l.b[0] == fixed.b[0] && l.b[1] == fixed.b[1] &&
           l.b[2] == fixed.b[2];
  };
  WithPixelType(d, [&](auto* tag) {
    using P = std::remove_pointer_t<decltype(tag)>;
    if (sizeof(P) == 4 && is(XrgbLayout{}))
      f(tag, XrgbLayout{});
    else if (sizeof(P) == 2 && is(Rgb565Layout{}))
      f(tag, Rgb565Layout{});
    else
      f(tag, l);
  });
}

// The row kernels' description of a 16-bit surface, where its colour
// channels lie whole in the word as masks of at most 8 bits; false else.
bool Fields16Of(const Layout& l, Px::Fields16& f) {
  for (int c = 0; c < 3; ++c) {
    if (l.b[c] < 1 || l.b[c] > 8 || l.s[c] < 0 || l.s[c] + l.b[c] > 16 ||
        l.m[c] != ((1u << l.b[c]) - 1) << l.s[c])
      return false;
    f.shift[c] = l.s[c];
    f.bits[c] = l.b[c];
  }
  return true;
}

uint32_t KPrime(int32_t k, int32_t a) { return static_cast<uint32_t>(k * a / 255); }

uint32_t ColorK(const Color& c, int ch) {
  return static_cast<uint32_t>(ch == 0 ? c.mRed : ch == 1 ? c.mGreen : c.mBlue);
}

// The additive rule: the table saturates the sum of the two channel values.
uint32_t AddPixel(const Layout& l, uint32_t d, const uint32_t v[3]) {
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c)
    out |= static_cast<uint32_t>(l.t[c][((d & l.m[c]) >> l.s[c]) + v[c]]) << l.s[c];
  return out;
}

// Source pixels of a memory image: native words or 32-bit bits, through
// the colour table for a 256-colour image.
struct SourceWords {
  const uint32_t* words;
  const uint8_t* indices;
  int32_t width;
  uint32_t At(size_t i) const { return indices ? words[indices[i]] : words[i]; }
};

// The display copy a blit reads: a picture's rows without their clear
// stretches, or a palette's native table with the indices and their runs.
class NativeSource {
public:
  NativeSource(MemoryImage* src, NativeDisplay* display, bool withRuns) : mWidth(src->mWidth) {
    if (src->mColorTable && src->mColorIndices) {
      mTable = src->GetNativeAlphaData(display);
      mIndices = src->mColorIndices.get();
      if (withRuns) mRuns = src->GetRLAlphaData();
    } else {
      mRows = src->GetNativeRows(display);
    }
  }
  bool Indexed() const { return mIndices != nullptr; }
  // Calls f(i, at, runs, n) for each stretch of row y within x0 .. x0 + w - 1
  // that may hold a pixel that is not clear: i counts from x0, at(k) is the
  // stretch's k-th native word, runs its alpha class runs (null when not
  // asked for). The accessor is specialised for direct or indexed words.
  template <class F>
  void ForRow(int32_t y, int32_t x0, int32_t w, F&& f) const {
    if (mRows) {
      mRows->ForRow(y, x0, w, [&](int32_t x, const uint32_t* words, const uint8_t* runs, int32_t n) {
        f(x - x0, [words](size_t k) { return words[k]; }, runs, n);
      });
      return;
    }
    const size_t base = static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x0);
    f(0, [t = mTable, ix = mIndices + base](size_t k) { return t[ix[k]]; }, mRuns ? mRuns + base : nullptr, w);
  }
  // The words of row y's pixels x0 .. x0 + w - 1 when stored one after
  // another (no palette): the stretch starts at the pointer, for the row
  // kernels; null otherwise.
  const NativeRows* Rows() const { return mRows; }
  // Row y's pixels x0 .. x0 + w - 1 into out, clear ones 0.
  void ExpandRow(int32_t y, int32_t x0, int32_t w, uint32_t* out) const {
    if (mRows) {
      mRows->ExpandRow(y, x0, w, out);
      return;
    }
    const uint8_t* ix = mIndices + static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x0);
    for (int32_t i = 0; i < w; ++i) out[i] = mTable[ix[i]];
  }
  // Calls f(i, n, words, runs) for each stretch of row y within x0 .. x0 +
  // w - 1 that may hold a pixel not clear, left to right: i counts from
  // x0, words are its n native words laid out one after another, runs
  // their alpha class runs (null when not kept). Long clear runs between
  // them are neither laid out nor walked. out holds at least w words.
  template <class F>
  void ForStretches(int32_t y, int32_t x0, int32_t w, uint32_t* out, F&& f) const {
    if (mRows) {
      mRows->ForRow(y, x0, w, [&](int32_t x, const uint32_t* words, const uint8_t* runs, int32_t n) {
        f(x - x0, n, words, runs);
      });
      return;
    }
    const size_t base = static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x0);
    const uint8_t* ix = mIndices + base;
    const uint8_t* runs = mRuns ? mRuns + base : nullptr;
    auto stretch = [&](int32_t from, int32_t n) {
      for (int32_t i = 0; i < n; ++i) out[i] = mTable[ix[from + i]];
      f(from, n, out, runs ? runs + from : nullptr);
    };
    if (runs == nullptr) {
      stretch(0, w);
      return;
    }
    constexpr int32_t kLongClear = 8;
    int32_t from = 0;
    for (int32_t i = 0; i < w;) {
      const int32_t length = std::max<int32_t>(1, std::min<int32_t>(runs[i], w - i));
      if (length >= kLongClear && (mTable[ix[i]] >> 24) == 0) {
        if (i > from) stretch(from, i - from);
        from = i + length;
      }
      i += length;
    }
    if (w > from) stretch(from, w - from);
  }

private:
  const NativeRows* mRows = nullptr;
  const uint32_t* mTable = nullptr;
  const uint8_t* mIndices = nullptr;
  const uint8_t* mRuns = nullptr;
  int32_t mWidth;
};

// A row of a source's words laid out for the row kernels, kept from draw
// to draw.
std::vector<uint32_t>& RowWords(int32_t width) {
  static thread_local std::vector<uint32_t> words;
  words.resize(static_cast<size_t>(std::max(width, 0)));
  return words;
}

// n words in the opposite order, in out (which they may already be in).
const uint32_t* Turned(const uint32_t* words, int32_t n, uint32_t* out) {
  if (words == out)
    std::reverse(out, out + n);
  else
    std::reverse_copy(words, words + n, out);
  return out;
}

}  // namespace

// ------------------------------------------------------------------- fills

void DDImage::SurfaceFillRect(const Rect& rect, const Color& color) {
  if (mVideoMemory || !GetSurface() || !LockSurface()) return;
  const Layout l(mLockedSurfaceDesc, *mDDInterface);
  const uint32_t a = static_cast<uint32_t>(color.mAlpha);
  WithPixelType(mLockedSurfaceDesc, [&](auto* tag) {
    using P = std::remove_pointer_t<decltype(tag)>;
    const bool is16 = sizeof(P) == 2;
    if (color.mAlpha == 255) {
      uint32_t v = 0;
      for (int c = 0; c < 3; ++c) v |= Scale(ColorK(color, c) + (is16 ? 1 : 0), l.m[c]);
      for (int32_t y = rect.mY; y < rect.mY + rect.mHeight; ++y) {
        P* row = Row<P>(mLockedSurfaceDesc, y);
        std::fill(row + rect.mX, row + rect.mX + rect.mWidth, static_cast<P>(v));
      }
      return;
    }
    uint32_t src[3];
    for (int c = 0; c < 3; ++c) src[c] = Scale(((ColorK(color, c) * a + (is16 ? 128 : 127)) >> 8) + 1, l.m[c]);
    if constexpr (sizeof(P) == 4) {
      if (l.IsXRGB(mLockedSurfaceDesc)) {
        for (int32_t y = rect.mY; y < rect.mY + rect.mHeight; ++y)
          Px::FadeAddRow(Row<P>(mLockedSurfaceDesc, y) + rect.mX, rect.mWidth, 256 - a, src[0] + src[1] + src[2]);
        return;
      }
    }
    for (int32_t y = rect.mY; y < rect.mY + rect.mHeight; ++y) {
      P* row = Row<P>(mLockedSurfaceDesc, y);
      for (int32_t x = rect.mX; x < rect.mX + rect.mWidth; ++x) {
        const uint32_t d = row[x];
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
          const uint64_t dd = uint64_t(d & l.m[c]) * (256 - a) + (is16 ? l.m[c] : 0);
          out += (static_cast<uint32_t>(dd >> 8) & l.m[c]) + src[c];
        }
        row[x] = static_cast<P>(out);
      }
    }
  });
  UnlockSurface();
}

void DDImage::SurfaceFillRectAdditive(const Rect& rect, const Color& color) {
  if (mVideoMemory || !GetSurface() || !LockSurface()) return;
  const Layout l(mLockedSurfaceDesc, *mDDInterface);
  uint32_t v[3];
  for (int c = 0; c < 3; ++c) v[c] = KPrime(static_cast<int32_t>(ColorK(color, c)), color.mAlpha) >> (8 - l.b[c]);
  WithPixelType(mLockedSurfaceDesc, [&](auto* tag) {
    using P = std::remove_pointer_t<decltype(tag)>;
    for (int32_t y = rect.mY; y < rect.mY + rect.mHeight; ++y) {
      P* row = Row<P>(mLockedSurfaceDesc, y);
      for (int32_t x = rect.mX; x < rect.mX + rect.mWidth; ++x) row[x] = static_cast<P>(AddPixel(l, row[x], v));
    }
  });
  UnlockSurface();
}

// ------------------------------------------------------------------- lines

namespace {

// The largest integer at most v and the smallest at least v, within the
// 32-bit range widened by one on each side; NaN gives `nan`.
int64_t FloorInt(double v, int64_t nan) {
  if (std::isnan(v)) return nan;
  return static_cast<int64_t>(std::floor(std::max(-2147483649.0, std::min(2147483648.0, v))));
}
int64_t CeilInt(double v, int64_t nan) {
  if (std::isnan(v)) return nan;
  return static_cast<int64_t>(std::ceil(std::max(-2147483649.0, std::min(2147483648.0, v))));
}

// The integer walk of the plain lines, seeded from the fractional start.
// The end and the bounding box are compared as integers: for an integer
// coordinate, c <= v holds exactly when c <= floor(v).
template <class Plot>
void WalkLine(double x1, double y1, double x2, double y2, Plot&& plot) {
  const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
  const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
  // NaN bounds never stop the walk, as a comparison with NaN never holds.
  const int64_t lowX = CeilInt(minX, INT64_MIN), highX = FloorInt(maxX, INT64_MAX);
  const int64_t lowY = CeilInt(minY, INT64_MIN), highY = FloorInt(maxY, INT64_MAX);
  double dx = x2 - x1, dy = y2 - y1;
  const bool xMajor = std::fabs(dx) > std::fabs(dy);
  if (xMajor ? dx < 0 : dy < 0) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    dx = -dx;
    dy = -dy;
  }
  // Work in (major, minor) coordinates.
  const double ma1 = xMajor ? x1 : y1, mi1 = xMajor ? y1 : x1, ma2 = xMajor ? x2 : y2;
  const double majorExtent = xMajor ? dx : dy, minorDelta = xMajor ? dy : dx;
  const int32_t step = minorDelta >= 0 ? 1 : -1;
  const double minorExtent = std::fabs(minorDelta);
  int32_t major = Trunc(ma1), minor = Trunc(mi1);
  plot(xMajor ? major : minor, xMajor ? minor : major);
  const int32_t incE = Trunc(2 * minorExtent);
  const int32_t incNE = Trunc(2 * (minorExtent - majorExtent));
  int32_t d = Trunc((mi1 - Trunc(mi1)) * incE + Trunc(2 * minorExtent - majorExtent));
  const int64_t first = xMajor ? int64_t(major) + 1 : Trunc(y1 + 1.0);
  const int64_t last = std::min<int64_t>(FloorInt(ma2, first - 1), INT32_MAX);
  const int64_t lowMinor = xMajor ? lowY : lowX, highMinor = xMajor ? highY : highX;
  const int64_t lowMajor = xMajor ? lowX : lowY, highMajor = xMajor ? highX : highY;
  for (int64_t counter = first; counter <= last; ++counter) {
    if (d > 0) {
      minor += step;
      d += incNE;
      if (counter < lowMajor || counter > highMajor || minor < lowMinor || minor > highMinor) return;
    } else {
      d += incE;
    }
    const int32_t c = static_cast<int32_t>(counter);
    plot(xMajor ? c : minor, xMajor ? minor : c);
  }
}

}  // namespace

void DDImage::SurfaceDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
  if (mVideoMemory || !GetSurface() || !LockSurface()) return;
  const Layout l(mLockedSurfaceDesc, *mDDInterface);
  const uint32_t a = static_cast<uint32_t>(color.mAlpha);
  WithPixelType(mLockedSurfaceDesc, [&](auto* tag) {
    using P = std::remove_pointer_t<decltype(tag)>;
    if (color.mAlpha == 255) {
      uint32_t v = 0;
      for (int c = 0; c < 3; ++c)
        v |= static_cast<uint32_t>((uint64_t(ColorK(color, c)) * l.m[c] + (l.m[c] >> 1)) >> 8) & l.m[c];
      WalkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) { Row<P>(mLockedSurfaceDesc, y)[x] = static_cast<P>(v); });
      return;
    }
    uint32_t src[3];
    for (int c = 0; c < 3; ++c) {
      const uint64_t q = (ColorK(color, c) * a + 128) >> 8;
      src[c] = static_cast<uint32_t>((q * l.m[c] + (l.m[c] >> 1)) >> 8) & l.m[c];
    }
    const auto pixels = static_cast<char*>(mLockedSurfaceDesc.lpSurface);
    const ptrdiff_t pitch = mLockedSurfaceDesc.lPitch;
    if (std::max({l.m[0], l.m[1], l.m[2]}) < (1u << 24)) {
      // (D & M) * (256 - A) + M / 2 stays below 2^32 for masks below 2^24.
      const uint32_t add = src[0] + src[1] + src[2], k = 256 - a;
      WalkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        P& p = reinterpret_cast<P*>(pixels + y * pitch)[x];
        const uint32_t d = p;
        p = static_cast<P>((((d & l.m[0]) * k + (l.m[0] >> 1)) >> 8 & l.m[0]) +
                           (((d & l.m[1]) * k + (l.m[1] >> 1)) >> 8 & l.m[1]) +
                           (((d & l.m[2]) * k + (l.m[2] >> 1)) >> 8 & l.m[2]) + add);
      });
      return;
    }
    WalkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
      P& p = Row<P>(mLockedSurfaceDesc, y)[x];
      uint32_t out = 0;
      for (int c = 0; c < 3; ++c)
        out += (static_cast<uint32_t>((uint64_t(p & l.m[c]) * (256 - a) + (l.m[c] >> 1)) >> 8) & l.m[c]) + src[c];
      p = static_cast<P>(out);
    });
  });
  UnlockSurface();
}

void DDImage::SurfaceDrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color) {
  if (mVideoMemory || !GetSurface() || !LockSurface()) return;
  const Layout l(mLockedSurfaceDesc, *mDDInterface);
  uint32_t v[3];
  for (int c = 0; c < 3; ++c) v[c] = KPrime(static_cast<int32_t>(ColorK(color, c)), color.mAlpha) >> (8 - l.b[c]);
  WithPixelType(mLockedSurfaceDesc, [&](auto* tag) {
    using P = std::remove_pointer_t<decltype(tag)>;
    WalkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
      P& p = Row<P>(mLockedSurfaceDesc, y)[x];
      p = static_cast<P>(AddPixel(l, p, v));
    });
  });
  UnlockSurface();
}

void DDImage::SurfaceDrawLineAA(double x1, double y1, double x2, double y2, const Color& color) {
  if (!GetSurface() || !LockSurface()) return;
  const Layout l(mLockedSurfaceDesc, *mDDInterface);
  uint32_t packed = 0;
  for (int c = 0; c < 3; ++c) packed |= Scale(ColorK(color, c), l.m[c]);
  int32_t x1i = Trunc(x1), y1i = Trunc(y1), x2i = Trunc(x2), y2i = Trunc(y2);
  if (y1i > y2i) {
    std::swap(x1i, x2i);
    std::swap(y1i, y2i);
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  int32_t dxi = x2i - x1i;
  const int32_t dyi = y2i - y1i;
  double dxf = x2 - x1;
  const double dyf = y2 - y1;
  int32_t xStep = 1;
  if (dxi < 0) {
    dxi = -dxi;
    dxf = -dxf;
    xStep = -1;
  }
  uint32_t e = static_cast<uint32_t>(Trunc(std::fabs(x1 - x1i) * std::fabs(y1 - y1i) * 65536));
  const uint32_t alpha = static_cast<uint32_t>(color.mAlpha);
  auto weight = [&](uint32_t w) { return color.mAlpha == 255 ? w : (w * (alpha + 1)) >> 8; };
  const int32_t rowLimit = mLockedSurfaceDesc.lPitch / static_cast<int32_t>(mLockedSurfaceDesc.ddpfPixelFormat.dwRGBBitCount / 8) - 1;
  WithPixelType(mLockedSurfaceDesc, [&](auto* tag) {
    using P = std::remove_pointer_t<decltype(tag)>;
    auto blend = [&](int32_t x, int32_t y, uint32_t w) {
      P& p = Row<P>(mLockedSurfaceDesc, y)[x];
      uint32_t out = 0;
      for (int c = 0; c < 3; ++c)
        out |= static_cast<uint32_t>((uint64_t(p & l.m[c]) * (256 - w) + uint64_t(w) * (packed & l.m[c])) >> 8) & l.m[c];
      p = static_cast<P>(out);
    };
    auto lineWeight = [&] { return weight(255 - ((e >> 8) & 255)); };
    auto neighbourWeight = [&] { return weight((e >> 8) & 255); };
    int32_t x = x1i, y = y1i;
    blend(x, y, lineWeight());
    if (dxi < dyi) {
      const uint32_t g = static_cast<uint32_t>(Trunc(65536 * dxf / dyf));
      for (int32_t i = 0; i < dyi - 1; ++i) {
        e += g;
        if (e > 65535) {
          e &= 65535;
          x += xStep;
        }
        ++y;
        blend(x, y, lineWeight());
        const int32_t nx = x + xStep;
        if (x < rowLimit && nx >= 0) blend(nx, y, neighbourWeight());
      }
    } else if (dxi > 1) {
      const uint32_t g = static_cast<uint32_t>(Trunc(65536 * dyf / dxf));
      for (int32_t i = 0; i < dxi - 1; ++i) {
        e += g;
        if (e > 65535) {
          e &= 65535;
          ++y;
        }
        x += xStep;
        blend(x, y, lineWeight());
        if (y < mHeight - 1) blend(x, y + 1, neighbourWeight());
      }
    }
    blend(x2i, y2i, lineWeight());
  });
  UnlockSurface();
}

// ---------------------------------------------------------------- blitters

bool DDImage::HardwareBlit(DDImage* src, const RECT& dest, const RECT& source) {
  if (mLockCount > 0 && mSurface) mSurface->Unlock(nullptr);
  DDBLTFX fx;
  fx.dwSize = kDDBltFxSize;
  RECT d = dest, s = source;
  DWORD flags = DDBLT_WAIT | (src->mHasTrans ? DDBLT_KEYSRC : 0);
  IDirectDrawSurface* target = GetSurface();
  IDirectDrawSurface* from = src->GetSurface();
  if (target && from) target->Blt(&d, from, &s, flags, &fx);
  OnPixelsWritten();
  if (mLockCount > 0 && mSurface) {
    mLockedSurfaceDesc.dwSize = kDDSurfaceDescSize;
    return mSurface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT, nullptr) == DD_OK;
  }
  return true;
}

void DDImage::SurfaceBlit(Image* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color) {
  src->mDrawn = true;
  auto* memSrc = AsMemoryImage(src);
  if (!memSrc) return;
  memSrc->UpdateAlphaFlags();
  auto* ddSrc = AsDDImage(src);
  const bool white = color.IsWhite();
  const bool srcHasSurface = ddSrc && ddSrc->mSurface;
  if (memSrc->mIsVolatile && !srcHasSurface && !mVideoMemory && white) {
    BlitVolatile(memSrc, x, y, srcRect);
  } else if (!memSrc->mHasAlpha && white) {
    if (srcHasSurface && !(!mWantVideoMemory && ddSrc->mWantVideoMemory)) {
      HardwareBlit(ddSrc, RECT{x, y, x + srcRect.mWidth, y + srcRect.mHeight},
                   RECT{srcRect.mX, srcRect.mY, srcRect.mX + srcRect.mWidth, srcRect.mY + srcRect.mHeight});
    } else if (!mVideoMemory) {
      BlitPlain(memSrc, x, y, srcRect);
    }
  } else if (!mVideoMemory) {
    BlitRunLengthAlpha(memSrc, x, y, srcRect, color, false);
  }
}

void DDImage::SurfaceBlitMirror(Image* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color) {
  src->mDrawn = true;
  auto* memSrc = AsMemoryImage(src);
  if (!memSrc) return;
  memSrc->UpdateAlphaFlags();
  BlitRunLengthAlpha(memSrc, x, y, srcRect, color, true);
}

void DDImage::SurfaceBlitAdditive(Image* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color) {
  src->mDrawn = true;
  auto* memSrc = AsMemoryImage(src);
  if (!memSrc || mVideoMemory) return;
  BlitRunLengthAdditive(memSrc, x, y, srcRect, color, false);
}

void DDImage::SurfaceBlitMirrorAdditive(Image* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color) {
  src->mDrawn = true;
  auto* memSrc = AsMemoryImage(src);
  if (!memSrc || mVideoMemory) return;
  BlitRunLengthAdditive(memSrc, x, y, srcRect, color, true);
}

void DDImage::BlitPlain(MemoryImage* src, int32_t x, int32_t y, const Rect& srcRect) {
  if (!GetSurface() || !LockSurface()) return;
  const NativeSource native(src, mDDInterface, false);
  const bool skipClear = src->mHasTrans;
  WithPixelType(mLockedSurfaceDesc, [&](auto* tag) {
    using P = std::remove_pointer_t<decltype(tag)>;
    if constexpr (sizeof(P) == 4) {
      // Every stored word is the pixel itself.
      if (!skipClear && native.Rows()) {
        for (int32_t r = 0; r < srcRect.mHeight; ++r) {
          P* row = Row<P>(mLockedSurfaceDesc, y + r) + x - srcRect.mX;
          native.Rows()->ForRow(srcRect.mY + r, srcRect.mX, srcRect.mWidth,
                                [&](int32_t sx, const uint32_t* words, const uint8_t*, int32_t n) {
                                  std::memcpy(row + sx, words, static_cast<size_t>(n) * sizeof(P));
                                });
        }
        return;
      }
    }
    for (int32_t r = 0; r < srcRect.mHeight; ++r) {
      P* row = Row<P>(mLockedSurfaceDesc, y + r) + x;
      native.ForRow(srcRect.mY + r, srcRect.mX, srcRect.mWidth, [&](int32_t i0, auto at, const uint8_t*, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
          const uint32_t w = at(static_cast<size_t>(i));
          if (skipClear && (w >> 24) == 0) continue;
          row[i0 + i] = static_cast<P>(w);
        }
      });
    }
  });
  UnlockSurface();
}

void DDImage::BlitVolatile(MemoryImage* src, int32_t x, int32_t y, const Rect& srcRect) {
  if (!GetSurface() || !LockSurface()) return;
  const Layout l(mLockedSurfaceDesc, *mDDInterface);
  const SourceWords bits{src->mColorTable ? src->mColorTable.get() : src->GetBits(),
                         src->mColorTable ? src->mColorIndices.get() : nullptr, src->mWidth};
  WithPixelType(mLockedSurfaceDesc, [&](auto* tag) {
    using P = std::remove_pointer_t<decltype(tag)>;
    const bool is16 = sizeof(P) == 2;
    for (int32_t r = 0; r < srcRect.mHeight; ++r) {
      P* row = Row<P>(mLockedSurfaceDesc, y + r) + x;
      const size_t base = static_cast<size_t>(srcRect.mY + r) * bits.width + srcRect.mX;
      for (int32_t i = 0; i < srcRect.mWidth; ++i) {
        const uint32_t s = bits.At(base + i);
        const uint64_t alpha = s >> 24, v = 256 - alpha;
        const uint32_t d = row[i];
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
          const uint64_t p = (s >> (16 - 8 * c)) & 255, m = l.m[c];
          const uint64_t sourcePart = is16 ? (p * alpha * m) >> 8 : ((p * alpha) >> 8) * m;
          out += static_cast<uint32_t>(((uint64_t(d & m) * v) + sourcePart + (m >> 1)) >> 8) & l.m[c];
        }
        row[i] = static_cast<P>(out);
      }
    }
  });
  UnlockSurface();
}

void DDImage::BlitRunLengthAlpha(MemoryImage* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                                 bool mirror) {
  if (!GetSurface() || !LockSurface()) return;
  const Layout l(mLockedSurfaceDesc, *mDDInterface);
  const NativeSource native(src, mDDInterface, true);
  const bool tinted = !color.IsWhite();
  const uint32_t a = static_cast<uint32_t>(color.mAlpha);
  uint32_t k[3];
  for (int c = 0; c < 3; ++c) k[c] = KPrime(static_cast<int32_t>(ColorK(color, c)), color.mAlpha);
  WithPixelType(mLockedSurfaceDesc, [&](auto* tag) {
    using P = std::remove_pointer_t<decltype(tag)>;
    const uint32_t wordMask = sizeof(P) == 2 ? 0xFFFF : 0xFFFFFFFF;
    {
      Px::Fields16 f16;
      bool kernel = false;
      if constexpr (sizeof(P) == 4)
        kernel = l.IsXRGB(mLockedSurfaceDesc);
      else
        kernel = Fields16Of(l, f16);
      // A row of native words and their runs through the kernel for this
      // depth and tint.
      auto overRow = [&](P* to, const uint32_t* words, const uint8_t* runs, int32_t n) {
        if constexpr (sizeof(P) == 4) {
          if (tinted)
            Px::OverNativeTintedRow(to, words, runs, n, k, a);
          else
            Px::OverNativeRow(to, words, runs, n);
        } else {
          if (tinted)
            Px::OverNativeTinted16Row(to, words, runs, n, k, a, f16);
          else
            Px::OverNative16Row(to, words, runs, n, f16);
        }
      };
      if (kernel && !mirror && native.Rows()) {
        // Untinted, the whole part in one call: a sprite's rows are short.
        if (!tinted) {
          P* to = Row<P>(mLockedSurfaceDesc, y) + x;
          const ptrdiff_t stride = mLockedSurfaceDesc.lPitch / static_cast<ptrdiff_t>(sizeof(P));
          if constexpr (sizeof(P) == 4)
            Px::OverNativePieces(to, stride, native.Rows()->Pieces(), srcRect.mX, srcRect.mY, srcRect.mWidth,
                                 srcRect.mHeight);
          else
            Px::OverNative16Pieces(to, stride, native.Rows()->Pieces(), srcRect.mX, srcRect.mY, srcRect.mWidth,
                                   srcRect.mHeight, f16);
          return;
        }
        for (int32_t r = 0; r < srcRect.mHeight; ++r) {
          P* row = Row<P>(mLockedSurfaceDesc, y + r) + x;
          native.Rows()->ForRow(srcRect.mY + r, srcRect.mX, srcRect.mWidth,
                                [&](int32_t sx, const uint32_t* words, const uint8_t* runs, int32_t n) {
                                  overRow(row + (sx - srcRect.mX), words, runs, n);
                                });
        }
        return;
      }
      if (kernel) {
        // Mirrored or palettised: each row's words in the order they land,
        // with their runs, through the same kernels.
        const int32_t w = srcRect.mWidth;
        std::vector<uint32_t>& rowWords = RowWords(w);
        static thread_local std::vector<uint8_t> rowRuns;
        rowRuns.resize(static_cast<size_t>(w));
        for (int32_t r = 0; r < srcRect.mHeight; ++r) {
          P* row = Row<P>(mLockedSurfaceDesc, y + r) + x;
          native.ForStretches(srcRect.mY + r, srcRect.mX, w, rowWords.data(),
                              [&](int32_t i, int32_t n, const uint32_t* words, const uint8_t* runs) {
                                if (mirror) {
                                  // Turned round: it lands at the other end.
                                  words = Turned(words, n, rowWords.data());
                                  runs = nullptr;
                                  i = w - i - n;
                                }
                                if (runs == nullptr) {
                                  Px::AlphaClassRuns(words, n, rowRuns.data());
                                  runs = rowRuns.data();
                                }
                                overRow(row + i, words, runs, n);
                              });
        }
        return;
      }
    }
    for (int32_t r = 0; r < srcRect.mHeight; ++r) {
      P* row = Row<P>(mLockedSurfaceDesc, y + r);
      native.ForRow(srcRect.mY + r, srcRect.mX, srcRect.mWidth,
                    [&](int32_t i0, auto at, const uint8_t* runs, int32_t n) {
        int32_t i = 0;
        while (i < n) {
          const int32_t length = std::max<int32_t>(1, std::min<int32_t>(runs[i], n - i));
          const uint32_t firstAlpha = at(static_cast<size_t>(i)) >> 24;
          if (firstAlpha == 0) {
            i += length;
            continue;
          }
          if constexpr (sizeof(P) == 4) {
            if (!tinted && firstAlpha == 255 && !mirror && !native.Indexed()) {
              for (int32_t j = i; j < i + length; ++j) row[x + i0 + j] = at(static_cast<size_t>(j));
              i += length;
              continue;
            }
          }
          for (int32_t j = i; j < i + length; ++j) {
            const uint32_t w = at(static_cast<size_t>(j));
            P& p = row[mirror ? x + srcRect.mWidth - 1 - (i0 + j) : x + i0 + j];
            const uint32_t alpha = w >> 24;
            if (tinted) {
              uint32_t out = 0;
              if (firstAlpha == 255 && a == 255) {
                for (int c = 0; c < 3; ++c) out += static_cast<uint32_t>((uint64_t(w & l.m[c]) * k[c]) >> 8) & l.m[c];
              } else {
                const uint64_t v = 256 - (alpha * a) / 255;
                for (int c = 0; c < 3; ++c)
                  out += static_cast<uint32_t>((uint64_t(p & l.m[c]) * v + uint64_t(w & l.m[c]) * k[c]) >> 8) & l.m[c];
              }
              p = static_cast<P>(out);
            } else if (firstAlpha == 255) {
              p = static_cast<P>(w & wordMask);
            } else {
              // (D & M) * V stays below 2^32 for every mask of 8 bits or less.
              const uint32_t v = 256 - alpha, d = p;
              p = static_cast<P>((((d & l.m[0]) * v >> 8) & l.m[0]) + (((d & l.m[1]) * v >> 8) & l.m[1]) +
                                 (((d & l.m[2]) * v >> 8) & l.m[2]) + (w & wordMask));
            }
          }
          i += length;
        }
      });
    }
  });
  UnlockSurface();
}

void DDImage::BlitRunLengthAdditive(MemoryImage* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                                    bool mirror) {
  if (!GetSurface() || !LockSurface()) return;
  const NativeSource native(src, mDDInterface, false);
  src->UpdateAlphaFlags();
  if (!LockSurface()) {
    UnlockSurface();
    return;
  }
  const Layout l(mLockedSurfaceDesc, *mDDInterface);
  const bool tinted = !color.IsWhite();
  uint32_t k[3];
  for (int c = 0; c < 3; ++c) k[c] = KPrime(static_cast<int32_t>(ColorK(color, c)), color.mAlpha);
  WithLayout(mLockedSurfaceDesc, l, [&](auto* tag, const auto& f) {
    using P = std::remove_pointer_t<decltype(tag)>;
    using F = std::decay_t<decltype(f)>;
    // Each colour channel of the native word d plus the source's n, held at
    // the channel's top (the add table's rule).
    auto add = [&](uint32_t d, uint32_t n) {
      if constexpr (sizeof(P) == 4 && std::is_same_v<F, XrgbLayout>) {
        // The three bytes at once; bit 7's carry out marks the bytes that
        // overflowed.
        const uint32_t a = d & 0xFFFFFF, b = n & 0xFFFFFF;
        const uint32_t low = (a & 0x7F7F7F) + (b & 0x7F7F7F), high = (a ^ b) & 0x808080;
        const uint32_t carry = ((a & b) | (high & low)) & 0x808080;
        return (low ^ high) | ((carry >> 7) * 0xFF);
      } else if constexpr (sizeof(P) == 2 && std::is_same_v<F, Rgb565Layout>) {
        // Green moved 16 bits up leaves each channel a bit above it for
        // its carry (blue's bit 5, red's 16, green's 27), which fills the
        // channel.
        auto wide = [](uint32_t p) { return (p & 0xF81F) | ((p & 0x07E0) << 16); };
        const uint32_t sum = wide(d) + wide(n);
        const uint32_t redBlue = sum & 0x00010020, green = sum & 0x08000000;
        const uint32_t held = (sum | (redBlue - (redBlue >> 5)) | (green - (green >> 6))) & 0x07E0F81F;
        return (held & 0xF81F) | (held >> 16);
      } else {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c)
          out |= std::min(((d & f.m[c]) >> f.s[c]) + ((n & f.m[c]) >> f.s[c]), (1u << f.b[c]) - 1) << f.s[c];
        return out;
      }
    };
    // Tinted, each source channel is scaled by the tint's first.
    auto addTinted = [&](uint32_t d, uint32_t n) {
      uint32_t out = 0;
      for (int c = 0; c < 3; ++c) {
        const uint32_t s = (((n & f.m[c]) >> f.s[c]) * k[c]) >> 8;
        out |= std::min(((d & f.m[c]) >> f.s[c]) + s, (1u << f.b[c]) - 1) << f.s[c];
      }
      return out;
    };
    Px::Fields16 f16;
    bool kernel = false;
    if constexpr (sizeof(P) == 4)
      kernel = std::is_same_v<F, XrgbLayout>;
    else
      kernel = Fields16Of(l, f16);
    if (kernel && !mirror && native.Rows()) {
      // Untinted, each source channel counts whole: a factor of 256. A
      // clear pixel of the stretches is black, which adds nothing.
      const uint32_t factors[3] = {tinted ? k[0] : 256, tinted ? k[1] : 256, tinted ? k[2] : 256};
      for (int32_t r = 0; r < srcRect.mHeight; ++r) {
        P* row = Row<P>(mLockedSurfaceDesc, y + r) + x;
        native.Rows()->ForRow(srcRect.mY + r, srcRect.mX, srcRect.mWidth,
                              [&](int32_t sx, const uint32_t* words, const uint8_t*, int32_t n) {
                                P* to = row + (sx - srcRect.mX);
                                if constexpr (sizeof(P) == 4)
                                  Px::AddNativeRow(to, words, nullptr, n, factors);
                                else
                                  Px::AddNative16Row(to, words, nullptr, n, factors, f16);
                              });
      }
      return;
    }
    if (kernel) {
      // Mirrored or palettised: each row's words in the order they land.
      const uint32_t factors[3] = {tinted ? k[0] : 256, tinted ? k[1] : 256, tinted ? k[2] : 256};
      const int32_t w = srcRect.mWidth;
      std::vector<uint32_t>& rowWords = RowWords(w);
      for (int32_t r = 0; r < srcRect.mHeight; ++r) {
        P* row = Row<P>(mLockedSurfaceDesc, y + r) + x;
        native.ForStretches(srcRect.mY + r, srcRect.mX, w, rowWords.data(),
                            [&](int32_t i, int32_t n, const uint32_t* words, const uint8_t*) {
                              if (mirror) {
                                words = Turned(words, n, rowWords.data());
                                i = w - i - n;
                              }
                              if constexpr (sizeof(P) == 4)
                                Px::AddNativeRow(row + i, words, nullptr, n, factors);
                              else
                                Px::AddNative16Row(row + i, words, nullptr, n, factors, f16);
                            });
      }
      return;
    }
    // A black pixel adds nothing, and a clear one is black.
    auto blit = [&](auto rule) {
      for (int32_t r = 0; r < srcRect.mHeight; ++r) {
        P* row = Row<P>(mLockedSurfaceDesc, y + r);
        native.ForRow(srcRect.mY + r, srcRect.mX, srcRect.mWidth, [&](int32_t i0, auto at, const uint8_t*, int32_t n) {
          for (int32_t j = 0; j < n; ++j) {
            const uint32_t w = at(static_cast<size_t>(j));
            if ((w & 0xFFFFFF) == 0) continue;
            P& p = row[mirror ? x + srcRect.mWidth - 1 - (i0 + j) : x + i0 + j];
            p = static_cast<P>(rule(static_cast<uint32_t>(p), w));
          }
        });
      }
    };
    if (tinted)
      blit(addTinted);
    else
      blit(add);
  });
  UnlockSurface();
  UnlockSurface();
}

// -------------------------------------------------------- rotated, stretch

void DDImage::RotatedIntoSurface(MemoryImage* src, float x, float y, const Rect& srcRect, const Rect& clip,
                                 const Color& color, int32_t drawMode, double angle, float centerX, float centerY) {
  // Rows, columns and samples come from the whole draw's box, so that a
  // clip only chooses which of its pixels are written.
  FRect box;
  if (clip.IsEmpty() ||
      !MemoryImage::RotatedDestBox(x, y, srcRect, Rect(0, 0, mWidth, mHeight), centerX, centerY, angle, box))
    return;
  src->UpdateAlphaFlags();
  if (!LockSurface()) return;
  const Layout l(mLockedSurfaceDesc, *mDDInterface);
  const SourceWords bits{src->mColorTable ? src->mColorTable.get() : src->GetBits(),
                         src->mColorTable ? src->mColorIndices.get() : nullptr, src->mWidth};
  const float cosA = static_cast<float>(std::cos(angle)), sinA = static_cast<float>(std::sin(angle));
  const int64_t du = Trunc(std::cos(angle) * 65536), dv = Trunc(std::sin(angle) * 65536);
  const bool straight = du == 65536 && dv == 0;
  const int64_t w = srcRect.mWidth, h = srcRect.mHeight;
  const bool tinted = !color.IsWhite();
  const uint32_t a = static_cast<uint32_t>(color.mAlpha);
  uint32_t k[3], kp[3];
  for (int c = 0; c < 3; ++c) {
    k[c] = ColorK(color, c);
    kp[c] = KPrime(static_cast<int32_t>(k[c]), color.mAlpha);
  }
  // Narrows [start, end] so that each sample and its right and lower
  // neighbours fall inside the source; false when the row is empty.
  auto narrow = [](int64_t start0, int64_t d, int64_t size, int64_t& start, int64_t& end) {
    if (d >= 1) {
      if ((start0 >> 16) >= size - 1) return false;
      const int64_t first = (65536 - start0) / d;
      if (first > 0) start = std::max(start, first);
      end = std::min(end, ((size << 16) - start0 - 0x17FFF) / d);
    } else if (d <= -1) {
      if ((start0 >> 16) < 0) return false;
      const int64_t first = ((size << 16) - start0 - 0x27FFF) / d;
      if (first >= 0) start = std::max(start, first);
      end = std::min(end, (0x7FFF - start0) / d);
    } else if (start0 < 0 || start0 >= (size << 16) - 65536) {
      return false;
    }
    return true;
  };
  const int32_t left = Trunc(box.mX), top = Trunc(box.mY);
  const int64_t firstRow = std::max<int64_t>(0, int64_t{clip.mY} - top);
  const int64_t lastRow =
      std::min<int64_t>(static_cast<int64_t>(std::ceil(box.mHeight)) - 1, int64_t{clip.mY} + clip.mHeight - 1 - top);
  const int64_t clipStart = std::max<int64_t>(0, int64_t{clip.mX} - left);
  const int64_t clipEnd = std::min<int64_t>(Trunc(box.mWidth - 1), int64_t{clip.mX} + clip.mWidth - 1 - left);
  // The weight of each source alpha at the corners, for the corner weights
  // they were made for.
  uint64_t tb[4] = {~uint64_t{0}, 0, 0, 0};
  uint32_t wt[4][256];
  Px::Fields16 f16;
  const bool moved16 = Fields16Of(l, f16);
  WithLayout(mLockedSurfaceDesc, l, [&](auto* tag, const auto& f) {
    using P = std::remove_pointer_t<decltype(tag)>;
    for (int64_t r = firstRow; r <= lastRow; ++r) {
      const float fa = static_cast<float>(left) - centerX - x;
      const float fb = static_cast<float>(top + r) - centerY - y;
      const int64_t uStart = Trunc((fa * cosA - fb * sinA + centerX) * 65536);
      const int64_t vStart = Trunc((fa * sinA + fb * cosA + centerY) * 65536);
      int64_t start = clipStart, end = clipEnd;
      if (!narrow(uStart, du, w, start, end) || !narrow(vStart, dv, h, start, end) || start > end) continue;
      P* row = Row<P>(mLockedSurfaceDesc, top + r);
      // The four corner weights, the same for the whole row when the picture
      // is only moved (by a fraction of a pixel, as a drifting cloud is).
      uint64_t b00 = 0, b10 = 0, b01 = 0, b11 = 0;
      auto weights = [&](int64_t u, int64_t v) {
        const uint64_t fu = (u & 0xFFFE) + 1, fv = (v & 0xFFFE) + 1;
        b00 = ((65536 - fu) * (65536 - fv)) >> 16;
        b10 = (fu * (65536 - fv)) >> 16;
        b01 = ((65536 - fu) * fv) >> 16;
        b11 = (fu * fv) >> 16;
      };
      if (straight) weights(uStart + start * du, vStart);
      const bool blend = drawMode == DRAWMODE_NORMAL;
      if (straight && blend && !tinted) {
        // A picture only moved, as a drifting cloud: the same corner weights
        // for every pixel, so each source alpha's weight comes from a table,
        // the three channels are summed in one 64-bit word (21 bits each),
        // and each source column is read once for two pixels.
        if (b00 != tb[0] || b10 != tb[1] || b01 != tb[2] || b11 != tb[3]) {
          tb[0] = b00, tb[1] = b10, tb[2] = b01, tb[3] = b11;
          for (uint32_t alpha = 0; alpha < 256; ++alpha)
            for (int q = 0; q < 4; ++q) wt[q][alpha] = static_cast<uint32_t>((tb[q] * alpha) >> 16);
        }
        auto spread = [](uint32_t p) {
          return (uint64_t{(p >> 16) & 0xFF} << 42) | (uint64_t{(p >> 8) & 0xFF} << 21) | (p & 0xFF);
        };
        const uint32_t keep = f.m[0] | f.m[1] | f.m[2];
        const size_t top0 = static_cast<size_t>((srcRect.mY + (vStart >> 16)) * src->mWidth + srcRect.mX +
                                                ((uStart + start * du) >> 16));
        const size_t below = static_cast<size_t>(src->mWidth);
        if (!bits.indices) {
          const uint32_t corner[4] = {static_cast<uint32_t>(b00), static_cast<uint32_t>(b10),
                                      static_cast<uint32_t>(b01), static_cast<uint32_t>(b11)};
          if constexpr (sizeof(P) == 4 && std::is_same_v<std::decay_t<decltype(f)>, XrgbLayout>) {
            Px::MovedXrgbRow(row + left + start, bits.words + top0, bits.words + top0 + below,
                             static_cast<int32_t>(end - start + 1), corner);
            continue;
          } else if constexpr (sizeof(P) == 2) {
            if (moved16) {
              Px::Moved16Row(row + left + start, bits.words + top0, bits.words + top0 + below,
                             static_cast<int32_t>(end - start + 1), corner, f16);
              continue;
            }
          }
        }
        uint32_t q00 = bits.At(top0), q01 = bits.At(top0 + below);
        for (int64_t i = start; i <= end; ++i) {
          const size_t at = top0 + static_cast<size_t>(i - start) + 1;
          const uint32_t q10 = bits.At(at), q11 = bits.At(at + below);
          const uint32_t p00 = q00, p01 = q01;
          q00 = q10;
          q01 = q11;
          P& out = row[left + i];
          if (((p00 | q10 | p01 | q11) >> 24) == 0) {
            out = static_cast<P>(out & keep);
            continue;
          }
          const uint32_t w00 = wt[0][p00 >> 24], w10 = wt[1][q10 >> 24], w01 = wt[2][p01 >> 24], w11 = wt[3][q11 >> 24];
          const uint64_t sum = spread(p00) * w00 + spread(q10) * w10 + spread(p01) * w01 + spread(q11) * w11;
          const uint32_t dw = 256 - std::min<uint32_t>(256, w00 + w10 + w01 + w11);
          const uint32_t d = out;
          uint32_t value = 0;
          for (int c = 0; c < 3; ++c) {
            const uint32_t lane = static_cast<uint32_t>(sum >> (42 - 21 * c)) & 0x1FFFFF;
            const uint32_t kept = (((d & f.m[c]) >> f.s[c]) * dw) >> 8;
            value |= (((lane >> (16 - f.b[c])) + kept) & ((1u << f.b[c]) - 1)) << f.s[c];
          }
          out = static_cast<P>(value);
        }
        continue;
      }
      for (int64_t i = start; i <= end; ++i) {
        const int64_t u = uStart + i * du, v = vStart + i * dv;
        const size_t at = static_cast<size_t>((srcRect.mY + (v >> 16)) * src->mWidth + srcRect.mX + (u >> 16));
        const uint32_t p00 = bits.At(at), p10 = bits.At(at + 1);
        const uint32_t p01 = bits.At(at + src->mWidth), p11 = bits.At(at + src->mWidth + 1);
        if (blend && ((p00 | p10 | p01 | p11) >> 24) == 0) {
          // Nothing of the picture here: the pixel keeps its colour.
          row[left + i] = static_cast<P>(row[left + i] & (l.m[0] | l.m[1] | l.m[2]));
          continue;
        }
        if (!straight) weights(u, v);
        uint64_t w00 = (b00 * (p00 >> 24)) >> 16;
        uint64_t w10 = (b10 * (p10 >> 24)) >> 16;
        uint64_t w01 = (b01 * (p01 >> 24)) >> 16;
        uint64_t w11 = (b11 * (p11 >> 24)) >> 16;
        if (tinted && blend) {
          w00 = (w00 * a) >> 8;
          w10 = (w10 * a) >> 8;
          w01 = (w01 * a) >> 8;
          w11 = (w11 * a) >> 8;
        }
        const uint32_t d = row[left + i];
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
          const uint32_t field = 0xFF0000u >> (8 * c);
          uint64_t sum = (p00 & field) * w00 + (p10 & field) * w10 + (p01 & field) * w01 + (p11 & field) * w11;
          const int32_t reduce = 32 - 8 * c - l.b[c];
          if (blend) {
            if (tinted) sum = ((sum >> 8) * (k[c] + 1));
            const uint64_t dw = 256 - std::min<uint64_t>(256, w00 + w10 + w01 + w11);
            out |= static_cast<uint32_t>(((sum >> reduce) << l.s[c]) + ((uint64_t(d & l.m[c]) * dw) >> 8)) & l.m[c];
          } else {
            uint64_t value = sum >> reduce;
            if (tinted) value = (value * kp[c]) >> 8;
            out |= static_cast<uint32_t>(l.t[c][value + ((d & l.m[c]) >> l.s[c])]) << l.s[c];
          }
        }
        row[left + i] = static_cast<P>(out);
      }
    }
  });
  UnlockSurface();
}

void DDImage::NearestStretch(MemoryImage* src, const Rect& dest, const FRect& srcArea, const Rect& part,
                             const Color& color, int32_t drawMode, bool mirror, const RECT* blitter) {
  if (part.IsEmpty() || !GetSurface() || !LockSurface()) return;
  const Layout l(mLockedSurfaceDesc, *mDDInterface);
  const NativeSource native(src, mDDInterface, false);
  const int64_t uStart = Trunc(srcArea.mX * 65536), vStart = Trunc(srcArea.mY * 65536);
  const int64_t du = Trunc(srcArea.mWidth * 65536 / dest.mWidth), dv = Trunc(srcArea.mHeight * 65536 / dest.mHeight);
  const bool tinted = !color.IsWhite();
  const uint32_t a = static_cast<uint32_t>(color.mAlpha);
  uint32_t k[3];
  for (int c = 0; c < 3; ++c) k[c] = KPrime(static_cast<int32_t>(ColorK(color, c)), color.mAlpha);
  WithPixelType(mLockedSurfaceDesc, [&](auto* tag) {
    using P = std::remove_pointer_t<decltype(tag)>;
    const uint32_t wordMask = sizeof(P) == 2 ? 0xFFFF : 0xFFFFFFFF;
    // The samples of the whole destination; the part's columns are those
    // indexes (counted from the right when mirrored).
    const int32_t firstRow = part.mY - dest.mY;
    const int32_t firstIndex = mirror ? dest.mX + dest.mWidth - part.mX - part.mWidth : part.mX - dest.mX;
    auto columnOf = [&](int32_t i) -> int64_t {
      return blitter ? blitter->left + int64_t{i} * (blitter->right - blitter->left) / dest.mWidth
                     : (uStart + i * du) >> 16;
    };
    // The columns never decrease: the source row's part they span, laid
    // out whole once for each source row met.
    const int64_t low = columnOf(firstIndex), high = columnOf(firstIndex + part.mWidth - 1);
    std::vector<uint32_t> span(static_cast<size_t>(high - low + 1));
    int64_t spanRow = -1;
    int64_t v = vStart + firstRow * dv;
    for (int32_t r = firstRow; r < firstRow + part.mHeight; ++r, v += dv) {
      P* row = Row<P>(mLockedSurfaceDesc, dest.mY + r);
      const int64_t sourceRow =
          blitter ? blitter->top + int64_t{r} * (blitter->bottom - blitter->top) / dest.mHeight : v >> 16;
      if (sourceRow != spanRow) {
        native.ExpandRow(static_cast<int32_t>(sourceRow), static_cast<int32_t>(low),
                         static_cast<int32_t>(span.size()), span.data());
        spanRow = sourceRow;
      }
      int64_t u = uStart + firstIndex * du;
      for (int32_t i = firstIndex; i < firstIndex + part.mWidth; ++i, u += du) {
        const int64_t column =
            blitter ? blitter->left + int64_t{i} * (blitter->right - blitter->left) / dest.mWidth : u >> 16;
        const uint32_t n = span[static_cast<size_t>(column - low)];
        P& p = row[mirror ? dest.mX + dest.mWidth - 1 - i : dest.mX + i];
        uint32_t out = 0;
        if (drawMode == DRAWMODE_NORMAL) {
          const uint32_t alpha = n >> 24;
          if (tinted) {
            const uint64_t ap = alpha * a / 255;
            if (ap == 0) continue;
            for (int c = 0; c < 3; ++c)
              out += static_cast<uint32_t>((uint64_t(p & l.m[c]) * (256 - ap) + uint64_t(n & l.m[c]) * k[c]) >> 8) & l.m[c];
          } else {
            if (alpha == 0) continue;
            for (int c = 0; c < 3; ++c) out += static_cast<uint32_t>((uint64_t(p & l.m[c]) * (256 - alpha)) >> 8) & l.m[c];
            out += n & wordMask;
          }
        } else {
          if (n == 0) continue;
          for (int c = 0; c < 3; ++c) {
            const uint32_t s = (n & l.m[c]) >> l.s[c];
            const uint32_t sum = tinted ? ((s * k[c]) >> 8) + ((p & l.m[c]) >> l.s[c]) : ((p & l.m[c]) + (n & l.m[c])) >> l.s[c];
            out |= static_cast<uint32_t>(l.t[c][sum]) << l.s[c];
          }
        }
        p = static_cast<P>(out);
      }
    }
  });
  UnlockSurface();
}

}  // namespace Plix
