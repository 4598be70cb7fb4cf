/*
 * Runs a software display in the shape of DirectDraw: locks, blits and flips work on byte buffers
 * in memory, while the mode, the video memory budget, the surface list and the current primary are
 * shared through EmulatedDisplay::Get(). A caller starts at DirectDrawCreate, sets a cooperative
 * level (exclusive if it wants a flip chain) and then asks CreateSurface for surfaces. Writes go
 * through Blt or Lock and end in MarkChanged, which informs the display only for the primary;
 * pixels drawn to a back buffer reach it through Flip. Many operations first ask Fault for a
 * forced result and return it when it is nonzero.
 */
#include "framework/platform/DDraw.h"

#include <algorithm>
#include <cstring>

#include "framework/platform/Direct3D.h"
#include "framework/platform/EmulatedDisplay.h"
#include "framework/platform/SdlWindow.h"
#include "framework/platform/SurfacePixels.h"

namespace Plix {

namespace {

using SurfacePixels::Inside;
using SurfacePixels::ReadPixel;
using SurfacePixels::ValidRect;
using SurfacePixels::WritePixel;

// Leaves dwSize and dwFourCC at their defaults from DDPIXELFORMAT. The masks are given as they lie
// in the packed pixel value, so they must not overlap and must fit in `bits`.
DDPIXELFORMAT MakeFormat(DWORD flags, DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a) {
  DDPIXELFORMAT f;
  f.dwFlags = flags;
  f.dwRGBBitCount = bits;
  f.dwRBitMask = r;
  f.dwGBitMask = g;
  f.dwBBitMask = b;
  f.dwRGBAlphaBitMask = a;
  return f;
}

}  // namespace

// The top byte belongs to no channel, hence the alpha mask of 0 and no DDPF_ALPHAPIXELS; that flag
// and the alpha mask are all that separate this from A8R8G8B8.
DDPIXELFORMAT PixelFormatX8R8G8B8() { return MakeFormat(DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0); }
DDPIXELFORMAT PixelFormatA8R8G8B8() {
  return MakeFormat(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
}
// Green gets six bits and the others five: 0xF800 is bits 11 to 15, 0x07E0 bits 5 to 10, 0x001F
// bits 0 to 4.
DDPIXELFORMAT PixelFormatR5G6B5() { return MakeFormat(DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0); }
// Five bits for each colour, with bit 15 unused. It has the same bit count as R5G6B5, so code that
// must tell the two apart has to compare masks.
DDPIXELFORMAT PixelFormatX1R5G5B5() { return MakeFormat(DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F, 0); }
DDPIXELFORMAT PixelFormatA4R4G4B4() {
  return MakeFormat(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000);
}
DDPIXELFORMAT PixelFormatR8G8B8() { return MakeFormat(DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF, 0); }
// A pixel is an index into a palette, so the colour masks are zero. DDPF_PALETTEINDEXED8 is what
// SetPalette looks for before it accepts a palette.
DDPIXELFORMAT PixelFormatP8() { return MakeFormat(DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0); }

// ----------------------------------------------------------------- DDObject

uint32_t DDObject::Release() {
  // The count is kept in a local because `this` may be gone when it is returned. The destructor is
  // virtual, so deleting through the base runs the derived cleanup.
  uint32_t left = --mRefs;
  if (left == 0) delete this;
  return left;
}

// ---------------------------------------------------------- clipper, palette

HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND hwnd) {
  // Only the handle is stored. The window is looked up again at each Blt through
  // SdlWindow::FromHandle, so a moved or resized window needs no new call here.
  mHwnd = hwnd;
  return DD_OK;
}

HRESULT IDirectDrawClipper::GetHWnd(HWND* hwnd) {
  if (!hwnd) return DDERR_INVALIDPARAMS;
  *hwnd = mHwnd;
  return DD_OK;
}

IDirectDrawPalette::IDirectDrawPalette(const PALETTEENTRY* entries) {
  // With entries given, all 256 are read, so the caller's array must be that long. Null gives a
  // palette of zero entries.
  for (int i = 0; i < 256; ++i) mEntries[i] = entries ? entries[i] : PALETTEENTRY{};
}

HRESULT IDirectDrawPalette::GetEntries(DWORD, DWORD base, DWORD count, PALETTEENTRY* out) {
  // Testing count against 256 - base avoids the wrap that base + count could have. For base 250, a
  // count of 6 passes and 7 fails; base 256 is accepted only with count 0.
  if (!out || base > 256 || count > 256 - base) return DDERR_INVALIDPARAMS;
  std::copy(mEntries + base, mEntries + base + count, out);
  return DD_OK;
}

HRESULT IDirectDrawPalette::SetEntries(DWORD, DWORD base, DWORD count, const PALETTEENTRY* in) {
  // The same range rule as GetEntries; a refused call leaves the palette as it was, as the test
  // comes before the copy.
  if (!in || base > 256 || count > 256 - base) return DDERR_INVALIDPARAMS;
  std::copy(in, in + count, mEntries + base);
  return DD_OK;
}

// ------------------------------------------------------------------ surface

IDirectDrawSurface::IDirectDrawSurface(IDirectDraw* owner, int width, int height, const DDPIXELFORMAT& format,
                                       DWORD caps)
    : mOwner(owner), mWidth(width), mHeight(height), mFormat(format), mCaps(caps) {
  // Each surface keeps its creator alive, so an IDirectDraw released by the caller is destroyed
  // only after its last surface.
  mOwner->AddRef();
  int rowBytes = width * BytesPerPixel();
  // Rows are rounded up to a multiple of 8 bytes before the configured padding is added. At 101
  // pixels of 2 bytes, 202 becomes 208. Code that walks rows must therefore step by mPitch and not
  // by width times pixel size.
  mPitch = ((rowBytes + 7) & ~7) + EmulatedDisplay::Get().Config().pitchPadding;
  mPixels.assign(static_cast<size_t>(mPitch) * static_cast<size_t>(height), 0);
  EmulatedDisplay& d = EmulatedDisplay::Get();
  // The lock is recursive since CreateSurfaceImpl already holds it when it constructs a surface.
  std::lock_guard<std::recursive_mutex> registry(d.mRegistryLock);
  ++d.mLiveSurfaces;
  d.mSurfaces.push_back(this);
}

IDirectDrawSurface::~IDirectDrawSurface() {
  EmulatedDisplay& d = EmulatedDisplay::Get();
  std::lock_guard<std::recursive_mutex> registry(d.mRegistryLock);
  --d.mLiveSurfaces;
  // Gives back exactly what CreateSurfaceImpl charged; for a system memory surface mVideoBytes is
  // still 0.
  d.mVideoUsed -= mVideoBytes;
  d.mSurfaces.erase(std::remove(d.mSurfaces.begin(), d.mSurfaces.end(), this), d.mSurfaces.end());
  // Clearing the pointer is what lets CreateSurface make a new primary later.
  if (d.mPrimary == this) d.mPrimary = nullptr;
  if (mBackBuffer) {
    // A caller may still hold the back buffer from GetAttachedSurface, so Release need not destroy
    // it. Its link to this dying surface has to be cut first.
    mBackBuffer->mFront = nullptr;
    mBackBuffer->Release();
  }
  if (mPalette) mPalette->Release();
  if (mClipper) mClipper->Release();
  // Comes last of the releases because it may destroy the IDirectDraw, whose destructor can put
  // the desktop mode back.
  mOwner->Release();
}

HRESULT IDirectDrawSurface::QueryInterface(const IID& iid, void** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (HRESULT hr = EmulatedDisplay::Get().Fault(DDOp::QueryInterface)) return hr;
  // Both ids lead to this same object, as the version 7 interface is only an alias of the class.
  // The caller receives a counted reference.
  if (!(iid == IID_IDirectDrawSurface) && !(iid == IID_IDirectDrawSurface7)) return E_NOINTERFACE;
  AddRef();
  *out = this;
  return DD_OK;
}

template <class Desc>
void IDirectDrawSurface::Describe(Desc* desc) const {
  // Assigns dwFlags afresh, so flags the caller left there are dropped, and LockImpl has to add
  // DDSD_LPSURFACE afterwards. dwSize and lpSurface are not written. The template serves both
  // description types, which share the member names used here.
  desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(mWidth);
  desc->dwHeight = static_cast<DWORD>(mHeight);
  desc->lPitch = mPitch;
  desc->ddpfPixelFormat = mFormat;
  desc->ddsCaps.dwCaps = mCaps;
  desc->dwBackBufferCount = mBackBuffer ? 1 : 0;
  if (mBackBuffer) desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
  if (mHasSrcKey) {
    desc->dwFlags |= DDSD_CKSRCBLT;
    desc->ddckCKSrcBlt = mSrcKey;
  }
}

template <class Desc>
HRESULT IDirectDrawSurface::LockImpl(RECT* rect, Desc* desc, DWORD flags) {
  // The public Lock overloads let a null description through their size check, so this is where it
  // is refused.
  if (!desc) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = EmulatedDisplay::Get().Fault(DDOp::Lock)) return hr;
  if (mLost) return DDERR_SURFACELOST;
  // One lock at a time, even for rectangles that do not overlap; mLockCount is thus 0 or 1.
  if (mLockCount > 0) return DDERR_SURFACEBUSY;
  RECT r{0, 0, mWidth, mHeight};
  if (rect) {
    if (!ValidRect(*rect) || !Inside(*rect, mWidth, mHeight)) return DDERR_INVALIDRECT;
    r = *rect;
  }
  Describe(desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  // Points at the first pixel of the locked rectangle, not of the surface. With pitch 1600 and
  // 2-byte pixels, left 10 and top 2 give offset 2 * 1600 + 10 * 2 = 3220. The pointer goes
  // straight into mPixels, so nothing is copied back on Unlock.
  desc->lpSurface = mPixels.data() + static_cast<size_t>(r.top) * mPitch + static_cast<size_t>(r.left) * BytesPerPixel();
  ++mLockCount;
  if (!(flags & DDLOCK_READONLY)) MarkChanged(&r);
  return DD_OK;
}

HRESULT IDirectDrawSurface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE) {
  // The overload fixes the description type, and dwSize must agree with it. A first-generation
  // size passed with a DDSURFACEDESC2 fails.
  if (desc && desc->dwSize != kDDSurfaceDescSize) return DDERR_INVALIDPARAMS;
  return LockImpl(rect, desc, flags);
}

