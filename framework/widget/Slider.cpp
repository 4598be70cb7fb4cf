/*
 * Turns mouse presses and drags into a value from 0 to 1 and draws that value as a thumb on a
 * track. Only the value is stored: ThumbPos makes pixels of it for drawing and hit tests, and
 * MouseDrag makes a value of pixels again. Drags count only after a press on the thumb.
 * GetDrawnRect must cover what Draw paints, as the repainter skips and repaints by that rectangle.
 */
#include "framework/widget/Slider.h"

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widget/SliderListener.h"
#include "framework/widget/WidgetHost.h"
#include "framework/widget/WidgetImages.h"

namespace Plix {

Slider::Slider(int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(IMAGE_DIALOG_SLIDER), mThumbImage(IMAGE_DIALOG_SLIDER_THUMB) {}

void Slider::SetValue(double value) {
  mVal = std::clamp(value, 0.0, 1.0);
  MarkDirtyWithOverlaps();
}

int Slider::ThumbLength() const {
  if (mThumbImage == nullptr) return 0;
  return mHorizontal ? mThumbImage->GetWidth() : mThumbImage->GetHeight();
}

int Slider::ThumbPos() const { return static_cast<int>((Length() - ThumbLength()) * mVal); }

bool Slider::ThumbHit(int along) const {
  int pos = ThumbPos();
  return along >= pos && along < pos + ThumbLength();
}

void Slider::TellValue() {
  if (mListener != nullptr) mListener->OnSliderValue(mId, mVal);
}

Rect Slider::GetDrawnRect() {
  // Along the slider from its start to its end, across it over its own
  // thickness; then as the pieces Draw makes reach beyond those.
  const int length = Length(), thickness = mHorizontal ? mHeight : mWidth;
  int alongFrom = 0, alongTo = length, acrossFrom = 0, acrossTo = thickness;
  auto cover = [&](int along0, int along1, int across0, int across1) {
    alongFrom = std::min(alongFrom, along0);
    alongTo = std::max(alongTo, along1);
    acrossFrom = std::min(acrossFrom, across0);
    acrossTo = std::max(acrossTo, across1);
  };
  if (mTrackImage != nullptr) {
    // The end cells stand at either end, each a third of the picture long.
    const int cell = (mHorizontal ? mTrackImage->GetWidth() : mTrackImage->GetHeight()) / 3;
    const int thick = mHorizontal ? mTrackImage->GetHeight() : mTrackImage->GetWidth();
    const int across = mHorizontal ? (mHeight - thick) / 2 : 0;
    cover(std::min(0, length - cell), std::max(length, cell), across, across + thick);
  }
  if (mThumbImage != nullptr) {
    // Anywhere from value 0 to 1: the old place and the new one both.
    const int travel = length - ThumbLength();
    const int thick = mHorizontal ? mThumbImage->GetHeight() : mThumbImage->GetWidth();
    const int across = (thickness - thick) / 2;
    // A thumb longer than the slider travels backwards: length 10 and thumb 16 give a travel of
    // -6, so -6 to 16 is covered.
    cover(std::min(0, travel), std::max(0, travel) + ThumbLength(), across, across + thick);
  }
  return mHorizontal ? Rect(mX + alongFrom, mY + acrossFrom, alongTo - alongFrom, acrossTo - acrossFrom)
                     : Rect(mX + acrossFrom, mY + alongFrom, acrossTo - acrossFrom, alongTo - alongFrom);
}

void Slider::Draw(Graphics* g) {
  // The thumb and the track ends may reach past the slider's own rectangle.
  g->ClearClipRect();

  if (mTrackImage != nullptr) {
    if (mHorizontal) {
      const int cw = mTrackImage->GetWidth() / 3, ch = mTrackImage->GetHeight();
      const int y = (mHeight - ch) / 2;
      g->DrawImageSrcRect(mTrackImage, 0, y, Rect(0, 0, cw, ch));
      // The end cell is drawn last, over any overlap: width 100 and cells of 30 give (100 - 30 -
      // 1) / 30 = 2 middle cells, at 30 and 60, and the end cell at 70. A picture under three
      // pixels wide has cells of 0, which must not be divided by.
      const int middle = cw > 0 ? (mWidth - cw - 1) / cw : 0;
      for (int i = 1; i <= middle; ++i) g->DrawImageSrcRect(mTrackImage, i * cw, y, Rect(cw, 0, cw, ch));
      g->DrawImageSrcRect(mTrackImage, mWidth - cw, y, Rect(2 * cw, 0, cw, ch));
    } else {
      const int cw = mTrackImage->GetWidth(), ch = mTrackImage->GetHeight() / 3;
      g->DrawImageSrcRect(mTrackImage, 0, 0, Rect(0, 0, cw, ch));
      const int middle = ch > 0 ? (mHeight - ch - 1) / ch : 0;
      for (int i = 1; i <= middle; ++i) g->DrawImageSrcRect(mTrackImage, 0, i * ch, Rect(0, ch, cw, ch));
      g->DrawImageSrcRect(mTrackImage, 0, mHeight - ch, Rect(0, 2 * ch, cw, ch));
    }
  }

  if (mThumbImage != nullptr) {
    if (mHorizontal)
      g->DrawImage(mThumbImage, ThumbPos(), (mHeight - mThumbImage->GetHeight()) / 2);
    else
      g->DrawImage(mThumbImage, (mWidth - mThumbImage->GetWidth()) / 2, ThumbPos());
  }
}

void Slider::MouseDown(int x, int y, int clickCount) {
  const int along = mHorizontal ? x : y;
  // The hold is kept so that the thumb does not jump under the mouse: taken at 95 with the thumb
  // at 90, it is 5.
  if (ThumbHit(along)) {
    GetWidgetHost()->SetCursor(CURSOR_DRAGGING);
    mDragging = true;
    (mHorizontal ? mRelX : mRelY) = along - ThumbPos();
  } else if (Length() > 0) {
    // The thumb jumps to the click; the listener hears of it on release.
    SetValue(static_cast<double>(along) / Length());
  }
}

void Slider::MouseDrag(int x, int y) {
  if (!mDragging) return;
  const int travel = Length() - ThumbLength();
  if (travel <= 0) return;  // no room to move in
  const int along = mHorizontal ? x - mRelX : y - mRelY;
  // With a hold of 5 and a travel of 180, the mouse at 140 gives 135 / 180 = 0.75.
  double value = std::clamp(static_cast<double>(along) / travel, 0.0, 1.0);
  if (value != mVal) {
    mVal = value;
    TellValue();
    MarkDirtyWithOverlaps();
  }
}

void Slider::MouseUpAt(int x, int y) {
  mDragging = false;
  GetWidgetHost()->SetCursor(CURSOR_POINTER);
  // Told even when the value did not change, so after a drag the listener hears the last value
  // twice.
  TellValue();
}

void Slider::MouseMove(int x, int y) {
  GetWidgetHost()->SetCursor(ThumbHit(mHorizontal ? x : y) ? CURSOR_DRAGGING : CURSOR_POINTER);
}

void Slider::MouseLeave() {
  // A drag may leave the slider; its cursor stays until the release.
  if (!mDragging) GetWidgetHost()->SetCursor(CURSOR_POINTER);
}

}  // namespace Plix
