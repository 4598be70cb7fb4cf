/*
 * Puts finished frames on the screen through DirectDraw. Init builds the primary, draw, secondary
 * and cursor surfaces, Redraw brings the frame to the primary by copy or flip, and Cleanup
 * releases what Init made. The frame has mWidth x mHeight pixels, while mPresentationRect says
 * where it lands on the display; PlaceFrame turns that into blit rectangles and decides whether
 * the changed parts alone will do. Redraw then picks a present path by window mode, page flipping
 * and mVideoOnlyDraw. Init must have succeeded before Redraw shows anything, and a new Init first
 * tears down the previous surfaces.
 */
#include "framework/graphics/DDInterface.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <string>

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTester.h"
#include "framework/graphics/DDImage.h"
#include "framework/platform/Clock.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/EmulatedDisplay.h"
#include "framework/platform/SdlWindow.h"
#include "framework/util/Debug.h"
#include "framework/util/Utilities.h"

namespace Plix {

namespace {

// Builds a lookup for saturating addition of two channel values of the given width. The index is
// the plain sum, at most 2 * max, hence 2 * max + 1 entries. With 5 bits max is 31 and there are
// 63 entries: 20 + 20 reads entry 40 and gives 31, while 10 + 12 gives 22.
std::unique_ptr<int32_t[]> MakeAddTable(int bits) {
  const int32_t max = (1 << bits) - 1;
  std::unique_ptr<int32_t[]> table(new int32_t[2 * max + 1]);
  for (int32_t i = 0; i <= 2 * max; ++i) table[i] = std::min(i, max);
  return table;
}

}  // namespace

Ratio MakeRatio(int32_t numerator, int32_t denominator) {
  Ratio r;
  r.Set(numerator, denominator);
  return r;
}

bool RatioDiffers(const Ratio& a, const Ratio& b) {
  // A zero denominator can't be divided by below, so such ratios are told apart by their
  // numerators alone.
  if (a.mDenominator == 0 || b.mDenominator == 0) return a.mNumerator != b.mNumerator;
  return b.mNumerator * a.mDenominator / b.mDenominator < a.mNumerator ||
         b.mNumerator < a.mNumerator * b.mDenominator / a.mDenominator;
}

DDInterface::DDInterface(DisplayHost* app)
    : mApp(app), mD3DInterface(std::make_unique<D3DInterface>(this)) {
  // Both entry points are fetched once here. Init takes the Ex one when it is not null and falls
  // back to the older one otherwise, which leaves mDD7 null.
  mDirectDrawCreate = GetDirectDrawCreate();
  mDirectDrawCreateEx = GetDirectDrawCreateEx();
}

DDInterface::~DDInterface() {
  mRedAddTable.reset();
  mGreenAddTable.reset();
  mBlueAddTable.reset();
  // Cleanup still calls into mD3DInterface, so it has to run before that object is destroyed on
  // the next line.
  Cleanup();
  mD3DInterface.reset();
  mD3DTester.reset();
  AutoCrit lock(mCritSect);
  mDDImageSet.clear();
}

std::string DDInterface::ResultToString(int result) {
  switch (result) {
    case RESULT_OK: return "RESULT_OK";
    case RESULT_FAIL: return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL: return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL: return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL: return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL: return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH: return "RESULT_INVALID_COLORDEPTH";
    default: return "RESULT_UNKNOWN";
  }
}

// Returns true on failure, so callers read it as "stop here". The message is written only then:
// after a success mErrorString still holds whatever an earlier failure left in it.
bool DDInterface::CheckDXError(HRESULT hr, const char* step) {
  if (SUCCEEDED(hr)) return false;
  mErrorString = StrFormat("%s: %s", step, GetDirectXErrorString(hr).c_str());
  return true;
}

void DDInterface::AddDDImage(DDImage* image) {
  AutoCrit lock(mCritSect);
  mDDImageSet.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image) {
  AutoCrit lock(mCritSect);
  mDDImageSet.erase(image);
}

void DDInterface::ReleaseImageTexture(MemoryImage* image) {
  // The null check covers calls that arrive during destruction, once mD3DInterface has been reset.
  if (mD3DInterface) mD3DInterface->ReleaseImageTexture(image);
}

// Channel 0 is red, 1 is green and any other number gives blue. The pointer stays owned by this
// object and goes stale when Init builds new tables, so fetch it again after each Init.
const int32_t* DDInterface::AddTable(int channel) const {
  switch (channel) {
    case 0: return mRedAddTable.get();
    case 1: return mGreenAddTable.get();
    default: return mBlueAddTable.get();
  }
}

// Hands out an IDirectDrawSurface whichever DirectDraw interface is in use, so the rest of the
// class deals with one surface type. Besides creating the surface it checks the colour depth, and
// on an unsupported depth the caller gets a null pointer and DDERR_INVALIDPIXELFORMAT.
HRESULT DDInterface::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface** out) {
  HRESULT hr;
  if (mDD7) {
    IDirectDrawSurface7* surface7 = nullptr;
    hr = mDD7->CreateSurface(desc, &surface7, nullptr);
    if (FAILED(hr)) return hr;
    hr = surface7->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<void**>(out));
    // The queried interface in out holds its own reference, so the surface outlives this release.
    // If the query failed, this was the last reference and the surface goes away here.
    surface7->Release();
    if (FAILED(hr)) return hr;
  } else {
    if (!mDD) return DDERR_NOTINITIALIZED;
    // The older interface takes the smaller descriptor, so the fields are carried over one by one.
    // A caller that starts using another field of DDSURFACEDESC2 has to add it here too, or it is
    // lost on this path.
    DDSURFACEDESC old;
    old.dwSize = kDDSurfaceDescSize;
    old.dwFlags = desc->dwFlags;
    old.dwHeight = desc->dwHeight;
    old.dwWidth = desc->dwWidth;
    old.lPitch = desc->lPitch;
    old.dwBackBufferCount = desc->dwBackBufferCount;
    old.ddpfPixelFormat = desc->ddpfPixelFormat;
    old.ddsCaps.dwCaps = desc->ddsCaps.dwCaps;
    hr = mDD->CreateSurface(&old, out, nullptr);
    if (FAILED(hr)) return hr;
  }
  // The display works in 16 or 32 bits only.
  IDirectDrawSurface* primary = mPrimarySurface ? mPrimarySurface : *out;
  // The depth is read from the primary once there is one, else from the surface just made. The
  // primary is the first surface Init creates, so a wrong depth already shows there: a 24-bit
  // desktop ends Init before any draw surface exists.
  DDSURFACEDESC check;
  check.dwSize = kDDSurfaceDescSize;
  check.dwFlags = DDSD_PIXELFORMAT;
  primary->GetSurfaceDesc(&check);
  DWORD bits = check.ddpfPixelFormat.dwRGBBitCount;
  if (bits != 16 && bits != 32) {
    (*out)->Release();
    *out = nullptr;
    return DDERR_INVALIDPIXELFORMAT;
  }
  return hr;
}

