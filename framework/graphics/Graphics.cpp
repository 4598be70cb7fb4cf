/*
 * Draws shapes and images onto a destination image under a state of translation, scale, clip
 * rectangle, colour and draw mode. Cells and boxes are reduced to source rectangles, which go on
 * to the destination's blit methods. Some calls cut the rectangle to mClipRect themselves, and
 * others hand the clip on with the blit. The state is a base class, so it can be pushed, popped,
 * or copied into a temporary Graphics that is clipped further without touching the caller's.
 */
#include "framework/graphics/Graphics.h"

#include <cmath>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Image.h"

namespace Plix {

namespace {

// What a Graphics without a destination draws into: nothing is visible.
Image& EmptyImage() {
  static Image image;
  return image;
}

}  // namespace

// The caller owns the result, which points at this image and so must not be used after the image
// is gone.
Graphics* Image::CreateGraphics() { return new Graphics(this); }

Graphics::Graphics(Image* destImage) {
  mDestImage = destImage ? destImage : &EmptyImage();
  mIs3D = destImage ? DDImage::Check3D(destImage) : false;
  mBaseClipRect = Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
  mClipRect = mBaseClipRect;
}

Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics::~Graphics() = default;

Graphics* Graphics::Create() { return new Graphics(*this); }

void Graphics::PushState() { mStateStack.push_back(static_cast<const GraphicsState&>(*this)); }

void Graphics::PopState() {
  if (mStateStack.empty()) return;
  // Copied before the pop, which destroys the saved entry.
  CopyState(&mStateStack.back());
  mStateStack.pop_back();
}

void Graphics::Translate(int32_t dx, int32_t dy) {
  mTransX += static_cast<float>(dx);
  mTransY += static_cast<float>(dy);
}

void Graphics::SetScale(float scaleX, float scaleY, float origX, float origY) {
  mScaleX = scaleX;
  mScaleY = scaleY;
  // The origin is fixed with the translation of this moment, so Translate has to come before
  // SetScale for the origin to follow it.
  mScaleOrigX = mTransX + origX;
  mScaleOrigY = mTransY + origY;
}

void Graphics::ClearClipRect() { mClipRect = mBaseClipRect; }

void Graphics::SetBaseClipRect(const Rect& r) {
  // The rect is taken without the translation and cut to the image, so that clips set within it
  // later cannot reach outside the destination.
  mBaseClipRect = r.Intersection(Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight()));
  mClipRect = mBaseClipRect;
}

void Graphics::SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Replaces the current clip within the base one, while ClipRect can only shrink it. With no
  // translation and a large enough base, after a clip of (0, 0, 50, 50) asking for (40, 0, 50, 50)
  // sets that rect here, but leaves (40, 0, 10, 50) in ClipRect.
  mClipRect = Rect(TX(x), TY(y), width, height).Intersection(mBaseClipRect);
}

void Graphics::ClipRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  mClipRect = Rect(TX(x), TY(y), width, height).Intersection(mClipRect);
}

const Color& Graphics::Tint() const { return mColorizeImages ? mColor : Color::White; }

bool Graphics::SourceInside(const Image* image, const Rect& srcRect) {
  // Besides the right and bottom edges, a source that starts left of or
  // above the image, or has no area, would read outside its pixels.
  // Summed wide: a huge width must not wrap around to a small right edge.
  return srcRect.mX >= 0 && srcRect.mY >= 0 && !srcRect.IsEmpty() &&
         int64_t{srcRect.mX} + srcRect.mWidth <= image->GetWidth() &&
         int64_t{srcRect.mY} + srcRect.mHeight <= image->GetHeight();
}

// ------------------------------------------------------ rectangles, lines

void Graphics::FillRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (mColor.mAlpha == 0) return;
  Rect r = Rect(TX(x), TY(y), width, height).Intersection(mClipRect);
  mDestImage->FillRect(r, mColor, mDrawMode);
}

