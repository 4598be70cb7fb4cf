/*
 * Keeps a picture in a DirectDraw surface beside the memory forms it inherits, and draws into it.
 * Drawing calls go to Direct3D when this image is the display's draw surface; otherwise they write
 * the surface or fall back to MemoryImage. After a draw into the surface DeleteAllNonSurfaceData
 * drops the outdated memory forms, and RebuildBits later reads the pixels back when they are
 * wanted. Locks are counted and share mLockedSurfaceDesc, so its pointer and format may be used
 * only between a successful lock and its unlock.
 */
#include "framework/graphics/DDImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/GraphicsHost.h"

namespace Plix {

namespace {

// Position of the lowest set bit. An empty mask gives 0 as well, so callers test for that case
// themselves.
int LowBit(uint32_t mask) {
  for (int i = 0; i < 32; ++i)
    if (mask & (1u << i)) return i;
  return 0;
}

// Every round clears the lowest set bit, so the loop runs once per set bit: 0xF800 gives 5.
int BitCount(uint32_t mask) {
  int n = 0;
  for (; mask; mask &= mask - 1) ++n;
  return n;
}

// One channel of a surface pixel widened to 8 bits; the low bits stay 0
// (a 5-bit 31 becomes 248).
uint32_t Widen(uint32_t pixel, uint32_t mask) {
  if (!mask) return 0;
  const int shift = LowBit(mask), bits = BitCount(mask);
  uint32_t v = (pixel & mask) >> shift;
  // Wide channels lose their low bits and narrow ones are moved up: a 6-bit green of 63 becomes
  // 252, and a 10-bit value is shifted right by 2.
  return bits >= 8 ? (v >> (bits - 8)) & 255 : (v << (8 - bits)) & 255;
}

}  // namespace

// Converts a locked surface into ARGB, with the colour key turned into alpha 0. Depths other than
// 16 and 32 bits return at once and leave the output as it was.
void SurfaceToARGB(const DDSURFACEDESC& desc, int32_t width, int32_t height, const DDCOLORKEY* key,
                   uint32_t* out) {
  const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
  const int bytes = static_cast<int>(f.dwRGBBitCount / 8);
  if (bytes != 2 && bytes != 4) return;
  const uint32_t alphaMask = (f.dwFlags & DDPF_ALPHAPIXELS) ? f.dwRGBAlphaBitMask : 0;
  const int alphaBits = BitCount(alphaMask);
  for (int32_t y = 0; y < height; ++y) {
    // The pitch is rounded down to whole pixels before it is used as the row step.
    const uint8_t* row = static_cast<const uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * (desc.lPitch / bytes) * bytes;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t p;
      if (bytes == 2) {
        uint16_t v;
        std::memcpy(&v, row + x * 2, 2);
        p = v;
      } else {
        std::memcpy(&p, row + x * 4, 4);
      }
      uint32_t rgb = (Widen(p, f.dwRBitMask) << 16) | (Widen(p, f.dwGBitMask) << 8) | Widen(p, f.dwBBitMask);
      uint32_t alpha = 255;
      if (alphaMask) {
        uint32_t a = (p & alphaMask) >> LowBit(alphaMask);
        // Alpha is stretched to the full range, unlike the colours: 4 bits use a * 17, so 15
        // becomes 255 and 8 becomes 136, while a single bit becomes 0 or 255.
        alpha = alphaBits == 4 ? a * 17 : alphaBits >= 8 ? (a >> (alphaBits - 8)) & 255 : a * 255 / ((1u << alphaBits) - 1);
      }
      // The key range is inclusive and compared with the raw surface pixel, before any widening. A
      // match overrides the surface's own alpha.
      if (key && p >= key->dwColorSpaceLowValue && p <= key->dwColorSpaceHighValue) alpha = 0;
      out[static_cast<size_t>(y) * width + x] = (alpha << 24) | rgb;
    }
  }
}

DDImage::DDImage(DDInterface* display) : MemoryImage(), mDDInterface(display) {
  mKind = Kind::kSurface;
  // The display keeps track of its images from here until the destructor, which calls it again;
  // the display therefore has to outlive the image.
  mDDInterface->AddDDImage(this);
}

DDImage::~DDImage() {
  if (mSurface) mSurface->Release();
  mSurface = nullptr;
  mDDInterface->RemoveDDImage(this);
}

bool DDImage::Is3D() const {
  // The null check matters: without it an image with no surface would match a display that has no
  // draw surface either.
  return mDDInterface->mIs3D && mSurface != nullptr && mSurface == mDDInterface->mDrawSurface;
}

bool DDImage::Check3D(Image* image) {
  auto* dd = AsDDImage(image);
  return dd != nullptr && dd->Is3D();
}

// Creates the surface on first use. The result can be null, for instance when the picture has
// alpha, and it carries no reference for the caller.
IDirectDrawSurface* DDImage::GetSurface() {
  if (!mSurface) CreateSurface();
  return mSurface;
}

bool DDImage::LockSurface() {
  // Whoever locks may write: a change, counted again when the last lock
  // goes (a recording made while locked must not keep the old pixels).
  if (!LockToRead()) return false;
  // Just the outermost lock counts as a change; nested ones add nothing.
  if (mLockCount == 1) OnPixelsWritten();
  return true;
}

