/*
 * Keeps a list of drawing calls and plays them back into another image, cut to a rectangle of it.
 * Each drawing method first passes its call to DrawRecorder, then appends a Draw holding the
 * arguments. Arrays of varying length go to shared pools (spans, coverage, vertices, matrices),
 * and the Draw holds an index into them, which stays valid when a pool grows. StartDraws must come
 * before a new list. After recording, CanReplayInto tells whether an area can be replayed on its
 * own, and ReplayInto then goes through the list in recorded order, skipping draws whose reach
 * misses the area.
 */
#include "framework/graphics/ReplayRecorder.h"

#include <algorithm>
#include <cmath>

namespace Plix {

namespace {

// The spans cut to the rectangle.
std::vector<Span> SpansIn(const Span* spans, int32_t count, const Rect& area) {
  // Rows and columns are half-open. With an area covering x 8 to 11, a span at x 5 of width 10
  // becomes x0 = 8, x1 = 12, so width 4. Order is kept, and an area that misses every span gives
  // an empty list.
  std::vector<Span> inside;
  for (int32_t i = 0; i < count; ++i) {
    const Span& s = spans[i];
    if (s.mY < area.mY || s.mY >= area.mY + area.mHeight) continue;
    const int32_t x0 = std::max(s.mX, area.mX);
    // The right edges are summed in 64 bits, so a span reaching past the int32 range doesn't wrap
    // round. The smaller of the two sums is cast back.
    const int32_t x1 = static_cast<int32_t>(
        std::min<int64_t>(int64_t{s.mX} + s.mWidth, int64_t{area.mX} + area.mWidth));
    // Drops spans that are empty or lie wholly left or right of the area, where x1 - x0 would be 0
    // or negative.
    if (x1 > x0) inside.push_back(Span{s.mY, x0, x1 - x0});
  }
  return inside;
}

}  // namespace

// Empties the list and its pools together, since the indices held by the draws mean nothing
// without the pool contents they were taken from.
void ReplayRecorder::StartDraws(const Image& destination) {
  mDraws.clear();
  mSpans.clear();
  mCoverage.clear();
  mVertices.clear();
  mMatrices.clear();
  // Survey compares only the number of entries, so reaches left from an earlier list of equal
  // length would pass for current ones.
  mReach.clear();
  mLines.clear();
  mUnknownAtDrawsStart = mUnknownDraws;
  mSourceEnded = false;
  Start(destination);
}

// Gives the box outside which a draw changes nothing, for the quick rejection in ReplayInto. It
// may be larger than what is drawn but must not be smaller, or pixels would go missing from the
// replay.
Rect ReplayRecorder::ReachOf(const Draw& d) {
  switch (d.mOp) {
    case Op::kFillRect:
    case Op::kClearRect: return d.mRect;
    // An outline covers the column at mX + mWidth and the row at mY + mHeight too, so a 4 by 3
    // rectangle reaches over 5 by 4 pixels.
    case Op::kDrawRect: return Rect(d.mRect.mX, d.mRect.mY, d.mRect.mWidth + 1, d.mRect.mHeight + 1);
    case Op::kLine:
    case Op::kLineAA: return LineCover(d);
    case Op::kBlit:
    // Blit and BlitMirror record only a position in mRect, with size 0. These draws are unscaled,
    // so the source rectangle supplies the size.
    case Op::kMirror: return Rect(d.mRect.mX, d.mRect.mY, d.mSrcRect.mWidth, d.mSrcRect.mHeight);
    case Op::kSpans:
    // The negative width marks a reach that isn't worked out; ReplayInto then skips the box test
    // and cuts the spans one by one.
    case Op::kSpansCoverage: return Rect(0, 0, -1, -1);
    // The remaining operations carry a clip rectangle, which bounds them whatever their scale,
    // angle or matrix.
    default: return d.mClip;
  }
}

Rect ReplayRecorder::LineCover(const Draw& d) {
  // As the recorder covers a line: its box, widened for the pen.
  const int32_t margin = d.mOp == Op::kLineAA ? 2 : 1;
  // For a kLine from (2.5, 3) to (7.2, 3) the margin is 1: x runs from 2 - 1 = 1 to 8 + 1 = 9 and
  // y from 2 to 4. Both ends are inclusive, hence the + 1 below, giving Rect(1, 2, 9, 3).
  const double x0 = std::floor(std::min(d.mX1, d.mX2)) - margin, y0 = std::floor(std::min(d.mY1, d.mY2)) - margin;
  const double x1 = std::ceil(std::max(d.mX1, d.mX2)) + margin, y1 = std::ceil(std::max(d.mY1, d.mY2)) + margin;
  constexpr double kFar = 1 << 28;
  // Bounds beyond 2^28 would endanger the casts and sums in int32, so such a line gets one huge
  // box instead. The test is written as a negation so that a NaN bound, which fails every
  // comparison, also ends up here. An ordinary area cuts that box, which makes CanReplayInto
  // refuse.
  if (!(x0 >= -kFar && y0 >= -kFar && x1 <= kFar && y1 <= kFar)) return Rect(-(1 << 28), -(1 << 28), 1 << 29, 1 << 29);
  return Rect(static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0) + 1,
              static_cast<int32_t>(y1 - y0) + 1);
}