// Fills the surface with zero bytes, which is black in the 16 and 32-bit RGB formats used here. A
// null surface or a failed lock leaves everything as it was.
void DDInterface::ClearSurface(IDirectDrawSurface* surface) {
  if (!surface) return;
  DDSURFACEDESC desc;
  desc.dwSize = kDDSurfaceDescSize;
  if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr))) return;
  auto* row = static_cast<uint8_t*>(desc.lpSurface);
  // Only the visible bytes of a row are written, while the step to the next row is lPitch, which
  // may be larger. At 640 pixels and 16 bits that is 1280 bytes a row, whatever the pitch.
  const size_t bytes = static_cast<size_t>(desc.dwWidth) * (desc.ddpfPixelFormat.dwRGBBitCount / 8);
  for (DWORD y = 0; y < desc.dwHeight; ++y, row += desc.lPitch) std::fill(row, row + bytes, 0);
  surface->Unlock(nullptr);
}

// Makes the surface the frame is drawn on and ties the primary to the window. The primary must
// exist already, since the clipper is attached to it. The mode text only goes into error messages.
int DDInterface::CreateDrawSurfaceAndClipper(HWND hwnd, const char* mode) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = kDDSurfaceDesc2Size;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = static_cast<DWORD>(mWidth);
  desc.dwHeight = static_cast<DWORD>(mHeight);
  // With 3D the surface is a render target and has to sit in video memory. Without it, system
  // memory keeps the pixels cheap for the CPU to read and write.
  desc.ddsCaps.dwCaps = mIs3D ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY
                              : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  HRESULT hr = CreateSurface(&desc, &mDrawSurface);
  if (CheckDXError(hr, StrFormat("CreateSurface %s DrawSurface", mode).c_str())) return RESULT_SURFACE_FAIL;

  IDirectDrawClipper* clipper = nullptr;
  hr = mDD->CreateClipper(0, &clipper, nullptr);
  if (CheckDXError(hr, StrFormat("CreateClipper %s", mode).c_str())) return RESULT_FAIL;
  if (SUCCEEDED(clipper->SetHWnd(0, hwnd))) mPrimarySurface->SetClipper(clipper);
  // The primary keeps its own reference to an attached clipper, so ours can go at once. If SetHWnd
  // failed, nothing was attached and this frees the clipper.
  clipper->Release();
  return RESULT_OK;
}

// Runs the 3D test at most once per object, because mD3DTester is kept afterwards, and returns
// true only for the call that ran it. Nothing happens unless the settings ask for the test or for
// 3D when recommended. The outcome goes into mIs3D, which Init reads when it picks surface types.
bool DDInterface::RunTest3D(HWND hwnd) {
  DisplaySettings settings = mApp->GetDisplaySettings();
  if (mD3DTester || (!settings.use3DWhenRecommended && !settings.run3DTest)) return false;
  mD3DTester = std::make_unique<D3DTester>(mApp);
  mD3DTester->SetVidMemoryConstraints(settings.minVideoMemoryMB, settings.recommendedVideoMemoryMB);
  mD3DTester->TestD3D(hwnd, mDD7);
  const bool failed = !mD3DTester->mFailureReason.empty();
  const bool warned = !mD3DTester->mWarning.empty();
  if (settings.use3DWhenRecommended && !failed && !warned) mIs3D = true;
  if (failed) mIs3D = false;
  // A warning by itself turns 3D off only when mResultFresh is set. Otherwise it merely keeps the
  // line above from turning 3D on, and mIs3D stays as it was.
  if (mD3DTester->mResultFresh && (failed || warned)) mIs3D = false;
  return true;
}