// Locks without marking the pixels as changed. Nested calls raise the count and share the first
// lock's descriptor. After a false answer the count is unchanged, so there must be no matching
// unlock.
bool DDImage::LockToRead() {
  if (Is3D()) return false;
  if (mLockCount == 0) {
    mLockedSurfaceDesc = DDSURFACEDESC();
    mLockedSurfaceDesc.dwSize = kDDSurfaceDescSize;
    IDirectDrawSurface* surface = GetSurface();
    if (!surface || surface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT, nullptr) != DD_OK) return false;
  }
  ++mLockCount;
  return true;
}

// The partner of LockSurface. Use UnlockToRead after LockToRead, or a mere read would be counted
// as a change of the pixels.
bool DDImage::UnlockSurface() {
  if (Is3D()) return false;
  if (mLockCount == 1) OnPixelsWritten();
  return UnlockToRead();
}

bool DDImage::UnlockToRead() {
  if (Is3D()) return false;
  // The surface itself is unlocked when the last nested lock goes.
  if (--mLockCount == 0 && mSurface) mSurface->Unlock(nullptr);
  return true;
}

// Takes over a surface made elsewhere, with its own reference and the surface's size. The adopted
// flag then keeps OnBitsChanged, PurgeBits, DeleteExtraBuffers and DeleteNativeData from dropping
// it.
void DDImage::SetSurface(IDirectDrawSurface* surface) {
  mSurfaceAdopted = true;
  mSurface = surface;
  if (surface) {
    surface->AddRef();
    DDSURFACEDESC desc;
    desc.dwSize = kDDSurfaceDescSize;
    surface->GetSurfaceDesc(&desc);
    mWidth = static_cast<int32_t>(desc.dwWidth);
    mHeight = static_cast<int32_t>(desc.dwHeight);
  }
  mVideoMemory = false;
}

void DDImage::SetVideoMemory(bool wantVideoMemory) {
  if (wantVideoMemory == mWantVideoMemory) return;
  mWantVideoMemory = wantVideoMemory;
  // The surface is about to go and may hold the sole copy of the pixels, so they are fetched first
  // unless they can be rebuilt. The next CreateSurface uses the new kind of memory.
  if (!BitsRebuildable()) BitsForForm();
  DeleteSurface();
}

