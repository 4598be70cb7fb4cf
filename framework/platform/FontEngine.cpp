/*
 * Turns a face name and a pixel height into a FreeType face and draws text with it into a coverage
 * bitmap. Creating a face maps the name to a family, finds a file for it (the pinned one, or
 * fontconfig's best match), opens it and works out the cell and underline metrics once. Measuring
 * and drawing then load each character through one shared helper, so made-up bold and slant affect
 * both alike. One non-recursive lock guards the library, the pinned path and each face, and the
 * helpers that use them expect the caller to hold it.
 */
#include "framework/platform/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace Plix {

namespace {

// FreeType's library object is not thread-safe, and faces are made on the
// loading thread while the main thread draws: one lock for all of it.
std::mutex& EngineLock() {
  static std::mutex lock;
  return lock;
}

// Initialised on first use and kept until the process ends. A failed start is remembered as null,
// so later calls do not retry it.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

std::string& PinnedFile() {
  static std::string path;
  return path;
}

std::string Lower(std::string s) {
  // The unsigned char cast matters: tolower is undefined for negative values, which bytes above
  // 127 are where char is signed.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct FaceFile {
  std::string path;
  // Which face inside the file, since a collection holds several.
  int index = 0;
  bool synthBold = false;
  bool synthItalic = false;
};

bool FindFaceFile(const std::string& family, bool bold, bool italic, FaceFile* out) {
  // A pinned file wins whatever the family, and its first face is taken as plain, so each style
  // asked for has to be synthesised.
  if (!PinnedFile().empty()) {
    out->path = PinnedFile();
    out->index = 0;
    out->synthBold = bold;
    out->synthItalic = italic;
    return true;
  }
  // A configuration of our own, released at exit (its caches would otherwise
  // read as leaks). The library's own may still be held then by another user
  // (libdecor's title text under Wayland), and FcFini aborts on that.
  static FcConfig* const config = FcInitLoadConfigAndFonts();
  // Evaluated once, like the configuration: if loading or the exit registration fails, each later
  // lookup through fontconfig fails too.
  static const bool released = config && std::atexit([] { FcConfigDestroy(config); }) == 0;
  if (!released) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must run before the match: the first applies the configured rules and
  // aliases, the second fills in what the pattern leaves unset.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  bool found = false;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    // The string belongs to the match pattern, so it is copied before the pattern is destroyed.
    out->path = reinterpret_cast<const char*>(file);
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    out->index = index;
    // Only what the match lacks is made up: a medium face is emboldened for bold, a demibold one
    // is not, and an oblique face already counts as italic.
    out->synthBold = bold && weight < FC_WEIGHT_DEMIBOLD;
    out->synthItalic = italic && slant == FC_SLANT_ROMAN;
    found = true;
  }
  FcPatternDestroy(match);
  return found;
}

// Font units to pixels, rounded up as the original platform's metrics are.
int CeilUnits(long units, int pixelHeight, int unitsPerEm) {
  // For example, 1901 units at 16 pixels with 2048 units per em: 30416 + 2047 = 32463, divided by
  // 2048 gives 15 (14.85 rounded up).
  if (unitsPerEm <= 0) return 0;
  long long v = static_cast<long long>(units) * pixelHeight;
  return static_cast<int>((v + unitsPerEm - 1) / unitsPerEm);
}

int RoundUnits(long units, int pixelHeight, int unitsPerEm) {
  if (unitsPerEm <= 0) return 0;
  long long v = static_cast<long long>(units) * pixelHeight;
  return static_cast<int>((v + unitsPerEm / 2) / unitsPerEm);
}

}  // namespace

struct FontFace::Impl {
  FT_Face face = nullptr;
  // Takes the engine lock itself, so an Impl that still holds a face must not be destroyed by code
  // already holding the lock: it would deadlock.
  ~Impl() {
    if (face) {
      std::lock_guard<std::mutex> guard(EngineLock());
      FT_Done_Face(face);
    }
  }
};

void PinFontFile(const std::string& path) {
  // Affects only faces created afterwards; an existing face, and clones of it, stay with the file
  // it was opened from.
  std::lock_guard<std::mutex> guard(EngineLock());
  PinnedFile() = path;
}

std::string FontFace::MapFaceName(const std::string& faceName) {
  const std::string name = Lower(faceName);
  if (name == "arial" || name == "arial unicode ms" || name == "tahoma") return "DejaVu Sans";
  if (name == "courier new") return "DejaVu Sans Mono";
  // An unmapped name goes on in its own spelling for fontconfig to resolve.
  return faceName;
}

std::unique_ptr<FontFace> FontFace::Create(const std::string& faceName, int pixelHeight, bool bold, bool italic,
                                           bool underline) {
  if (pixelHeight <= 0) return nullptr;
  std::lock_guard<std::mutex> guard(EngineLock());
  FT_Library library = Library();
  if (!library) return nullptr;
  FaceFile file;
  if (!FindFaceFile(MapFaceName(faceName), bold, italic, &file)) return nullptr;
  auto impl = std::make_unique<Impl>();
  if (FT_New_Face(library, file.path.c_str(), file.index, &impl->face) != 0) {
    // The local Impl dies before the guard does, so its face must be null on each failing return,
    // or its destructor would wait for the lock held here.
    impl->face = nullptr;
    return nullptr;
  }
  // Width 0 means the same as the height. Bitmap-only faces are refused because the metrics and
  // the made-up styles need outlines and an em size.
  if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0 ||
      !FT_IS_SCALABLE(impl->face)) {
    FT_Done_Face(impl->face);
    impl->face = nullptr;
    return nullptr;
  }
  // Makes character codes be looked up as Unicode.
  FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
  return std::unique_ptr<FontFace>(new FontFace(std::move(impl), file.path, pixelHeight, bold, italic, underline,
                                                file.synthBold, file.synthItalic));
}