void Graphics::DrawRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (mColor.mAlpha == 0) return;
  // The outline runs through x + width and y + height, so it covers one more pixel each way: a 10
  // by 5 rect at the origin touches columns 0 to 10 and rows 0 to 5.
  const Rect full(TX(x), TY(y), width + 1, height + 1);
  // The image's own DrawRect gets no clip, so it is used only when nothing would be cut off.
  if (full.Intersection(mClipRect) == full) {
    mDestImage->DrawRect(Rect(TX(x), TY(y), width, height), mColor, mDrawMode);
    return;
  }
  FillRect(x, y, width + 1, 1);
  FillRect(x, y + height, width + 1, 1);
  // The sides leave out the corner pixels that the top and bottom lines have painted, which a
  // translucent colour would otherwise cover twice.
  FillRect(x, y + 1, 1, height - 1);
  FillRect(x + width, y + 1, 1, height - 1);
}

void Graphics::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  double ax = x1 + static_cast<double>(mTransX), ay = y1 + static_cast<double>(mTransY);
  double bx = x2 + static_cast<double>(mTransX), by = y2 + static_cast<double>(mTransY);
  if (!ClipLine(ax, ay, bx, by)) return;
  mDestImage->DrawLine(ax, ay, bx, by, mColor, mDrawMode);
}

// Cuts the line to the clip in place, first by x and then by y, and returns false when it lies
// outside. Each pass orders the ends first, so they may come back swapped.
bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const {
  const double l = mClipRect.mX, r = mClipRect.mX + mClipRect.mWidth;
  const double t = mClipRect.mY, b = mClipRect.mY + mClipRect.mHeight;
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (l > x1) {
    if (l > x2) return false;
    // Here x1 lies left of the edge and x2 does not, so the divisor is above 0. With the edge at
    // 0, a line from (-10, 0) to (10, 20) now starts at (0, 10).
    y1 = y1 + (l - x1) * (y2 - y1) / (x2 - x1);
    x1 = l;
  }
  if (r <= x2) {
    if (r <= x1) return false;
    // The last column inside is r - 1: with a clip 100 wide at 0, the line ends at x 99.
    y2 = y2 + ((r - 1) - x2) * (y2 - y1) / (x2 - x1);
    x2 = r - 1;
  }
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (t > y1) {
    if (t > y2) return false;
    x1 = x1 + (t - y1) * (x2 - x1) / (y2 - y1);
    y1 = t;
  }
  if (b <= y2) {
    if (b <= y1) return false;
    x2 = x2 + ((b - 1) - y2) * (x2 - x1) / (y2 - y1);
    y2 = b - 1;
  }
  return true;
}

// ------------------------------------------------------------------ images

