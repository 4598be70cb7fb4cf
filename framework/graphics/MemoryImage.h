#pragma once
// An image whose master copy is 32-bit ARGB pixels (0xAARRGGBB, rows top to
// bottom) in memory, optionally held as 256-colour palette indices, with
// caches in the display's pixel layout and a link to the 3D texture the
// Direct3D path keeps for it. It draws in software into its own bits with
// exact integer arithmetic; the display image derives from it.
//
// A picture is kept once where its file can give it again. One the resource
// manager loaded remembers its file (mSource) for as long as nothing writes
// to it, and keeps no 32-bit bits: its first draw reads the file again for
// the form it is drawn from, and GetBits reads them from the pak. A display
// copy lost in a mode switch is made again from the file. Pictures written
// to, read by a screen, drawn from their bits, or without a file keep
// their bits.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "framework/graphics/Image.h"
#include "framework/graphics/NativePieces.h"

namespace Plix {

class GraphicsHost;
class NativeDisplay;
struct TextureData;  // the Direct3D path's record, owned through the host

// Where a picture's 32-bit bits can be read again, exactly as first made:
// the file it was read from. A picture that has one may drop its bits once
// it is drawn from another form, and reads them back on demand.
class PictureSource {
public:
  virtual ~PictureSource() = default;
  // A block of width * height + 1 words whose first width * height are the
  // pixels; null when the file no longer gives a picture of that size.
  virtual std::unique_ptr<uint32_t[]> Read(int32_t width, int32_t height) const = 0;
};

// The display copy of a picture without its clear stretches: per row the
// pieces that hold a pixel that is not fully clear (with the short clear
// gaps between them), their native words and alpha class run lengths
// stored one after another. A clear pixel leaves the destination alone in
// every display draw, so none is kept.
struct NativeRows {
  using Piece = Px::NativePiece;
  std::unique_ptr<uint32_t[]> rowFirst;  // height + 1 indices into pieces
  std::unique_ptr<Piece[]> pieces;
  std::unique_ptr<uint32_t[]> words;
  std::unique_ptr<uint8_t[]> runs;
  size_t pieceCount = 0, wordCount = 0;
  int32_t height = 0;

  // Makes the copy of width x height pixels (0xAARRGGBB) in the layout.
  static std::unique_ptr<NativeRows> Make(const uint32_t* pixels, int32_t width, int32_t height,
                                          const NativeDisplay* display);
  size_t Bytes() const;
  // The copy as the kernels walk it.
  Px::NativePieces Pieces() const { return {rowFirst.get(), pieces.get(), words.get(), runs.get()}; }
  // Calls f(x, words, runs, n) for each stored stretch of row y within
  // x0 .. x0 + w - 1, left to right; what lies between them is clear.
  template <class F>
  void ForRow(int32_t y, int32_t x0, int32_t w, F&& f) const {
    Pieces().ForRow(y, x0, w, std::forward<F>(f));
  }
  // The pixels x0 .. x0 + w - 1 of row y as native words, clear ones 0.
  void ExpandRow(int32_t y, int32_t x0, int32_t w, uint32_t* out) const;
  // True when every pixel x0 .. x0 + w - 1 of row y is opaque.
  bool RowOpaque(int32_t y, int32_t x0, int32_t w) const;
};

class MemoryImage : public Image {
public:
  // The bits block holds width x height pixels and one guard word.
  static constexpr uint32_t kGuardWord = 0x4BEEFADE;

