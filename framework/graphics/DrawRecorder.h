#pragma once
// A destination that draws nothing and writes down every draw made into it:
// the rectangle it would cover and a key of everything that decides its
// pixels (the operation, the picture and its content, positions, colour,
// mode, clip). Comparing two recordings of the same widget gives the
// rectangles whose pixels can differ between them: those of the draws that
// came or went, and of those drawn in another order. A pixel outside them
// meets the same draws in the same order in both, so it comes out the same.
// Pictures are told apart by their serial and, for memory images, by how
// often their bits changed and how they are drawn (volatile, or with their
// modes given). A changed draw wholly covered by a later opaque
// draw that both recordings share in order cannot show there (a sign over
// its pulsing glow), so that part of it is left out. A plain draw of a
// picture covers only bands around its pixels that are not wholly
// transparent (a walking figure's cel is mostly empty), an added one
// (a glow) around those that are not black: elsewhere it leaves every
// pixel as it was, so it is kept as one entry for each band. Where a
// band is one opaque colour (a cloud's white inside), a pixel that both
// recordings last draw between the same two kept draws with that same
// colour comes out the same: a picture moved a little repaints only its
// edges.
#include <array>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/graphics/Image.h"

namespace Plix {

class DDImage;
class MemoryImage;

class DrawRecorder : public Image {
public:
  struct Entry {
    uint64_t mKey = 0;
    Rect mRect;
    Rect mOpaque;  // where it leaves the same pixels whatever lay under it
    Rect mSolid;   // where it leaves one colour, whatever lay under it
    uint64_t mSolidLook = 0;  // that colour as drawn; 0 with no such part
    // The cells (see CellsOf) the rectangle and its opaque part meet.
    uint64_t mCells = 0, mOpaqueCells = 0;
  };

  // Starts a recording for a destination of the given size.
  void Start(int32_t width, int32_t height);
  // Starts a recording of what will be drawn into the destination (its
  // size, and whether it is a display picture, where some draws land
  // elsewhere).
  void Start(const Image& destination);
  bool RecordsForSurface() const { return mForSurface; }
  const std::vector<Entry>& GetEntries() const { return mEntries; }
  // Appends the rectangles where this recording differs from the one before
  // (the last one finished), and keeps this one for the next comparison.
  // False, appending nothing, when there was none before, or when this
  // recording met a draw it has no entry for: all is new (also next time).
  bool Finish(std::vector<Rect>& changed);
  // Forgets the recording before: what it drew is no longer there.
  void Forget();

