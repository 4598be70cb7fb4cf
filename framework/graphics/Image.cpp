/*
 * Finishes the frame tables of cel animations and supplies the base behaviour of pictures:
 * identity, copying and fallback drawing. DrawRect and FillSpans are reduced to virtual FillRect
 * calls, so a class that overrides FillRect gets both. The other drawing operations draw nothing,
 * and apart from FillPolygonAccel they count the call in mUnknownDraws. Compute relies on its
 * order of steps: the frame count must be settled before delays are placed and summed.
 */
#include "framework/graphics/Image.h"

#include <atomic>
#include <numeric>

namespace Plix {

bool CellAnimInfo::SetPerFrameDelay(int32_t frame, int32_t delay) {
  if (frame < 0 || frame >= kMaxFrames) return false;
  if (mPerFrameDelays.size() <= static_cast<size_t>(frame)) mPerFrameDelays.resize(static_cast<size_t>(frame) + 1, 0);
  mPerFrameDelays[frame] = delay;
  return true;
}

bool CellAnimInfo::Compute(int32_t celCount, int32_t beginDelay, int32_t endDelay) {
  if (celCount > kMaxCels || mFrameMap.size() > size_t{kMaxFrames} || mPerFrameDelays.size() > size_t{kMaxFrames})
    return false;
  // A grid without cels still gets one frame, so the index mFrameCount - 1 below stays valid.
  mFrameCount = celCount < 1 ? 1 : celCount;
  if (mFrameDelay < 1) mFrameDelay = 1;

  // Replaces any map already present. The end cels are not repeated: 4 cels give 2 * 4 - 2 = 6
  // frames, 0 1 2 3 2 1. With fewer than 2 cels there is no way back to play.
  if (mAnimType == ANIM_PINGPONG && mFrameCount >= 2) {
    mFrameMap.resize(static_cast<size_t>(2 * celCount - 2));
    size_t i = 0;
    for (int32_t cel = 0; cel < celCount; ++cel) mFrameMap[i++] = cel;
    for (int32_t cel = celCount - 2; cel >= 1; --cel) mFrameMap[i++] = cel;
  }
  // A frame map from the manifest decides the frame count for every type.
  if (!mFrameMap.empty()) mFrameCount = static_cast<int32_t>(mFrameMap.size());

  if (beginDelay > 0) SetPerFrameDelay(0, beginDelay);
  // Uses the final frame count, so in a pingpong the end delay falls on the last step of the way
  // back. With a single frame it overwrites the begin delay.
  if (endDelay > 0) SetPerFrameDelay(mFrameCount - 1, endDelay);

  if (mPerFrameDelays.empty()) {
    mTotalTime = static_cast<int32_t>(int64_t(mFrameCount) * mFrameDelay);
  } else {
    // Cuts surplus delays or pads with 0, which the loop turns into mFrameDelay. With 4 frames,
    // mFrameDelay 10 and a begin delay of 50, the list becomes 50 10 10 10 and the total 80.
    mPerFrameDelays.resize(static_cast<size_t>(mFrameCount), 0);
    for (int32_t& d : mPerFrameDelays)
      if (d < 1) d = mFrameDelay;
    mTotalTime = static_cast<int32_t>(std::accumulate(mPerFrameDelays.begin(), mPerFrameDelays.end(), int64_t(0)));
  }
  if (!mFrameMap.empty()) mFrameMap.resize(static_cast<size_t>(mFrameCount));
  return true;
}

// Members not listed take their in-class defaults, so the copy gets a fresh serial, a zero draw
// count and Kind::kImage.
Image::Image(const Image& other)
    : mWidth(other.mWidth), mHeight(other.mHeight), mCelRows(other.mCelRows), mCelColumns(other.mCelColumns) {
  if (other.mAnimInfo) mAnimInfo = std::make_unique<CellAnimInfo>(*other.mAnimInfo);
}

Image::~Image() = default;

uint64_t Image::NextSerial() {
  static std::atomic<uint64_t> next{1};
  // Relaxed order is enough: the numbers only have to differ, and no other data is published
  // through them.
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Image::CopyAttributes(const Image& other) {
  mCelColumns = other.mCelColumns;
  mCelRows = other.mCelRows;
  // The new record is built before the old one is released, so an image passed to itself keeps its
  // animation.
  mAnimInfo = other.mAnimInfo ? std::make_unique<CellAnimInfo>(*other.mAnimInfo) : nullptr;
}

// False tells the caller that nothing was drawn; the call is not counted.
bool Image::FillPolygonAccel(const Point*, int32_t, const Rect*, const Color&, int32_t, int32_t, int32_t) {
  return false;
}

// A class that draws overrides these; one that does not leaves a count a
// recording can see.
void Image::FillRect(const Rect&, const Color&, int32_t) { ++mUnknownDraws; }

// The side columns skip the corner pixels, which a translucent or additive colour would otherwise
// hit twice. A 10 x 5 rectangle at 0,0 fills rows 0 and 5, 11 pixels wide, and columns 0 and 10
// from y 1 to 4.
void Image::DrawRect(const Rect& r, const Color& color, int32_t drawMode) {
  FillRect(Rect(r.mX, r.mY, r.mWidth + 1, 1), color, drawMode);
  FillRect(Rect(r.mX, r.mY + r.mHeight, r.mWidth + 1, 1), color, drawMode);
  FillRect(Rect(r.mX, r.mY + 1, 1, r.mHeight - 1), color, drawMode);
  FillRect(Rect(r.mX + r.mWidth, r.mY + 1, 1, r.mHeight - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) { ++mUnknownDraws; }
void Image::DrawLine(double, double, double, double, const Color&, int32_t) { ++mUnknownDraws; }
void Image::DrawLineAA(double, double, double, double, const Color&, int32_t) { ++mUnknownDraws; }

// A count of 0 or less draws nothing.
void Image::FillSpans(const Span* spans, int32_t count, const Color& color, int32_t drawMode) {
  for (int32_t i = 0; i < count; ++i) FillRect(Rect(spans[i].mX, spans[i].mY, spans[i].mWidth, 1), color, drawMode);
}

void Image::FillSpansWithCoverage(const Span*, int32_t, const Color&, int32_t, const uint8_t*, int32_t, int32_t,
                                  int32_t, int32_t) {
  ++mUnknownDraws;
}
void Image::Blit(Image*, int32_t, int32_t, const Rect&, const Color&, int32_t) { ++mUnknownDraws; }
void Image::BlitF(Image*, float, float, const Rect&, const Rect&, const Color&, int32_t) { ++mUnknownDraws; }
void Image::BlitRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int32_t, double, float, float) {
  ++mUnknownDraws;
}
void Image::StretchBlit(Image*, const Rect&, const Rect&, const Rect&, const Color&, int32_t, bool) {
  ++mUnknownDraws;
}
void Image::BlitMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int32_t, const Rect&, bool) {
  ++mUnknownDraws;
}
void Image::BlitTrianglesTex(Image*, const TriVertex*, int32_t, const Rect&, const Color&, int32_t, float, float,
                             bool) {
  ++mUnknownDraws;
}
void Image::BlitMirror(Image*, int32_t, int32_t, const Rect&, const Color&, int32_t) { ++mUnknownDraws; }
void Image::StretchBlitMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, int32_t, bool) {
  ++mUnknownDraws;
}

}  // namespace Plix