HRESULT IDirectDrawSurface::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE) {
  if (desc && desc->dwSize != kDDSurfaceDesc2Size) return DDERR_INVALIDPARAMS;
  return LockImpl(rect, desc, flags);
}

HRESULT IDirectDrawSurface::Unlock(void*) {
  // An unmatched Unlock is reported and does not drive the count below zero. The rectangle
  // argument is not looked at.
  if (mLockCount == 0) return DDERR_NOTLOCKED;
  --mLockCount;
  return DD_OK;
}

void IDirectDrawSurface::MarkChanged(const RECT* rect) {
  EmulatedDisplay& d = EmulatedDisplay::Get();
  if (d.mPrimary == this) d.NotePrimaryChange(rect);
}

HRESULT IDirectDrawSurface::Blt(RECT* destRect, IDirectDrawSurface* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) {
  EmulatedDisplay& display = EmulatedDisplay::Get();
  if (HRESULT hr = display.Fault(DDOp::Blt)) return hr;
  if (fx && fx->dwSize != kDDBltFxSize) return DDERR_INVALIDPARAMS;
  // The checks run from lost to busy, so a surface that is both reports DDERR_SURFACELOST. The
  // source is tested only if there is one, since a fill needs none.
  if (mLost || (src && src->mLost)) return DDERR_SURFACELOST;
  if (mLockCount > 0 || (src && src->mLockCount > 0)) return DDERR_SURFACEBUSY;

  RECT d = destRect ? *destRect : RECT{0, 0, mWidth, mHeight};
  if (!ValidRect(d)) return DDERR_INVALIDRECT;
  const int bytes = BytesPerPixel();
  // Held until the return, so both the read and write of a blit happen under the display's pixel
  // lock.
  std::lock_guard<std::recursive_mutex> pixels(display.PixelLock());

  // A fill is finished before the source, the colour key and the clipper are considered. Its
  // rectangle must lie inside the surface, and dwFillColor is written as a raw pixel value in this
  // surface's format.
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    if (!Inside(d, mWidth, mHeight)) return DDERR_INVALIDRECT;
    for (int y = d.top; y < d.bottom; ++y) {
      uint8_t* row = mPixels.data() + static_cast<size_t>(y) * mPitch;
      for (int x = d.left; x < d.right; ++x) WritePixel(row + x * bytes, bytes, fx->dwFillColor);
    }
    MarkChanged(&d);
    return DD_OK;
  }
  if (!src) return DDERR_INVALIDPARAMS;
  RECT s = srcRect ? *srcRect : RECT{0, 0, src->mWidth, src->mHeight};
  if (!ValidRect(s) || !Inside(s, src->mWidth, src->mHeight)) return DDERR_INVALIDRECT;
  // Only the pixel widths are compared. Values are moved as they are, without conversion, so an
  // R5G6B5 source on an X1R5G5B5 surface keeps its bits and changes its colours.
  if (src->mFormat.dwRGBBitCount != mFormat.dwRGBBitCount) return DDERR_INVALIDPIXELFORMAT;

  // Destination clipping: only with a clipper; its window's client area
  // (on the primary) and the surface bound it.
  const int dw = d.right - d.left, dh = d.bottom - d.top;
  const int sw = s.right - s.left, sh = s.bottom - s.top;
  RECT clip{0, 0, mWidth, mHeight};
  if (mClipper) {
    HWND hwnd = nullptr;
    mClipper->GetHWnd(&hwnd);
    // The window's client area counts only on the primary, whose coordinates are those of the
    // screen. A client area at (100, 50) of 640 by 480 limits the blit to (100, 50, 740, 530), cut
    // further by the surface edges. Without a known window the surface edges alone clip.
    if (SdlWindow* w = SdlWindow::FromHandle(hwnd); w && display.mPrimary == this) {
      POINT o = w->ClientToScreen(POINT{0, 0});
      clip.left = std::max<LONG>(clip.left, o.x);
      clip.top = std::max<LONG>(clip.top, o.y);
      clip.right = std::min<LONG>(clip.right, o.x + w->ClientWidth());
      clip.bottom = std::min<LONG>(clip.bottom, o.y + w->ClientHeight());
    }
  } else if (!Inside(d, mWidth, mHeight)) {
    return DDERR_INVALIDRECT;
  }
  // Only the part to be written shrinks. d and s stay whole, because source positions are worked
  // out relative to d and the stretch ratio must not change with clipping.
  RECT c{std::max(d.left, clip.left), std::max(d.top, clip.top), std::min(d.right, clip.right),
         std::min(d.bottom, clip.bottom)};
  // Nothing visible remains, which counts as success and leaves the primary unmarked.
  if (!ValidRect(c)) return DD_OK;

  bool useKey = false;
  DDCOLORKEY key;
  // The override takes its key from fx and wins over the surface's own key. With DDBLT_KEYSRC and
  // no key set on the source, the blit is an ordinary opaque one.
  if (flags & DDBLT_KEYSRCOVERRIDE) {
    if (!fx) return DDERR_INVALIDPARAMS;
    useKey = true;
    key = fx->ddckSrcColorkey;
  } else if ((flags & DDBLT_KEYSRC) && src->mHasSrcKey) {
    useKey = true;
    key = src->mSrcKey;
  }
  const bool mirrorX = (flags & DDBLT_DDFX) && fx && (fx->dwDDFX & DDBLTFX_MIRRORLEFTRIGHT);
  const bool mirrorY = (flags & DDBLT_DDFX) && fx && (fx->dwDDFX & DDBLTFX_MIRRORUPDOWN);

  // The common case, a plain copy of the same size: whole rows at a time.
  if (!useKey && !mirrorX && !mirrorY && dw == sw && dh == sh && src != this) {
    const size_t rowBytes = static_cast<size_t>(c.right - c.left) * bytes;
    for (int y = c.top; y < c.bottom; ++y) {
      // The distance clipped off the destination is skipped in the source too. If d.left is -10
      // and c.left 0, the copy starts 10 pixels to the right of s.left.
      const uint8_t* from = src->mPixels.data() + static_cast<size_t>(s.top + y - d.top) * src->mPitch +
                            static_cast<size_t>(s.left + c.left - d.left) * bytes;
      std::memcpy(mPixels.data() + static_cast<size_t>(y) * mPitch + static_cast<size_t>(c.left) * bytes, from, rowBytes);
    }
    MarkChanged(&c);
    return DD_OK;
  }
  // A blit within one surface reads from a copy of the source.
  std::vector<uint8_t> copy;
  const uint8_t* srcBase = src->mPixels.data();
  // Without the copy, overlapping rectangles would read pixels already overwritten. It also covers
  // keyed, mirrored and stretched blits, and the row copy above excludes this case because memcpy
  // does not allow overlap.
  if (src == this) {
    copy = mPixels;
    srcBase = copy.data();
  }
  for (int y = c.top; y < c.bottom; ++y) {
    int ry = y - d.top;
    // Mirroring turns the position round within the whole destination height, before scaling, so a
    // clipped blit shows the matching part of the mirrored picture.
    if (mirrorY) ry = dh - 1 - ry;
    // Nearest sampling by integer division: 2 source rows on 4 destination rows give 0, 0, 1, 1.
    // As ry is at most dh - 1, the result stays below sh. The product is taken in 64 bits so that
    // it cannot overflow.
    int sy = s.top + static_cast<int>(static_cast<int64_t>(ry) * sh / dh);
    const uint8_t* srow = srcBase + static_cast<size_t>(sy) * src->mPitch;
    uint8_t* drow = mPixels.data() + static_cast<size_t>(y) * mPitch;
    for (int x = c.left; x < c.right; ++x) {
      int rx = x - d.left;
      if (mirrorX) rx = dw - 1 - rx;
      int sx = s.left + static_cast<int>(static_cast<int64_t>(rx) * sw / dw);
      uint32_t v = ReadPixel(srow + sx * bytes, bytes);
      // The range is inclusive and compared on the whole pixel value, not channel by channel. A
      // match leaves the destination pixel untouched.
      if (useKey && v >= key.dwColorSpaceLowValue && v <= key.dwColorSpaceHighValue) continue;
      WritePixel(drow + x * bytes, bytes, v);
    }
  }
  MarkChanged(&c);
  return DD_OK;
}