// Fills mReach, parallel to mDraws, and mLines, the indices of the line draws, on first use after
// recording. Equal sizes count as up to date, so a draw must have its final fields before this
// runs. Since a const method writes these members, the first call must not overlap another one
// from a second thread.
void ReplayRecorder::Survey() const {
  if (mReach.size() == mDraws.size()) return;
  mReach.clear();
  mLines.clear();
  for (size_t i = 0; i < mDraws.size(); ++i) {
    const Draw& d = mDraws[i];
    mReach.push_back(ReachOf(d));
    if (d.mOp == Op::kLine || d.mOp == Op::kLineAA) mLines.push_back(i);
  }
}

bool ReplayRecorder::CanReplayInto(const Rect& area) const {
  if (!IsComplete()) return false;
  Survey();
  // A line is drawn whole or not at all: cut at the edge, its steps would
  // start elsewhere.
  for (const size_t i : mLines) {
    const Rect& cover = mReach[i];
    const Rect over = cover.Intersection(area);
    // A line cover spanning x 1 to 9 suits an area of x 0 to 15, and one of x 20 to 30, but not
    // one of x 0 to 7, which would cut it.
    if (!over.IsEmpty() && over != cover) return false;
  }
  return true;
}

// Expects CanReplayInto to have accepted the same area, because lines are sent out uncut.
// Everything else is narrowed to the area here.
void ReplayRecorder::ReplayInto(Image& dest, const Rect& area) const {
  // The reaches lie apart from the draws, in few cache lines: most draws
  // are passed over for each rectangle.
  Survey();
  const int32_t right = area.mX + area.mWidth, bottom = area.mY + area.mHeight;
  for (size_t i = 0; i < mDraws.size(); ++i) {
    const Rect& reach = mReach[i];
    // Edges are half-open: a reach that ends at x 16 doesn't touch an area that starts there.
    if (reach.mWidth >= 0 && (reach.mX >= right || area.mX >= reach.mX + reach.mWidth || reach.mY >= bottom ||
                              area.mY >= reach.mY + reach.mHeight))
      continue;
    const Draw& d = mDraws[i];
    // Used only by the operations recorded with a clip, from kBlitF down; the others cut their own
    // rectangles or spans.
    const Rect clip = d.mClip.Intersection(area);
    switch (d.mOp) {
      case Op::kFillRect: {
        const Rect r = d.mRect.Intersection(area);
        if (!r.IsEmpty()) dest.FillRect(r, d.mColor, d.mDrawMode);
        break;
      }
      case Op::kDrawRect: {
        // As a draw pass makes it: whole when the outline lies inside,
        // else its four sides cut to the rectangle.
        const Rect& r = d.mRect;
        const Rect full(r.mX, r.mY, r.mWidth + 1, r.mHeight + 1);
        if (full.Intersection(area) == full) {
          dest.DrawRect(r, d.mColor, d.mDrawMode);
          break;
        }
        // The top and bottom rows own the corners, and the side columns start one row lower with
        // height mHeight - 1. If the corners belonged to both, a translucent or additive colour
        // would be applied to them twice.
        const Rect sides[4] = {Rect(r.mX, r.mY, r.mWidth + 1, 1), Rect(r.mX, r.mY + r.mHeight, r.mWidth + 1, 1),
                               Rect(r.mX, r.mY + 1, 1, r.mHeight - 1),
                               Rect(r.mX + r.mWidth, r.mY + 1, 1, r.mHeight - 1)};
        for (const Rect& side : sides) {
          const Rect cut = side.Intersection(area);
          if (!cut.IsEmpty()) dest.FillRect(cut, d.mColor, d.mDrawMode);
        }
        break;
      }
      case Op::kClearRect: {
        const Rect r = d.mRect.Intersection(area);
        if (!r.IsEmpty()) dest.ClearRect(r);
        break;
      }
      case Op::kLine:
      case Op::kLineAA:
        if (LineCover(d).Intersection(area).IsEmpty()) break;
        if (d.mOp == Op::kLine)
          dest.DrawLine(d.mX1, d.mY1, d.mX2, d.mY2, d.mColor, d.mDrawMode);
        else
          dest.DrawLineAA(d.mX1, d.mY1, d.mX2, d.mY2, d.mColor, d.mDrawMode);
        break;
      case Op::kSpans:
      case Op::kSpansCoverage: {
        const std::vector<Span> spans = SpansIn(mSpans.data() + d.mFirst, d.mCount, area);
        if (spans.empty()) break;
        const int32_t count = static_cast<int32_t>(spans.size());
        if (d.mOp == Op::kSpans) {
          dest.FillSpans(spans.data(), count, d.mColor, d.mDrawMode);
          break;
        }
        // Only the spans are cut. The mask and its box pass on as recorded, so the box still
        // places the mask in destination coordinates.
        const uint8_t* coverage = d.mCoverageAt != kNoCoverage ? mCoverage.data() + d.mCoverageAt : nullptr;
        dest.FillSpansWithCoverage(spans.data(), count, d.mColor, d.mDrawMode, coverage, d.mRect.mX, d.mRect.mY,
                                   d.mRect.mWidth, d.mRect.mHeight);
        break;
      }
      case Op::kBlit:
      case Op::kMirror: {
        const Rect placed(d.mRect.mX, d.mRect.mY, d.mSrcRect.mWidth, d.mSrcRect.mHeight);
        const Rect c = placed.Intersection(area);
        if (c.IsEmpty()) break;
        // The part cut off at the left and top moves the source start by the same amount. A 20
        // wide blit to x 10 with an area covering x 12 to 16 gives c.mX = 12, dx = 2 and width 5,
        // so a source with mX 0 is read from column 2. Mirrored, it is read from 20 - 2 - 5 = 13,
        // and columns 17 down to 13 land on x 12 to 16.
        const int32_t dx = c.mX - placed.mX, dy = c.mY - placed.mY;
        if (d.mOp == Op::kBlit) {
          dest.Blit(d.mSrc, c.mX, c.mY, Rect(d.mSrcRect.mX + dx, d.mSrcRect.mY + dy, c.mWidth, c.mHeight), d.mColor,
                    d.mDrawMode);
        } else {
          // Mirrored: the first column drawn comes from the source's last.
          dest.BlitMirror(d.mSrc, c.mX, c.mY,
                          Rect(d.mSrcRect.mX + d.mSrcRect.mWidth - dx - c.mWidth, d.mSrcRect.mY + dy, c.mWidth,
                               c.mHeight),
                          d.mColor, d.mDrawMode);
        }
        break;
      }
      // From here on the recorded position and source rectangle go out unchanged and only the clip
      // shrinks. Moving the start, as for a plain blit, would not work with fractional positions,
      // scaling or rotation.
      case Op::kBlitF:
        if (!clip.IsEmpty())
          dest.BlitF(d.mSrc, static_cast<float>(d.mX1), static_cast<float>(d.mY1), d.mSrcRect, clip, d.mColor,
                     d.mDrawMode);
        break;
      case Op::kBlitRotated:
        if (!clip.IsEmpty())
          dest.BlitRotated(d.mSrc, static_cast<float>(d.mX1), static_cast<float>(d.mY1), d.mSrcRect, clip, d.mColor,
                           d.mDrawMode, d.mAngle, d.mCenterX, d.mCenterY);
        break;
      case Op::kStretch:
        if (!clip.IsEmpty()) dest.StretchBlit(d.mSrc, d.mRect, d.mSrcRect, clip, d.mColor, d.mDrawMode, d.mFlag);
        break;
      case Op::kStretchMirror:
        if (!clip.IsEmpty()) dest.StretchBlitMirror(d.mSrc, d.mRect, d.mSrcRect, clip, d.mColor, d.mDrawMode, d.mFlag);
        break;
      case Op::kMatrix:
        if (!clip.IsEmpty())
          dest.BlitMatrix(d.mSrc, static_cast<float>(d.mX1), static_cast<float>(d.mY1), mMatrices[d.mFirst], clip,
                          d.mColor, d.mDrawMode, d.mSrcRect, d.mFlag);
        break;
      case Op::kTriangles:
        if (!clip.IsEmpty())
          dest.BlitTrianglesTex(d.mSrc, mVertices.data() + d.mFirst, d.mCount, clip, d.mColor, d.mDrawMode,
                                static_cast<float>(d.mX1), static_cast<float>(d.mY1), d.mFlag);
        break;
    }
  }
}