  std::unique_ptr<uint32_t[]> mBits;  // null when held in another form
  int32_t mBitsChangedCount = 0;
  TextureData* mD3DData = nullptr;
  uint32_t mD3DFlags = 0;
  std::unique_ptr<uint32_t[]> mColorTable;    // 256 entries, with mColorIndices
  std::unique_ptr<uint8_t[]> mColorIndices;   // one per pixel
  bool mForcedMode = false;  // mHasTrans and mHasAlpha are given, not scanned
  bool mHasTrans = false;    // some pixel has alpha 0
  bool mHasAlpha = false;    // some pixel has alpha 1..254
  bool mIsVolatile = false;
  bool mPurgeBits = false;
  bool mWantPal = false;
  std::unique_ptr<uint32_t[]> mNativeAlphaData;  // display layout, premultiplied
  std::unique_ptr<uint8_t[]> mRLAlphaData;       // alpha class run lengths
  std::unique_ptr<uint8_t[]> mRLAdditiveData;    // non-black run lengths
  std::unique_ptr<NativeRows> mNativeRows;        // the display copy the display draws
  bool mBitsChanged = false;  // the alpha flags need a new scan
  GraphicsHost* mApp = nullptr;
  // The pixels as read, for as long as nothing wrote to the picture in any
  // form; null otherwise. Set after the picture is loaded.
  std::shared_ptr<const PictureSource> mSource;
  // The bits themselves were asked for (GetBits: a screen reads them, or a
  // renderer draws from them): they stay.
  bool mBitsRead = false;

  // Registers with the process-wide host, or with the given one.
  MemoryImage();
  explicit MemoryImage(GraphicsHost* app);
  MemoryImage(const MemoryImage& other);
  MemoryImage& operator=(const MemoryImage&) = delete;
  ~MemoryImage() override;