// Builds the display copy from the memory forms. Pixels that are not fully opaque are expressed by
// a colour key, which knows only shown or hidden; a picture with real alpha is therefore refused.
bool DDImage::CreateSurface() {
  if (mSurface) return true;
  UpdateAlphaFlags();
  if (mHasAlpha) return false;
  // Remembers the wish, so that CommitLoadFlags and PurgeBits create the surface again later.
  mWantSurface = true;
  if (mColorTable) BitsForForm();

  DDSURFACEDESC2 desc;
  desc.dwSize = kDDSurfaceDesc2Size;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  // An empty picture still gets a surface of one pixel, because DirectDraw does not create one
  // without extent.
  desc.dwWidth = static_cast<DWORD>(std::max(mWidth, 1));
  desc.dwHeight = static_cast<DWORD>(std::max(mHeight, 1));
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (mWantVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);

  AutoCrit lock(mDDInterface->mCritSect);
  if (FAILED(mDDInterface->CreateSurface(&desc, &mSurface))) {
    mSurface = nullptr;
    return false;
  }
  // A new display copy, maybe in another depth: drawn from, it draws anew.
  CountNewForm();
  // Although the surface is written below, this is the reading lock: the picture stays the same
  // and is merely copied, so no change of pixels is counted.
  if (!LockToRead()) return false;

  const DDInterface& d = *mDDInterface;
  const DDPIXELFORMAT& pf = mLockedSurfaceDesc.ddpfPixelFormat;
  // Not read back from the new surface: from the memory forms.
  const uint32_t* bits = mBits ? mBits.get() : MemoryImage::RebuildBits();
  // Moves the top bits of each channel into place, and the masks cut off what stands above them.
  // With 5-6-5 and shifts 11, 5 and 0, 0xFFFF8000 gives red 0xF800 and green 32 << 5 = 0x400,
  // together 0xFC00.
  auto convert = [&](uint32_t p) -> uint32_t {
    return (((p >> (24 - d.mRedBits)) << d.mRedShift) & pf.dwRBitMask) |
           (((p >> (16 - d.mGreenBits)) << d.mGreenShift) & pf.dwGBitMask) |
           (((p >> (8 - d.mBlueBits)) << d.mBlueShift) & pf.dwBBitMask);
  };
  const size_t count = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
  const DWORD bitCount = pf.dwRGBBitCount;
  bool ok = bitCount == 16 || bitCount == 32;
  if (bitCount == 16) {
    std::vector<uint16_t> converted(count);
    for (size_t i = 0; i < count; ++i) converted[i] = static_cast<uint16_t>(convert(bits[i]));
    uint16_t key = 0;
    if (mHasTrans) {
      size_t first = 0;
      while (first < count && (bits[first] >> 24) == 255) ++first;
      // The first pixel that is not opaque proposes the key. If there is none, the key is 0.
      key = first < count ? converted[first] : 0;
      bool collides = false;
      // Two different ARGB colours can become the same 16-bit value, so the comparison is made
      // after conversion. An opaque pixel equal to the key would vanish when blitted.
      for (size_t i = 0; i < count && !collides; ++i) collides = (bits[i] >> 24) == 255 && converted[i] == key;
      if (collides) {
        // Marks the values of visible pixels and takes the lowest unused one. If 0 is taken by
        // opaque black and no pixel uses 1, the key becomes 1. With all 65536 in use the first
        // proposal stays.
        std::vector<bool> used(65536, false);
        for (size_t i = 0; i < count; ++i)
          if ((bits[i] >> 24) > 0) used[converted[i]] = true;
        auto free = std::find(used.begin(), used.end(), false);
        if (free != used.end()) key = static_cast<uint16_t>(free - used.begin());
      }
      // Pixels that are not opaque are overwritten with the final key, so this has to follow the
      // search above.
      for (size_t i = 0; i < count; ++i)
        if ((bits[i] >> 24) != 255) converted[i] = key;
    }
    auto* surface = static_cast<uint8_t*>(mLockedSurfaceDesc.lpSurface);
    // The pitch is counted in pixels here and may exceed the width, hence the copy row by row.
    const int32_t pitch = mLockedSurfaceDesc.lPitch / 2;
    for (int32_t y = 0; y < mHeight; ++y)
      std::memcpy(reinterpret_cast<uint16_t*>(surface) + static_cast<ptrdiff_t>(y) * pitch,
                  converted.data() + static_cast<size_t>(y) * mWidth, static_cast<size_t>(mWidth) * 2);
    if (mHasTrans) {
      // Low and high end are the same, so exactly one value is transparent.
      DDCOLORKEY ck{key, key};
      mSurface->SetColorKey(DDCKEY_SRCBLT, &ck);
    }
  } else if (bitCount == 32) {
    uint32_t key = 0;
    if (mHasTrans) {
      size_t first = 0;
      while (first < count && (bits[first] >> 24) == 255) ++first;
      key = first < count ? bits[first] : 0;
      bool collides = false;
      for (size_t i = 0; i < count && !collides; ++i) collides = (bits[i] >> 24) == 255 && (bits[i] & 0xFFFFFF) == key;
      if (collides) {
        // One bit for each 24-bit colour, 2 MB in all, allocated only after a collision was found.
        std::vector<bool> used(1u << 24, false);
        for (size_t i = 0; i < count; ++i)
          if ((bits[i] >> 24) > 0) used[bits[i] & 0xFFFFFF] = true;
        auto free = std::find(used.begin(), used.end(), false);
        if (free != used.end()) key = static_cast<uint32_t>(free - used.begin());
      }
    }
    auto* surface = static_cast<uint8_t*>(mLockedSurfaceDesc.lpSurface);
    const int32_t pitch = mLockedSurfaceDesc.lPitch / 4;
    for (int32_t y = 0; y < mHeight; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(surface) + static_cast<ptrdiff_t>(y) * pitch;
      const uint32_t* src = bits + static_cast<size_t>(y) * mWidth;
      // The key is stored unconverted, exactly as it is handed to SetColorKey below.
      for (int32_t x = 0; x < mWidth; ++x) row[x] = (!mHasTrans || (src[x] >> 24) == 255) ? convert(src[x]) : key;
    }
    if (mHasTrans) {
      DDCOLORKEY ck{key, key};
      mSurface->SetColorKey(DDCKEY_SRCBLT, &ck);
    }
  }
  UnlockToRead();
  return ok;
}

void DDImage::DeleteSurface() {
  if (!mSurface) return;
  // Reads the pixels back into memory when neither bits, a palette, Direct3D data nor a source to
  // rebuild from would remain after the release.
  if (!mBits && !mColorTable && mD3DData == nullptr && !BitsRebuildable()) BitsForForm();
  mSurface->Release();
  mSurface = nullptr;
  // Outstanding locks belonged to the released surface, so the count starts again with the next
  // one.
  mLockCount = 0;
}

void DDImage::DeleteAllNonSurfaceData() {
  // Called after every draw into the surface: the pixels changed.
  OnPixelsWritten();
  // Without a surface (draw mode 2, or a creation that failed) the memory
  // forms are the only copy of the pixels.
  if (!mSurface) return;
  // From here on the surface holds the current pixels and these forms would show the picture
  // before the draw.
  mBits.reset();
  mColorIndices.reset();
  mColorTable.reset();
  mNativeAlphaData.reset();
  mNativeRows.reset();
  mRLAlphaData.reset();
  mRLAdditiveData.reset();
}