FontFace::FontFace(std::unique_ptr<Impl> impl, std::string path, int pixelHeight, bool bold, bool italic,
                   bool underline, bool synthBold, bool synthItalic)
    : mImpl(std::move(impl)), mPath(std::move(path)), mPixelHeight(pixelHeight), mBold(bold), mItalic(italic),
      mUnderline(underline), mSynthBold(synthBold), mSynthItalic(synthItalic) {
  FT_Face face = mImpl->face;
  const int upem = face->units_per_EM;
  // The cell comes from the Windows metrics when the face has them, as the
  // original platform measures it; otherwise from the horizontal header.
  long ascender = face->ascender;
  // FreeType gives the descender as negative below the baseline; it is negated to match
  // usWinDescent, which counts downwards.
  long descender = -face->descender;
  // Version 0xFFFF is FreeType's mark for a face without an OS/2 table.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      ascender = os2->usWinAscent;
      descender = os2->usWinDescent;
    }
  }
  mAscent = CeilUnits(ascender, pixelHeight, upem);
  // Each part is rounded up by itself, so the cell can be a row taller than the rounded sum: 9.1
  // and 2.1 give 10 + 3 = 13, not 12.
  mHeight = mAscent + CeilUnits(descender, pixelHeight, upem);
  mUnderlinePos = std::max(1, RoundUnits(-face->underline_position, pixelHeight, upem));
  mUnderlineThickness = std::max(1, RoundUnits(face->underline_thickness, pixelHeight, upem));
}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Clone() const {
  std::lock_guard<std::mutex> guard(EngineLock());
  auto impl = std::make_unique<Impl>();
  FT_Face src = mImpl->face;
  // Opens the file again for a face with its own glyph slot; null if the file no longer opens.
  if (FT_New_Face(Library(), mPath.c_str(), src->face_index, &impl->face) != 0) {
    impl->face = nullptr;
    return nullptr;
  }
  FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(mPixelHeight));
  FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
  return std::unique_ptr<FontFace>(new FontFace(std::move(impl), mPath, mPixelHeight, mBold, mItalic, mUnderline,
                                                mSynthBold, mSynthItalic));
}

namespace {

// Loads one glyph, styled; false when the face has nothing to show for it.
bool LoadGlyph(FT_Face face, wchar_t ch, bool synthBold, bool synthItalic) {
  // Embedded bitmaps are refused so that there is an outline to slant or embolden. A character the
  // face lacks normally loads glyph 0, the missing-glyph shape.
  if (FT_Load_Char(face, static_cast<FT_ULong>(ch), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
  if (synthItalic) FT_GlyphSlot_Oblique(face->glyph);
  if (synthBold) FT_GlyphSlot_Embolden(face->glyph);
  return true;
}

}  // namespace

int FontFace::StringWidth(const std::wstring& text) const {
  std::lock_guard<std::mutex> guard(EngineLock());
  long width = 0;
  for (wchar_t ch : text) {
    if (!LoadGlyph(mImpl->face, ch, mSynthBold, mSynthItalic)) continue;
    width += mImpl->face->glyph->advance.x;
  }
  // Advances are in 64ths of a pixel and cut to whole pixels only after summing: two of 480 give
  // 960 >> 6 = 15, not 7 + 7.
  return static_cast<int>(width >> 6);
}

void FontFace::Render(const std::wstring& text, int x, int baseline, uint8_t* coverage, int width,
                      int height) const {
  if (!coverage || width <= 0 || height <= 0) return;
  std::lock_guard<std::mutex> guard(EngineLock());
  FT_Face face = mImpl->face;
  const int startX = x;
  long pen = static_cast<long>(x) << 6;
  for (wchar_t ch : text) {
    if (!LoadGlyph(face, ch, mSynthBold, mSynthItalic)) continue;
    FT_GlyphSlot slot = face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const FT_Bitmap& bm = slot->bitmap;
      const int left = static_cast<int>(pen >> 6) + slot->bitmap_left;
      // bitmap_top counts upwards from the baseline: baseline 15 and bitmap_top 12 put the first
      // row at 3.
      const int top = baseline - slot->bitmap_top;
      for (int row = 0; row < static_cast<int>(bm.rows); ++row) {
        const int dy = top + row;
        if (dy < 0 || dy >= height) continue;
        // Rows are stepped by pitch, which may differ from the glyph's width.
        const uint8_t* src = bm.buffer + static_cast<long>(row) * bm.pitch;
        uint8_t* dst = coverage + static_cast<long>(dy) * width;
        for (int col = 0; col < static_cast<int>(bm.width); ++col) {
          const int dx = left + col;
          if (dx < 0 || dx >= width) continue;
          dst[dx] = static_cast<uint8_t>(std::min(255, dst[dx] + src[col]));
        }
      }
    }
    // Advances even when the glyph could not be rendered, keeping the pen in step with
    // StringWidth.
    pen += slot->advance.x;
  }
  if (mUnderline) {
    // The underline runs from the starting column to the final pen position, so it covers spaces
    // too, and replaces the coverage instead of adding to it.
    const int right = static_cast<int>(pen >> 6);
    for (int t = 0; t < mUnderlineThickness; ++t) {
      const int dy = baseline + mUnderlinePos + t;
      if (dy < 0 || dy >= height) continue;
      for (int dx = std::max(0, startX); dx < std::min(width, right); ++dx) coverage[static_cast<long>(dy) * width + dx] = 255;
    }
  }
}

}  // namespace Plix