// Builds everything for one display setup: DirectDraw objects, geometry, surfaces, pixel format,
// add tables and finally 3D. An early return leaves mInitialized false with some objects already
// made; the next Init or the destructor releases them through Cleanup. Cleanup and
// SetVideoOnlyDraw take mCritSect again on this thread, so it must remain a lock that can be
// re-entered.
int DDInterface::Init(HWND hwnd, bool isWindowed) {
  AutoCrit lock(mCritSect);
  mInitialized = false;
  // This comes before mHWnd is replaced, so the cooperative level is handed back for the window it
  // was set on.
  Cleanup();

  HRESULT createResult = DD_OK;
  if (mDirectDrawCreateEx) {
    HRESULT hr = mDirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&mDD7), IID_IDirectDraw7, nullptr);
    if (CheckDXError(hr, "DirectDrawCreateEx")) return RESULT_DD_CREATE_FAIL;
    hr = mDD7->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&mDD));
    if (CheckDXError(hr, "QueryrInterface IID_IDirectDraw")) return RESULT_DD_CREATE_FAIL;
  } else {
    // A failure here is kept and reported only after the geometry fields are filled in, unlike the
    // Ex path, which returns at once.
    createResult = mDirectDrawCreate(nullptr, &mDD, nullptr);
  }

  if (RunTest3D(hwnd) && mD3DTester->mResultFresh) mApp->Test3DDone();

  // The settings are read after the 3D test, so a change the application makes in Test3DDone
  // already counts for this Init.
  const DisplaySettings settings = mApp->GetDisplaySettings();
  mHWnd = hwnd;
  mWidth = settings.screenWidth;
  mHeight = settings.screenHeight;
  mAspect = MakeRatio(mWidth, mHeight);
  mDesktopWidth = GetSystemMetrics(SM_CXSCREEN);
  mDesktopHeight = GetSystemMetrics(SM_CYSCREEN);
  mDesktopAspect = MakeRatio(mDesktopWidth, mDesktopHeight);

  // Start with display and frame the same size, unscaled at the origin. The aspect branches below
  // change this only where they apply.
  mDisplayWidth = mWidth;
  mDisplayHeight = mHeight;
  mDisplayAspect = mAspect;
  mPresentationRect = Rect(0, 0, mWidth, mHeight);
  mApp->SetScreenRect(Rect(0, 0, mWidth, mHeight));
  mFullscreenBits = settings.fullScreenBits;
  mIsWindowed = isWindowed;
  mHasOldCursorArea = false;
  NoteCursorShown(false);
  OutputDebugStringA(StrFormat("Application requests %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(mWidth),
                               static_cast<unsigned long>(mHeight), mAspect.mNumerator, mAspect.mDenominator));

  if (!mDirectDrawCreateEx && CheckDXError(createResult, "DirectDrawCreate")) return RESULT_DD_CREATE_FAIL;

  DDSURFACEDESC2 desc;
  if (!isWindowed) {
    OutputDebugStringA(StrFormat("Desktop is           %4lu x %4lu [%2d:%2d]\n",
                                 static_cast<unsigned long>(mDesktopWidth), static_cast<unsigned long>(mDesktopHeight),
                                 mDesktopAspect.mNumerator, mDesktopAspect.mDenominator));
    if (mIs3D && RatioDiffers(mDesktopAspect, mAspect)) {
      // The desktop's own mode is used instead of the frame's, and the frame is fitted into it.
      // Take an 800 x 600 frame on a 1920 x 1080 desktop for the two cases that follow.
      mDisplayWidth = mDesktopWidth;
      mDisplayHeight = mDesktopHeight;
      mDisplayAspect = mDesktopAspect;
      mIsAspectCorrected = true;
      if (settings.adaptWidth) {
        mAspect = mDesktopAspect;
        // Keeps the height and widens the frame itself to the desktop's shape: 16 * 600 / 9 gives
        // 1066 pixels, rounded down. The frame then covers the whole desktop.
        mWidth = mDesktopAspect.mNumerator * mHeight / mDesktopAspect.mDenominator;
        mPresentationRect = Rect(0, 0, mDesktopWidth, mDesktopHeight);
      } else {
        // Keeps the frame and scales it to the full desktop height: 800 * 1080 / 600 is 1440 wide,
        // so (1920 - 1440) / 2 leaves a bar of 240 pixels on either side.
        mPresentationRect.mWidth = mWidth * mDesktopHeight / mHeight;
        mPresentationRect.mHeight = mDesktopHeight;
        mPresentationRect.mX = (mDesktopWidth - mPresentationRect.mWidth) / 2;
        mPresentationRect.mY = 0;
      }
    }
    OutputDebugStringA(StrFormat("Display is           %4lu x %4lu [%2d:%2d]\n",
                                 static_cast<unsigned long>(mDisplayWidth), static_cast<unsigned long>(mDisplayHeight),
                                 mDisplayAspect.mNumerator, mDisplayAspect.mDenominator));

    // DirectDraw grants the flipping primary requested below only at the exclusive level, so this
    // step has to come first.
    HRESULT hr = mDD->SetCooperativeLevel(hwnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    if (CheckDXError(hr, "SetCooperativeLevel FullScreen")) return RESULT_EXCLUSIVE_FAIL;
    hr = mDD->SetDisplayMode(static_cast<DWORD>(mDisplayWidth), static_cast<DWORD>(mDisplayHeight),
                             static_cast<DWORD>(mFullscreenBits));
    if (CheckDXError(hr, "SetDisplayMode FullScreen")) return RESULT_DISPCHANGE_FAIL;

    desc = DDSURFACEDESC2();
    desc.dwSize = kDDSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    // One back buffer makes a chain of two surfaces. GetAttachedSurface fetches it as
    // mSecondarySurface, so in full screen SetVideoOnlyDraw finds one present and creates none.
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    if (mIs3D) desc.ddsCaps.dwCaps |= DDSCAPS_3DDEVICE;
    hr = CreateSurface(&desc, &mPrimarySurface);
    if (CheckDXError(hr, "CreateSurface FullScreen Primary")) return RESULT_SURFACE_FAIL;

    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    hr = mPrimarySurface->GetAttachedSurface(&caps, &mSecondarySurface);
    if (CheckDXError(hr, "GetAttachedSurface")) return RESULT_SURFACE_FAIL;
    // Presenting writes only inside mPresentationRect, so the bars would keep old pixels. Both
    // buffers are cleared because flipping shows them in turn.
    if (mIsAspectCorrected) {
      ClearSurface(mPrimarySurface);
      ClearSurface(mSecondarySurface);
    }

    if (int result = CreateDrawSurfaceAndClipper(hwnd, "FullScreen"); result != RESULT_OK) return result;

    if (!settings.allowPageFlip) mDD->FlipToGDISurface();
  } else {
    Ratio forced = MakeRatio(settings.forcedAspectNumerator, settings.forcedAspectDenominator);
    OutputDebugStringA(StrFormat("Hack aspect is                   [%2d:%2d]\n", forced.mNumerator,
                                 forced.mDenominator));
    if (settings.forceWindowAspect && RatioDiffers(forced, mAspect)) {
      mIsAspectCorrected = true;
      // For a forced 16:9 and an 800 x 600 frame the window becomes 1066 x 600. The height stays,
      // so only left and right gain room.
      mDisplayWidth = forced.mNumerator * mHeight / forced.mDenominator;
      mDisplayHeight = mHeight;
      mDisplayAspect = forced;
      // Grow the window around its client area; our windows have no frame.
      if (SdlWindow* window = SdlWindow::FromHandle(hwnd)) {
        // The origin is read before the resize, so the window grows evenly around its old centre:
        // 266 extra pixels move it 133 to the left. The clamp to 0 keeps its top left corner from
        // leaving the screen on those sides.
        POINT origin = window->ClientToScreen(POINT{0, 0});
        int32_t left = std::max<int32_t>(origin.x - (mDisplayWidth - mWidth) / 2, 0);
        int32_t top = std::max<int32_t>(origin.y - (mDisplayHeight - mHeight) / 2, 0);
        window->SetClientSize(mDisplayWidth, mDisplayHeight);
        window->Move(left, top);
      }
      if (settings.adaptWidth) {
        mWidth = mDisplayWidth;
        mHeight = mDisplayHeight;
        mAspect = mDisplayAspect;
        mPresentationRect = Rect(0, 0, mDisplayWidth, mDisplayHeight);
      } else {
        // The frame is centred without scaling, at x = 133 in the example, with its own width and
        // height.
        mPresentationRect = Rect((mDisplayWidth - mWidth) / 2, 0, mWidth, mHeight);
      }
    }
    OutputDebugStringA(StrFormat("Window is            %4lu x %4lu [%2d:%2d]\n",
                                 static_cast<unsigned long>(mDisplayWidth), static_cast<unsigned long>(mDisplayHeight),
                                 mDisplayAspect.mNumerator, mDisplayAspect.mDenominator));
    mDD->SetCooperativeLevel(hwnd, DDSCL_NORMAL);

    desc = DDSURFACEDESC2();
    desc.dwSize = kDDSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (mIs3D) desc.ddsCaps.dwCaps |= DDSCAPS_3DDEVICE;
    HRESULT hr = CreateSurface(&desc, &mPrimarySurface);
    // A windowed primary has the depth of the user's desktop, so this case gets a result of its
    // own, apart from other surface failures. mErrorString is not touched here.
    if (hr == DDERR_INVALIDPIXELFORMAT) return RESULT_INVALID_COLORDEPTH;
    if (CheckDXError(hr, "CreateSurface Windowed Primary")) return RESULT_SURFACE_FAIL;

    if (int result = CreateDrawSurfaceAndClipper(hwnd, "Windowed"); result != RESULT_OK) return result;
  }
  OutputDebugStringA(StrFormat("Draw buffer is       %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(mWidth),
                               static_cast<unsigned long>(mHeight), mAspect.mNumerator, mAspect.mDenominator));

  DWORD frequency = 0;
  HRESULT freqResult = mDD->GetMonitorFrequency(&frequency);
  mRefreshRate = static_cast<int32_t>(frequency);
  // The rate is held between 60 and 100, and the application is told whenever the reported one
  // could not be used. The frame time is a whole number of milliseconds: 60 gives 16, 75 gives 13,
  // and a 144 Hz display is treated as 100 and gives 10.
  if (FAILED(freqResult) || mRefreshRate < 60) {
    mRefreshRate = 60;
    mApp->SetRefreshPacingFailed();
  } else if (mRefreshRate > 100) {
    mRefreshRate = 100;
    mApp->SetRefreshPacingFailed();
  }
  mMillisecondsPerFrame = 1000 / mRefreshRate;

  const char* areaSteps[2] = {"CreateSurface OldCursorArea", "CreateSurface NewCursorArea"};
  IDirectDrawSurface** areas[2] = {&mOldCursorArea, &mNewCursorArea};
  DDImage** areaImages[2] = {&mOldCursorAreaImage, &mNewCursorAreaImage};
  // Two small system memory surfaces of the cursor's size, each wrapped in a DDImage. mCursorWidth
  // and mCursorHeight must be set before Init, as the surfaces are not resized later in it.
  for (int i = 0; i < 2; ++i) {
    desc = DDSURFACEDESC2();
    desc.dwSize = kDDSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = static_cast<DWORD>(mCursorWidth);
    desc.dwHeight = static_cast<DWORD>(mCursorHeight);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    HRESULT hr = CreateSurface(&desc, areas[i]);
    if (CheckDXError(hr, areaSteps[i])) return RESULT_SURFACE_FAIL;
    *areaImages[i] = new DDImage(this);
    (*areaImages[i])->SetSurface(*areas[i]);
    (*areaImages[i])->SetImageMode(false, false);
  }

  DDSURFACEDESC format;
  format.dwSize = kDDSurfaceDescSize;
  format.dwFlags = DDSD_PIXELFORMAT | DDSD_WIDTH | DDSD_HEIGHT;
  mPrimarySurface->GetSurfaceDesc(&format);
  const DDPIXELFORMAT& pf = format.ddpfPixelFormat;
  if (pf.dwRGBBitCount != 16 && pf.dwRGBBitCount != 32) return RESULT_INVALID_COLORDEPTH;
  SetPixelFormat(static_cast<int32_t>(pf.dwRGBBitCount), pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask);
  // The tables are sized by the channel widths, so these must describe the primary's format by
  // now. A 5-6-5 format gives 63, 127 and 63 entries.
  mRedAddTable = MakeAddTable(mRedBits);
  mGreenAddTable = MakeAddTable(mGreenBits);
  mBlueAddTable = MakeAddTable(mBlueBits);

  // Cleanup deleted mScreenImage, so setting the mode to its current value builds the image again
  // on the new surfaces.
  SetVideoOnlyDraw(mVideoOnlyDraw);

  // 3D comes last, when all surfaces exist. If it fails, mInitialized stays false and Redraw
  // refuses to run, although the 2D surfaces are ready.
  if (mIs3D && !mD3DInterface->Init(this)) {
    mErrorString = "3D init error: " + mD3DInterface->mErrorText;
    return RESULT_3D_FAIL;
  }
  ++mInitCount;
  mInitialized = true;
  return RESULT_OK;
}

