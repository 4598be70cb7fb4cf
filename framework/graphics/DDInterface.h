#pragma once
// The application's display: the DirectDraw objects, the surfaces a frame is
// drawn into and shown from, the screen image Graphics draws on, the pixel
// layout and additive saturation tables of the surface renderers, the
// software cursor, and the (not yet built) Direct3D path. One critical
// section, the display lock, serialises everything that touches its
// surfaces: the main, loading and cursor threads all take it.
#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/DisplayHost.h"
#include "framework/graphics/NativeDisplay.h"
#include "framework/platform/DDraw.h"
#include "framework/platform/Rect.h"
#include "framework/platform/Region.h"
#include "framework/platform/Threads.h"
#include "framework/util/Ratio.h"

namespace Plix {

// A blit's effects, empty, and a RECT of a Rect: for DDInterface's files.
inline DDBLTFX ZeroFx() {
  DDBLTFX fx;
  fx.dwSize = kDDBltFxSize;
  return fx;
}
inline RECT ToRECT(const Rect& r) { return RECT{r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight}; }

class D3DInterface;
class D3DTester;
class DDImage;
class Image;
class MemoryImage;

// True when the two aspects differ beyond integer rounding.
bool RatioDiffers(const Ratio& a, const Ratio& b);
Ratio MakeRatio(int32_t numerator, int32_t denominator);

class DDInterface : public NativeDisplay {
public:
  enum {
    RESULT_OK = 0,
    RESULT_FAIL = 1,
    RESULT_DD_CREATE_FAIL = 2,
    RESULT_SURFACE_FAIL = 3,
    RESULT_EXCLUSIVE_FAIL = 4,
    RESULT_DISPCHANGE_FAIL = 5,
    RESULT_INVALID_COLORDEPTH = 6,
    RESULT_3D_FAIL = 7
  };

  DisplayHost* mApp;
  std::unique_ptr<D3DInterface> mD3DInterface;
  std::unique_ptr<D3DTester> mD3DTester;
  bool mIs3D = false;
  CriticalSection mCritSect;
  std::atomic<bool> mInRedraw{false};
  IDirectDraw* mDD = nullptr;
  IDirectDraw7* mDD7 = nullptr;
  IDirectDrawSurface* mPrimarySurface = nullptr;
  IDirectDrawSurface* mSecondarySurface = nullptr;
  IDirectDrawSurface* mDrawSurface = nullptr;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  Ratio mAspect;
  int32_t mDesktopWidth = 0;
  int32_t mDesktopHeight = 0;
  Ratio mDesktopAspect;
  bool mIsAspectCorrected = false;
  int32_t mDisplayWidth = 0;
  int32_t mDisplayHeight = 0;
  Ratio mDisplayAspect;
  Rect mPresentationRect;
  int32_t mFullscreenBits = 0;
  int32_t mRefreshRate = 60;
  int32_t mMillisecondsPerFrame = 16;
  int32_t mScanLineFailCount = 0;
  std::unique_ptr<int32_t[]> mRedAddTable;
  std::unique_ptr<int32_t[]> mGreenAddTable;
  std::unique_ptr<int32_t[]> mBlueAddTable;
  bool mInitialized = false;
  HWND mHWnd = nullptr;
  bool mIsWindowed = true;
  DDImage* mScreenImage = nullptr;  // owned
  std::set<DDImage*> mDDImageSet;
  bool mVideoOnlyDraw = false;
  int32_t mInitCount = 0;
  std::string mErrorString;

  // Software cursor: a 64 x 64 box centred on the mouse.
  int32_t mCursorWidth = 64;
  int32_t mCursorHeight = 64;
  std::atomic<int32_t> mCursorX{0};
  std::atomic<int32_t> mCursorY{0};
  int32_t mCursorDrawnX = 0;
  int32_t mCursorDrawnY = 0;
  Image* mCursorImage = nullptr;  // not owned
  // The cursor's picture (serial, and how often its pixels changed) as last
  // drawn for the screen: a cursor that stayed and looks the same is shown
  // already, and a present of parts leaves its box alone.
  static constexpr std::pair<uint64_t, int32_t> kNoCursorLook{0, -1};
  std::pair<uint64_t, int32_t> mCursorLookDrawn = kNoCursorLook;
  bool mHasOldCursorArea = false;
  IDirectDrawSurface* mOldCursorArea = nullptr;
  IDirectDrawSurface* mNewCursorArea = nullptr;
  DDImage* mOldCursorAreaImage = nullptr;  // owned
  DDImage* mNewCursorAreaImage = nullptr;  // owned
  // The picture the cursor was last drawn with (none since Init) and where
  // it lay, in frame coordinates.
  const Image* mCursorShownImage = nullptr;
  Rect mCursorShownRect;

  explicit DDInterface(DisplayHost* app);
  virtual ~DDInterface();
  DDInterface(const DDInterface&) = delete;
  DDInterface& operator=(const DDInterface&) = delete;