HRESULT IDirectDrawSurface::Flip(IDirectDrawSurface*, DWORD) {
  EmulatedDisplay& display = EmulatedDisplay::Get();
  if (HRESULT hr = display.Fault(DDOp::Flip)) return hr;
  // Only a primary made with DDSCAPS_FLIP has mBackBuffer, so a flip called on the back buffer
  // itself ends here.
  if (!mBackBuffer) return DDERR_NOTFLIPPABLE;
  if (mLost || mBackBuffer->mLost) return DDERR_SURFACELOST;
  if (mLockCount > 0 || mBackBuffer->mLockCount > 0) return DDERR_SURFACEBUSY;
  // The wait comes before the pixel lock is taken, so this call does not hold the lock while
  // waiting.
  display.WaitForVerticalBlank();
  std::lock_guard<std::recursive_mutex> pixels(display.PixelLock());
  // Exchanges the buffers without copying. This works because CreateSurfaceImpl gives both
  // surfaces the same size and format, and so normally the same pitch. The back buffer then holds
  // the previous front picture, and a pixel pointer obtained earlier now belongs to the other
  // surface.
  mPixels.swap(mBackBuffer->mPixels);
  MarkChanged();
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* desc) {
  if (!desc || desc->dwSize != kDDSurfaceDescSize) return DDERR_INVALIDPARAMS;
  Describe(desc);
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC2* desc) {
  if (!desc || desc->dwSize != kDDSurfaceDesc2Size) return DDERR_INVALIDPARAMS;
  Describe(desc);
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) {
  if (!caps || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (HRESULT hr = EmulatedDisplay::Get().Fault(DDOp::GetAttachedSurface)) return hr;
  // The back buffer is the one attachment that can be found, and only from the front surface. The
  // reference added below is the caller's to release.
  if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || !mBackBuffer) return DDERR_NOTFOUND;
  mBackBuffer->AddRef();
  *out = mBackBuffer;
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface** out) {
  if (!caps) return DDERR_INVALIDPARAMS;
  // Only the first caps word takes part in the search; `out` is checked by the overload called
  // here.
  DDSCAPS c{caps->dwCaps};
  return GetAttachedSurface(&c, out);
}