// Chooses the surface that mScreenImage draws on: the secondary in video memory, or the draw
// surface. The old image is deleted, so a pointer to it must not be kept across this call.
void DDInterface::SetVideoOnlyDraw(bool videoOnly) {
  AutoCrit lock(mCritSect);
  mVideoOnlyDraw = videoOnly;
  if (!mSecondarySurface) {
    DDSURFACEDESC2 desc;
    desc.dwSize = kDDSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(mWidth);
    desc.dwHeight = static_cast<DWORD>(mHeight);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
    // Without a secondary surface there is nothing in video memory to draw on, so the mode drops
    // back to the draw surface. Callers learn this only from mVideoOnlyDraw.
    if (FAILED(CreateSurface(&desc, &mSecondarySurface))) mVideoOnlyDraw = false;
  }
  delete mScreenImage;
  mScreenImage = new DDImage(this);
  mScreenImage->SetSurface(mVideoOnlyDraw ? mSecondarySurface : mDrawSurface);
  mScreenImage->mVideoMemory = mVideoOnlyDraw;
  mScreenImage->mWantVideoMemory = mVideoOnlyDraw;
  mScreenImage->SetImageMode(false, false);
}

// Releases in reverse order of dependence: 3D first, then images before the surfaces they wrap,
// the back buffer before its primary, and the DirectDraw objects last. Pointers are cleared on the
// way, so calling it twice or after a half-finished Init does no harm.
void DDInterface::Cleanup() {
  AutoCrit lock(mCritSect);
  mInitialized = false;
  if (mD3DInterface) mD3DInterface->Cleanup();
  delete mOldCursorAreaImage;
  mOldCursorAreaImage = nullptr;
  delete mNewCursorAreaImage;
  mNewCursorAreaImage = nullptr;
  for (IDirectDrawSurface** s : {&mOldCursorArea, &mNewCursorArea}) {
    if (*s) (*s)->Release();
    *s = nullptr;
  }
  delete mScreenImage;
  mScreenImage = nullptr;
  for (IDirectDrawSurface** s : {&mDrawSurface, &mSecondarySurface, &mPrimarySurface}) {
    if (*s) (*s)->Release();
    *s = nullptr;
  }
  if (mDD) {
    // Give up the exclusive level while the object still exists to do it.
    mDD->SetCooperativeLevel(mHWnd, DDSCL_NORMAL);
    mDD->Release();
    mDD = nullptr;
  }
  if (mDD7) {
    mDD7->Release();
    mDD7 = nullptr;
  }
  // Init only ever sets this to true, so it has to be reset here or a later Init would inherit it.
  mIsAspectCorrected = false;
  // With no remembered origin, PlaceFrame asks for a whole frame on the next present, as the new
  // surfaces have shown nothing.
  mPresentedOrigin.reset();
}