void Graphics::DrawImage(Image* image, int32_t x, int32_t y) {
  if (!image) return;  // a handle whose group is freed
  if (mScaleX != 1 || mScaleY != 1) {
    DrawImageSrcRect(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
    return;
  }
  const int32_t dx = TX(x), dy = TY(y);
  Rect c = Rect(dx, dy, image->GetWidth(), image->GetHeight()).Intersection(mClipRect);
  if (c.IsEmpty()) return;
  // What the clip took off at the left and top is skipped in the source as well: drawn at x -5
  // against a clip starting at 0, the source starts at column 5.
  mDestImage->Blit(image, c.mX, c.mY, Rect(c.mX - dx, c.mY - dy, c.mWidth, c.mHeight), Tint(), mDrawMode);
}

void Graphics::DrawImageSrcRect(Image* image, int32_t x, int32_t y, const Rect& srcRect) {
  if (!image) return;  // a handle whose group is freed
  if (!SourceInside(image, srcRect)) return;
  const int32_t dx = TX(x), dy = TY(y);
  if (mScaleX == 1 && mScaleY == 1) {
    Rect c = Rect(dx, dy, srcRect.mWidth, srcRect.mHeight).Intersection(mClipRect);
    if (c.IsEmpty()) return;
    mDestImage->Blit(image, c.mX, c.mY,
                     Rect(srcRect.mX + c.mX - dx, srcRect.mY + c.mY - dy, c.mWidth, c.mHeight), Tint(), mDrawMode);
    return;
  }
  // Sizes round up and positions round down, measured from the scale origin: at scale 1.5 a width
  // of 5 becomes 8, and a dx of 13 with the origin at 10 becomes floor(4.5) + 10 = 14.
  const float w = std::ceil(static_cast<float>(srcRect.mWidth) * mScaleX);
  const float h = std::ceil(static_cast<float>(srcRect.mHeight) * mScaleY);
  const float sx = std::floor((static_cast<float>(dx) - mScaleOrigX) * mScaleX) + mScaleOrigX;
  const float sy = std::floor((static_cast<float>(dy) - mScaleOrigY) * mScaleY) + mScaleOrigY;
  const Rect dest(TruncateToInt32(sx), TruncateToInt32(sy), TruncateToInt32(w), TruncateToInt32(h));
  mDestImage->StretchBlit(image, dest, srcRect, mClipRect, Tint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageMirror(Image* image, int32_t x, int32_t y) {
  if (!image) return;  // a handle whose group is freed
  DrawImageMirrorSrcRect(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void Graphics::DrawImageMirrorSrcRect(Image* image, int32_t x, int32_t y, const Rect& srcRect) {
  if (!image) return;  // a handle whose group is freed
  if (!SourceInside(image, srcRect)) return;
  const int32_t dx = TX(x), dy = TY(y);
  Rect c = Rect(dx, dy, srcRect.mWidth, srcRect.mHeight).Intersection(mClipRect);
  if (c.IsEmpty()) return;
  // A mirrored source is counted from its right end: for a source 10 wide at 0, with only the
  // leftmost 3 columns of the destination visible, it starts at 10 - 0 - 3 = 7.
  mDestImage->BlitMirror(
      image, c.mX, c.mY,
      Rect(srcRect.mX + srcRect.mWidth - (c.mX - dx) - c.mWidth, srcRect.mY + c.mY - dy, c.mWidth, c.mHeight), Tint(),
      mDrawMode);
}

// The given size stands in for the scale, which is not applied here.
void Graphics::DrawImageStretched(Image* image, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!image) return;  // a handle whose group is freed
  mDestImage->StretchBlit(image, Rect(TX(x), TY(y), width, height), Rect(0, 0, image->GetWidth(), image->GetHeight()),
                          mClipRect, Tint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageStretchedSrcRect(Image* image, const Rect& destRect, const Rect& srcRect) {
  if (!image) return;  // a handle whose group is freed
  mDestImage->StretchBlit(image, Rect(TX(destRect.mX), TY(destRect.mY), destRect.mWidth, destRect.mHeight), srcRect,
                          mClipRect, Tint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageF(Image* image, float x, float y) {
  if (!image) return;  // a handle whose group is freed
  mDestImage->BlitF(image, mTransX + x, mTransY + y, Rect(0, 0, image->GetWidth(), image->GetHeight()), mClipRect,
                    Tint(), mDrawMode);
}

void Graphics::DrawImageRotated(Image* image, int32_t x, int32_t y, double angle) {
  if (!image) return;  // a handle whose group is freed
  // The halves are whole numbers, so an image 5 wide turns about x 2.
  DrawImageRotatedAbout(image, static_cast<float>(x), static_cast<float>(y), angle,
                        static_cast<float>(image->GetWidth() / 2), static_cast<float>(image->GetHeight() / 2));
}

void Graphics::DrawImageRotatedAbout(Image* image, float x, float y, double angle, float centerX, float centerY) {
  if (!image) return;  // a handle whose group is freed
  mDestImage->BlitRotated(image, mTransX + x, mTransY + y, Rect(0, 0, image->GetWidth(), image->GetHeight()),
                          mClipRect, Tint(), mDrawMode, angle, centerX, centerY);
}

void Graphics::DrawImageCell(Image* image, int32_t x, int32_t y, int32_t cel) {
  if (!image) return;  // a handle whose group is freed
  const int32_t columns = image->mCelColumns;
  if (columns <= 0) return;
  // Cells count along the rows: with 4 columns, cel 6 is column 2 of row 1. A negative number
  // gives a negative column or row, which DrawImageCellAt refuses.
  DrawImageCellAt(image, x, y, cel % columns, cel / columns);
}

void Graphics::DrawImageCellAt(Image* image, int32_t x, int32_t y, int32_t column, int32_t row) {
  if (!image) return;  // a handle whose group is freed
  if (row < 0 || column < 0 || row >= image->mCelRows || column >= image->mCelColumns) return;
  const int32_t w = image->GetCellWidth(), h = image->GetCellHeight();
  DrawImageSrcRect(image, x, y, Rect(w * column, h * row, w, h));
}

void Graphics::DrawImageMirrorCell(Image* image, int32_t x, int32_t y, int32_t cel) {
  if (!image) return;  // a handle whose group is freed
  const int32_t columns = image->mCelColumns;
  if (columns <= 0) return;
  DrawImageMirrorCellAt(image, x, y, cel % columns, cel / columns);
}

void Graphics::DrawImageMirrorCellAt(Image* image, int32_t x, int32_t y, int32_t column, int32_t row) {
  if (!image) return;  // a handle whose group is freed
  if (row < 0 || column < 0 || row >= image->mCelRows || column >= image->mCelColumns) return;
  const int32_t w = image->GetCellWidth(), h = image->GetCellHeight();
  DrawImageMirrorSrcRect(image, x, y, Rect(w * column, h * row, w, h));
}

void Graphics::DrawImageCellStretched(const Rect& dest, Image* image, int32_t column) {
  if (!image) return;  // a handle whose group is freed
  if (column < 0 || image->mCelRows <= 0 || column >= image->mCelColumns) return;
  const int32_t w = image->GetCellWidth(), h = image->GetCellHeight();
  DrawImageStretchedSrcRect(image, dest, Rect(w * column, 0, w, h));
}

void Graphics::DrawImageBox(const Rect& dest, Image* image) {
  if (!image) return;  // a handle whose group is freed
  DrawImageBoxSrcRect(dest, Rect(0, 0, image->GetWidth(), image->GetHeight()), image);
}

void Graphics::DrawImageBoxSrcRect(const Rect& dest, const Rect& srcRect, Image* image) {
  if (!image) return;  // a handle whose group is freed
  if (srcRect.IsEmpty()) return;
  // The middle takes what the thirds leave over: 32 splits into 10, 12 and 10. A non-empty source
  // gives a middle of at least 1, so the divisions by mw and mh below cannot be by 0.
  const int32_t w3 = srcRect.mWidth / 3, h3 = srcRect.mHeight / 3;
  const int32_t mw = srcRect.mWidth - 2 * w3, mh = srcRect.mHeight - 2 * h3;
  const int32_t sx = srcRect.mX, sy = srcRect.mY;
  const int32_t X = dest.mX, Y = dest.mY, W = dest.mWidth, H = dest.mHeight;

  DrawImageSrcRect(image, X, Y, Rect(sx, sy, w3, h3));
  DrawImageSrcRect(image, X + W - w3, Y, Rect(sx + mw + w3, sy, w3, h3));
  DrawImageSrcRect(image, X, Y + H - h3, Rect(sx, sy + mh + h3, w3, h3));
  DrawImageSrcRect(image, X + W - w3, Y + H - h3, Rect(sx + mw + w3, sy + mh + h3, w3, h3));

  // Rounds up, so the tiles cover the gap and the clip trims the last one: a dest 100 wide with
  // corners of 10 and a middle of 12 needs 7 tiles, 84 pixels for 80. When the corners leave no
  // room, the count is 0 or less and nothing is tiled.
  const int32_t across = (W - 2 * w3 + mw - 1) / mw;
  const int32_t down = (H - 2 * h3 + mh - 1) / mh;
  {
    // Each block clips a fresh copy, since ClipRect only narrows and one strip's clip would cut
    // away the next.
    Graphics g(*this);
    g.ClipRect(X + w3, Y, W - 2 * w3, H);
    for (int32_t i = 0; i < across; ++i) {
      g.DrawImageSrcRect(image, X + w3 + i * mw, Y, Rect(sx + w3, sy, mw, h3));
      g.DrawImageSrcRect(image, X + w3 + i * mw, Y + H - h3, Rect(sx + w3, sy + mh + h3, mw, h3));
    }
  }
  {
    Graphics g(*this);
    g.ClipRect(X, Y + h3, W, H - 2 * h3);
    for (int32_t j = 0; j < down; ++j) {
      g.DrawImageSrcRect(image, X, Y + h3 + j * mh, Rect(sx, sy + h3, w3, mh));
      g.DrawImageSrcRect(image, X + W - w3, Y + h3 + j * mh, Rect(sx + mw + w3, sy + h3, w3, mh));
    }
  }
  {
    Graphics g(*this);
    g.ClipRect(X + w3, Y + h3, W - 2 * w3, H - 2 * h3);
    for (int32_t i = 0; i < across; ++i)
      for (int32_t j = 0; j < down; ++j)
        g.DrawImageSrcRect(image, X + w3 + i * mw, Y + h3 + j * mh, Rect(sx + w3, sy + h3, mw, mh));
  }
}

}  // namespace Plix