// Gets the ARGB bits back, preferring the picture's source over the surface. Null means that the
// surface is in video memory or could not be locked, as with the Direct3D draw surface. The
// returned bits belong to the image.
uint32_t* DDImage::RebuildBits() {
  if (!mSurface) return MemoryImage::RebuildBits();
  if (ReadSourceBits()) return mBits.get();
  if (mVideoMemory || !LockToRead()) return nullptr;
  const size_t count = static_cast<size_t>(std::max(mWidth, 0)) * static_cast<size_t>(std::max(mHeight, 0));
  // One extra word after the last pixel holds the guard value, so the buffer is never empty even
  // for a picture without area.
  mBits.reset(new uint32_t[count + 1]());
  mBits[count] = kGuardWord;
  DDCOLORKEY key;
  // With a key set, pixels of that value come back with alpha 0; without one, they keep the alpha
  // the surface gives.
  const bool keyed = mSurface->GetColorKey(DDCKEY_SRCBLT, &key) == DD_OK;
  SurfaceToARGB(mLockedSurfaceDesc, mWidth, mHeight, keyed ? &key : nullptr, mBits.get());
  UnlockToRead();
  return mBits.get();
}

void DDImage::OnBitsChanged() {
  MemoryImage::OnBitsChanged();
  // An adopted surface (the screen) is the image itself: never dropped.
  if (mSurface && !mSurfaceAdopted) {
    // The bits in memory are the newer ones, so the surface is released directly; DeleteSurface
    // might first read old pixels back.
    mSurface->Release();
    mSurface = nullptr;
    mLockCount = 0;
  }
}

void DDImage::UpdateAlphaFlags() {
  // With a surface present the flags stay as they were last set. CreateSurface therefore updates
  // them before it makes one.
  if (mSurface) return;
  MemoryImage::UpdateAlphaFlags();
}

void DDImage::Create(int32_t width, int32_t height) { MemoryImage::Create(width, height); }

// Frees the ARGB bits once another form can stand in for them: a surface or native data in
// software drawing, Direct3D data in hardware drawing. If no such form exists the bits stay.
void DDImage::PurgeBits() {
  if (mSurfaceAdopted) return;
  mPurgeBits = true;
  UpdateAlphaFlags();
  const bool hardware = mApp->IsHardwareDrawing();
  if (!hardware) {
    if (mWantSurface && CreateSurface()) {
      // A display copy in fewer bits cannot give the colours back (after a
      // switch to a deeper mode): the picture keeps its own, unless its
      // file gives them again.
      if (mLockedSurfaceDesc.ddpfPixelFormat.dwRGBBitCount < 32 && !BitsRebuildable()) return;
      mBits.reset();
      mColorIndices.reset();
      mColorTable.reset();
      return;
    }
  } else if (mSurface) {
    // Hardware drawing gives up the surface, and its pixels are brought into memory before that.
    BitsForForm();
    DeleteSurface();
  }
  if (!hardware) {
    if (!mBits && !mColorIndices) return;
    // Without a surface, software drawing needs a form in the display's own layout, which has to
    // be built while the bits still exist: alpha data for a palette picture, rows for the others.
    if (mColorTable)
      GetNativeAlphaData(mApp->GetNativeDisplay());
    else
      GetNativeRows(mApp->GetNativeDisplay());
  } else if (mD3DData == nullptr) {
    return;
  }
  mBits.reset();
  // The palette form goes as well once Direct3D data exists; in software drawing it is kept.
  if (mD3DData != nullptr) {
    mColorIndices.reset();
    mColorTable.reset();
  }
}

// The base class goes first, since CreateSurface depends on the alpha flags.
void DDImage::CommitLoadFlags() {
  MemoryImage::CommitLoadFlags();
  if (mWantSurface) CreateSurface();
}

void DDImage::DeleteExtraBuffers() {
  if (mSurfaceAdopted) return;
  MemoryImage::DeleteExtraBuffers();
  DeleteSurface();
}

void DDImage::DeleteNativeData() {
  if (mSurfaceAdopted) return;
  MemoryImage::DeleteNativeData();
  DeleteSurface();
}

// When the base class declines, the surface is left alone; otherwise it shows the picture from
// before the change and is dropped.
bool DDImage::Palettize() {
  if (!MemoryImage::Palettize()) return false;
  DeleteSurface();
  return true;
}

// Tells whether software may draw straight into the surface: the picture must be fully opaque and
// the display not in 3D mode. The flags are refreshed before they are asked.
bool DDImage::SurfaceAllowed() {
  UpdateAlphaFlags();
  return !mHasAlpha && !mHasTrans && !mDDInterface->mIs3D;
}

// Names the layout for the rasterisers from the last lock's descriptor, so call it while locked.
// Zero stands for a layout they cannot write.
int32_t DDImage::SurfaceFormatCode() const {
  const DDPIXELFORMAT& f = mLockedSurfaceDesc.ddpfPixelFormat;
  if (f.dwRGBBitCount == 32) return 0x888;
  if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0 && f.dwBBitMask == 0x1F) return 0x565;
  if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0x7C00 && f.dwGBitMask == 0x03E0 && f.dwBBitMask == 0x1F) return 0x555;
  return 0;
}

// ------------------------------------------------------------ entry points

bool DDImage::FillPolygonAccel(const Point* vertices, int32_t count, const Rect* clip, const Color& color,
                               int32_t drawMode, int32_t offsetX, int32_t offsetY) {
  // False tells the caller that nothing has been drawn.
  if (!Is3D()) return false;
  mDDInterface->mD3DInterface->FillPoly(vertices, count, clip, color, drawMode, offsetX, offsetY);
  return true;
}