POINT DDInterface::WindowOrigin() const {
  POINT origin{0, 0};
  ClientToScreen(mHWnd, &origin);
  return origin;
}

HRESULT DDInterface::PresentFrameRect(const RECT& dest, const RECT& src, DDBLTFX* fx) {
  RECT d = dest, s = src;
  // The effects flag is passed only when an effect is set. The rectangles are copied because Blt
  // takes pointers to non-const ones.
  return mPrimarySurface->Blt(&d, mDrawSurface, &s, DDBLT_WAIT | (fx->dwDDFX ? DDBLT_DDFX : 0), fx);
}

// Works out source, destination and effect for one present. It also stores the window origin as
// the one presented, so call it once per present: a second call would no longer notice that the
// window moved.
DDInterface::Placement DDInterface::PlaceFrame(bool partsGiven) {
  Placement at;
  at.dest = ToRECT(mPresentationRect);
  at.src = RECT{0, 0, mWidth, mHeight};
  // Parts only where the frame is not scaled on its way to the window.
  at.partial = partsGiven && !mIsAspectCorrected && mPresentationRect == Rect(0, 0, mWidth, mHeight);
  at.fx = ZeroFx();
  if (mIsAspectCorrected) at.fx.dwDDFX = DDBLTFX_ARITHSTRETCHY;
  const POINT origin = WindowOrigin();
  // The windowed primary is the desktop: a window that moved (dragged,
  // restored or placed anew) shows a part of it that holds no frame yet.
  // There only the whole frame is right, however little changed.
  const bool moved = !mPresentedOrigin || mPresentedOrigin->x != origin.x || mPresentedOrigin->y != origin.y;
  if (moved) at.partial = false;
  mPresentedOrigin = origin;
  // From frame to desktop coordinates: an 800 x 600 frame in a window at (100, 50) goes to left
  // 100, top 50, right 900, bottom 650.
  at.dest.left += origin.x;
  at.dest.right += origin.x;
  at.dest.top += origin.y;
  at.dest.bottom += origin.y;
  return at;
}