  bool FillPolygonAccel(const Point* vertices, int32_t count, const Rect* clip, const Color& color, int32_t drawMode,
                        int32_t offsetX, int32_t offsetY) override;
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

protected:
  // The draws an image is asked for: what a key begins with, and what a
  // replay keeps. A new one is recorded here and replayed in ReplayRecorder.
  enum class Op : uint8_t {
    kFillRect = 1,
    kDrawRect,
    kClearRect,
    kLine,
    kLineAA,
    kSpans,
    kSpansCoverage,
    kBlit,
    kBlitF,
    kBlitRotated,
    kStretch,
    kMatrix,
    kTriangles,
    kMirror,
    kStretchMirror,
  };

private:
  class Key;
  // A band of rows of a picture: the columns its ink reaches, and in those
  // rows the longest run of columns opaque in every row and the longest of
  // one opaque word (as the renderer reads it) in every row.
  struct Band {
    Rect mInk;
    Rect mOpaque;
    Rect mSolid;
    uint32_t mSolidWord = 0;
  };
  // What a picture's source rectangle holds, worked out once: where it is
  // opaque (the largest rectangle inset alike from each side) and bands of
  // rows around its pixels that are not wholly transparent (all a plain
  // draw of it can change), both relative to the source rectangle.
  struct Form {
    Rect mOpaque;
    std::vector<Band> mBands;
    int32_t mWordKind = 0;  // which of the picture's words were read
  };
  // A picture by serial, change count and the words read, and a source
  // rectangle.
  using FormKey = std::tuple<uint64_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>;
  // A later draw kept in order and where it is opaque.
  struct Cover {
    size_t mIndex;
    Rect mOpaque;
  };
  // The covers in order, and for each cell the positions of those that
  // meet it, in order.
  struct Covers {
    std::vector<Cover> list;
    std::array<std::vector<int32_t>, 64> inCell;
  };
  // Where a group's draws last leave one colour, that colour as drawn.
  struct Top {
    uint64_t look;
    Rect rect;
  };
  // A group's pixels both recordings last leave the same one colour: its
  // rectangles in a list, and their bounds.
  struct Same {
    int32_t group;
    size_t first, count;
    Rect bounds;
  };
  // Kept between comparisons so that a frame allocates nothing.
  struct Scratch {
    std::vector<int32_t> slots, match, tails, previous, groups, oldGroups;
    std::vector<uint64_t> slotKeys;
    std::vector<char> inOrder, oldInOrder;
    Covers covers, oldCovers;
    std::vector<uint64_t> marks;
    std::vector<Rect> pieces, left, over, shown, cut;
    std::vector<Top> tops, oldTops;
    std::vector<Same> same;
    std::vector<Rect> sameRects;
  };
  // Keeps a draw covering area (cut to the destination), if any of it is
  // left, overwriting opaque and leaving the colour look over solid.
  void Add(const Key& key, const Rect& area, const Rect& opaque = Rect(), const Rect& solid = Rect(),
           uint64_t solidLook = 0);
  // Appends to changed what differs between the recording before and this.
  void Compare(std::vector<Rect>& changed);
  // Keeps a draw of the picture's source rectangle at (x, y) (mirrored, or
  // at a fraction of a pixel with the given margin), cut to the clip, as an
  // entry for each band of its ink; as one entry over the whole rectangle
  // when its ink is not known or the draw is not plain.
  void AddInk(const Key& key, Image* src, const Rect& srcRect, const Color& color, int32_t drawMode, double x, double y,
              int32_t margin, bool mirror, const Rect& clip);
  // AddInk's entries worked out anew; image and surface are src as a
  // memory and a display picture, or null.
  void MakeInk(const Key& key, Image* src, MemoryImage* image, DDImage* surface, const Rect& srcRect,
               const Color& color, int32_t drawMode, double x, double y, int32_t margin, bool mirror,
               const Rect& clip);
  // Appends the entries the recording before made for a draw of this key
  // from a picture in this state, if it made one into a destination like
  // this one: they would come out the same.
  bool Reuse(uint64_t key, uint64_t state);
  // The form of the picture's source rectangle as the renderers read it
  // (for an added draw, its ink is its pixels that are not black); null
  // when it cannot be read (not drawn yet, no memory picture, the
  // rectangle reaching outside it).
  const Form* FormOf(Image* src, const Rect& srcRect, bool additive = false);
  // Where a plain blit of the picture's source rectangle at (x, y),
  // mirrored or not, is opaque.
  Rect OpaqueBlit(Image* src, int32_t x, int32_t y, const Rect& srcRect, const Color& color, int32_t drawMode,
                  bool mirror);
  // The cells of a grid of at most 8 x 8 over the destination that the
  // rectangle meets, one bit each: rectangles whose cells do not meet do
  // not either.
  uint64_t CellsOf(const Rect& r) const;
  void MakeCovers(const std::vector<Entry>& entries, const std::vector<char>& kept, Covers& out) const;
  // Appends the part of the entry's rectangle no later opaque draw kept in
  // order covers.
  void AddUncovered(const std::vector<Entry>& entries, const Covers& covers, size_t index,
                    std::vector<Rect>& changed);

  // The entries of a draw of a picture, by its key and what else of the
  // picture decides them.
  struct Draw {
    uint64_t mKey, mState;
    uint32_t mFirst, mCount;
  };
  std::vector<Entry> mEntries;
  std::vector<Entry> mBefore;
  std::vector<Draw> mDraws, mDrawsBefore;
  std::vector<int32_t> mDrawSlots;  // mDrawsBefore open by key; -1 free
  int32_t mWidthBefore = 0, mHeightBefore = 0;
  bool mForSurfaceBefore = false;
  bool mHaveBefore = false;
  bool mForSurface = false;
  int32_t mCellShiftX = 0, mCellShiftY = 0;  // a pixel's cell: its position shifted
  uint32_t mUnknownAtStart = 0;
  Scratch mScratch;
};

}  // namespace Plix