// Appends a draw with the fields the operations share; the caller fills in the rest. The reference
// is good only until the next Keep, which may move the vector's storage. The image is held as a
// bare pointer, so it must still exist at replay, and replay reads whatever pixels it has by then.
ReplayRecorder::Draw& ReplayRecorder::Keep(Op op, const Color& color, int32_t drawMode, Image* src,
                                           const Rect& srcRect, const Rect& clip) {
  Draw& d = mDraws.emplace_back();
  d.mOp = op;
  d.mColor = color;
  d.mDrawMode = drawMode;
  d.mSrc = src;
  d.mSrcRect = srcRect;
  d.mClip = clip;
  return d;
}

// Copies the spans, so the caller's array may go away afterwards. Callers have already ruled out a
// null pointer and a count below 1.
ReplayRecorder::Draw& ReplayRecorder::KeepSpans(Op op, const Span* spans, int32_t count, const Color& color,
                                                int32_t drawMode) {
  Draw& d = Keep(op, color, drawMode);
  // The pool's size before the insert is the index of the first span added.
  d.mFirst = mSpans.size();
  d.mCount = count;
  mSpans.insert(mSpans.end(), spans, spans + count);
  return d;
}

void ReplayRecorder::FillRect(const Rect& rect, const Color& color, int32_t drawMode) {
  DrawRecorder::FillRect(rect, color, drawMode);
  Keep(Op::kFillRect, color, drawMode).mRect = rect;
}