// Locking with DDLOCK_WAIT returns only once pending blits on the surface are done. No pixel is
// read; the lock itself is the wait.
void DDInterface::WaitForDrawSurface() {
  DDSURFACEDESC probe;
  probe.dwSize = kDDSurfaceDescSize;
  if (SUCCEEDED(mDrawSurface->Lock(nullptr, &probe, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) {
    mDrawSurface->Unlock(nullptr);
  }
}

void DDInterface::DrawCursorForPresent(IDirectDrawSurface* surface, bool screenCoordinates) {
  // The position is noted before drawing so DescribeShownDifference can later leave out the spot
  // where this frame holds the cursor, even if the cursor has moved on.
  mCursorDrawnX = mCursorX;
  mCursorDrawnY = mCursorY;
  DrawCursorTo(surface, screenCoordinates);
}

Region DDInterface::PartsWithCursor(const Region& drawn) const {
  Region parts = drawn;
  // The cursor drawn into the frame leaves the place where the window shows
  // it and takes its new one: both are shown, as far as its picture
  // reaches. Drawn again as it is shown (the same picture, unchanged), it
  // changes nothing outside the drawn parts.
  const Rect now = mCursorImage ? CursorPictureAt(mCursorX, mCursorY) : Rect();
  if (mCursorShownImage != mCursorImage || mCursorShownRect != now || CursorLook() != mCursorLookDrawn) {
    parts.Add(mCursorShownRect);
    parts.Add(now);
  }
  // A cursor at the edge reaches outside the frame. PresentParts uses these rectangles as the
  // source too, so they must stay inside the draw surface.
  parts.Clip(Rect(0, 0, mWidth, mHeight));
  return parts;
}

// Copies each part unscaled, moved by the destination's top left corner. With that corner at (100,
// 50), a part at (10, 20) of 30 x 40 goes to left 110, top 70, right 140, bottom 110. This holds
// only when at.partial is set. A failed part doesn't stop the rest.
HRESULT DDInterface::PresentParts(const Region& parts, Placement& at) {
  HRESULT hr = DD_OK;
  for (const Rect& r : parts.Rects()) {
    RECT s = ToRECT(r), d = ToRECT(r);
    d.left += at.dest.left, d.right += at.dest.left, d.top += at.dest.top, d.bottom += at.dest.top;
    // The first failure is the present's result.
    const HRESULT shown = PresentFrameRect(d, s, &at.fx);
    if (SUCCEEDED(hr)) hr = shown;
  }
  return hr;
}

// Avoids a visible tear by copying each half while the beam is in the other. For a window at y =
// 100 and a height of 600, middle is 400 and bottom is 700. Returns false with hr untouched if
// nothing was shown, and the caller then does a plain blit.
bool DDInterface::PresentHalvesBehindBeam(Placement& at, int32_t screenHeight, HRESULT* hr) {
  // Present the halves behind the beam; a device that does not report its
  // scan line counts as a failure and falls back to a plain blit.
  const RECT& dest = at.dest;
  const RECT& src = at.src;
  const int32_t half = screenHeight / 2;
  const LONG middle = dest.top + half;
  const LONG bottom = dest.top + mHeight;
  bool sawAbove = false, waited = false;
  DWORD line = 0;
  const uint32_t start = GetTickCount();
  // Wait for the beam to cross the middle, not merely to be below it: sawAbove requires a sighting
  // in the upper half first, so nearly the whole lower pass is left for copying. The unsigned
  // subtraction stays right when the tick count wraps.
  while (GetTickCount() - start < 200) {
    HRESULT scan = mDD->GetScanLine(&line);
    if (scan == DDERR_VERTICALBLANKINPROGRESS || (SUCCEEDED(scan) && (static_cast<LONG>(line) >= middle ||
                                                                      static_cast<int32_t>(line) >= mDesktopHeight))) {
      if (sawAbove) {
        waited = true;
        break;
      }
    } else if (SUCCEEDED(scan)) {
      sawAbove = true;
    } else {
      break;
    }
  }
  if (!waited) {
    // Counts failures in a row. At three PresentFromDrawSurface stops trying, which spares each
    // frame a wait of up to 200 ms; a success sets the count back to 0.
    ++mScanLineFailCount;
    return false;
  }
  mScanLineFailCount = 0;
  RECT topDest{dest.left, dest.top, dest.right, middle}, topSrc{src.left, src.top, src.right, half};
  *hr = PresentFrameRect(topDest, topSrc, &at.fx);
  const DWORD seen = line;
  // The lower half may go once the beam has passed the window's bottom or has wrapped to a smaller
  // line. The 400 ms count from the start of the first wait; when they run out the half is copied
  // anyway, so the frame is always completed.
  for (;;) {
    if (SUCCEEDED(mDD->GetScanLine(&line)) && (line < seen || static_cast<LONG>(line) >= bottom)) break;
    if (GetTickCount() - start > 400) break;
  }
  RECT bottomDest{dest.left, middle, dest.right, bottom}, bottomSrc{src.left, half, src.right, src.bottom};
  const HRESULT shown = PresentFrameRect(bottomDest, bottomSrc, &at.fx);
  if (SUCCEEDED(*hr)) *hr = shown;
  return true;
}

// Presents the draw surface with the cursor drawn into it, then takes the cursor out again. In
// full screen Redraw comes here only for partial presents; whole frames are flipped.
HRESULT DDInterface::PresentFromDrawSurface(const Region& drawn, Placement& at, const DisplaySettings& settings,
                                            bool vsync) {
  // A flip shows the whole back buffer: parts go straight to the front
  // instead, after the same wait for the display a flip makes.
  if (!mIsWindowed) EmulatedDisplay::Get().WaitForVerticalBlank();
  // Keep this ahead of the cursor drawing: it compares the cursor as last shown with the one about
  // to be drawn.
  const Region parts = at.partial ? PartsWithCursor(drawn) : Region();
  DrawCursorForPresent(mDrawSurface, false);
  HRESULT hr = DD_OK;
  bool presented = false;
  if (at.partial) {
    hr = PresentParts(parts, at);
    presented = true;
  } else if (vsync && mScanLineFailCount < 3) {
    presented = PresentHalvesBehindBeam(at, settings.screenHeight, &hr);
  }
  if (!presented) {
    if (vsync) mDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    hr = PresentFrameRect(at.dest, at.src, &at.fx);
  }
  // The next frame draws over this same surface, and often only in parts, so the pixels under the
  // cursor must be put back or the cursor would leave a trail.
  if (mHasOldCursorArea) RestoreCursorArea(mDrawSurface);
  return hr;
}

// The windowed path for mVideoOnlyDraw, where mScreenImage has drawn the frame on the secondary
// surface already.
HRESULT DDInterface::PresentFromSecondary(Placement& at, bool vsync) {
  if (vsync) mDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
  DrawCursorForPresent(mSecondarySurface, true);
  return mPrimarySurface->Blt(&at.dest, mSecondarySurface, &at.src, DDBLT_WAIT, &at.fx);
}

HRESULT DDInterface::FlipFrame(Placement& at) {
  // The back buffer needs the frame first, unless mVideoOnlyDraw had it drawn there directly. The
  // cursor goes on the back buffer afterwards, so the draw surface never holds it on this path.
  if (!mVideoOnlyDraw) mSecondarySurface->Blt(&at.dest, mDrawSurface, &at.src, DDBLT_WAIT, &at.fx);
  DrawCursorForPresent(mSecondarySurface, true);
  return mPrimarySurface->Flip(nullptr, DDFLIP_WAIT);
}

// Shows the current frame. An empty region means the whole frame, and PlaceFrame may widen a
// partial request to the whole one. Returns false if not initialized, on a 3D error or when the
// present failed; only the last leaves a message in mErrorString.
bool DDInterface::Redraw(const Region& parts) {
  AutoCrit lock(mCritSect);
  if (!mInitialized) return false;
  mInRedraw = true;
  if (mIs3D) {
    if (mD3DInterface->HasError()) {
      mInRedraw = false;
      mIs3D = false;
      return false;
    }
    // Queued 3D drawing has to reach the surface before it is copied from.
    mD3DInterface->Flush();
  }
  const DisplaySettings settings = mApp->GetDisplaySettings();
  Placement at = PlaceFrame(!parts.IsEmpty());
  WaitForDrawSurface();

  const bool vsync = settings.waitForVSync && !settings.refreshWaitBySleep;
  HRESULT hr;
  const char* step;
  const bool flip = Flips(settings);
  // Whole full screen frames are left to FlipFrame, but changed parts are copied straight to the
  // front even where flipping is allowed.
  if ((mIsWindowed || (flip && at.partial)) && !mVideoOnlyDraw) {
    hr = PresentFromDrawSurface(parts, at, settings, vsync);
    step = mIsWindowed ? "Redraw Windowed" : "Redraw FullScreen Parts";
  } else if (mIsWindowed) {
    hr = PresentFromSecondary(at, vsync);
    step = "Redraw Windowed";
  } else if (flip) {
    hr = FlipFrame(at);
    step = "Redraw FullScreen Flip";
  } else {
    hr = PresentFrameRect(at.dest, at.src, &at.fx);
    step = "Redraw FullScreen Blt";
  }
  mInRedraw = false;
  const bool ok = !CheckDXError(hr, step);
  // Only the main thread presents; it is the one that redraws.
  EmulatedDisplay::Get().Present();
  return ok;
}

bool DDInterface::Flips(const DisplaySettings& settings) {
  // While a message box is open frames are copied to the front instead of flipped, since a flip
  // would swap away the surface the box is drawn on.
  return !mIsWindowed && settings.allowPageFlip && !mApp->IsMessageBoxOpen();
}

// Returns -1 when presents don't flip or nothing is initialized, so callers must tell that from 0,
// which is a real time.
int32_t DDInterface::MillisecondsToRefresh() {
  AutoCrit lock(mCritSect);
  if (!mInitialized || !Flips(mApp->GetDisplaySettings())) return -1;
  return static_cast<int32_t>(EmulatedDisplay::Get().MillisecondsToVerticalBlank());
}

bool DDInterface::PresentPending() {
  AutoCrit lock(mCritSect);
  return mInitialized && EmulatedDisplay::Get().Present();
}

// A check that the screen shows what was drawn: compares the primary with the draw surface and
// describes where they differ. An empty string means no difference, but also that no comparison
// was possible, as with 3D, a scaled frame or a failed lock.
std::string DDInterface::DescribeShownDifference() {
  AutoCrit lock(mCritSect);
  if (!mInitialized || mIs3D || mVideoOnlyDraw || !mPrimarySurface || !mDrawSurface ||
      mPresentationRect != Rect(0, 0, mWidth, mHeight))
    return "";
  // Held to the end so no other holder of this lock changes pixels between the two reads. It is
  // taken after mCritSect; code that needs both should keep that order.
  std::lock_guard<std::recursive_mutex> pixels(EmulatedDisplay::Get().PixelLock());
  POINT origin{0, 0};
  if (mIsWindowed) origin = WindowOrigin();
  // The same layout on both sides (a full screen, a window on a desktop of
  // the frame's depth): raw pixels, row by row, without conversion.
  {
    DDSURFACEDESC a, b;
    a.dwSize = b.dwSize = kDDSurfaceDescSize;
    if (FAILED(mPrimarySurface->Lock(nullptr, &a, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return "";
    if (FAILED(mDrawSurface->Lock(nullptr, &b, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) {
      mPrimarySurface->Unlock(nullptr);
      return "";
    }
    const DWORD bits = b.ddpfPixelFormat.dwRGBBitCount;
    const DDPIXELFORMAT &fa = a.ddpfPixelFormat, &fb = b.ddpfPixelFormat;
    // Raw rows can be compared only if the formats match and the window lies wholly on the
    // desktop, otherwise the offsets below would leave the surface.
    const bool same = fa.dwRGBBitCount == bits && fa.dwRBitMask == fb.dwRBitMask && fa.dwGBitMask == fb.dwGBitMask &&
                      (bits == 16 || bits == 32) &&
                      origin.x >= 0 && origin.y >= 0 && origin.x + mWidth <= static_cast<LONG>(a.dwWidth) &&
                      origin.y + mHeight <= static_cast<LONG>(a.dwHeight) &&
                      mWidth <= static_cast<int32_t>(b.dwWidth) && mHeight <= static_cast<int32_t>(b.dwHeight);
    // Any mismatch, also in bits that carry no colour, only leads on to the slower comparison;
    // this pass never reports a difference itself.
    bool equal = same;
    const size_t bytes = bits / 8, row = static_cast<size_t>(mWidth) * bytes;
    for (int32_t y = 0; equal && y < mHeight; ++y) {
      const auto* shownRow = static_cast<const uint8_t*>(a.lpSurface) + (y + origin.y) * a.lPitch + origin.x * bytes;
      const auto* frameRow = static_cast<const uint8_t*>(b.lpSurface) + y * b.lPitch;
      equal = std::memcmp(shownRow, frameRow, row) == 0;
    }
    mDrawSurface->Unlock(nullptr);
    mPrimarySurface->Unlock(nullptr);
    // Equal everywhere, the cursor's boxes too: nothing to look at closer.
    if (equal) return "";
  }
  // The pixels are converted to ARGB, but the surface's own format is kept because the precision
  // mask is derived from it.
  struct Picture {
    std::vector<uint32_t> pixels;
    DDPIXELFORMAT format{};
    int32_t width = 0, height = 0;
  };
  auto read = [](IDirectDrawSurface* surface, Picture& out) {
    DDSURFACEDESC desc;
    desc.dwSize = kDDSurfaceDescSize;
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return false;
    out.width = static_cast<int32_t>(desc.dwWidth);
    out.height = static_cast<int32_t>(desc.dwHeight);
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    SurfaceToARGB(desc, out.width, out.height, nullptr, out.pixels.data());
    out.format = desc.ddpfPixelFormat;
    surface->Unlock(nullptr);
    return true;
  };
  // The loop indexes the frame without checks, so it must be at least mWidth x mHeight. The screen
  // may be smaller, as its coordinates are tested pixel by pixel.
  Picture shown, frame;
  if (!read(mPrimarySurface, shown) || !read(mDrawSurface, frame) || frame.width < mWidth || frame.height < mHeight)
    return "";
  // Compared in the frame's own precision: a 16-bit frame widens on its way
  // to a 32-bit screen.
  auto keep = [](uint32_t mask) {
    const int bits = std::popcount(mask);
    // Keeps the top bits a channel really has: 5 bits give 0xF8, 6 give 0xFC, 8 or more give 0xFF.
    // A 5-6-5 frame is thus compared under 0xF8FCF8, and low bits filled in by widening don't
    // count.
    return bits >= 8 ? 0xFFu : (0xFFu << (8 - bits)) & 0xFFu;
  };
  const uint32_t precision = (keep(frame.format.dwRBitMask) << 16) | (keep(frame.format.dwGBitMask) << 8) |
                             keep(frame.format.dwBBitMask);
  // The cursor where the frame drew it and where the cursor thread did.
  auto box = [&](int32_t cx, int32_t cy) {
    // The box is centred on the cursor position: a 32 pixel wide cursor at x = 100 covers 84 to
    // 115.
    return mCursorImage ? Rect(cx - mCursorWidth / 2, cy - mCursorHeight / 2, mCursorWidth, mCursorHeight) : Rect();
  };
  const Rect cursors[] = {box(mCursorDrawnX, mCursorDrawnY), box(mCursorX, mCursorY)};
  auto underCursor = [&](int32_t x, int32_t y) {
    for (const Rect& c : cursors)
      if (c.Contains(x, y)) return true;
    return false;
  };
  PixelBounds differ;
  for (int32_t y = 0; y < mHeight; ++y) {
    const int32_t sy = y + origin.y;
    // Parts of a window beyond the desktop's edge have no pixel on the screen and are left out,
    // not counted as different.
    if (sy < 0 || sy >= shown.height) continue;
    for (int32_t x = 0; x < mWidth; ++x) {
      const int32_t sx = x + origin.x;
      if (sx < 0 || sx >= shown.width) continue;
      if (underCursor(x, y)) continue;
      const uint32_t a = shown.pixels[static_cast<size_t>(sy) * shown.width + sx];
      const uint32_t b = frame.pixels[static_cast<size_t>(y) * frame.width + x];
      if (((a ^ b) & precision) == 0) continue;
      differ.Add(x, y);
    }
  }
  return differ.IsEmpty() ? "" : differ.Describe();
}

}  // namespace Plix
