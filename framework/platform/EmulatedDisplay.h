#pragma once
// The emulated video adapter and desktop behind the DirectDraw objects
// (DDraw.h): its configuration, the faults tests force, the monitor's
// vertical blank, and the present of the primary surface into its window.
// A present hands the window only the part of the primary written since the
// last one (a lock, a blit: their rectangles); a flip, a new palette, a
// restore or a window moved over the desktop shows it whole.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "framework/platform/DDraw.h"
#include "framework/platform/Region.h"

namespace Plix {

// Operations whose result a test can force.
enum class DDOp {
  Create,               // DirectDrawCreate and DirectDrawCreateEx
  QueryInterface,
  SetCooperativeLevel,
  SetDisplayMode,
  CreateSurface,        // any surface; see FailCreateSurface for one kind
  GetAttachedSurface,
  CreateClipper,
  CreatePalette,
  Lock,
  Blt,
  Flip,
  GetMonitorFrequency,
  Present,              // the primary shown in its window
  Count
};

struct EmulatedDisplayConfig {
  int desktopWidth = 1024;
  int desktopHeight = 768;
  // 32 (X8R8G8B8), 16 (R5G6B5), 15 (X1R5G5B5), 24 or 8.
  int desktopBits = 32;
  DWORD monitorFrequency = 60;  // 0: the query fails
  DWORD videoMemory = 64u << 20;
  bool hasDirectDrawCreateEx = true;
  // Extra bytes at the end of every surface row, so that code that assumes
  // pitch == width * bytes shows up in tests.
  int pitchPadding = 0;
  // What the adapter says it is. There is no driver file behind it.
  std::string adapterDescription = "Plix software rasteriser (Direct3D 7 emulation)";
  std::string adapterDriver = "plixsoft";
};

// The emulated video adapter and desktop: one per process.
class EmulatedDisplay {
public:
  // A region of more changed rectangles than this is shown whole: the
  // widgets' paint list of up to 32 splits into many more bands.
  static constexpr size_t kMostParts = 256;
  static EmulatedDisplay& Get();

  void Configure(const EmulatedDisplayConfig& config);
  const EmulatedDisplayConfig& Config() const { return mConfig; }
  // Takes the desktop size from the real screen when SDL's video runs.
  void ConfigureFromRealDesktop();

  // Forced results: the next `times` calls of op (-1: every call) return hr.
  void FailNext(DDOp op, HRESULT hr, int times = 1);
  // Fails only creations whose caps contain all of capsMask.
  void FailCreateSurface(DWORD capsMask, HRESULT hr, int times = 1);
  void ClearFaults();
  // Marks every surface lost, as after another program took the screen.
  void LoseAllSurfaces();

  int DesktopWidth() const { return mConfig.desktopWidth; }
  int DesktopHeight() const { return mConfig.desktopHeight; }
  // The current mode: the desktop unless an exclusive owner changed it.
  int ModeWidth() const { return mModeWidth; }
  int ModeHeight() const { return mModeHeight; }
  DDPIXELFORMAT ModeFormat() const;
  DWORD VideoMemoryUsed() const { return mVideoUsed; }
  int LiveSurfaces() const { return mLiveSurfaces; }
  int LiveObjects() const { return mLiveObjects; }
  IDirectDrawSurface* Primary() const { return mPrimary; }

  // Shows the primary surface in its window when it changed since the last
  // call. Only the thread that made the window presents; from any other
  // thread (the cursor thread) this does nothing and the change waits.
  bool Present();
  // Whether the primary changed since it was last presented.
  bool PrimaryChanged() const { return mPrimaryChanged.load(); }
  // Why the window keeps refusing the picture (every present for a while,
  // at least kFailedPresentsFatal in a row over kFailedPresentsFatalMs), or
  // empty: a window that never shows anything is a fatal fault, not a
  // silent black one.
  std::string PresentFailure() const;
  static constexpr int kFailedPresentsFatal = 10;
  static constexpr uint32_t kFailedPresentsFatalMs = 2000;
  // The emulated monitor's vertical blank. A flip is shown at the first
  // blank after the one the last flip was shown at: the milliseconds until
  // then (0 when it has come, or the monitor gives no rate), and the wait
  // for it a flip makes. A program that waits for it itself (the main
  // loop) finds the flip's wait over.
  uint32_t MillisecondsToVerticalBlank();
  void WaitForVerticalBlank();