// Shows the routing used by several entry points below: Direct3D for the draw surface, then the
// surface itself, then the memory image. After a surface draw the memory forms have to be dropped.
void DDImage::FillRect(const Rect& rect, const Color& color, int32_t drawMode) {
  if (Is3D()) {
    mDDInterface->mD3DInterface->FillRect(rect, color, drawMode);
    return;
  }
  if (SurfaceAllowed()) {
    if (drawMode == DRAWMODE_NORMAL) SurfaceFillRect(rect, color);
    else if (drawMode == DRAWMODE_ADDITIVE) SurfaceFillRectAdditive(rect, color);
    DeleteAllNonSurfaceData();
    return;
  }
  MemoryImage::FillRect(rect, color, drawMode);
}

namespace {
// Clamps first, because converting a double outside the int32_t range is undefined. Fractions are
// cut towards zero: 3.9 gives 3 and -0.5 gives 0.
int32_t Trunc(double v) { return static_cast<int32_t>(std::max(-2147483648.0, std::min(2147483647.0, v))); }
}  // namespace

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode) {
  DrawLineRouted(x1, y1, x2, y2, color, drawMode, false);
}

void DDImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode) {
  DrawLineRouted(x1, y1, x2, y2, color, drawMode, true);
}

void DDImage::DrawLineRouted(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode,
                             bool antialiased) {
  // Direct3D and the memory image draw the plain line for both entries.
  if (Is3D()) {
    mDDInterface->mD3DInterface->DrawLine(x1, y1, x2, y2, color, drawMode);
    return;
  }
  if (mHasTrans || mHasAlpha || mDDInterface->mIs3D) {
    MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
    return;
  }
  // A level line becomes a rectangle with both ends included: from x = 3 to 7 it is 5 wide and 1
  // high. FillRect then does its own routing and clean-up. A single point also ends here, as 1 x
  // 1.
  if (y1 == y2) {
    const int32_t left = Trunc(std::min(x1, x2)), right = Trunc(std::max(x1, x2));
    FillRect(Rect(left, Trunc(y1), right - left + 1, Trunc(y2 - y1 + 1.0)), color, drawMode);
    return;
  }
  if (x1 == x2) {
    const int32_t top = Trunc(std::min(y1, y2)), bottom = Trunc(std::max(y1, y2));
    FillRect(Rect(Trunc(x1), top, Trunc(x2 - x1 + 1.0), bottom - top + 1), color, drawMode);
    return;
  }
  UpdateAlphaFlags();
  if (drawMode == DRAWMODE_NORMAL) {
    if (antialiased) SurfaceDrawLineAA(x1, y1, x2, y2, color);
    else SurfaceDrawLine(x1, y1, x2, y2, color);
  } else if (drawMode == DRAWMODE_ADDITIVE) {
    if (antialiased) SurfaceDrawLineAAAdditive(x1, y1, x2, y2, color);
    else SurfaceDrawLineAdditive(x1, y1, x2, y2, color);
  }
  DeleteAllNonSurfaceData();
}

void DDImage::Blit(Image* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color, int32_t drawMode) {
  src->mDrawn = true;
  if (Is3D()) {
    auto* ddSrc = AsDDImage(src);
    D3DInterface& d3d = *mDDInterface->mD3DInterface;
    // The direct surface copy can neither transform, tint nor add, so it is kept for plain white,
    // normal draws from a source with a surface and no alpha. The rest goes through textured
    // drawing.
    if (ddSrc && ddSrc->mSurface && d3d.mTransformStack.empty() && drawMode == DRAWMODE_NORMAL && color.IsWhite() &&
        !ddSrc->mHasAlpha) {
      HardwareBlit(ddSrc, RECT{x, y, x + srcRect.mWidth, y + srcRect.mHeight},
                   RECT{srcRect.mX, srcRect.mY, srcRect.mX + srcRect.mWidth, srcRect.mY + srcRect.mHeight});
    } else {
      d3d.Blit(src, static_cast<float>(x), static_cast<float>(y), srcRect, color, drawMode, false);
    }
    return;
  }
  UpdateAlphaFlags();
  // The two cursor area images are drawn in their own surfaces even while the display is in 3D
  // mode.
  const bool ownSurface = this == mDDInterface->mOldCursorAreaImage || this == mDDInterface->mNewCursorAreaImage;
  if (!mHasTrans && !mHasAlpha && (!mDDInterface->mIs3D || ownSurface)) {
    if (drawMode == DRAWMODE_NORMAL) SurfaceBlit(src, x, y, srcRect, color);
    else if (drawMode == DRAWMODE_ADDITIVE) SurfaceBlitAdditive(src, x, y, srcRect, color);
    DeleteAllNonSurfaceData();
    return;
  }
  MemoryImage::Blit(src, x, y, srcRect, color, drawMode);
}