  // Software drawing into the bits. Every change ends with OnBitsChanged.
  void FillRect(const Rect& rect, const Color& color, int32_t drawMode) override;
  void ClearRect(const Rect& rect) override;
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode) override;
  void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode) override;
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

  // Storage and caches. A null display means a plain X8R8G8B8 layout.
  virtual uint32_t* GetNativeAlphaData(NativeDisplay* display);
  virtual uint8_t* GetRLAlphaData();
  virtual uint8_t* GetRLAdditiveData(NativeDisplay* display);
  // The display copy without its clear stretches, for a picture without a
  // palette; the bits go once it exists when the source gives them again.
  const NativeRows* GetNativeRows(NativeDisplay* display);
  // Frees the 32-bit bits once another form can rebuild them: the native
  // cache without 3D, the texture with 3D.
  virtual void PurgeBits();
  // Secures the bits, then frees the three derived caches.
  virtual void DeleteSWBuffers();
  // Asks the host to drop the 3D texture.
  virtual void Delete3DBuffers();
  virtual void DeleteExtraBuffers();
  // After loading: palettise and purge as requested.
  virtual void CommitLoadFlags();
  virtual void OnBitsChanged();
  // Counts a change of the pixels made in another form than the bits (a
  // display surface): whoever keys this picture by mBitsChangedCount
  // (recordings, kept stretches, textures) sees it as new.
  void OnPixelsWritten();
  virtual void UpdateAlphaFlags();
  // Secures the bits, then frees the native cache and the additive runs.
  virtual void DeleteNativeData();
  virtual void Clear();
  virtual void SetBits(const uint32_t* bits, int32_t width, int32_t height, bool commitBits = true);
  // SetBits without a copy: takes a block of width * height + 1 words whose
  // first width * height are the pixels (the last becomes the guard).
  void AdoptBits(std::unique_ptr<uint32_t[]> block, int32_t width, int32_t height, bool commitBits = true);
  virtual void Create(int32_t width, int32_t height);
  // The 32-bit bits, rebuilt when missing from the palette, the source,
  // the native cache or the texture (or zero-filled). The bits are kept
  // from then on.
  virtual uint32_t* GetBits();
  // True while the source can give the bits again: they need not be kept
  // beside another form.
  bool BitsRebuildable() const { return mSource != nullptr && !mBitsRead; }
  // Frees the bits when the source can give them again (and no texture is
  // made from them).
  void DropRebuildableBits();
  virtual void SetImageMode(bool hasTrans, bool hasAlpha);
  virtual void SetVolatile(bool isVolatile);
  // Exact 256-colour form; false (bits kept) on the 257th distinct colour.
  virtual bool Palettize();
  // A copy moved right by fraction / 256 of a pixel (0 to 255) and one
  // column wider, so that a picture drifting by fractions can be drawn at
  // whole pixels. Each pixel mixes itself and its left neighbour, weighted
  // by their alphas, so a clear pixel's colour never shows; between two
  // equal pixels it is that pixel. This picture keeps only the forms it had.
  std::unique_ptr<MemoryImage> ShiftedRight(int32_t fraction);

  // Helpers shared with the display image's own renderers.

  // Bounding box of the rotated source rect, clipped; false when empty.
  static bool RotatedDestBox(float x, float y, const Rect& srcRect, const Rect& clip, float centerX, float centerY,
                             double angle, FRect& box);
  // The clipped destination of a stretch and the source area it shows;
  // false when nothing is visible.
  static bool ClipStretch(const Rect& destRect, const Rect& srcRect, const Rect& clip, Rect& clippedDest,
                          FRect& srcArea);
  static bool ClipStretchMirror(const Rect& destRect, const Rect& srcRect, const Rect& clip, Rect& clippedDest,
                                FRect& srcArea);
  // A stretch as drawn whole (cut only to the bounds, the destination's
  // own) and the part of it the clip leaves: the kernels sample the whole
  // and write the part, so that a clip never changes a pixel it leaves.
  static bool StretchParts(const Rect& destRect, const Rect& srcRect, const Rect& bounds, const Rect& clip,
                           bool mirror, Rect& whole, FRect& srcArea, Rect& part);
  // Filtered stretch of a source area into destRect of this image's bits,
  // writing only the part given (inside both).
  void StretchBlitFiltered(MemoryImage* src, const Rect& destRect, const FRect& srcArea);
  void StretchBlitFiltered(MemoryImage* src, const Rect& destRect, const FRect& srcArea, const Rect& part);
  // Rasterise a matrix blit or textured triangles into any pixel buffer of
  // format 0x8888, 0x888, 0x565 or 0x555. The polygons are cut to the
  // bounds (the buffer's own rectangle; the clip when none is given) and
  // only the pixels inside the clip are written, so that a clip inside the
  // bounds never changes a pixel it leaves.
  static void BlitMatrixRaster(MemoryImage* src, const Rect& srcRect, float x, float y, const Matrix3& matrix,
                               const Rect& clip, const Color& color, void* dest, int32_t pitch, int32_t format,
                               bool smooth, int32_t drawMode = DRAWMODE_NORMAL, const Rect* bounds = nullptr);
  static void BlitTrianglesRaster(MemoryImage* texture, const TriVertex* vertices, int32_t triangleCount,
                                  const Rect& clip, const Color& color, void* dest, int32_t pitch, int32_t format,
                                  float offsetX, float offsetY, bool smooth, int32_t drawMode = DRAWMODE_NORMAL,
                                  const Rect* bounds = nullptr);

  // The pixel format code the rasterisers get for this image's bits.
  int32_t GetRasterFormat() const;

  // For a tinted blit onto opaque pixels: per pixel the source weight
  // w = (alpha * tint alpha) / 255 in the top byte and each colour channel's
  // source term (s * w * t) >> 16 below it. Kept for one tint, made when
  // the same tint is asked for twice in a row (a sprite drawn tinted frame
  // after frame, not a tint that changes every frame); null until then,
  // and for palettised images.
  const uint32_t* GetTintTerms(const Color& color);

protected:
  void FreePalette();
  void DropTintTerms();
  // The bits, rebuilt as GetBits does, for making another form of the
  // picture: they are not marked as read.
  uint32_t* BitsForForm();
  // The bits rebuilt when missing (the body of GetBits).
  virtual uint32_t* RebuildBits();
  // Reads the bits from the source; false (the source dropped) when it
  // cannot give them.
  bool ReadSourceBits();
  // Counts a change of the pixels' form that leaves them as they are (a new
  // display copy): the source stays.
  void CountNewForm();

  std::unique_ptr<uint32_t[]> mTintTerms;
  uint32_t mTintColor = 0;  // the tint asked for last, packed
  int32_t mTintAsks = 0;    // times in a row
  void AllocBits();
};

// The picture as a MemoryImage (or one derived), or null: what a dynamic
// cast answers, from its kind.
inline MemoryImage* AsMemoryImage(Image* image) {
  return image != nullptr && image->mKind != Image::Kind::kImage ? static_cast<MemoryImage*>(image) : nullptr;
}
inline const MemoryImage* AsMemoryImage(const Image* image) {
  return image != nullptr && image->mKind != Image::Kind::kImage ? static_cast<const MemoryImage*>(image) : nullptr;
}

}  // namespace Plix