  // Serialises the pixel work of Blt and Present, so that the cursor thread
  // composing into the primary never races the main thread presenting it.
  std::recursive_mutex& PixelLock() { return mPixelLock; }

private:
  friend class IDirectDraw;
  friend class IDirectDrawSurface;
  friend HRESULT DirectDrawCreate(GUID*, IDirectDraw**, void*);
  EmulatedDisplay() = default;
  HRESULT Fault(DDOp op);
  HRESULT CreateFault(DWORD caps);
  static DDPIXELFORMAT FormatForBits(int bits);

  struct Fault_ {
    HRESULT hr = DD_OK;
    int times = 0;
  };
  EmulatedDisplayConfig mConfig;
  Fault_ mFaults[static_cast<int>(DDOp::Count)];
  DWORD mCreateCaps = 0;
  Fault_ mCreateFault;
  int mModeWidth = 1024;
  int mModeHeight = 768;
  int mModeBits = 32;
  IDirectDraw* mExclusiveOwner = nullptr;
  IDirectDrawSurface* mPrimary = nullptr;
  DWORD mVideoUsed = 0;
  int mLiveSurfaces = 0;
  int mLiveObjects = 0;
  std::atomic<bool> mPrimaryChanged{false};
  // What of the primary changed since it was last shown, under the pixel
  // lock; a change anywhere, or one that leaves more than kMostParts
  // rectangles, shows it whole. The rectangles written since the region
  // was last brought up to date wait in a list: a present writes tens of
  // them, and a region made of many at once costs less than adding each.
  void NotePrimaryChange(const RECT* rect);
  void GatherPrimaryChanges();
  Region mPrimaryParts;
  std::vector<Rect> mPrimaryPending;
  bool mPrimaryWhole = true;
  RECT mShownRegion;  // the part of the primary last shown
  // Presents that failed in a row, since when, and why the last did.
  void NotePresent(bool ok, const std::string& why);
  int mFailedPresents = 0;
  uint32_t mFirstFailedPresent = 0;
  std::string mPresentError;
  // Blank n falls at the phase plus n periods (rounded to a millisecond).
  uint32_t BlankTime(int64_t blank) const;
  int64_t BlankBefore(uint32_t now) const;
  bool mVerticalBlankStarted = false;
  uint32_t mVerticalBlankPhase = 0;
  uint32_t mLastVerticalBlank = 0;  // when the last flip was shown
  int64_t mShownBlank = -1;         // the blank it was shown at
  std::vector<IDirectDrawSurface*> mSurfaces;
  std::recursive_mutex mPixelLock;
  // Guards the surface list, the counters and the video memory account:
  // the loading thread creates surfaces while the main thread releases.
  std::recursive_mutex mRegistryLock;
};

// Restores the default configuration and clears the faults around a test.
class ScopedEmulatedDisplay {
public:
  explicit ScopedEmulatedDisplay(const EmulatedDisplayConfig& config = {}) {
    EmulatedDisplay::Get().ClearFaults();
    EmulatedDisplay::Get().Configure(config);
  }
  ~ScopedEmulatedDisplay() {
    EmulatedDisplay::Get().ClearFaults();
    EmulatedDisplay::Get().Configure({});
  }
  ScopedEmulatedDisplay(const ScopedEmulatedDisplay&) = delete;
  ScopedEmulatedDisplay& operator=(const ScopedEmulatedDisplay&) = delete;
};

}  // namespace Plix