HRESULT IDirectDrawSurface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (mLost) return DDERR_SURFACELOST;
  // A null key removes the colour key. mSrcKey keeps its old value then, but is not used while
  // mHasSrcKey is false.
  mHasSrcKey = key != nullptr;
  if (key) mSrcKey = *key;
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!key || !(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (!mHasSrcKey) return DDERR_NOCOLORKEY;
  *key = mSrcKey;
  return DD_OK;
}

HRESULT IDirectDrawSurface::SetPalette(IDirectDrawPalette* palette) {
  // Null is accepted on any format and detaches the palette.
  if (palette && !(mFormat.dwFlags & DDPF_PALETTEINDEXED8)) return DDERR_NOTPALETTIZED;
  // The new palette is counted before the old one is released; setting the same palette again
  // could otherwise destroy it in between.
  if (palette) palette->AddRef();
  if (mPalette) mPalette->Release();
  mPalette = palette;
  MarkChanged();
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetPalette(IDirectDrawPalette** out) {
  // With no palette attached, `out` still receives null along with the error code.
  if (!out) return DDERR_INVALIDPARAMS;
  *out = mPalette;
  if (!mPalette) return DDERR_NOPALETTEATTACHED;
  mPalette->AddRef();
  return DD_OK;
}

HRESULT IDirectDrawSurface::SetClipper(IDirectDrawClipper* clipper) {
  // Same order as in SetPalette, and for the same reason: the clipper may be the one already
  // attached.
  if (clipper) clipper->AddRef();
  if (mClipper) mClipper->Release();
  mClipper = clipper;
  return DD_OK;
}

HRESULT IDirectDrawSurface::IsLost() { return mLost ? DDERR_SURFACELOST : DD_OK; }

HRESULT IDirectDrawSurface::Restore() {
  // Clears the lost state of the whole flip chain when called on its front surface. The pixels are
  // left as they are.
  mLost = false;
  if (mBackBuffer) mBackBuffer->mLost = false;
  MarkChanged();
  return DD_OK;
}

// -------------------------------------------------------------- DirectDraw

IDirectDraw::~IDirectDraw() {
  EmulatedDisplay& d = EmulatedDisplay::Get();
  --d.mLiveObjects;
  // An owner that goes away without leaving exclusive mode gives up ownership here, and the
  // desktop mode returns.
  if (d.mExclusiveOwner == this) {
    d.mExclusiveOwner = nullptr;
    d.mModeWidth = d.mConfig.desktopWidth;
    d.mModeHeight = d.mConfig.desktopHeight;
    d.mModeBits = d.mConfig.desktopBits;
  }
}

HRESULT IDirectDraw::QueryInterface(const IID& iid, void** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // Direct3D is reached through the DirectDraw object and is handled before the Fault check, so a
  // forced QueryInterface failure at this point does not affect it.
  if (iid == IID_IDirect3D7) return CreateDirect3D7(this, out);
  if (HRESULT hr = EmulatedDisplay::Get().Fault(DDOp::QueryInterface)) return hr;
  if (!(iid == IID_IDirectDraw) && !(iid == IID_IDirectDraw7)) return E_NOINTERFACE;
  AddRef();
  *out = this;
  return DD_OK;
}

HRESULT IDirectDraw::SetCooperativeLevel(HWND hwnd, DWORD flags) {
  EmulatedDisplay& d = EmulatedDisplay::Get();
  if (HRESULT hr = d.Fault(DDOp::SetCooperativeLevel)) return hr;
  const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
  const bool fullScreen = (flags & DDSCL_FULLSCREEN) != 0;
  // Exclusive and full screen are accepted only together. With neither, DDSCL_NORMAL is required
  // by the next check.
  if (exclusive != fullScreen) return DDERR_INVALIDPARAMS;
  if (!exclusive && !(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
  if (exclusive) {
    if (!hwnd) return DDERR_NOHWND;
    // One object at a time may be exclusive; the present owner may call again, for example with
    // another window.
    if (d.mExclusiveOwner && d.mExclusiveOwner != this) return DDERR_EXCLUSIVEMODEALREADYSET;
    d.mExclusiveOwner = this;
  } else if (d.mExclusiveOwner == this) {
    // Ownership is dropped first. RestoreDisplayMode accepts a display without an owner, and mode
    // changes by this object are refused from here on.
    d.mExclusiveOwner = nullptr;
    RestoreDisplayMode();
  }
  mExclusive = exclusive;
  mHwnd = hwnd;
  return DD_OK;
}

HRESULT IDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bits) {
  return SetDisplayMode(width, height, bits, 0, 0);
}

HRESULT IDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD, DWORD) {
  EmulatedDisplay& d = EmulatedDisplay::Get();
  if (HRESULT hr = d.Fault(DDOp::SetDisplayMode)) return hr;
  if (d.mExclusiveOwner != this) return DDERR_NOEXCLUSIVEMODE;
  static const int kModes[][2] = {{640, 480},  {800, 600},  {1024, 768}, {1280, 720}, {1280, 800},
                                  {1280, 1024}, {1366, 768}, {1600, 900}, {1920, 1080}};
  // The configured desktop size is valid even if it is missing from the table. 1024 by 768 at 16
  // bits passes, while the same size at 24 bits gives DDERR_INVALIDMODE. Existing surfaces keep
  // their size and format after a change.
  bool known = static_cast<int>(width) == d.mConfig.desktopWidth && static_cast<int>(height) == d.mConfig.desktopHeight;
  for (const auto& m : kModes) known = known || (static_cast<int>(width) == m[0] && static_cast<int>(height) == m[1]);
  if (!known || (bits != 8 && bits != 16 && bits != 32)) return DDERR_INVALIDMODE;
  d.mModeWidth = static_cast<int>(width);
  d.mModeHeight = static_cast<int>(height);
  d.mModeBits = static_cast<int>(bits);
  return DD_OK;
}

HRESULT IDirectDraw::RestoreDisplayMode() {
  EmulatedDisplay& d = EmulatedDisplay::Get();
  // Refused only while another object owns the display; with no owner, any object may restore the
  // desktop mode.
  if (d.mExclusiveOwner && d.mExclusiveOwner != this) return DDERR_NOEXCLUSIVEMODE;
  d.mModeWidth = d.mConfig.desktopWidth;
  d.mModeHeight = d.mConfig.desktopHeight;
  d.mModeBits = d.mConfig.desktopBits;
  return DD_OK;
}

HRESULT IDirectDraw::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void*) {
  if (!desc || !out || desc->dwSize != kDDSurfaceDescSize) return DDERR_INVALIDPARAMS;
  // A placeholder for a request without DDSD_PIXELFORMAT; CreateSurfaceImpl reads the format only
  // when that flag is set.
  DDPIXELFORMAT none;
  return CreateSurfaceImpl(desc->dwFlags, desc->dwWidth, desc->dwHeight,
                           (desc->dwFlags & DDSD_PIXELFORMAT) ? desc->ddpfPixelFormat : none, desc->ddsCaps.dwCaps,
                           desc->dwBackBufferCount, out);
}

