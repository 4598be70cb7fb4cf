#pragma once
// A draw recorder that also keeps every draw with its parameters, so that
// the recording can be drawn again into one rectangle of the real
// destination: there each draw gets the clip a draw pass confined to that
// rectangle would give it, and so the pixels such a pass would draw,
// without running the drawing code again. Pictures drawn from are kept by
// address: a replay belongs to the same pass as its recording.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/graphics/DrawRecorder.h"
#include "framework/graphics/Matrix3.h"

namespace Plix {

class ReplayRecorder : public DrawRecorder {
public:
  // Forgets the draws kept and starts a recording (see DrawRecorder).
  void StartDraws(const Image& destination);
  // The recording since StartDraws holds every draw made: none reached an
  // operation it does not keep, none drew from a picture gone since.
  bool IsComplete() const { return mUnknownDraws == mUnknownAtDrawsStart && !mSourceEnded; }
  // The draw just made came from a picture that ends with it (text a font
  // made for that one draw): it cannot be made again.
  void SourceEnds() { mSourceEnded = true; }
  // Whether ReplayInto can give the rectangle exactly the pixels of a draw
  // pass confined to it (a line crossing its edge cannot).
  bool CanReplayInto(const Rect& area) const;
  // Makes the kept draws again into the destination, each confined to the
  // rectangle.
  void ReplayInto(Image& destination, const Rect& area) const;

  void FillRect(const Rect& rect, const Color& color, int32_t drawMode) override;
  void DrawRect(const Rect& rect, const Color& color, int32_t drawMode) override;
  void ClearRect(const Rect& rect) override;
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode) override;
  void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode) override;
  void FillSpans(const Span* spans, int32_t count, const Color& color, int32_t drawMode) override;
  void FillSpansWithCoverage(const Span* spans, int32_t count, const Color& color, int32_t drawMode,
                             const uint8_t* coverage, int32_t coverX, int32_t coverY, int32_t coverWidth,
                             int32_t coverHeight) override;
  void Blit(Image* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color, int32_t drawMode) override;
  void BlitF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
             int32_t drawMode) override;
  void BlitRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                   int32_t drawMode, double angle, float centerX, float centerY) override;
  void StretchBlit(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                   int32_t drawMode, bool fastStretch) override;
  void BlitMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                  int32_t drawMode, const Rect& srcRect, bool smooth) override;
  void BlitTrianglesTex(Image* texture, const TriVertex* vertices, int32_t triangleCount, const Rect& clip,
                        const Color& color, int32_t drawMode, float offsetX, float offsetY, bool smooth) override;
  void BlitMirror(Image* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                  int32_t drawMode) override;
  void StretchBlitMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                         int32_t drawMode, bool fastStretch) override;

private:
  static constexpr size_t kNoCoverage = SIZE_MAX;
  // One draw; which fields count depends on the operation. Spans, coverage,
  // vertices and matrices lie in the pools below from their first index.
  struct Draw {
    Op mOp = Op::kFillRect;
    bool mFlag = false;  // fast stretch, smooth
    int32_t mDrawMode = 0;
    Image* mSrc = nullptr;
    Rect mRect;     // the rectangle, the destination or the coverage box
    Rect mSrcRect;
    Rect mClip;
    Color mColor;
    double mX1 = 0, mY1 = 0, mX2 = 0, mY2 = 0;  // line ends, positions, offsets
    double mAngle = 0;
    float mCenterX = 0, mCenterY = 0;
    size_t mFirst = 0;  // in a pool
    int32_t mCount = 0;
    size_t mCoverageAt = kNoCoverage;

    Draw& SetAt(double x, double y) {
      mX1 = x, mY1 = y;
      return *this;
    }
    void SetEnds(double x1, double y1, double x2, double y2) { mX1 = x1, mY1 = y1, mX2 = x2, mY2 = y2; }
    void SetStretch(const Rect& destRect, bool fast) { mRect = destRect, mFlag = fast; }
  };
  // Keeps a draw of the operation, in one place for every override: the
  // fields most draws have, the caller sets the others on what it returns.
  Draw& Keep(Op op, const Color& color, int32_t drawMode, Image* src = nullptr, const Rect& srcRect = Rect(),
             const Rect& clip = Rect());
  // The same for a draw of spans, which go to their pool.
  Draw& KeepSpans(Op op, const Span* spans, int32_t count, const Color& color, int32_t drawMode);
  // What the cover of a line holds: the pixels it may touch.
  static Rect LineCover(const Draw& d);
  // No pixel of the draw lies outside it; a negative width where that is
  // not worked out (spans), which every rectangle meets.
  static Rect ReachOf(const Draw& d);
  // Lists each draw's reach, and which draws are lines, when the recording
  // is first asked about.
  void Survey() const;

  std::vector<Draw> mDraws;
  mutable std::vector<Rect> mReach;
  mutable std::vector<size_t> mLines;
  std::vector<Span> mSpans;
  std::vector<uint8_t> mCoverage;
  std::vector<TriVertex> mVertices;
  std::vector<Matrix3> mMatrices;
  uint32_t mUnknownAtDrawsStart = 0;
  bool mSourceEnded = false;
};

}  // namespace Plix