void DDImage::BlitF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    int32_t drawMode) {
  src->mDrawn = true;
  if (Is3D()) {
    FRect full(x, y, srcRect.mWidth, srcRect.mHeight);
    FRect visible = full.Intersection(FRect(clip.mX, clip.mY, clip.mWidth, clip.mHeight));
    D3DInterface& d3d = *mDDInterface->mD3DInterface;
    // A picture wholly inside the clip takes the plain draw, a partly visible one the clipped
    // draw, and one outside is not drawn at all.
    if (visible.mWidth == srcRect.mWidth && visible.mHeight == srcRect.mHeight)
      d3d.Blit(src, x, y, srcRect, color, drawMode, true);
    else if (visible.mWidth != 0 && visible.mHeight != 0)
      d3d.BlitClipped(src, x, y, srcRect, &clip, color, drawMode);
    return;
  }
  // In software the fractional position is handled by the rotating path, with an angle of 0.
  BlitRotated(src, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void DDImage::BlitMirror(Image* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                         int32_t drawMode) {
  if (Is3D()) {
    mDDInterface->mD3DInterface->BlitMirror(src, static_cast<float>(x), static_cast<float>(y), srcRect, color, drawMode);
    return;
  }
  if (drawMode == DRAWMODE_NORMAL) SurfaceBlitMirror(src, x, y, srcRect, color);
  else if (drawMode == DRAWMODE_ADDITIVE) SurfaceBlitMirrorAdditive(src, x, y, srcRect, color);
  DeleteAllNonSurfaceData();
}

void DDImage::BlitRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int32_t drawMode, double angle, float centerX, float centerY) {
  src->mDrawn = true;
  if (mVideoMemory) return;
  if (Is3D()) {
    mDDInterface->mD3DInterface->BlitRotated(src, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
    return;
  }
  if (SurfaceAllowed()) {
    // Only what exists is drawn: the surface bounds the clip, the picture
    // the source rectangle.
    const Rect inImage = InSurface(clip);
    const Rect sr = srcRect.Intersection(Rect(0, 0, src->GetWidth(), src->GetHeight()));
    FRect box;
    // No visible part means no draw, and the memory forms are kept because the surface has not
    // changed.
    if (!MemoryImage::RotatedDestBox(x, y, sr, inImage, centerX, centerY, angle, box)) return;
    auto* memSrc = AsMemoryImage(src);
    if (memSrc) RotatedIntoSurface(memSrc, x, y, sr, inImage, color, drawMode, angle, centerX, centerY);
    DeleteAllNonSurfaceData();
    return;
  }
  MemoryImage::BlitRotated(src, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
}

void DDImage::StretchBlit(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                          int32_t drawMode, bool fastStretch) {
  src->mDrawn = true;
  if (Is3D()) {
    mDDInterface->mD3DInterface->StretchBlit(src, destRect, srcRect, clip, color, drawMode, fastStretch);
    return;
  }
  Rect whole, dest;
  FRect area;
  // Splits the request into the whole destination, the source area in fractions and the visible
  // part of the destination. False means that nothing is visible.
  if (!MemoryImage::StretchParts(destRect, srcRect, Rect(0, 0, mWidth, mHeight), clip, false, whole, area, dest))
    return;
  auto* memSrc = AsMemoryImage(src);
  if (!fastStretch) {
    if (!SurfaceAllowed() || !memSrc) {
      MemoryImage::StretchBlit(src, destRect, srcRect, clip, color, drawMode, false);
      return;
    }
    // The kept picture is the whole stretch, so the clip becomes an offset into it: with whole at
    // x = -10 and dest at 0, copying starts at column 10.
    if (MemoryImage* stretched = FilteredStretchOf(memSrc, whole, area)) {
      Blit(stretched, dest.mX, dest.mY, Rect(dest.mX - whole.mX, dest.mY - whole.mY, dest.mWidth, dest.mHeight), color,
           drawMode);
      return;
    }
    // Large: only the part drawn, with the whole stretch's weights.
    MemoryImage part;
    part.Create(dest.mWidth, dest.mHeight);
    part.GetBits();
    part.StretchBlitFiltered(memSrc, Rect(whole.mX - dest.mX, whole.mY - dest.mY, whole.mWidth, whole.mHeight), area,
                             Rect(0, 0, dest.mWidth, dest.mHeight));
    Blit(&part, dest.mX, dest.mY, Rect(0, 0, dest.mWidth, dest.mHeight), color, drawMode);
    return;
  }
  if (!memSrc) return;
  auto* ddSrc = AsDDImage(src);
  // The display copy is made on demand here. The alpha check comes last because CreateSurface
  // refreshes the flags it reads.
  if (ddSrc && color.IsWhite() && drawMode == DRAWMODE_NORMAL && (ddSrc->mSurface || ddSrc->CreateSurface()) &&
      !ddSrc->mHasAlpha) {
    const RECT from{Trunc(area.mX), Trunc(area.mY), Trunc(area.mX + area.mWidth), Trunc(area.mY + area.mHeight)};
    if (dest == whole) {
      const bool relocked =
          HardwareBlit(ddSrc, RECT{dest.mX, dest.mY, dest.mX + dest.mWidth, dest.mY + dest.mHeight}, from);
      if (relocked) DeleteAllNonSurfaceData();
    } else if (from.right > from.left && from.bottom > from.top) {
      // DirectDraw's stretch has no clip: its samples, cut here.
      NearestStretch(memSrc, whole, area, dest, color, drawMode, false, &from);
      DeleteAllNonSurfaceData();
    }
    return;
  }
  // Tinted, additive or alpha sources are sampled by nearest pixel in software.
  NearestStretch(memSrc, whole, area, dest, color, drawMode, false);
  DeleteAllNonSurfaceData();
}

// Returns a filtered stretch from a small store, making it if needed. Source serial, its change
// count, size and source area must all match; the position is no part of it, so a moving picture
// is found again. The store owns the result, and a later call may discard it.
MemoryImage* DDImage::FilteredStretchOf(MemoryImage* src, const Rect& whole, const FRect& area) {
  ++mStretchUses;
  for (StretchedPicture& p : mStretched) {
    if (p.mSerial == src->mSerial && p.mChanges == src->mBitsChangedCount && p.mImage->mWidth == whole.mWidth &&
        p.mImage->mHeight == whole.mHeight && p.mArea == area) {
      p.mLastUse = mStretchUses;
      return p.mImage.get();
    }
  }
  // A few flights' sizes, small pictures; the longest unused goes first.
  // A large stretch (a banner, the whole screen) is made for each draw.
  constexpr size_t kKept = 48;
  constexpr int64_t kKeptPixels = int64_t{1} << 20, kLargest = int64_t{1} << 16;
  int64_t pixels = int64_t{whole.mWidth} * whole.mHeight;
  // 65536 pixels, such as 256 x 256, are still kept. Null sends the caller to its own path for
  // larger pictures.
  if (pixels > kLargest) return nullptr;
  auto size = [](const StretchedPicture& p) { return int64_t{p.mImage->mWidth} * p.mImage->mHeight; };
  // The sum begins with the new picture, so the limit of 1048576 pixels already includes it:
  // sixteen of 256 x 256 just fit.
  for (const StretchedPicture& p : mStretched) pixels += size(p);
  while (!mStretched.empty() && (mStretched.size() >= kKept || pixels > kKeptPixels)) {
    // The use counter serves as a clock, so the smallest value marks the picture unused for
    // longest.
    auto oldest = std::min_element(
        mStretched.begin(), mStretched.end(),
        [](const StretchedPicture& a, const StretchedPicture& b) { return a.mLastUse < b.mLastUse; });
    pixels -= size(*oldest);
    mStretched.erase(oldest);
  }
  StretchedPicture p;
  p.mSerial = src->mSerial;
  // Changed source pixels raise the count, so an outdated stretch no longer matches and ages out
  // of the store.
  p.mChanges = src->mBitsChangedCount;
  p.mArea = area;
  p.mLastUse = mStretchUses;
  p.mImage = std::make_unique<MemoryImage>();
  p.mImage->Create(whole.mWidth, whole.mHeight);
  p.mImage->GetBits();
  p.mImage->StretchBlitFiltered(src, Rect(0, 0, whole.mWidth, whole.mHeight), area);
  mStretched.push_back(std::move(p));
  return mStretched.back().mImage.get();
}

void DDImage::StretchBlitMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                const Color& color, int32_t drawMode, bool fastStretch) {
  src->mDrawn = true;
  if (Is3D()) {
    mDDInterface->mD3DInterface->StretchBlit(src, destRect, srcRect, clip, color, drawMode, fastStretch, true);
    return;
  }
  Rect whole, dest;
  FRect area;
  if (!MemoryImage::StretchParts(destRect, srcRect, Rect(0, 0, mWidth, mHeight), clip, true, whole, area, dest)) return;
  auto* memSrc = AsMemoryImage(src);
  // Samples by nearest pixel whatever fastStretch says. A picture is not mirrored onto itself, as
  // source and destination would overlap.
  if (memSrc && src != this) NearestStretch(memSrc, whole, area, dest, color, drawMode, true);
  DeleteAllNonSurfaceData();
}

void DDImage::BlitMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                         int32_t drawMode, const Rect& srcRect, bool smooth) {
  src->mDrawn = true;
  if (Is3D()) {
    mDDInterface->mD3DInterface->BlitMatrix(src, matrix, srcRect, &clip, color, drawMode, true, x, y, true);
    return;
  }
  auto* memSrc = AsMemoryImage(src);
  // The lock has to come before SurfaceFormatCode, which reads the descriptor the lock fills in.
  if (!memSrc || !LockSurface()) return;
  const Rect surface(0, 0, mWidth, mHeight);
  // A 16-bit layout other than 5-6-5 or 5-5-5 has no rasteriser: nothing.
  if (int32_t format = SurfaceFormatCode())
    MemoryImage::BlitMatrixRaster(memSrc, srcRect, x, y, matrix, InSurface(clip), color,
                                  mLockedSurfaceDesc.lpSurface, mLockedSurfaceDesc.lPitch, format, smooth,
                                  DRAWMODE_NORMAL, &surface);
  // Unlocks first: the raster pointer ends here, and only then are the old memory forms dropped.
  UnlockSurface();
  DeleteAllNonSurfaceData();
}

void DDImage::BlitTrianglesTex(Image* texture, const TriVertex* vertices, int32_t triangleCount, const Rect& clip,
                               const Color& color, int32_t drawMode, float offsetX, float offsetY, bool smooth) {
  texture->mDrawn = true;
  if (Is3D()) {
    mDDInterface->mD3DInterface->BlitTrianglesTex(texture, vertices, triangleCount, color, drawMode, offsetX, offsetY,
                                                  smooth);
    return;
  }
  auto* memSrc = AsMemoryImage(texture);
  if (!memSrc || !LockSurface()) return;
  const Rect surface(0, 0, mWidth, mHeight);
  // The clip is cut to the surface before it is passed on, since the rasteriser writes through the
  // raw pointer.
  if (int32_t format = SurfaceFormatCode())
    MemoryImage::BlitTrianglesRaster(memSrc, vertices, triangleCount, InSurface(clip), color,
                                     mLockedSurfaceDesc.lpSurface, mLockedSurfaceDesc.lPitch, format, offsetX, offsetY,
                                     smooth, DRAWMODE_NORMAL, &surface);
  UnlockSurface();
  DeleteAllNonSurfaceData();
}

// Fills spans weighted by a coverage map whose top-left lies at coverX, coverY. Spans have to lie
// inside both the surface and that map, because the software path addresses the two directly.
void DDImage::FillSpansWithCoverage(const Span* spans, int32_t count, const Color& color, int32_t drawMode,
                                    const uint8_t* coverage, int32_t coverX, int32_t coverY, int32_t coverWidth,
                                    int32_t coverHeight) {
  if (count <= 0) return;
  if (Is3D()) {
    // The Direct3D draw surface cannot be locked, so the spans are filled in a temporary picture
    // the size of their bounding box and then drawn as one image.
    int32_t left = spans[0].mX, top = spans[0].mY, right = left, bottom = top;
    for (int32_t i = 0; i < count; ++i) {
      left = std::min(left, spans[i].mX);
      top = std::min(top, spans[i].mY);
      // The right edge is inclusive: a span at x = 5 with width 3 ends at 7, which is why 1 is
      // added again for the picture's width.
      right = std::max(right, spans[i].mX + spans[i].mWidth - 1);
      bottom = std::max(bottom, spans[i].mY);
    }
    std::vector<Span> moved(spans, spans + count);
    for (Span& s : moved) {
      s.mX -= left;
      s.mY -= top;
    }
    MemoryImage temp;
    temp.Create(right - left + 1, bottom - top + 1);
    temp.GetBits();
    // The coverage origin moves by the same offset as the spans, so every span still finds its own
    // coverage bytes.
    temp.FillSpansWithCoverage(moved.data(), count, color, drawMode, coverage, coverX - left, coverY - top,
                               coverWidth, coverHeight);
    // White, because the colour is already in the temporary picture.
    Blit(&temp, left, top, Rect(0, 0, temp.mWidth, temp.mHeight), Color::White, drawMode);
    return;
  }
  if (!LockSurface()) return;
  const DDPIXELFORMAT& f = mLockedSurfaceDesc.ddpfPixelFormat;
  const uint32_t masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
  const uint32_t k[3] = {static_cast<uint32_t>(color.mRed), static_cast<uint32_t>(color.mGreen),
                         static_cast<uint32_t>(color.mBlue)};
  uint32_t packed = 0;
  // Scales each colour part directly into its mask. For a red mask of 0xF800, 128 gives 0x7C00 and
  // after masking 0x7800, which is 15 of 31.
  for (int c = 0; c < 3; ++c) packed |= ((k[c] * masks[c]) >> 8) & masks[c];
  const int bytes = static_cast<int>(f.dwRGBBitCount / 8);
  if (bytes == 2 || bytes == 4) {
    auto* base = static_cast<uint8_t*>(mLockedSurfaceDesc.lpSurface);
    for (int32_t i = 0; i < count; ++i) {
      const Span& s = spans[i];
      const uint8_t* cov = coverage + static_cast<ptrdiff_t>(s.mY - coverY) * coverWidth + (s.mX - coverX);
      uint8_t* row = base + static_cast<ptrdiff_t>(s.mY) * (mLockedSurfaceDesc.lPitch / bytes) * bytes;
      for (int32_t j = 0; j < s.mWidth; ++j) {
        // Joins coverage and alpha into a weight from 0 to 255. With alpha 255, coverage 255 gives
        // 255, 127 gives 127 and 0 gives 0.
        const uint32_t w = ((static_cast<uint32_t>(cov[j]) + 1) * static_cast<uint32_t>(color.mAlpha)) >> 8;
        uint8_t* p = row + static_cast<ptrdiff_t>(s.mX + j) * bytes;
        uint32_t d = 0;
        std::memcpy(&d, p, static_cast<size_t>(bytes));
        uint32_t out = 0;
        // Mixes the channels where they stand, under their masks, in 64 bits so that a high mask
        // cannot overflow. Red 0x800000 over black with weight 127 gives 0x3F0000. Bits outside
        // the three masks are written as 0.
        for (int c = 0; c < 3; ++c)
          out |= static_cast<uint32_t>(((uint64_t(d & masks[c]) * (256 - w)) + uint64_t(packed & masks[c]) * w) >> 8) &
                 masks[c];
        std::memcpy(p, &out, static_cast<size_t>(bytes));
      }
    }
  }
  UnlockSurface();
  DeleteAllNonSurfaceData();
}

}  // namespace Plix