HRESULT IDirectDraw::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface** out, void*) {
  if (!desc || !out || desc->dwSize != kDDSurfaceDesc2Size) return DDERR_INVALIDPARAMS;
  DDPIXELFORMAT none;
  DWORD caps = desc->ddsCaps.dwCaps;
  // A managed texture lives in system memory as far as anyone can tell.
  if (desc->ddsCaps.dwCaps2 & DDSCAPS2_TEXTUREMANAGE) caps |= DDSCAPS_SYSTEMMEMORY;
  return CreateSurfaceImpl(desc->dwFlags, desc->dwWidth, desc->dwHeight,
                           (desc->dwFlags & DDSD_PIXELFORMAT) ? desc->ddpfPixelFormat : none, caps,
                           desc->dwBackBufferCount, out);
}

HRESULT IDirectDraw::CreateSurfaceImpl(DWORD flags, DWORD width, DWORD height, const DDPIXELFORMAT& format,
                                       DWORD caps, DWORD backBuffers, IDirectDrawSurface** out) {
  *out = nullptr;
  EmulatedDisplay& d = EmulatedDisplay::Get();
  // Covers the check for an existing primary, the memory budget and the registration, so two
  // threads cannot both pass the same test.
  std::lock_guard<std::recursive_mutex> registry(d.mRegistryLock);
  if (HRESULT hr = d.Fault(DDOp::CreateSurface)) return hr;
  if (HRESULT hr = d.CreateFault(caps)) return hr;
  if (!(flags & DDSD_CAPS)) caps = 0;

  if (caps & DDSCAPS_PRIMARYSURFACE) {
    if (d.mPrimary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    // The primary takes its size and format from the current mode, so a request that names either
    // is an error.
    if (flags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) return DDERR_INVALIDPARAMS;
    const bool flip = (caps & DDSCAPS_FLIP) != 0;
    if (flip) {
      if (!mExclusive) return DDERR_NOEXCLUSIVEMODE;
      // A flip chain needs exclusive mode, DDSCAPS_COMPLEX and a back buffer count of at least 1.
      // A larger count also yields a single back buffer.
      if (!(caps & DDSCAPS_COMPLEX) || !(flags & DDSD_BACKBUFFERCOUNT) || backBuffers < 1) return DDERR_INVALIDCAPS;
    }
    const int w = d.mModeWidth, h = d.mModeHeight;
    const DDPIXELFORMAT f = d.ModeFormat();
    const DWORD bytes = static_cast<DWORD>(w) * static_cast<DWORD>(h) * ((f.dwRGBBitCount + 7) / 8);
    // Both buffers are budgeted before either is made, so no half-built chain has to be undone. At
    // 800 by 600 and 16 bits each takes 960000 bytes, and a chain 1920000.
    if (d.mVideoUsed + bytes * (flip ? 2 : 1) > d.mConfig.videoMemory) return DDERR_OUTOFVIDEOMEMORY;
    DWORD frontCaps = (caps & ~DDSCAPS_SYSTEMMEMORY) | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM | DDSCAPS_VISIBLE;
    if (flip) frontCaps |= DDSCAPS_FRONTBUFFER;
    auto* primary = new IDirectDrawSurface(this, w, h, f, frontCaps);
    primary->mVideoBytes = bytes;
    d.mVideoUsed += bytes;
    if (flip) {
      DWORD backCaps = (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY)) | DDSCAPS_BACKBUFFER |
                       DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
      auto* back = new IDirectDrawSurface(this, w, h, f, backCaps);
      back->mVideoBytes = bytes;
      d.mVideoUsed += bytes;
      // The chain holds one counted link, from front to back. The way back is uncounted, as two
      // counted links would keep each other alive.
      back->mFront = primary;
      primary->mBackBuffer = back;
    }
    d.mPrimary = primary;
    d.NotePrimaryChange(nullptr);
    *out = primary;
    return DD_OK;
  }

  if (!(flags & DDSD_WIDTH) || !(flags & DDSD_HEIGHT) || width == 0 || height == 0) return DDERR_INVALIDPARAMS;
  // The size limits also keep the byte count below in range: 16384 * 16384 * 4 is 2^30, which fits
  // a DWORD.
  if (width > 16384) return DDERR_TOOBIGWIDTH;
  if (height > 16384) return DDERR_TOOBIGHEIGHT;
  DDPIXELFORMAT f = d.ModeFormat();
  if (flags & DDSD_PIXELFORMAT) {
    f = format;
    DWORD bits = f.dwRGBBitCount;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return DDERR_INVALIDPIXELFORMAT;
  }
  const DWORD bytes = width * height * ((f.dwRGBBitCount + 7) / 8);
  bool video = (caps & DDSCAPS_VIDEOMEMORY) != 0;
  if (video && (caps & DDSCAPS_SYSTEMMEMORY)) return DDERR_INVALIDCAPS;
  // An explicit request for video memory fails when the budget is short, while a request naming
  // neither kind falls back to system memory. The caps stored on the surface name the place
  // finally chosen.
  if (!video && !(caps & DDSCAPS_SYSTEMMEMORY)) {
    // Without a choice the original takes video memory while there is some.
    video = d.mVideoUsed + bytes <= d.mConfig.videoMemory;
  }
  if (video && d.mVideoUsed + bytes > d.mConfig.videoMemory) return DDERR_OUTOFVIDEOMEMORY;
  if (video) caps = (caps | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM) & ~DDSCAPS_SYSTEMMEMORY;
  else caps |= DDSCAPS_SYSTEMMEMORY;
  auto* surface = new IDirectDrawSurface(this, static_cast<int>(width), static_cast<int>(height), f, caps);
  if (video) {
    surface->mVideoBytes = bytes;
    d.mVideoUsed += bytes;
  }
  *out = surface;
  return DD_OK;
}

