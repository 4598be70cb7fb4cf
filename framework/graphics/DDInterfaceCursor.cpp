// The software cursor of DDInterface: drawn into the frame it presents, or
// moved on the primary surface between frames with the pixels under it
// saved and put back.
#include <utility>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"

namespace Plix {

// Only swaps the pointer and draws nothing. The result compares pointers, so setting the same
// image again gives false even when its pixels have changed.
bool DDInterface::SetCursorImage(Image* image) {
  AutoCrit lock(mCritSect);
  const bool changed = mCursorImage != image;
  mCursorImage = image;
  return changed;
}

void DDInterface::ShowCursorChange() {
  if (mInRedraw) return;
  AutoCrit lock(mCritSect);
  if (!mInitialized || !mPrimarySurface) return;
  // The old picture must be erased while mCursorDrawnX and mCursorDrawnY still name the place its
  // background was saved from, so they take the new position only afterwards.
  if (mHasOldCursorArea) {
    const CursorBox oldAt = CursorBoxAt(mCursorDrawnX, mCursorDrawnY, mPresentationRect, WindowOrigin());
    BltRect(mPrimarySurface, oldAt.box, mOldCursorArea, oldAt.area);
    mHasOldCursorArea = false;
  }
  mCursorDrawnX = mCursorX;
  mCursorDrawnY = mCursorY;
  DrawCursorTo(mPrimarySurface, true);
}

void DDInterface::SetCursorPos(int32_t x, int32_t y) {
  // Stored before the redraw check and without the lock, so a move made during a frame is
  // remembered though nothing is drawn here.
  mCursorX = x;
  mCursorY = y;
  if (mInRedraw) return;
  AutoCrit lock(mCritSect);
  if (!mHasOldCursorArea) {
    mCursorDrawnX = x;
    mCursorDrawnY = y;
    DrawCursorTo(mPrimarySurface, true);
  } else {
    MoveCursorOnScreen(mPrimarySurface, x, y);
  }
}

// Clips in frame coordinates, then shifts only the box by the offset. With the mouse at (10, 100),
// a clip of 800 x 600 at the origin and an offset of (100, 50), the whole box starts at (-22, 68);
// box becomes (100, 118) and area (22, 0), both 42 x 64.
DDInterface::CursorBox DDInterface::CursorBoxAt(int32_t cx, int32_t cy, const Rect& clip, POINT offset) const {
  Rect whole(cx - mCursorWidth / 2, cy - mCursorHeight / 2, mCursorWidth, mCursorHeight);
  CursorBox at;
  at.box = whole.Intersection(clip);
  at.area = Rect(at.box.mX - whole.mX, at.box.mY - whole.mY, at.box.mWidth, at.box.mHeight);
  at.box.mX += offset.x;
  at.box.mY += offset.y;
  return at;
}

// Needs a cursor image. A 32 x 32 picture lies at (16, 16); one larger than the box gets a
// negative corner, which PictureIn clips.
Rect DDInterface::PictureInBox() const {
  const int32_t w = mCursorImage->GetWidth(), h = mCursorImage->GetHeight();
  return Rect((mCursorWidth - w) / 2, (mCursorHeight - h) / 2, w, h);
}

DDInterface::CursorBox DDInterface::PictureIn(const CursorBox& at) const {
  const Rect picture = PictureInBox().Intersection(at.area);
  CursorBox part;
  part.area = picture;
  part.box = Rect(at.box.mX + picture.mX - at.area.mX, at.box.mY + picture.mY - at.area.mY, picture.mWidth,
                  picture.mHeight);
  return part;
}

HRESULT DDInterface::BltRect(IDirectDrawSurface* dest, const Rect& destRect, IDirectDrawSurface* src,
                             const Rect& srcRect) {
  // A box clipped away entirely counts as a failure without reaching Blt, so SaveUnderCursor then
  // reports that nothing was saved.
  if (destRect.IsEmpty()) return DDERR_INVALIDRECT;
  RECT d = ToRECT(destRect), s = ToRECT(srcRect);
  DDBLTFX fx = ZeroFx();
  return dest->Blt(&d, src, &s, DDBLT_WAIT, &fx);
}

bool DDInterface::SaveUnderCursor(IDirectDrawSurface* surface, CursorBox& at, IDirectDrawSurface* area) {
  if (SUCCEEDED(BltRect(area, at.area, surface, at.box))) return true;
  // Partly off the primary (a window across the desktop's edge): clip to
  // the primary and try once more.
  DDSURFACEDESC desc;
  desc.dwSize = kDDSurfaceDescSize;
  desc.dwFlags = DDSD_PIXELFORMAT | DDSD_WIDTH | DDSD_HEIGHT;
  mPrimarySurface->GetSurfaceDesc(&desc);
  Rect clipped = at.box.Intersection(Rect(0, 0, static_cast<int32_t>(desc.dwWidth), static_cast<int32_t>(desc.dwHeight)));
  // The area shrinks with the box so that saved pixels stay paired with surface pixels: a box at x
  // = -10 clipped to 0 moves the area right by 10. The caller's later blits use the reduced pair.
  at.area.mX += clipped.mX - at.box.mX;
  at.area.mY += clipped.mY - at.box.mY;
  at.area.mWidth = clipped.mWidth;
  at.area.mHeight = clipped.mHeight;
  at.box = clipped;
  return SUCCEEDED(BltRect(area, at.area, surface, at.box));
}

std::pair<uint64_t, int32_t> DDInterface::CursorLook() const {
  if (!mCursorImage) return kNoCursorLook;
  const auto* memory = AsMemoryImage(mCursorImage);
  return {mCursorImage->mSerial, memory ? memory->mBitsChangedCount : 0};
}

void DDInterface::DrawCursorImageTo(DDImage* image, int32_t x, int32_t y) {
  mCursorLookDrawn = CursorLook();
  if (!image) return;
  Graphics g(image);
  g.DrawImage(mCursorImage, x, y);
}

Rect DDInterface::CursorPictureAt(int32_t cx, int32_t cy) const {
  const Rect picture = PictureInBox();
  return Rect(cx - mCursorWidth / 2 + picture.mX, cy - mCursorHeight / 2 + picture.mY, picture.mWidth,
              picture.mHeight);
}

void DDInterface::NoteCursorShown(bool drawn) {
  mCursorShownImage = drawn ? mCursorImage : nullptr;
  mCursorShownRect = drawn ? CursorPictureAt(mCursorDrawnX, mCursorDrawnY) : Rect();
}

// Draws at mCursorDrawnX and mCursorDrawnY, which must be set beforehand. It takes no lock itself;
// the callers here hold mCritSect.
void DDInterface::DrawCursorTo(IDirectDrawSurface* surface, bool screenCoordinates) {
  if (!mCursorImage || !mPrimarySurface || !surface) {
    mCursorLookDrawn = kNoCursorLook;
    mHasOldCursorArea = false;
    NoteCursorShown(false);
    return;
  }
  NoteCursorShown(true);
  const POINT offset = screenCoordinates ? WindowOrigin() : POINT{0, 0};
  CursorBox at = CursorBoxAt(mCursorDrawnX, mCursorDrawnY, mPresentationRect, offset);
  // The background has to be saved before the picture covers it, or a later move would put the
  // cursor's own pixels back.
  mHasOldCursorArea = SaveUnderCursor(surface, at, mOldCursorArea);
  const int32_t imageX = (mCursorWidth - mCursorImage->GetWidth()) / 2;
  const int32_t imageY = (mCursorHeight - mCursorImage->GetHeight()) / 2;
  if (surface == mDrawSurface && !mIs3D) {
    DrawCursorImageTo(mScreenImage, mCursorDrawnX - mCursorWidth / 2 + imageX,
                      mCursorDrawnY - mCursorHeight / 2 + imageY);
  } else {
    // The picture is composed over a copy of the background off screen, so the surface receives
    // the finished box in one blit.
    BltRect(mNewCursorArea, at.area, mOldCursorArea, at.area);
    DrawCursorImageTo(mNewCursorAreaImage, imageX, imageY);
    BltRect(surface, at.box, mNewCursorArea, at.area);
  }
}

void DDInterface::MoveCursorOnScreen(IDirectDrawSurface* surface, int32_t x, int32_t y) {
  if (!mCursorImage || !mPrimarySurface || !surface) {
    mHasOldCursorArea = false;
    return;
  }
  const POINT offset = WindowOrigin();
  CursorBox oldAt = CursorBoxAt(mCursorDrawnX, mCursorDrawnY, mPresentationRect, offset);
  CursorBox newAt = CursorBoxAt(x, y, mPresentationRect, offset);
  SaveUnderCursor(surface, newAt, mNewCursorArea);

  const int32_t imageX = (mCursorWidth - mCursorImage->GetWidth()) / 2;
  const int32_t imageY = (mCursorHeight - mCursorImage->GetHeight()) / 2;
  // Moving from (100, 100) to (110, 100) gives dx = -10 and an overlap of (0, 0) sized 54 x 64 in
  // the new box, which is (10, 0) in the old one.
  const int32_t dx = mCursorDrawnX - x, dy = mCursorDrawnY - y;
  Rect overlap = Rect(dx, dy, mCursorWidth, mCursorHeight).Intersection(Rect(0, 0, mCursorWidth, mCursorHeight));
  if (!overlap.IsEmpty()) {
    // The grab still shows the old cursor where the boxes overlap: take the
    // clean background from the old area instead.
    BltRect(mNewCursorArea, overlap, mOldCursorArea,
            Rect(overlap.mX - dx, overlap.mY - dy, overlap.mWidth, overlap.mHeight));
    // Puts the new picture into the old box's background too, so erasing the old cursor below
    // doesn't blank the part of the new one lying there.
    DrawCursorImageTo(mOldCursorAreaImage, imageX - dx, imageY - dy);
  }
  // Around the pictures the boxes hold what the surface shows already:
  // only where the pictures lie is written (the whole old box when the
  // cursor was shown with another picture).
  const CursorBox oldPart = mCursorShownImage == mCursorImage ? PictureIn(oldAt) : oldAt;
  BltRect(surface, oldPart.box, mOldCursorArea, oldPart.area);
  // The clean background of the new place becomes the saved one. This must follow the erase, which
  // still reads the old area, and precede drawing the picture into the new area.
  BltRect(mOldCursorArea, Rect(0, 0, mCursorWidth, mCursorHeight), mNewCursorArea,
          Rect(0, 0, mCursorWidth, mCursorHeight));
  DrawCursorImageTo(mNewCursorAreaImage, imageX, imageY);
  const CursorBox newPart = PictureIn(newAt);
  BltRect(surface, newPart.box, mNewCursorArea, newPart.area);
  // Set before NoteCursorShown, which works out the shown rectangle from the drawn position.
  mCursorDrawnX = x;
  mCursorDrawnY = y;
  NoteCursorShown(true);
}

// Works in frame coordinates with no window offset, so the surface must be laid out like the
// frame. The saved area stays marked as held.
void DDInterface::RestoreCursorArea(IDirectDrawSurface* surface) {
  if (!mHasOldCursorArea || !mPrimarySurface) return;
  CursorBox at = CursorBoxAt(mCursorDrawnX, mCursorDrawnY, Rect(0, 0, mWidth, mHeight), POINT{0, 0});
  BltRect(surface, at.box, mOldCursorArea, at.area);
}

}  // namespace Plix
