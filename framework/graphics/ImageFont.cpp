/*
 * Measures and draws text with glyphs cut from the images of a shared FontData. PrepareLayers
 * picks the layers that fit the point size and tags and gives each an image to draw from; the
 * setters only clear mActiveListValid, and Prepare rebuilds the list at the next measuring or
 * drawing. DrawStringEx queues one command per glyph and layer into 256 order buckets, then plays
 * them from low to high, so overlapping layers stack by order and not by place in the text. The
 * queue is static and shared by all fonts, so one lock is held for a whole draw.
 */
#include "framework/graphics/ImageFont.h"

#include <algorithm>

#include "framework/graphics/FontData.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/Threads.h"
#include "framework/util/Utilities.h"

namespace Plix {

namespace {

// Scaled glyph images larger than these are not made (the layer then draws
// nothing): a description may ask for any scale or any number of layers.
constexpr int64_t kMaxScaledSide = 32768;
// 4194304 pixels: a strip of the full 32768 width may be at most 128 tall.
constexpr int64_t kMaxScaledPixels = int64_t{1} << 22;
// Shared by the layers of one PrepareLayers pass; four scaled images of the largest size use it
// up.
constexpr int64_t kMaxFontScaledPixels = int64_t{1} << 24;

// One glyph queued for drawing. All fonts share one store of them and the
// 256 order buckets, under the font drawing lock.
struct FontRenderCommand {
  // Borrowed from the active layer, and null when that layer has no image to draw from.
  Image* mImage;
  int32_t mDestX;
  int32_t mDestY;
  Rect mSrcRect;
  int32_t mDrawMode;
  Color mColor;
  int32_t mNext;  // index of the next command of the bucket, or -1
};

// Each bucket is a linked list by index into mCommands. mHead and mTail have no initial values
// here: DrawStringEx sets them to -1 before it queues anything.
struct RenderStore {
  FontRenderCommand mCommands[ImageFont::kMaxRenderCommands];
  int32_t mCount = 0;
  int32_t mHead[256];
  int32_t mTail[256];
};

RenderStore& Store() {
  static RenderStore store;
  return store;
}

// Must be held from the reset of the store until its last command is drawn.
CriticalSection& FontDrawLock() {
  static CriticalSection lock;
  return lock;
}

// The glyphs are Latin-1's: a character past it shows as '?', as it would
// be stored, not as the glyph its low byte names, which spells other words.
uint8_t GlyphByte(wchar_t c) { return static_cast<uint32_t>(c) <= 0xFF ? static_cast<uint8_t>(c) : uint8_t{'?'}; }

}  // namespace

// A borrowed image is shared with the other layer, but an owned one is duplicated, since both
// destructors would otherwise delete it. The cast holds because PrepareLayers sets mOwnsImage only
// for a MemoryImage.
ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseFontLayer(other.mBaseFontLayer), mScaledImage(other.mScaledImage), mOwnsImage(other.mOwnsImage) {
  std::copy(std::begin(other.mScaledCharImageRects), std::end(other.mScaledCharImageRects), mScaledCharImageRects);
  if (mOwnsImage && mScaledImage) mScaledImage = new MemoryImage(*static_cast<MemoryImage*>(other.mScaledImage));
}

ActiveFontLayer::~ActiveFontLayer() {
  if (mOwnsImage) delete mScaledImage;
}

// AddRef takes this font's own reference, which the destructor gives back. After a failed load the
// font still exists, but with no active layers.
ImageFont::ImageFont(GraphicsHost* app, const std::string& path) : mFontData(new FontData()) {
  mFontData->AddRef();
  mFontData->Load(app, path);
  StartAtDefaultSize();
}

ImageFont::ImageFont(MemoryImage* image, const std::string& widthsPath) : mFontData(new FontData()) {
  mFontData->AddRef();
  mFontData->LoadImageAndWidths(image, widthsPath);
  StartAtDefaultSize();
}

// The list is marked valid even when the data did not load: PrepareLayers then returned at once,
// and the empty list measures as 0.
void ImageFont::StartAtDefaultSize() {
  mPointSize = mFontData->mDefaultPointSize;
  PrepareLayers();
  mActiveListValid = true;
}

// The copy shares the FontData under a reference of its own. A stale layer list is not copied, as
// Prepare will build it afresh.
ImageFont::ImageFont(const ImageFont& other)
    : Font(other), mFontData(other.mFontData), mPointSize(other.mPointSize), mTagVector(other.mTagVector),
      mActiveListValid(other.mActiveListValid), mScale(other.mScale),
      mForceScaledImagesWhite(other.mForceScaledImagesWhite) {
  mFontData->AddRef();
  if (mActiveListValid)
    for (const ActiveFontLayer& layer : other.mActiveLayerList) mActiveLayerList.emplace_back(layer);
}

ImageFont::~ImageFont() {
  // The layers go first: they point at layers and images of the FontData, which Release may free.
  mActiveLayerList.clear();
  mFontData->Release();
}

Font* ImageFont::Duplicate() { return new ImageFont(*this); }

// A layer point size of 0 means the layer is tied to no size, so mScale alone applies. Otherwise a
// layer made for 12 points, in a font at 18 points and scale 2, turns 10 into 10 * 18 * 2 / 12 =
// 30.
double ImageFont::LayerScale(const FontLayer& layer, double value) const {
  if (layer.mPointSize == 0) return value * mScale;
  return value * mPointSize * mScale / layer.mPointSize;
}

// Rebuilds the active layers and, from them, the font's metrics: the greatest ascent, height and
// line spacing offset, and the least ascent padding.
void ImageFont::PrepareLayers() {
  if (!mFontData->mInitialized) return;
  mActiveLayerList.clear();
  mAscent = 0;
  mAscentPadding = 0;
  mHeight = 0;
  mLineSpacingOffset = 0;

  bool first = true;
  int64_t pixelBudget = kMaxFontScaledPixels;
  for (FontLayer& layer : mFontData->mFontLayerList) {
    // Both ends of the size range are included; a maximum of -1 means no upper limit.
    if (layer.mMinPointSize > mPointSize) continue;
    if (mPointSize > layer.mMaxPointSize && layer.mMaxPointSize != -1) continue;
    bool tagsOk = true;
    // A layer takes part only if the font has every tag it requires and none that it excludes.
    for (const auto& tag : layer.mRequiredTags)
      if (std::find(mTagVector.begin(), mTagVector.end(), tag) == mTagVector.end()) tagsOk = false;
    for (const auto& tag : mTagVector)
      if (std::find(layer.mExcludedTags.begin(), layer.mExcludedTags.end(), tag) != layer.mExcludedTags.end())
        tagsOk = false;
    if (!tagsOk) continue;

    ActiveFontLayer& active = mActiveLayerList.emplace_back();
    active.mBaseFontLayer = &layer;
    // At its own size a layer draws straight from its image, with no copy made.
    if (mScale == 1.0 && (layer.mPointSize == 0 || layer.mPointSize == mPointSize)) {
      active.mScaledImage = layer.mImage.GetImage();
      active.mOwnsImage = false;
      for (int c = 0; c < 256; ++c) active.mScaledCharImageRects[c] = layer.mCharData[c].mImageRect;
    } else {
      // The scaled glyphs stand side by side in one strip, all at y 0. Widths of 5, 7 and 4 give
      // rects at x 0, 5 and 12 in a strip 16 wide. The sum is kept in 64 bits, so 256 wide glyphs
      // can't overflow it.
      int64_t x = 0;
      int64_t tallest = 0;
      for (int c = 0; c < 256; ++c) {
        const Rect& src = layer.mCharData[c].mImageRect;
        const int32_t w = TruncateToInt(LayerScale(layer, src.mWidth));
        const int32_t h = TruncateToInt(LayerScale(layer, src.mHeight));
        active.mScaledCharImageRects[c] = Rect(ClampToInt32(x), 0, w, h);
        x += w;
        tallest = std::max<int64_t>(tallest, h);
      }
      // The sides are checked before their product is used. A layer that fails keeps a null image
      // but still counts for the metrics below and for glyph widths.
      if (x >= 0 && x <= kMaxScaledSide && tallest <= kMaxScaledSide && x * tallest <= kMaxScaledPixels &&
          x * tallest <= pixelBudget) {
        pixelBudget -= x * tallest;
        auto* image = mFontData->mApp ? new MemoryImage(mFontData->mApp) : new MemoryImage();
        image->Create(static_cast<int32_t>(x), static_cast<int32_t>(tallest));
        if (Image* layerImage = layer.mImage.GetImage()) {
          Graphics g(image);
          for (int c = 0; c < 256; ++c)
            g.DrawImageStretchedSrcRect(layerImage, active.mScaledCharImageRects[c], layer.mCharData[c].mImageRect);
        }
        // Only the colour bits are set and alpha stays: 0x80102030 becomes 0x80FFFFFF, so the tint
        // alone decides the colour. The image can't see writes through the pointer, hence
        // OnBitsChanged.
        if (mForceScaledImagesWhite) {
          uint32_t* bits = image->GetBits();
          const int64_t count = x * tallest;
          for (int64_t i = 0; bits && i < count; ++i) bits[i] |= 0x00FFFFFFu;
          image->OnBitsChanged();
        }
        // With more than 256 colours the image stays as it is, so the result needs no check.
        image->Palettize();
        active.mScaledImage = image;
        active.mOwnsImage = true;
      }
    }

    const int32_t ascent = TruncateToInt(LayerScale(layer, layer.mAscent));
    // A layer height of 0 means none was given, and the default height stands in.
    const int32_t height =
        TruncateToInt(LayerScale(layer, layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight));
    const int32_t padding = TruncateToInt(LayerScale(layer, layer.mAscentPadding));
    const int32_t spacing = TruncateToInt(LayerScale(layer, layer.mLineSpacingOffset));
    mAscent = std::max(mAscent, ascent);
    mHeight = std::max(mHeight, height);
    // The first layer sets these two outright: starting from 0, the minimum could never be
    // positive and the maximum never negative.
    if (first) {
      mAscentPadding = padding;
      mLineSpacingOffset = spacing;
      first = false;
    } else {
      mAscentPadding = std::min(mAscentPadding, padding);
      mLineSpacingOffset = std::max(mLineSpacingOffset, spacing);
    }
  }
}

void ImageFont::Prepare() {
  if (!mActiveListValid) {
    PrepareLayers();
    mActiveListValid = true;
  }
}

// Both characters are given unmapped. The kerning between the pair and the layer spacing are
// charged to ch, and the widest layer decides the result. The flag lets a negative sum of the
// first layer stand, where a comparison with 0 would lose it.
int ImageFont::ByteCharWidthKern(uint8_t ch, uint8_t previous) {
  Prepare();
  ch = mFontData->mCharMap[ch];
  if (previous != 0) previous = mFontData->mCharMap[previous];
  bool any = false;
  int64_t widest = 0;
  for (const ActiveFontLayer& active : mActiveLayerList) {
    const FontLayer& layer = *active.mBaseFontLayer;
    const int64_t advance = TruncateToInt(LayerScale(layer, layer.mCharData[ch].mWidth));
    int64_t kern = 0;
    if (previous != 0)
      kern = TruncateToInt(
          LayerScale(layer, static_cast<double>(layer.mCharData[previous].mKerningOffsets[ch]) + layer.mSpacing));
    widest = any ? std::max(widest, advance + kern) : advance + kern;
    any = true;
  }
  return ClampToInt32(widest);
}

int ImageFont::ByteCharWidth(uint8_t ch) { return ByteCharWidthKern(ch, 0); }

// Passes raw bytes on, since ByteCharWidthKern does the mapping itself. The first character has 0
// as its previous one and so gets no kerning or spacing.
int ImageFont::StringWidth(const std::wstring& text) {
  int64_t width = 0;
  uint8_t previous = 0;
  for (wchar_t wc : text) {
    const uint8_t ch = GlyphByte(wc);
    width += ByteCharWidthKern(ch, previous);
    previous = ch;
  }
  return ClampToInt32(width);
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                           const Rect& clip) {
  DrawStringEx(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringEx(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                             const Rect& clip, std::list<Rect>* rects, int* width) {
  AutoCrit lock(FontDrawLock());
  RenderStore& store = Store();
  // Resetting the count and the bucket ends is enough; old commands are overwritten as new ones
  // are queued.
  store.mCount = 0;
  std::fill(std::begin(store.mHead), std::end(store.mHead), -1);
  std::fill(std::begin(store.mTail), std::end(store.mTail), -1);
  if (rects) rects->clear();

  if (!mFontData->mInitialized) {
    if (width) *width = 0;
    return;
  }
  Prepare();
  // Tinting is needed for the glyph images to take the colour of their command. The caller's
  // setting is put back at the end.
  const bool oldTinting = g->GetImageTinting();
  g->SetImageTinting(true);

  int64_t pen = x;
  int64_t right = x;
  bool full = false;
  const uint8_t* map = mFontData->mCharMap;
  for (size_t i = 0; i < text.size() && !full; ++i) {
    const uint8_t ch = map[GlyphByte(text[i])];
    // 0 marks the last character, after which neither kerning nor spacing is added.
    const uint8_t next = i + 1 < text.size() ? map[GlyphByte(text[i + 1])] : 0;
    for (const ActiveFontLayer& active : mActiveLayerList) {
      // The limit counts commands, not characters: with two layers, text is cut after 2048
      // characters.
      if (store.mCount >= kMaxRenderCommands) {
        full = true;
        break;
      }
      const FontLayer& layer = *active.mBaseFontLayer;
      const CharData& data = layer.mCharData[ch];
      const double f = LayerScale(layer, 1.0);
      int64_t glyphX, glyphY, advance, kern = 0;
      // An unscaled layer is placed in whole numbers, with no rounding.
      if (f == 1.0) {
        glyphX = int64_t{data.mOffsetX} + layer.mOffsetX + pen;
        glyphY = int64_t{data.mOffsetY} - layer.mAscent + layer.mOffsetY + y;
        advance = data.mWidth;
        if (next != 0) kern = int64_t{data.mKerningOffsets[next]} + layer.mSpacing;
      } else {
        glyphX = TruncateToInt(LayerScale(layer, static_cast<double>(data.mOffsetX) + layer.mOffsetX)) + pen;
        // y is the baseline. With ascent 10, glyph offset 3, no layer offset and a factor of 1.5,
        // the glyph's top lies 7 * 1.5 = 10.5, cut to 10, above it.
        glyphY = y - int64_t{TruncateToInt(LayerScale(
                         layer, static_cast<double>(layer.mAscent) - data.mOffsetY - layer.mOffsetY))};
        advance = TruncateToInt(LayerScale(layer, data.mWidth));
        if (next != 0)
          kern = TruncateToInt(LayerScale(layer, static_cast<double>(data.mKerningOffsets[next]) + layer.mSpacing));
      }

      auto channel = [](int32_t mult, int32_t given, int32_t add) {
        // The multiplier is in 255ths: 128 * 200 / 255 is 100, and an addend of 20 gives 120.
        const int64_t v = int64_t{mult} * given / 255 + add;
        return v >= 255 ? 255 : ClampToInt32(v);
      };
      const Color glyphColor(channel(layer.mColorMult.mRed, color.mRed, layer.mColorAdd.mRed),
                             channel(layer.mColorMult.mGreen, color.mGreen, layer.mColorAdd.mGreen),
                             channel(layer.mColorMult.mBlue, color.mBlue, layer.mColorAdd.mBlue),
                             channel(layer.mColorMult.mAlpha, color.mAlpha, layer.mColorAdd.mAlpha));
      // Orders may be negative, so 0 falls in bucket 128; sums outside -128 to 127 go to the first
      // or last bucket.
      const int order =
          static_cast<int>(std::clamp<int64_t>(int64_t{data.mOrder} + layer.mBaseOrder + 128, 0, 255));

      const Rect& glyphRect = active.mScaledCharImageRects[ch];
      const int32_t index = store.mCount++;
      store.mCommands[index] = FontRenderCommand{active.mScaledImage, ClampToInt32(glyphX), ClampToInt32(glyphY), glyphRect,
                                                 layer.mDrawMode, glyphColor, -1};
      // Appending at the tail keeps commands of equal order in the sequence they were queued.
      if (store.mTail[order] < 0)
        store.mHead[order] = index;
      else
        store.mCommands[store.mTail[order]].mNext = index;
      store.mTail[order] = index;

      // One rect per glyph and layer, so a font with two active layers gives two for each
      // character.
      if (rects) rects->push_back(Rect(ClampToInt32(glyphX), ClampToInt32(glyphY), glyphRect.mWidth, glyphRect.mHeight));
      // The next glyph starts after the widest layer of this one, and the pen never moves left.
      right = std::max(right, pen + advance + kern);
    }
    pen = right;
  }
  if (width) *width = ClampToInt32(right - x);

  const Color oldColor = g->GetColor();
  for (int order = 0; order < 256; ++order) {
    for (int32_t i = store.mHead[order]; i >= 0; i = store.mCommands[i].mNext) {
      const FontRenderCommand& cmd = store.mCommands[i];
      const int oldMode = g->GetDrawMode();
      // A mode of -1 keeps the caller's. The old mode is put back after each command, or the next
      // -1 would inherit this one's.
      if (cmd.mDrawMode != -1) g->SetDrawMode(cmd.mDrawMode);
      g->SetColor(cmd.mColor);
      if (cmd.mImage) g->DrawImageSrcRect(cmd.mImage, cmd.mDestX, cmd.mDestY, cmd.mSrcRect);
      g->SetDrawMode(oldMode);
    }
  }
  g->SetColor(oldColor);
  g->SetImageTinting(oldTinting);
}

// Only marks the layers stale, so several changes in a row cost one rebuild. Until Prepare runs,
// the layer list and metrics are still those of the old size.
void ImageFont::SetPointSize(int pointSize) {
  mPointSize = pointSize;
  mActiveListValid = false;
}

int ImageFont::GetPointSize() { return mPointSize; }

void ImageFont::SetScale(double scale) {
  mScale = scale;
  mActiveListValid = false;
}

int ImageFont::GetDefaultPointSize() { return mFontData->mDefaultPointSize; }

bool ImageFont::AddTag(const std::string& tag) {
  if (HasTag(tag)) return false;
  mTagVector.push_back(StringToUpper(tag));
  mActiveListValid = false;
  return true;
}

// An absent tag returns false and leaves the prepared layers valid.
bool ImageFont::RemoveTag(const std::string& tag) {
  auto it = std::find(mTagVector.begin(), mTagVector.end(), StringToUpper(tag));
  if (it == mTagVector.end()) return false;
  mTagVector.erase(it);
  mActiveListValid = false;
  return true;
}

bool ImageFont::HasTag(const std::string& tag) {
  return std::find(mTagVector.begin(), mTagVector.end(), tag) != mTagVector.end();
}

std::string ImageFont::LookUpDefine(const std::string& name) {
  // Read the stored token directly: converting a name would report an
  // error box for a simple look-up.
  const DataElement* value = mFontData->Dereference(name);
  // Unknown names and lists both give an empty string; the test of mIsList is what makes the cast
  // below valid.
  if (!value || value->mIsList) return "";
  return DescParser::Unquote(static_cast<const SingleDataElement*>(value)->mString);
}

}  // namespace Plix
