/*
 * Keeps one picture in several forms, each made when first asked for: 32-bit pixels, a palette
 * with byte indices, copies in the display's format, run lengths and tint terms. BitsForForm is
 * the common way back to plain pixels, and RebuildBits makes them from the best form left. Code
 * that writes through GetBits must call OnBitsChanged afterwards, or the native copies and runs go
 * on showing the old picture. Methods that free a form first see to it that another can still give
 * the picture.
 */
#include "framework/graphics/MemoryImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/graphics/GraphicsHost.h"
#include "framework/graphics/PixelOps.h"

namespace Plix {

namespace {

// Empty and negative sizes count as 0 pixels. The sides are widened before multiplying, so the
// product doesn't overflow 32 bits.
size_t PixelCount(int32_t width, int32_t height) {
  return width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
}

// The block is zeroed and one word longer than the pixels, for the guard word at its end; even an
// empty picture thus has a block.
std::unique_ptr<uint32_t[]> NewBitsBlock(size_t count) {
  std::unique_ptr<uint32_t[]> block(new uint32_t[count + 1]());
  block[count] = MemoryImage::kGuardWord;
  return block;
}

// Pixel x of a row moved right by s / 256: pixel x - 1 weighs s, pixel x
// 256 - s, each times its alpha. Weights sum to 256 and colours are divided
// by their total, so equal pixels give themselves back.
uint32_t ShiftMix(uint32_t left, uint32_t right, uint32_t s) {
  if (left == right) return right;
  const uint32_t wl = s * (left >> 24), wr = (256 - s) * (right >> 24), total = wl + wr;
  if (total == 0) return 0;
  // With s 128, an opaque left and a clear right pixel, total is 128 * 255 = 32640 and alpha
  // (32640 + 128) >> 8 = 128. The colour is the left one's unchanged, as the clear pixel weighs
  // nothing.
  uint32_t out = ((total + 128) >> 8) << 24;
  for (int shift : {16, 8, 0}) {
    const uint32_t c = (((left >> shift) & 0xFF) * wl + ((right >> shift) & 0xFF) * wr + total / 2) / total;
    out |= c << shift;
  }
  return out;
}

// Sorted lookup of the colours met so far; indices in order of first use.
bool BuildExactPalette(const uint32_t* pixels, size_t count, uint8_t* indices, uint32_t* table) {
  // Returns false at the 257th colour, with indices and table partly filled: the caller must then
  // throw both away.
  if (count == 0) return true;
  table[0] = pixels[0];
  indices[0] = 0;
  if (count < 2) return true;
  struct Entry {
    uint32_t color;
    uint8_t index;
  };
  // Sorted by colour for the search, while each entry carries its palette index; inserting a
  // colour therefore renumbers nothing.
  std::vector<Entry> sorted{{pixels[0], 0}};
  sorted.reserve(256);
  // Colours met before, by a hash of their bits (a slot remembers the last
  // colour that fell into it): most pixels need no search.
  constexpr size_t kSlots = 1024;
  // Not initialised: slotIndex must be tested first, where -1 marks an empty slot.
  uint32_t slotColor[kSlots];
  int16_t slotIndex[kSlots];
  std::fill(slotIndex, slotIndex + kSlots, int16_t(-1));
  // The shift leaves the top 10 bits of the 32-bit product, which is 0 to 1023.
  auto slotOf = [](uint32_t c) { return ((c * 2654435761u) >> 22) & (kSlots - 1); };
  slotColor[slotOf(pixels[0])] = pixels[0];
  slotIndex[slotOf(pixels[0])] = 0;
  for (size_t i = 1; i < count; ++i) {
    uint32_t c = pixels[i];
    // Drawn pictures repeat a colour pixel after pixel: no search for it.
    if (c == pixels[i - 1]) {
      indices[i] = indices[i - 1];
      continue;
    }
    const size_t slot = slotOf(c);
    if (slotIndex[slot] >= 0 && slotColor[slot] == c) {
      indices[i] = static_cast<uint8_t>(slotIndex[slot]);
      continue;
    }
    // Reached by new colours and by those pushed out of their slot. The position found also serves
    // as the place to insert.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), c, [](const Entry& e, uint32_t v) { return e.color < v; });
    uint8_t index;
    if (it != sorted.end() && it->color == c) {
      index = it->index;
    } else {
      if (sorted.size() >= 256) return false;
      index = static_cast<uint8_t>(sorted.size());
      sorted.insert(it, Entry{c, index});
      table[index] = c;
    }
    indices[i] = index;
    slotColor[slot] = c;
    slotIndex[slot] = index;
  }
  return true;
}

}  // namespace

MemoryImage::MemoryImage() : MemoryImage(nullptr) {}

// Without an app the global host is used, which must exist by then, as the image registers with it
// at once.
MemoryImage::MemoryImage(GraphicsHost* app) : mApp(app != nullptr ? app : GetGraphicsHost()) {
  mKind = Kind::kMemory;
  mApp->RegisterImage(this);
}

// Copies the pixels, palette, native pixel data and runs. Native rows and tint terms are left out,
// and the copy makes its own when asked.
MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      mBitsChangedCount(other.mBitsChangedCount),
      mD3DFlags(other.mD3DFlags),
      mForcedMode(other.mForcedMode),
      mHasTrans(other.mHasTrans),
      mHasAlpha(other.mHasAlpha),
      mIsVolatile(other.mIsVolatile),
      mPurgeBits(other.mPurgeBits),
      mWantPal(other.mWantPal),
      mBitsChanged(other.mBitsChanged),
      mApp(other.mApp),
      mSource(other.mSource) {
  mKind = Kind::kMemory;
  MemoryImage& source = const_cast<MemoryImage&>(other);
  bool madeForCopy = false;
  // A source with neither pixels nor palette rebuilds its pixels for the copy, which is why
  // constness is cast away. They are freed again below, so being copied doesn't leave the source
  // holding more memory.
  if (!source.mBits && !source.mColorTable) {
    source.BitsForForm();
    madeForCopy = true;
  }
  size_t count = PixelCount(mWidth, mHeight);
  if (source.mBits) {
    mBits = NewBitsBlock(count);
    std::memcpy(mBits.get(), source.mBits.get(), count * 4);
  }
  if (madeForCopy) source.mBits.reset();
  if (source.mColorTable) {
    mColorTable.reset(new uint32_t[256]);
    std::memcpy(mColorTable.get(), source.mColorTable.get(), 256 * 4);
  }
  if (source.mColorIndices) {
    mColorIndices.reset(new uint8_t[count]);
    std::memcpy(mColorIndices.get(), source.mColorIndices.get(), count);
  }
  if (source.mNativeAlphaData) {
    // Beside a palette the native data is the translated table of 256 entries, not one word per
    // pixel.
    size_t n = source.mColorTable ? 256 : count;
    mNativeAlphaData.reset(new uint32_t[n]);
    std::memcpy(mNativeAlphaData.get(), source.mNativeAlphaData.get(), n * 4);
  }
  if (source.mRLAlphaData) {
    mRLAlphaData.reset(new uint8_t[count]);
    std::memcpy(mRLAlphaData.get(), source.mRLAlphaData.get(), count);
  }
  if (source.mRLAdditiveData) {
    mRLAdditiveData.reset(new uint8_t[count]);
    std::memcpy(mRLAdditiveData.get(), source.mRLAdditiveData.get(), count);
  }
  mApp->RegisterImage(this);
}

MemoryImage::~MemoryImage() {
  // No longer what a derived class made it.
  mKind = Kind::kMemory;
  mApp->UnregisterImage(this);
}

void MemoryImage::FreePalette() {
  mColorTable.reset();
  mColorIndices.reset();
}

void MemoryImage::AllocBits() { mBits = NewBitsBlock(PixelCount(mWidth, mHeight)); }

// Only a mode forced to have neither clear nor partly clear pixels gives 0x888; a picture merely
// found to be opaque still gives 0x8888.
int32_t MemoryImage::GetRasterFormat() const { return mForcedMode && !mHasAlpha && !mHasTrans ? 0x888 : 0x8888; }

void MemoryImage::CountNewForm() {
  ++mBitsChangedCount;
  DropTintTerms();
}

// Leaves the native copies, runs and alpha flags alone; OnBitsChanged drops or renews those too.
void MemoryImage::OnPixelsWritten() {
  CountNewForm();
  // The file no longer gives these pixels.
  mSource.reset();
}

void MemoryImage::OnBitsChanged() {
  OnPixelsWritten();
  // Makes the next UpdateAlphaFlags scan the pixels again.
  mBitsChanged = true;
  mNativeAlphaData.reset();
  mNativeRows.reset();
  mRLAlphaData.reset();
  mRLAdditiveData.reset();
}

void MemoryImage::DropTintTerms() {
  mTintTerms.reset();
  mTintAsks = 0;
}

// Gives each pixel multiplied by the colour, but only from the second ask in a row for the same
// colour, so a colour used once costs no buffer. Null means the caller must do the multiplying
// itself; palette pictures and those without bits at hand always get it until terms exist.
const uint32_t* MemoryImage::GetTintTerms(const Color& color) {
  const Px::Channels c(color);
  const uint32_t packed = c.Packed();
  if (packed != mTintColor) {
    mTintTerms.reset();
    mTintColor = packed;
    mTintAsks = 0;
  }
  if (mTintTerms) return mTintTerms.get();
  if (++mTintAsks < 2 || mColorTable || !mBits) return nullptr;
  const size_t count = PixelCount(mWidth, mHeight);
  mTintTerms.reset(new uint32_t[count]);
  for (size_t i = 0; i < count; ++i) {
    // w is the pixel's alpha times the tint's. Each colour below is multiplied by w as well, so
    // the terms are already weighted by alpha.
    const uint32_t s = mBits[i], w = ((s >> 24) * c.a) / 255;
    const uint32_t r = (((s >> 16) & 0xFF) * w * c.r) >> 16, g = (((s >> 8) & 0xFF) * w * c.g) >> 16,
                   b = ((s & 0xFF) * w * c.b) >> 16;
    mTintTerms[i] = (w << 24) | (r << 16) | (g << 8) | b;
  }
  return mTintTerms.get();
}

void MemoryImage::UpdateAlphaFlags() {
  // A forced mode outranks the pixels, and an unchanged picture isn't scanned twice.
  if (!mBitsChanged || mForcedMode) return;
  mHasAlpha = false;
  const uint32_t* scan = nullptr;
  size_t count = 0;
  if (!mBits) {
    // With neither pixels nor palette, as after Create, the picture counts as wholly clear and
    // nothing is allocated to find out.
    if (!mColorTable) {
      mHasTrans = true;
      mBitsChanged = false;
      return;
    }
    scan = mColorTable.get();
    count = 256;
  } else {
    scan = mBits.get();
    count = PixelCount(mWidth, mHeight);
  }
  mHasTrans = false;
  // Branch-free over groups of 64, stopping once both are known.
  bool trans = false, partial = false;
  for (size_t i = 0; i < count && !(trans && partial); i += 64) {
    const size_t end = std::min(count, i + 64);
    for (size_t k = i; k < end; ++k) {
      const uint32_t a = scan[k] >> 24;
      trans |= a == 0;
      // Unsigned, so 0 wraps to a huge number and 255 gives 254: only alphas 1 to 254 pass.
      partial |= a - 1 < 254;
    }
  }
  mHasTrans = trans;
  mHasAlpha = partial;
  mBitsChanged = false;
}

// From here on UpdateAlphaFlags leaves the flags as given, whatever the pixels hold.
void MemoryImage::SetImageMode(bool hasTrans, bool hasAlpha) {
  mForcedMode = true;
  mHasTrans = hasTrans;
  mHasAlpha = hasAlpha;
}

void MemoryImage::SetVolatile(bool isVolatile) { mIsVolatile = isVolatile; }

// Sets the size and drops the old forms without allocating pixels: BitsForForm does that when they
// are first needed.
void MemoryImage::Create(int32_t width, int32_t height) {
  mBits.reset();
  // The palette form belongs to the old size: GetBits must not read it.
  FreePalette();
  mHasTrans = true;
  mHasAlpha = true;
  mWidth = std::max(width, 0);
  mHeight = std::max(height, 0);
  OnBitsChanged();
}

void MemoryImage::SetBits(const uint32_t* bits, int32_t width, int32_t height, bool commitBits) {
  // The image's own buffer needs no copying, and this path marks no change either: after writing
  // in place, call OnBitsChanged.
  if (bits != nullptr && bits == mBits.get()) return;
  FreePalette();
  width = std::max(width, 0);
  height = std::max(height, 0);
  // A block of the same size is reused. With null bits it then keeps its pixels, while a new block
  // is all zero.
  if (width != mWidth || height != mHeight || !mBits) {
    mWidth = width;
    mHeight = height;
    AllocBits();
  }
  size_t count = PixelCount(mWidth, mHeight);
  if (bits != nullptr) std::memcpy(mBits.get(), bits, count * 4);
  mBits[count] = kGuardWord;
  OnBitsChanged();
  if (commitBits) UpdateAlphaFlags();
}

// Takes over the block, which must hold one word more than the pixels because the guard word is
// written behind them: 10 x 4 needs 41 words.
void MemoryImage::AdoptBits(std::unique_ptr<uint32_t[]> block, int32_t width, int32_t height, bool commitBits) {
  if (!block) {
    SetBits(nullptr, width, height, commitBits);
    return;
  }
  FreePalette();
  mWidth = std::max(width, 0);
  mHeight = std::max(height, 0);
  mBits = std::move(block);
  mBits[PixelCount(mWidth, mHeight)] = kGuardWord;
  OnBitsChanged();
  if (commitBits) UpdateAlphaFlags();
}

uint32_t* MemoryImage::GetBits() {
  // Records that a caller has been given the pointer. Code in this class that only needs the
  // pixels to make another form uses BitsForForm, which doesn't set it.
  mBitsRead = true;
  return BitsForForm();
}

uint32_t* MemoryImage::BitsForForm() { return mBits ? mBits.get() : RebuildBits(); }

// Returns false without a source or when reading fails. A source that failed is dropped, so it
// isn't tried again.
bool MemoryImage::ReadSourceBits() {
  if (!mSource) return false;
  std::unique_ptr<uint32_t[]> block = mSource->Read(mWidth, mHeight);
  if (!block) {
    // Whatever form is left rebuilds the bits as well as it can.
    mSource.reset();
    return false;
  }
  block[PixelCount(mWidth, mHeight)] = kGuardWord;
  mBits = std::move(block);
  return true;
}

void MemoryImage::DropRebuildableBits() {
  if (mBits && BitsRebuildable() && mD3DData == nullptr) mBits.reset();
}

uint32_t* MemoryImage::RebuildBits() {
  // The palette is exact and at hand; the source is exact; a native copy in
  // fewer bits is not.
  if (!(mColorTable && mColorIndices) && ReadSourceBits()) return mBits.get();
  // Pixels come from the palette, else the native pixels, else the native rows, else the texture;
  // with none of them the picture is clear.
  size_t count = PixelCount(mWidth, mHeight);
  AllocBits();
  uint32_t* bits = mBits.get();
  if (mColorTable && mColorIndices) {
    const uint32_t* table = mColorTable.get();
    const uint8_t* indices = mColorIndices.get();
    for (size_t i = 0; i < count; ++i) bits[i] = table[indices[i]];
    // The pixels now replace the palette. The native data made beside it has just 256 entries and
    // must go too, or it would later be read as one word per pixel.
    FreePalette();
    mNativeAlphaData.reset();
  } else if (mNativeAlphaData || mNativeRows) {
    Px::NativeLayout layout(mApp->GetNativeDisplay());
    if (mNativeAlphaData) {
      const uint32_t* native = mNativeAlphaData.get();
      for (size_t i = 0; i < count; ++i) bits[i] = layout.FromNative(native[i]);
    } else {
      for (int32_t y = 0; y < mHeight; ++y) {
        uint32_t* row = bits + size_t(y) * size_t(mWidth);
        // The row is widened in native form straight into the pixels and then converted in place.
        mNativeRows->ExpandRow(y, 0, mWidth, row);
        for (int32_t x = 0; x < mWidth; ++x) row[x] = layout.FromNative(row[x]);
      }
    }
  } else if (mD3DData != nullptr && mApp->ReadTextureIntoBits(this)) {
    // The texture's pixels are in the bits now.
  } else {
    std::fill(bits, bits + count, 0u);
  }
  return bits;
}

void MemoryImage::Clear() {
  uint32_t* bits = GetBits();
  std::fill(bits, bits + PixelCount(mWidth, mHeight), 0u);
  OnBitsChanged();
}

// For a palette picture the result is the table of 256 translated colours, to be looked up through
// the indices; otherwise it is one word per pixel.
uint32_t* MemoryImage::GetNativeAlphaData(NativeDisplay* display) {
  if (mNativeAlphaData) return mNativeAlphaData.get();
  // The flags are settled while the pixels are here: after the drop below, a late check would find
  // neither pixels nor palette and call the picture clear.
  UpdateAlphaFlags();
  Px::NativeLayout layout(display);
  const uint32_t* source;
  size_t count;
  if (mColorTable) {
    source = mColorTable.get();
    count = 256;
  } else {
    source = BitsForForm();
    count = PixelCount(mWidth, mHeight);
  }
  std::unique_ptr<uint32_t[]> native(new uint32_t[std::max<size_t>(count, 1)]);
  for (size_t i = 0; i < count; ++i) native[i] = layout.ToNative(source[i]);
  mNativeAlphaData = std::move(native);
  // Drawn from the display copy from now on: the file keeps the bits.
  DropRebuildableBits();
  return mNativeAlphaData.get();
}

namespace {

// Per row, each pixel's count of pixels to the end of its run of equal
// class, itself included, capped at 255.
template <typename ClassOf>
std::unique_ptr<uint8_t[]> BuildRuns(int32_t width, int32_t height, ClassOf classOf) {
  size_t count = PixelCount(width, height);
  std::unique_ptr<uint8_t[]> runs(new uint8_t[std::max<size_t>(count, 1)]);
  for (int32_t y = 0; y < height; ++y) {
    size_t row = size_t(y) * size_t(width);
    // Going from right to left, each pixel adds one to its right neighbour's count if the classes
    // match. Classes 1 1 0 give 2 1 1. The counter itself isn't capped, so in a run of 300 the
    // first 46 pixels all store 255.
    int32_t remaining = 0;
    int prevClass = -1;
    for (int32_t x = width - 1; x >= 0; --x) {
      int c = classOf(row + size_t(x));
      remaining = c == prevClass ? remaining + 1 : 1;
      prevClass = c;
      runs[row + size_t(x)] = static_cast<uint8_t>(std::min(remaining, 255));
    }
  }
  return runs;
}

// Class 0 is clear, 1 opaque and 2 anything between.
int AlphaClass(uint32_t pixel) {
  uint32_t a = pixel >> 24;
  return a == 0 ? 0 : a == 255 ? 1 : 2;
}

}  // namespace

namespace {

// A clear gap shorter than this stays inside its piece: a piece costs more
// than a few clear words, and each one is a call of the row kernels.
constexpr int32_t kShortestGap = 16;

// Calls f(x, length) for each piece of a row of alpha values.
template <class F>
void ForPieces(const uint32_t* row, int32_t width, F&& f) {
  int32_t x = 0;
  while (x < width) {
    while (x < width && (row[x] >> 24) == 0) ++x;
    if (x == width) return;
    const int32_t start = x;
    int32_t end = x;  // one past the last pixel that is not clear
    while (x < width) {
      if ((row[x] >> 24) != 0) {
        end = ++x;
        continue;
      }
      // Five solid pixels, 3 clear and 4 solid make one piece of 12; with 16 clear ones between
      // they make two. Clear pixels at the row's end never join a piece, since end stays behind
      // the last solid one.
      int32_t gap = x;
      while (gap < width && (row[gap] >> 24) == 0) ++gap;
      if (gap == width || gap - x >= kShortestGap) break;
      x = gap;
    }
    f(start, end - start);
    x = end;
  }
}

}  // namespace

// Cuts the rows twice: once to count, so each array is allocated at its final size, and once to
// fill. Both passes must cut by the same ForPieces, or the second would run past the arrays.
std::unique_ptr<NativeRows> NativeRows::Make(const uint32_t* pixels, int32_t width, int32_t height,
                                             const NativeDisplay* display) {
  auto rows = std::make_unique<NativeRows>();
  width = std::max(width, 0);
  height = std::max(height, 0);
  rows->height = height;
  // One entry more than rows: the pieces of row y run from rowFirst[y] up to rowFirst[y + 1]. Rows
  // with 2, 0 and 1 pieces give 0, 2, 2, 3.
  rows->rowFirst.reset(new uint32_t[size_t(height) + 1]);
  size_t pieces = 0, words = 0;
  for (int32_t y = 0; y < height; ++y)
    ForPieces(pixels + size_t(y) * size_t(width), width, [&](int32_t, int32_t n) {
      ++pieces;
      words += size_t(n);
    });
  rows->pieceCount = pieces;
  rows->wordCount = words;
  rows->pieces.reset(new Piece[std::max<size_t>(pieces, 1)]);
  rows->words.reset(new uint32_t[std::max<size_t>(words, 1)]);
  rows->runs.reset(new uint8_t[std::max<size_t>(words, 1)]);
  const Px::NativeLayout layout(display);
  pieces = 0;
  words = 0;
  for (int32_t y = 0; y < height; ++y) {
    rows->rowFirst[y] = static_cast<uint32_t>(pieces);
    const uint32_t* row = pixels + size_t(y) * size_t(width);
    ForPieces(row, width, [&](int32_t x, int32_t n) {
      // The last member is where the piece begins in words; runs uses the same offset.
      rows->pieces[pieces++] = Piece{x, n, static_cast<uint32_t>(words)};
      uint32_t* out = rows->words.get() + words;
      uint8_t* runs = rows->runs.get() + words;
      for (int32_t i = 0; i < n; ++i) out[i] = layout.ToNative(row[x + i]);
      // Runs to the piece's end: the piece ends where its row does or a
      // clear gap starts, so they are the whole row's.
      Px::AlphaClassRuns(row + x, n, runs);
      words += size_t(n);
    });
  }
  rows->rowFirst[height] = static_cast<uint32_t>(pieces);
  return rows;
}

size_t NativeRows::Bytes() const {
  return (size_t(height) + 1) * sizeof(uint32_t) + pieceCount * sizeof(Piece) + wordCount * (sizeof(uint32_t) + 1);
}

void NativeRows::ExpandRow(int32_t y, int32_t x0, int32_t w, uint32_t* out) const {
  // Cleared first, because ForRow calls back only for pieces and the gaps would keep old values.
  std::fill(out, out + std::max(w, 0), 0u);
  ForRow(y, x0, w, [&](int32_t x, const uint32_t* from, const uint8_t*, int32_t n) {
    std::copy(from, from + n, out + (x - x0));
  });
}

// The pieces must join without a gap from x0 to x0 + w, and every word in them must have alpha
// 255. next is where the following piece has to start, so a gap at either end or between pieces
// gives false.
bool NativeRows::RowOpaque(int32_t y, int32_t x0, int32_t w) const {
  int32_t next = x0;
  bool opaque = true;
  ForRow(y, x0, w, [&](int32_t x, const uint32_t* from, const uint8_t*, int32_t n) {
    if (x != next) opaque = false;
    for (int32_t i = 0; i < n && opaque; ++i) opaque = (from[i] >> 24) == 255;
    next = x + n;
  });
  return opaque && next == x0 + w;
}

// Null for a palette picture, whose native form is the translated table of GetNativeAlphaData.
const NativeRows* MemoryImage::GetNativeRows(NativeDisplay* display) {
  if (mNativeRows) return mNativeRows.get();
  if (mColorTable && mColorIndices) return nullptr;
  // Settled before the pixels may be dropped below, as they are what the flags are read from.
  UpdateAlphaFlags();
  mNativeRows = NativeRows::Make(BitsForForm(), mWidth, mHeight, display);
  // Drawn from this copy from now on: the file keeps the bits.
  DropRebuildableBits();
  return mNativeRows.get();
}

uint8_t* MemoryImage::GetRLAlphaData() {
  if (mRLAlphaData) return mRLAlphaData.get();
  UpdateAlphaFlags();
  if (mColorTable && mColorIndices) {
    const uint32_t* table = mColorTable.get();
    const uint8_t* indices = mColorIndices.get();
    mRLAlphaData = BuildRuns(mWidth, mHeight, [&](size_t i) { return AlphaClass(table[indices[i]]); });
  } else {
    // Native pixels are read for their top byte as alpha, which spares rebuilding the plain ones.
    const uint32_t* pixels = mNativeAlphaData ? mNativeAlphaData.get() : BitsForForm();
    mRLAlphaData = BuildRuns(mWidth, mHeight, [&](size_t i) { return AlphaClass(pixels[i]); });
  }
  return mRLAlphaData.get();
}

// Splits the rows into runs of black and other pixels, since black adds nothing when drawn
// additively. Alpha plays no part.
uint8_t* MemoryImage::GetRLAdditiveData(NativeDisplay* display) {
  if (mRLAdditiveData) return mRLAdditiveData.get();
  const uint32_t* native = GetNativeAlphaData(display);
  if (mColorTable && mColorIndices) {
    const uint8_t* indices = mColorIndices.get();
    mRLAdditiveData =
        BuildRuns(mWidth, mHeight, [&](size_t i) { return (native[indices[i]] & 0xFFFFFF) != 0 ? 1 : 0; });
  } else {
    mRLAdditiveData = BuildRuns(mWidth, mHeight, [&](size_t i) { return (native[i] & 0xFFFFFF) != 0 ? 1 : 0; });
  }
  return mRLAdditiveData.get();
}

// Frees the pixels once the picture can be drawn without them. In software drawing the native form
// is made first; in hardware drawing nothing is freed until there is a texture. The wish is
// remembered for CommitLoadFlags.
void MemoryImage::PurgeBits() {
  mPurgeBits = true;
  if (!mApp->IsHardwareDrawing()) {
    if (!mBits && !mColorIndices) return;
    if (mColorTable)
      GetNativeAlphaData(mApp->GetNativeDisplay());
    else
      GetNativeRows(mApp->GetNativeDisplay());
  } else if (mD3DData == nullptr) {
    return;
  }
  mBits.reset();
  // The palette goes only when a texture holds the picture: in software the native table is
  // useless without the indices.
  if (mD3DData != nullptr) FreePalette();
}

void MemoryImage::DeleteSWBuffers() {
  // The native copies may be the last form of the picture, so the pixels are brought back before
  // those go.
  if (!mBits && !mColorIndices) BitsForForm();
  mNativeAlphaData.reset();
  mNativeRows.reset();
  mRLAdditiveData.reset();
  mRLAlphaData.reset();
  DropTintTerms();
}

void MemoryImage::Delete3DBuffers() { mApp->DropTextureData(this); }

void MemoryImage::DeleteExtraBuffers() {
  // This order matters: the first call may have to read the pixels back from the texture that the
  // second one drops.
  DeleteSWBuffers();
  Delete3DBuffers();
}

void MemoryImage::CommitLoadFlags() {
  // The palette comes first, so that purging then makes a native table of 256 words instead of
  // native rows.
  if (mWantPal) Palettize();
  if (mPurgeBits) PurgeBits();
}

// Milder than DeleteSWBuffers: the alpha runs and tint terms stay.
void MemoryImage::DeleteNativeData() {
  // A picture its source gives again keeps nothing.
  if (!mBits && !mColorIndices && !BitsRebuildable()) BitsForForm();
  mNativeAlphaData.reset();
  mNativeRows.reset();
  mRLAdditiveData.reset();
}

// Turns the picture into palette form if it has at most 256 colours, and otherwise leaves its
// pixels in place and returns false. An empty picture returns false as well.
bool MemoryImage::Palettize() {
  // Must come before the table exists: its unused entries are 0 and would be scanned as clear
  // pixels.
  UpdateAlphaFlags();
  if (mColorTable) return true;
  size_t count = PixelCount(mWidth, mHeight);
  const uint32_t* bits = BitsForForm();
  if (count == 0) return false;
  mColorIndices.reset(new uint8_t[count]);
  mColorTable.reset(new uint32_t[256]());
  if (BuildExactPalette(bits, count, mColorIndices.get(), mColorTable.get())) {
    // The palette is now the exact form. The native copies go because beside a palette they must
    // be a table; the runs stay, as no pixel changed.
    mBits.reset();
    mNativeAlphaData.reset();
    mNativeRows.reset();
    mWantPal = true;
    return true;
  }
  FreePalette();
  mWantPal = false;
  return false;
}

// Makes a new picture, one pixel wider, moved right by fraction / 256 of a pixel; the fraction is
// held to 0 to 255. This picture keeps the form it had.
std::unique_ptr<MemoryImage> MemoryImage::ShiftedRight(int32_t fraction) {
  const uint32_t s = static_cast<uint32_t>(std::clamp(fraction, 0, 255));
  const bool palette = !mBits && mColorTable && mColorIndices;
  // Bits made only for this go again, as for a copy.
  const bool madeHere = !mBits && !palette;
  // The palette is read directly, since BitsForForm would trade it for plain pixels.
  const uint32_t* bits = palette ? nullptr : BitsForForm();
  auto at = [&](size_t i) -> uint32_t {
    if (palette) return mColorTable[mColorIndices[i]];
    return bits ? bits[i] : 0;
  };
  const int32_t w = std::max(mWidth, 0), h = std::max(mHeight, 0), outWidth = w + 1;
  std::unique_ptr<uint32_t[]> block = NewBitsBlock(PixelCount(outWidth, h));
  for (int32_t y = 0; y < h; ++y) {
    const size_t row = size_t(y) * size_t(w);
    uint32_t* out = block.get() + size_t(y) * size_t(outWidth);
    uint32_t left = 0;
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t right = at(row + size_t(x));
      // A zero shift is an exact copy, clear pixels' colours included.
      out[x] = s == 0 ? right : ShiftMix(left, right, s);
      left = right;
    }
    // The extra column takes what the last pixel spills over. A single opaque pixel moved by 64
    // gives alpha 191 in its own column and 64 here.
    out[w] = s == 0 ? 0 : ShiftMix(left, 0, s);
  }
  if (madeHere) mBits.reset();
  auto copy = std::make_unique<MemoryImage>(mApp);
  copy->AdoptBits(std::move(block), outWidth, h);
  return copy;
}

}  // namespace Plix
