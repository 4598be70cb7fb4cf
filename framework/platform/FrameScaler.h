#pragma once
// Nearest-neighbour scaling of a frame into a larger or smaller 32-bit
// picture, each output pixel taking the frame pixel under its centre: the
// same picture as SDL's own stretch, pixel for pixel. The column and row
// maps are those of the whole picture, so any part of the output scaled
// alone matches the whole (no seams between parts scaled apart). A 16-bit
// frame is converted to the colours of a table of its 65536 values.
//
// The scaler keeps a copy of the frame as it last scaled it whole into an
// output (one to one from 32 bits, the output itself is that copy):
// scaling a part into that same output afterwards writes only the output
// pixels of frame pixels that changed since they were last written (a
// part that covers only some of a frame pixel's output pixels leaves it
// to be written again next time; one to one, a row's pixels from its
// first change to its last are written whole). The output must keep what
// the scaler wrote there; a whole scale, or another output, format or
// size, starts afresh.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/platform/WinTypes.h"

namespace Plix {

// The 32-bit pixel of each of a 16-bit frame's 65536 values (SDL's own
// conversion).
struct FrameColours {
  // Empty unless `all` holds 65536.
  static FrameColours Of(std::vector<uint32_t> all);
  std::vector<uint32_t> all;
};

class FrameScaler {
public:
  // The frame's size and the scaled picture's; the maps are made again only
  // when they change.
  void SetSizes(int frameWidth, int frameHeight, int outWidth, int outHeight);
  int OutWidth() const { return static_cast<int>(mColumns.size()); }
  int OutHeight() const { return static_cast<int>(mRows.size()); }

  // The output rectangle whose pixels read any pixel of `frame` (a
  // rectangle of the frame), widened by a pixel for safety and clipped to
  // the output.
  RECT Reach(const RECT& frame) const;
  // Scales the output rectangle `part` (clipped to the output) from
  // `frame` into `out`, which points at the output picture's origin. The
  // frame is 32 bits a pixel, or 16 with `colours16` its colours (not
  // empty). Returns the bounds of the output pixels it wrote (empty when
  // none): all that needs showing anew.
  RECT ScalePart(const void* frame, size_t framePitchBytes, uint32_t* out, size_t outPitchBytes, const RECT& part,
                 const FrameColours* colours16 = nullptr) const;
  void Scale(const void* frame, size_t framePitchBytes, uint32_t* out, size_t outPitchBytes,
             const FrameColours* colours16 = nullptr) const {
    ScalePart(frame, framePitchBytes, out, outPitchBytes, RECT{0, 0, OutWidth(), OutHeight()}, colours16);
  }

private:
  template <typename P>
  RECT ScaleChanged(const uint8_t* frame, size_t framePitchBytes, uint8_t* out, size_t outPitchBytes, int x0, int x1,
                    int y0, int y1, const FrameColours* colours16) const;
  void Forget() const { mKept = Kept{}; }
  bool OneToOne() const { return mFrameWidth == OutWidth() && mFrameHeight == OutHeight(); }

  int mFrameWidth = 0;
  int mFrameHeight = 0;
  std::vector<int> mColumns;      // output column -> frame column
  std::vector<int> mRows;         // output row -> frame row
  std::vector<int> mFirstColumn;  // frame column -> its first output column (one more at the end)
  std::vector<int> mFirstRow;     // frame row -> its first output row (one more at the end)
  // The frame as its pixels were last written into the output, and the
  // frame pixels whose output pixels were left only partly written.
  struct Kept {
    const void* out = nullptr;
    size_t outPitchBytes = 0;
    const uint32_t* colours16 = nullptr;  // the table's own pixels: a new table is another
  };
  mutable Kept mKept;
  mutable std::vector<uint8_t> mFrame;
  mutable std::vector<uint8_t> mStale;
  mutable std::vector<int> mStaleInRow;  // how many of each row's are stale
};

}  // namespace Plix