HRESULT IDirectDraw::CreateClipper(DWORD, IDirectDrawClipper** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (HRESULT hr = EmulatedDisplay::Get().Fault(DDOp::CreateClipper)) return hr;
  *out = new IDirectDrawClipper();
  return DD_OK;
}

HRESULT IDirectDraw::CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out, void*) {
  if (!out || !(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (HRESULT hr = EmulatedDisplay::Get().Fault(DDOp::CreatePalette)) return hr;
  *out = new IDirectDrawPalette(entries);
  return DD_OK;
}

HRESULT IDirectDraw::GetDisplayMode(DDSURFACEDESC2* desc) {
  if (!desc || desc->dwSize != kDDSurfaceDesc2Size) return DDERR_INVALIDPARAMS;
  EmulatedDisplay& d = EmulatedDisplay::Get();
  desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(d.mModeWidth);
  desc->dwHeight = static_cast<DWORD>(d.mModeHeight);
  desc->ddpfPixelFormat = d.ModeFormat();
  // The plain row size, without the rounding and padding of a surface. For 1366 pixels at 16 bits
  // it is 2732, where a surface would start from 2736. Use the surface's own pitch to address its
  // pixels.
  desc->lPitch = d.mModeWidth * static_cast<LONG>((desc->ddpfPixelFormat.dwRGBBitCount + 7) / 8);
  desc->dwRefreshRate = d.mConfig.monitorFrequency;
  return DD_OK;
}

HRESULT IDirectDraw::GetAvailableVidMem(DDSCAPS2*, DWORD* total, DWORD* free) {
  EmulatedDisplay& d = EmulatedDisplay::Get();
  if (total) *total = d.mConfig.videoMemory;
  // The minimum keeps the unsigned subtraction from wrapping if use should exceed the configured
  // total.
  if (free) *free = d.mConfig.videoMemory - std::min(d.mVideoUsed, d.mConfig.videoMemory);
  return DD_OK;
}

HRESULT IDirectDraw::GetDeviceIdentifier(DDDEVICEIDENTIFIER2* out, DWORD) {
  if (!out) return DDERR_INVALIDPARAMS;
  const EmulatedDisplayConfig& c = EmulatedDisplay::Get().Config();
  *out = DDDEVICEIDENTIFIER2();
  // std::string::copy adds no terminator. The record was just reset to zeros and one byte is held
  // back, so a longer name is cut and still ends in zero.
  c.adapterDriver.copy(out->szDriver, sizeof out->szDriver - 1);
  c.adapterDescription.copy(out->szDescription, sizeof out->szDescription - 1);
  out->guidDeviceIdentifier.data1 = 0x504C5853;  // "PLXS"
  return DD_OK;
}

HRESULT IDirectDraw::GetMonitorFrequency(DWORD* hz) {
  if (!hz) return DDERR_INVALIDPARAMS;
  EmulatedDisplay& d = EmulatedDisplay::Get();
  if (HRESULT hr = d.Fault(DDOp::GetMonitorFrequency)) return hr;
  // A configured frequency of 0 makes the query fail, and `hz` is then left unwritten.
  if (d.mConfig.monitorFrequency == 0) return DDERR_UNSUPPORTED;
  *hz = d.mConfig.monitorFrequency;
  return DD_OK;
}

HRESULT IDirectDraw::GetScanLine(DWORD*) { return DDERR_UNSUPPORTED; }

HRESULT IDirectDraw::WaitForVerticalBlank(DWORD, HANDLE) { return DDERR_UNSUPPORTED; }

HRESULT IDirectDraw::FlipToGDISurface() { return DD_OK; }

HRESULT DirectDrawCreate(GUID*, IDirectDraw** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  EmulatedDisplay& d = EmulatedDisplay::Get();
  if (HRESULT hr = d.Fault(DDOp::Create)) return hr;
  *out = new IDirectDraw();
  // Paired with the decrement in ~IDirectDraw. The constructor does not count, so another way of
  // creating the object would have to do this too.
  ++d.mLiveObjects;
  return DD_OK;
}

HRESULT DirectDrawCreateEx(GUID* guid, void** out, const IID& iid, void* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // Accepts the version 7 id alone, although QueryInterface also knows the older one.
  if (!(iid == IID_IDirectDraw7)) return DDERR_INVALIDPARAMS;
  IDirectDraw* dd = nullptr;
  // On failure dd stays null, so `out` is null whenever an error is returned.
  HRESULT hr = DirectDrawCreate(guid, &dd, outer);
  *out = dd;
  return hr;
}

DirectDrawCreateFunc GetDirectDrawCreate() { return &DirectDrawCreate; }

DirectDrawCreateExFunc GetDirectDrawCreateEx() {
  // Null stands for a missing entry point, so callers must test the result and fall back on
  // DirectDrawCreate.
  return EmulatedDisplay::Get().Config().hasDirectDrawCreateEx ? &DirectDrawCreateEx : nullptr;
}

}  // namespace Plix