void ReplayRecorder::DrawRect(const Rect& rect, const Color& color, int32_t drawMode) {
  DrawRecorder::DrawRect(rect, color, drawMode);
  Keep(Op::kDrawRect, color, drawMode).mRect = rect;
}

void ReplayRecorder::ClearRect(const Rect& rect) {
  DrawRecorder::ClearRect(rect);
  // Colour and mode are fillers here, as the replay of a clear reads only the rectangle.
  Keep(Op::kClearRect, Color(), 0).mRect = rect;
}

void ReplayRecorder::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode) {
  DrawRecorder::DrawLine(x1, y1, x2, y2, color, drawMode);
  Keep(Op::kLine, color, drawMode).SetEnds(x1, y1, x2, y2);
}

void ReplayRecorder::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode) {
  DrawRecorder::DrawLineAA(x1, y1, x2, y2, color, drawMode);
  Keep(Op::kLineAA, color, drawMode).SetEnds(x1, y1, x2, y2);
}

void ReplayRecorder::FillSpans(const Span* spans, int32_t count, const Color& color, int32_t drawMode) {
  DrawRecorder::FillSpans(spans, count, color, drawMode);
  // Nothing is kept for an empty call, though DrawRecorder has still seen it.
  if (spans == nullptr || count <= 0) return;
  KeepSpans(Op::kSpans, spans, count, color, drawMode);
}

