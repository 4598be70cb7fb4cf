#include "framework/platform/EmulatedDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/platform/Clock.h"
#include "framework/platform/SdlWindow.h"
#include "framework/platform/SurfacePixels.h"

namespace Plix {

using SurfacePixels::Inside;
using SurfacePixels::ReadPixel;

EmulatedDisplay& EmulatedDisplay::Get() {
  static EmulatedDisplay display;
  return display;
}

void EmulatedDisplay::Configure(const EmulatedDisplayConfig& config) {
  mConfig = config;
  mFailedPresents = 0;
  mPresentError.clear();
  mVerticalBlankStarted = false;
  if (!mExclusiveOwner) {
    mModeWidth = config.desktopWidth;
    mModeHeight = config.desktopHeight;
    mModeBits = config.desktopBits;
  }
}

void EmulatedDisplay::ConfigureFromRealDesktop() {
  SDL_DisplayMode mode;
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    EmulatedDisplayConfig c = mConfig;
    c.desktopWidth = mode.w;
    c.desktopHeight = mode.h;
    if (mode.refresh_rate > 0) c.monitorFrequency = static_cast<DWORD>(mode.refresh_rate);
    Configure(c);
  }
}

void EmulatedDisplay::FailNext(DDOp op, HRESULT hr, int times) {
  mFaults[static_cast<int>(op)] = {hr, times};
}

void EmulatedDisplay::FailCreateSurface(DWORD capsMask, HRESULT hr, int times) {
  mCreateCaps = capsMask;
  mCreateFault = {hr, times};
}

void EmulatedDisplay::ClearFaults() {
  for (auto& f : mFaults) f = {};
  mCreateFault = {};
  mCreateCaps = 0;
}

void EmulatedDisplay::LoseAllSurfaces() {
  std::lock_guard<std::recursive_mutex> registry(mRegistryLock);
  for (IDirectDrawSurface* s : mSurfaces) s->mLost = true;
}

HRESULT EmulatedDisplay::Fault(DDOp op) {
  Fault_& f = mFaults[static_cast<int>(op)];
  if (f.times == 0) return DD_OK;
  if (f.times > 0) --f.times;
  return f.hr;
}

HRESULT EmulatedDisplay::CreateFault(DWORD caps) {
  if (mCreateFault.times == 0 || (caps & mCreateCaps) != mCreateCaps) return DD_OK;
  if (mCreateFault.times > 0) --mCreateFault.times;
  return mCreateFault.hr;
}

DDPIXELFORMAT EmulatedDisplay::FormatForBits(int bits) {
  switch (bits) {
    case 16: return PixelFormatR5G6B5();
    case 15: return PixelFormatX1R5G5B5();
    case 24: return PixelFormatR8G8B8();
    case 8: return PixelFormatP8();
    default: return PixelFormatX8R8G8B8();
  }
}

DDPIXELFORMAT EmulatedDisplay::ModeFormat() const {
  // A desktop of 15 bits stays X1R5G5B5 for 16-bit requests of the desktop
  // itself; a mode set to 16 bits is R5G6B5.
  return FormatForBits(mModeBits);
}