  // 0 (RESULT_OK) on success, else one of the result codes with
  // mErrorString naming the failing step.
  int Init(HWND hwnd, bool isWindowed);
  void Cleanup();
  // Shows the frame; with parts (in frame coordinates) only those, where the
  // frame goes to the window unscaled (none given: all of it). False with
  // mErrorString set when the present failed or before a successful Init.
  bool Redraw(const Region& parts = Region());
  // Full screen, a present (a flip, or parts after the wait a flip makes)
  // is shown at the display's next refresh: the milliseconds until then,
  // 0 when it has come; -1 when a present waits for no refresh.
  int32_t MillisecondsToRefresh();
  // Main thread, once per loop step: shows what the cursor thread composed
  // into the visible surface since the last frame. Cheap when nothing did.
  bool PresentPending();
  // Where the picture on the screen differs from the frame, outside the
  // drawn cursor, as "(x0,y0)-(x1,y1)" in frame coordinates; "" when it
  // shows the frame, or when it cannot tell (the frame is scaled, drawn by
  // Direct3D or only in video memory).
  std::string DescribeShownDifference();
  DDImage* GetScreenImage() { return mScreenImage; }
  void SetVideoOnlyDraw(bool videoOnly);
  void SetDrawToVideoMemory(bool on) { SetVideoOnlyDraw(on); }

  void AddDDImage(DDImage* image);
  void RemoveDDImage(DDImage* image);
  void ReleaseImageTexture(MemoryImage* image);

  static std::string ResultToString(int result);
  // False for a success code; otherwise records "step: name" and is true.
  bool CheckDXError(HRESULT hr, const char* step);
  HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface** out);
  void ClearSurface(IDirectDrawSurface* surface);
  bool RunTest3D(HWND hwnd);

  // Software cursor (DDInterfaceCursor.cpp).
  bool SetCursorImage(Image* image);
  // Between frames, takes the cursor's old picture off the screen and draws
  // the one set now (as a move does), so that a change of cursor costs its
  // boxes, not a whole present; during a frame its present shows it.
  void ShowCursorChange();
  void SetCursorPos(int32_t x, int32_t y);
  void DrawCursorTo(IDirectDrawSurface* surface, bool screenCoordinates);
  void MoveCursorOnScreen(IDirectDrawSurface* surface, int32_t x, int32_t y);
  void RestoreCursorArea(IDirectDrawSurface* surface);

  // The saturation table of a channel: 2 * max + 1 entries of min(i, max).
  const int32_t* AddTable(int channel) const;

private:
  struct CursorBox {
    Rect box;   // on the surface
    Rect area;  // the matching part of the 64 x 64 area surfaces
  };
  CursorBox CursorBoxAt(int32_t cx, int32_t cy, const Rect& clip, POINT offset) const;
  // Where the cursor's picture lies in its box (centred), with the mouse
  // at (cx, cy), and in a box placed on a surface.
  Rect PictureInBox() const;
  Rect CursorPictureAt(int32_t cx, int32_t cy) const;
  CursorBox PictureIn(const CursorBox& at) const;
  void NoteCursorShown(bool drawn);
  POINT WindowOrigin() const;
  void DrawCursorImageTo(DDImage* image, int32_t x, int32_t y);
  std::pair<uint64_t, int32_t> CursorLook() const;
  HRESULT BltRect(IDirectDrawSurface* dest, const Rect& destRect, IDirectDrawSurface* src, const Rect& srcRect);
  bool SaveUnderCursor(IDirectDrawSurface* surface, CursorBox& at, IDirectDrawSurface* area);
  HRESULT PresentFrameRect(const RECT& dest, const RECT& src, DDBLTFX* fx);

  // The steps of Redraw. Where the frame goes on the primary, and whether
  // only parts of it may be shown.
  struct Placement {
    RECT dest;
    RECT src;
    DDBLTFX fx;
    bool partial = false;
  };
  Placement PlaceFrame(bool partsGiven);
  // Whether a full-screen present flips (and waits for the refresh).
  bool Flips(const DisplaySettings& settings);
  // Returns once nothing draws into the frame any more.
  void WaitForDrawSurface();
  // Draws the cursor where it is now into the surface about to be shown.
  void DrawCursorForPresent(IDirectDrawSurface* surface, bool screenCoordinates);
  // The drawn parts, with the cursor's old and new places.
  Region PartsWithCursor(const Region& drawn) const;
  HRESULT PresentParts(const Region& parts, Placement& at);
  // The two halves of the frame, each behind the display's beam; false
  // when the device does not say where the beam is.
  bool PresentHalvesBehindBeam(Placement& at, int32_t screenHeight, HRESULT* hr);
  // The window's present, and full screen's present of parts: straight
  // from the draw surface to the primary.
  HRESULT PresentFromDrawSurface(const Region& drawn, Placement& at, const DisplaySettings& settings, bool vsync);
  // A windowed frame drawn in video memory.
  HRESULT PresentFromSecondary(Placement& at, bool vsync);
  HRESULT FlipFrame(Placement& at);
  // Where the last redraw put the frame on the primary (none since Init).
  std::optional<POINT> mPresentedOrigin;
  // The draw surface of the screen image and the primary surface's clipper;
  // `mode` ("FullScreen" or "Windowed") names the step in the error text.
  int CreateDrawSurfaceAndClipper(HWND hwnd, const char* mode);

  DirectDrawCreateFunc mDirectDrawCreate = nullptr;
  DirectDrawCreateExFunc mDirectDrawCreateEx = nullptr;
};

}  // namespace Plix