void ReplayRecorder::FillSpansWithCoverage(const Span* spans, int32_t count, const Color& color, int32_t drawMode,
                                           const uint8_t* coverage, int32_t coverX, int32_t coverY,
                                           int32_t coverWidth, int32_t coverHeight) {
  DrawRecorder::FillSpansWithCoverage(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth,
                                      coverHeight);
  if (spans == nullptr || count <= 0) return;
  Draw& d = KeepSpans(Op::kSpansCoverage, spans, count, color, drawMode);
  // For this operation mRect is the box of the coverage mask, not an area to fill.
  d.mRect = Rect(coverX, coverY, coverWidth, coverHeight);
  if (coverage != nullptr && coverWidth > 0 && coverHeight > 0) {
    // Widened before multiplying: a 50000 by 50000 mask has 2.5 billion entries, more than int32
    // holds. Without a usable mask mCoverageAt keeps its initial value, and replay compares it
    // with kNoCoverage to pass null.
    const size_t size = static_cast<size_t>(coverWidth) * static_cast<size_t>(coverHeight);
    d.mCoverageAt = mCoverage.size();
    mCoverage.insert(mCoverage.end(), coverage, coverage + size);
  }
}

void ReplayRecorder::Blit(Image* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                          int32_t drawMode) {
  DrawRecorder::Blit(src, x, y, srcRect, color, drawMode);
  Keep(Op::kBlit, color, drawMode, src, srcRect).mRect = Rect(x, y, 0, 0);
}

void ReplayRecorder::BlitF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                           int32_t drawMode) {
  DrawRecorder::BlitF(src, x, y, srcRect, clip, color, drawMode);
  Keep(Op::kBlitF, color, drawMode, src, srcRect, clip).SetAt(x, y);
}

void ReplayRecorder::BlitRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip,
                                 const Color& color, int32_t drawMode, double angle, float centerX, float centerY) {
  DrawRecorder::BlitRotated(src, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
  Draw& d = Keep(Op::kBlitRotated, color, drawMode, src, srcRect, clip).SetAt(x, y);
  d.mAngle = angle;
  d.mCenterX = centerX, d.mCenterY = centerY;
}

void ReplayRecorder::StretchBlit(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                 const Color& color, int32_t drawMode, bool fastStretch) {
  DrawRecorder::StretchBlit(src, destRect, srcRect, clip, color, drawMode, fastStretch);
  Keep(Op::kStretch, color, drawMode, src, srcRect, clip).SetStretch(destRect, fastStretch);
}

void ReplayRecorder::BlitMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip,
                                const Color& color, int32_t drawMode, const Rect& srcRect, bool smooth) {
  DrawRecorder::BlitMatrix(src, x, y, matrix, clip, color, drawMode, srcRect, smooth);
  Draw& d = Keep(Op::kMatrix, color, drawMode, src, srcRect, clip).SetAt(x, y);
  // mFlag means smoothing for matrix and triangle draws, and fast stretching for the two stretch
  // operations.
  d.mFlag = smooth;
  d.mFirst = mMatrices.size();
  mMatrices.push_back(matrix);
}

void ReplayRecorder::BlitTrianglesTex(Image* texture, const TriVertex* vertices, int32_t triangleCount,
                                      const Rect& clip, const Color& color, int32_t drawMode, float offsetX,
                                      float offsetY, bool smooth) {
  DrawRecorder::BlitTrianglesTex(texture, vertices, triangleCount, clip, color, drawMode, offsetX, offsetY, smooth);
  if (vertices == nullptr || triangleCount <= 0) return;
  // The source rectangle stays empty because the vertices carry their own texture coordinates.
  Draw& d = Keep(Op::kTriangles, color, drawMode, texture, Rect(), clip).SetAt(offsetX, offsetY);
  d.mFlag = smooth;
  d.mFirst = mVertices.size();
  // Counts triangles, while mFirst counts vertices: two triangles add six entries to the pool.
  d.mCount = triangleCount;
  mVertices.insert(mVertices.end(), vertices, vertices + static_cast<size_t>(triangleCount) * 3);
}

void ReplayRecorder::BlitMirror(Image* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                                int32_t drawMode) {
  DrawRecorder::BlitMirror(src, x, y, srcRect, color, drawMode);
  Keep(Op::kMirror, color, drawMode, src, srcRect).mRect = Rect(x, y, 0, 0);
}

void ReplayRecorder::StretchBlitMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                       const Color& color, int32_t drawMode, bool fastStretch) {
  DrawRecorder::StretchBlitMirror(src, destRect, srcRect, clip, color, drawMode, fastStretch);
  // Recorded unmirrored, with the same fields as StretchBlit; only the operation tells replay to
  // mirror.
  Keep(Op::kStretchMirror, color, drawMode, src, srcRect, clip).SetStretch(destRect, fastStretch);
}

}  // namespace Plix