void EmulatedDisplay::NotePrimaryChange(const RECT* rect) {
  std::lock_guard<std::recursive_mutex> pixels(mPixelLock);
  if (!rect) {
    mPrimaryWhole = true;
    mPrimaryParts.Clear();
    mPrimaryPending.clear();
  } else if (!mPrimaryWhole) {
    mPrimaryPending.emplace_back(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    if (mPrimaryPending.size() >= kMostParts) GatherPrimaryChanges();
  }
  mPrimaryChanged = true;
}

void EmulatedDisplay::GatherPrimaryChanges() {
  if (mPrimaryPending.empty()) return;
  mPrimaryParts.Add(Region(mPrimaryPending));
  mPrimaryPending.clear();
  if (mPrimaryParts.RectCount() > kMostParts) {
    mPrimaryWhole = true;
    mPrimaryParts.Clear();
  }
}

// A flip shows the back buffer at the monitor's next vertical blank, so a
// program that flips frame after frame runs at the refresh rate, as its
// pacing expects. The renderer's own vertical sync cannot stand in for it:
// a software renderer or a virtual X server has none. As with a flip chain,
// one flip is shown per blank: the next waits for the blank after the one
// the last was shown at, and not at all when that blank has come already
// (a program that waited for it itself).
uint32_t EmulatedDisplay::BlankTime(int64_t blank) const {
  const double period = 1000.0 / mConfig.monitorFrequency;
  return mVerticalBlankPhase + static_cast<uint32_t>(std::llround(static_cast<double>(blank) * period));
}

int64_t EmulatedDisplay::BlankBefore(uint32_t now) const {
  // The last blank at or before now.
  const double period = 1000.0 / mConfig.monitorFrequency;
  int64_t blank = static_cast<int64_t>(std::floor((now - mVerticalBlankPhase) / period));
  while (static_cast<int32_t>(BlankTime(blank + 1) - now) <= 0) ++blank;
  while (blank > 0 && static_cast<int32_t>(BlankTime(blank) - now) > 0) --blank;
  return blank;
}

uint32_t EmulatedDisplay::MillisecondsToVerticalBlank() {
  if (mConfig.monitorFrequency == 0) return 0;
  const uint32_t now = timeGetTime();
  // Blanks fall on multiples of the period from a phase set by the first
  // flip, and again after a second without one; that flip is shown at once.
  if (!mVerticalBlankStarted || now - mLastVerticalBlank > 1000) {
    mVerticalBlankStarted = true;
    mVerticalBlankPhase = now;
    mLastVerticalBlank = now;
    mShownBlank = -1;
  }
  const int32_t left = static_cast<int32_t>(BlankTime(mShownBlank + 1) - now);
  return left > 0 ? static_cast<uint32_t>(left) : 0;
}

void EmulatedDisplay::WaitForVerticalBlank() {
  if (mConfig.monitorFrequency == 0) return;
  if (const uint32_t left = MillisecondsToVerticalBlank(); left > 0) Sleep(left);
  mShownBlank = std::max(mShownBlank + 1, BlankBefore(timeGetTime()));
  mLastVerticalBlank = BlankTime(mShownBlank);
}

void EmulatedDisplay::NotePresent(bool ok, const std::string& why) {
  if (ok) {
    mFailedPresents = 0;
    mPresentError.clear();
    return;
  }
  if (mFailedPresents++ == 0) mFirstFailedPresent = timeGetTime();
  mPresentError = why;
}

std::string EmulatedDisplay::PresentFailure() const {
  if (mFailedPresents < kFailedPresentsFatal || timeGetTime() - mFirstFailedPresent < kFailedPresentsFatalMs) return {};
  return "the window shows no picture (" + (mPresentError.empty() ? std::string("no reason given") : mPresentError) +
         ")";
}

bool EmulatedDisplay::Present() {
  std::lock_guard<std::recursive_mutex> pixels(mPixelLock);
  IDirectDrawSurface* primary = mPrimary;
  if (!primary || !mPrimaryChanged) return false;
  if (FAILED(Fault(DDOp::Present))) {
    NotePresent(false, "a forced failure");
    return false;
  }
  IDirectDraw* owner = primary->mOwner;
  HWND hwnd = owner->mHwnd;
  if (primary->mClipper) primary->mClipper->GetHWnd(&hwnd);
  SdlWindow* window = SdlWindow::FromHandle(hwnd);
  if (!window) {
    // A window of another backend (tests) has nothing to show it in, and
    // nothing failed.
    NotePresent(true, {});
    mPrimaryChanged = false;
    mPrimaryWhole = true;
    mPrimaryPending.clear();
    return false;
  }
  if (!window->IsOwnerThread()) return false;

  RECT region{0, 0, primary->mWidth, primary->mHeight};
  if (!owner->mExclusive) {
    POINT o = window->ClientToScreen(POINT{0, 0});
    region = {o.x, o.y, o.x + window->ClientWidth(), o.y + window->ClientHeight()};
  }
  const int w = region.right - region.left, h = region.bottom - region.top;
  if (w <= 0 || h <= 0) return false;
  const DDPIXELFORMAT& f = primary->mFormat;
  const bool direct = Inside(region, primary->mWidth, primary->mHeight) &&
                      (f.dwRGBBitCount == 32 || f.dwRGBBitCount == 16);
  // The changed parts, in the frame's own coordinates; those outside it
  // need no present at all.
  Region parts;
  GatherPrimaryChanges();
  // A window moved over the desktop shows another part of it: whole.
  const bool whole = mPrimaryWhole || !direct || region != mShownRegion;
  if (!whole) {
    parts = mPrimaryParts;
    parts.Translate(-region.left, -region.top);
    parts.Clip(Rect(0, 0, w, h));
    if (parts.IsEmpty()) {
      mPrimaryParts.Clear();
      mPrimaryChanged = false;
      return true;
    }
  }
  bool ok;
  if (direct) {
    FrameLayout layout = f.dwRGBBitCount == 32    ? FrameLayout::X8R8G8B8
                         : f.dwGBitMask == 0x07E0 ? FrameLayout::R5G6B5
                                                  : FrameLayout::X1R5G5B5;
    const uint8_t* p = primary->mPixels.data() + static_cast<size_t>(region.top) * primary->mPitch +
                       static_cast<size_t>(region.left) * primary->BytesPerPixel();
    ok = window->PresentFrame(p, primary->mPitch, w, h, layout, whole ? nullptr : &parts);
  } else if (primary->BytesPerPixel() == 2) {
    // Partly off the desktop: a black frame of the same layout, so that its
    // colours are widened as they are on the desktop (the window's way).
    std::vector<uint16_t> frame(static_cast<size_t>(w) * h, 0);
    const int x0 = std::max<LONG>(region.left, 0), x1 = std::min<LONG>(region.right, primary->mWidth);
    for (int y = std::max<LONG>(region.top, 0); y < std::min<LONG>(region.bottom, primary->mHeight) && x0 < x1; ++y)
      std::memcpy(&frame[static_cast<size_t>(y - region.top) * w + (x0 - region.left)],
                  primary->mPixels.data() + static_cast<size_t>(y) * primary->mPitch + static_cast<size_t>(x0) * 2,
                  static_cast<size_t>(x1 - x0) * 2);
    ok = window->PresentFrame(frame.data(), w * 2, w, h,
                              f.dwGBitMask == 0x07E0 ? FrameLayout::R5G6B5 : FrameLayout::X1R5G5B5);
  } else {
    // Partly off the desktop, or a format SDL is not handed directly:
    // convert into a black frame.
    std::vector<uint32_t> frame(static_cast<size_t>(w) * h, 0);
    const int bytes = primary->BytesPerPixel();
    for (int y = std::max<LONG>(region.top, 0); y < std::min<LONG>(region.bottom, primary->mHeight); ++y) {
      for (int x = std::max<LONG>(region.left, 0); x < std::min<LONG>(region.right, primary->mWidth); ++x) {
        uint32_t v = ReadPixel(primary->mPixels.data() + static_cast<size_t>(y) * primary->mPitch + x * bytes, bytes);
        uint32_t rgb;
        if (f.dwFlags & DDPF_PALETTEINDEXED8) {
          PALETTEENTRY e = primary->mPalette ? primary->mPalette->Entries()[v & 0xFF] : PALETTEENTRY{};
          rgb = (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue;
        } else {
          rgb = v & 0xFFFFFF;
        }
        frame[static_cast<size_t>(y - region.top) * w + (x - region.left)] = rgb;
      }
    }
    ok = window->PresentFrame(frame.data(), w * 4, w, h, FrameLayout::X8R8G8B8);
  }
  NotePresent(ok, window->PresentError());
  if (ok) {
    mShownRegion = region;
    mPrimaryChanged = false;
    mPrimaryWhole = false;
    mPrimaryParts.Clear();
  }
  return ok;
}

}  // namespace Plix
