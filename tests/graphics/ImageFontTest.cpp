/*
 * Builds fonts from small description scripts written to a temporary directory and checks which
 * layers they pick, how they measure text and which pixels they draw. The fixture registers an
 * opaque white glyph image with a test host, so a drawn glyph shows exactly the colour the font
 * gave it. Setting the point size or scale, or removing a tag, only marks the active layer list as
 * stale; Prepare or the next measuring call rebuilds it. Tests that look into that list must
 * therefore prepare or measure first.
 */
#include "framework/graphics/ImageFont.h"

#include <gtest/gtest.h>

#include "framework/graphics/FontData.h"
#include "framework/graphics/Graphics.h"
#include "tests/graphics/FontTestHost.h"
#include "tests/support/TestSupport.h"

namespace Plix::image_font_test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Channels within the rounding of the blenders.
::testing::AssertionResult Near(uint32_t got, uint32_t want) {
  for (int shift : {0, 8, 16}) {
    const int g = (got >> shift) & 0xFF, w = (want >> shift) & 0xFF;
    if (std::abs(g - w) > 3)
      return ::testing::AssertionFailure() << std::hex << got << " is not near " << want;
  }
  return ::testing::AssertionSuccess();
}

class ImageFontTest : public ::testing::Test {
protected:
  Testing::TempDir mDir;
  Testing::FontTestHost mHost;

  void SetUp() override {
    // 40 x 10 of opaque white: every glyph is a white block, tinted when drawn.
    mHost.AddImage(mDir / "glyphs.png", 40, 10, std::vector<uint32_t>(400, kWhite));
  }
  // Writes the script over the same font.txt on each call, so the font has to read it while it is
  // constructed. The check is an EXPECT because a fatal ASSERT cannot be used in a function that
  // returns a value.
  std::unique_ptr<ImageFont> Make(const std::string& script) {
    Testing::WriteFile(mDir / "font.txt", script);
    auto font = std::make_unique<ImageFont>(&mHost, mDir / "font.txt");
    EXPECT_TRUE(font->mFontData->mInitialized) << font->mFontData->mError;
    return font;
  }
  // An active layer holds just a pointer to its base layer, so the name is found by searching the
  // map for that pointer. The outer loop keeps the order of the active list; the names come back
  // in upper case, as the map stores them.
  static std::vector<std::string> ActiveNames(ImageFont& font) {
    font.Prepare();
    std::vector<std::string> names;
    for (const auto& active : font.mActiveLayerList)
      for (const auto& [name, layer] : font.mFontData->mFontLayerMap)
        if (layer == active.mBaseFontLayer) names.push_back(name);
    return names;
  }
};

// Both glyphs are 8 x 10 blocks, but 'b' advances by 10, two more than it covers. With an ascent
// of 16, a baseline at y = 20 puts the glyph tops at y = 4, which the drawing tests below rely on.
const char* const kGlyphs =
    "CreateLayer Main;\n"
    "LayerSetImage Main 'glyphs.png';\n"
    "LayerSetImageMap Main ('a' 'b') ((0 0 8 10) (8 0 8 10));\n"
    "LayerSetCharWidths Main ('a' 'b') (8 10);\n"
    "LayerSetAscent Main 16;\n"
    "LayerSetHeight Main 20;\n";

TEST_F(ImageFontTest, LayersChosenByPointSizeAndTags) {
  // Point ranges include both ends, so 10 picks Big, and 9 and 5 pick Small. An upper end of -1
  // means no limit. One matching tag is enough to exclude Plain, and case does not matter: "bold"
  // meets 'Bold'.
  auto font = Make(
      "CreateLayer Any;\n"
      "CreateLayer Big; LayerPointRange Big 10 -1;\n"
      "CreateLayer Small; LayerPointRange Small 5 9;\n"
      "CreateLayer Bold; LayerRequireTags Bold ('bold');\n"
      "CreateLayer Plain; LayerExcludeTags Plain ('Bold' 'thin');\n");
  struct Case {
    int pointSize;
    std::vector<std::string> tags;
    std::vector<std::string> active;
  } cases[] = {
      {12, {}, {"ANY", "BIG", "PLAIN"}},
      {10, {}, {"ANY", "BIG", "PLAIN"}},
      {9, {}, {"ANY", "SMALL", "PLAIN"}},
      {5, {}, {"ANY", "SMALL", "PLAIN"}},
      {4, {}, {"ANY", "PLAIN"}},
      {12, {"bold"}, {"ANY", "BIG", "BOLD"}},
      {7, {"Thin"}, {"ANY", "SMALL"}},
      {7, {"bold", "other"}, {"ANY", "SMALL", "BOLD"}},
  };
  for (const auto& c : cases) {
    // Works on a copy, so the tags of one case do not carry over to the next.
    ImageFont copy(*font);
    copy.SetPointSize(c.pointSize);
    for (const auto& t : c.tags) EXPECT_TRUE(copy.AddTag(t));
    EXPECT_EQ(ActiveNames(copy), c.active) << c.pointSize;
  }
}

TEST_F(ImageFontTest, Tags) {
  auto font = Make("CreateLayer Main;");
  font->Prepare();
  EXPECT_TRUE(font->AddTag("Shadow"));
  EXPECT_TRUE(font->HasTag("SHADOW"));
  EXPECT_FALSE(font->HasTag("Shadow"));  // stored upper case, compared as given
  // The list must be valid before the refused AddTag, or the check that it stays valid would say
  // nothing.
  font->Prepare();
  EXPECT_FALSE(font->AddTag("SHADOW"));
  EXPECT_TRUE(font->mActiveListValid);  // a refused tag leaves the layers prepared
  // Unlike HasTag, removal ignores case: "shadow" finds the stored "SHADOW". A successful removal
  // makes the layer list stale; a second one finds nothing and returns false.
  EXPECT_TRUE(font->RemoveTag("shadow"));
  EXPECT_FALSE(font->mActiveListValid);
  EXPECT_FALSE(font->RemoveTag("shadow"));
}

TEST_F(ImageFontTest, ScalingByPointSizeAndScale) {
  auto font = Make(std::string("SetDefaultPointSize 12;\n") + kGlyphs + "LayerSetPointSize Main 16;\n");
  EXPECT_EQ(font->GetPointSize(), 12);
  EXPECT_EQ(font->GetDefaultPointSize(), 12);
  // Factor 12 / 16 = 0.75.
  EXPECT_EQ(font->ByteCharWidth('a'), 6);
  // 10 * 0.75 = 7.5 is cut to 7, not rounded up. The glyph height goes the same way below, from 10
  // to 7.
  EXPECT_EQ(font->ByteCharWidth('b'), 7);
  EXPECT_EQ(font->GetAscent(), 12);
  EXPECT_EQ(font->GetHeight(), 15);
  // The measuring calls above have already built the list, so there is a first layer to look at.
  const ActiveFontLayer& scaled = font->mActiveLayerList.front();
  ASSERT_TRUE(scaled.mOwnsImage);
  ASSERT_NE(scaled.mScaledImage, nullptr);
  EXPECT_EQ(scaled.mScaledImage->GetWidth(), 12);  // 'a' and 'b' side by side, 6 each
  EXPECT_EQ(scaled.mScaledImage->GetHeight(), 7);
  EXPECT_EQ(scaled.mScaledCharImageRects['b'], Rect(6, 0, 6, 7));
  // The stretched glyphs are the white blocks of the layer image.
  auto* bits = static_cast<MemoryImage*>(scaled.mScaledImage)->GetBits();
  // The first and last pixels of the 12 x 7 strip, indices 0 and 83, so that both glyphs are
  // sampled.
  for (uint32_t px : {bits[0], bits[12 * 7 - 1]}) {
    EXPECT_TRUE(Near(px, kWhite));
    EXPECT_GE(px >> 24, 0xF0u);
  }

  // The scale multiplies the point size factor: 0.75 * 2 = 1.5, which makes 'a' 12 wide and the
  // ascent 24.
  font->SetScale(2.0);
  EXPECT_FALSE(font->mActiveListValid);
  EXPECT_EQ(font->ByteCharWidth('a'), 12);
  EXPECT_EQ(font->GetAscent(), 24);

  // At the layer's own size and scale 1 the layer image itself is used.
  font->SetScale(1.0);
  font->SetPointSize(16);
  EXPECT_EQ(font->ByteCharWidth('a'), 8);
  // Measuring 'a' has rebuilt the list that SetPointSize made stale.
  EXPECT_FALSE(font->mActiveListValid == false);
  // The pointer is borrowed from the font data here, so the active layer must not free it.
  EXPECT_FALSE(font->mActiveLayerList.front().mOwnsImage);
  EXPECT_EQ(font->mActiveLayerList.front().mScaledImage, font->mFontData->mFontLayerList.front().mImage.GetImage());

  // White glyphs force the colour of scaled glyphs, keeping their alpha.
  auto tinted = Make(std::string(kGlyphs) + "LayerSetPointSize Main 16; SetDefaultPointSize 8;");
  // Has to be set before Prepare, which makes the scaled image. Size 32 over the layer's 16 gives
  // a factor of 2, so a scaled copy really is made and the layer image is not used directly.
  tinted->mForceScaledImagesWhite = true;
  tinted->SetPointSize(32);
  tinted->Prepare();
  EXPECT_EQ(static_cast<MemoryImage*>(tinted->mActiveLayerList.front().mScaledImage)->GetBits()[0] & 0x00FFFFFFu,
            0x00FFFFFFu);
}

TEST_F(ImageFontTest, KerningAndSpacing) {
  auto font = Make(std::string(kGlyphs) +
                   "LayerSetKerningPairs Main ('ab') (-3);\n"
                   "LayerSetSpacing Main 1;\n"
                   "CreateLayer Wide; LayerSetCharWidths Wide ('a') (5);\n");
  // Layer Wide gives 'a' a width of 5, yet the result stays 8: the widths of several layers are
  // not added up.
  EXPECT_EQ(font->StringWidth(L"a"), 8);  // no spacing before the first
  // The pair 'ab' pulls 'b' back by 3 and the spacing adds 1, giving 16. The reverse order 'ba'
  // has no pair and gets the spacing alone, giving 19.
  EXPECT_EQ(font->StringWidth(L"ab"), 8 + 10 - 3 + 1);
  EXPECT_EQ(font->StringWidth(L"ba"), 10 + 8 + 1);
  // The second argument is the preceding character, so this is the advance of 'b' after 'a': 8.
  EXPECT_EQ(font->ByteCharWidthKern('b', 'a'), 10 - 3 + 1);
  EXPECT_EQ(font->StringWidth(L""), 0);
  // A character past Latin-1 is not the glyph of its low eight bits ('a'
  // here) but '?', which this font lacks.
  EXPECT_EQ(font->StringWidth(std::wstring(1, static_cast<wchar_t>(0x161))), 0);
  // Word wrapping measures without kerning.
  EXPECT_EQ(font->CharWidthKern(L'b', L'a'), 10);
}

// A glyph set holds Latin-1: a character past it (a Cyrillic or CJK name)
// shows as '?', never as the glyph its low byte names, which would spell
// other words; a Latin-1 character the font lacks shows nothing.
TEST_F(ImageFontTest, ACharacterPastLatin1ShowsAsAQuestionMark) {
  auto font = Make(
      "CreateLayer Main;\n"
      "LayerSetImage Main 'glyphs.png';\n"
      "LayerSetImageMap Main ('a' '?' '8') ((0 0 8 10) (8 0 6 10) (14 0 7 10));\n"
      "LayerSetCharWidths Main ('a' '?' '8') (8 6 7);\n"
      "LayerSetKerningPairs Main ('a?' '?a') (-2 -1);\n"
      "LayerSetAscent Main 16;\n"
      "LayerSetHeight Main 20;\n");
  // The low byte of 0x161 and 0x10061 is 'a', and that of 0x438 and 0x4E38 is '8'. Both are in the
  // font with widths other than 6, so a character cut to its low byte would show up in the width.
  const struct {
    const char* name;
    std::wstring text;
    int width;
    std::list<Rect> rects;
  } cases[] = {
      {"latin", L"a", 8, {Rect(0, 4, 8, 10)}},
      {"s caron", std::wstring(1, wchar_t(0x161)), 6, {Rect(0, 4, 6, 10)}},
      {"cyrillic i", std::wstring(1, wchar_t(0x438)), 6, {Rect(0, 4, 6, 10)}},
      {"cjk", std::wstring(1, wchar_t(0x4E38)), 6, {Rect(0, 4, 6, 10)}},
      {"beyond 16 bits", std::wstring(1, wchar_t(0x10061)), 6, {Rect(0, 4, 6, 10)}},
      {"kerned as '?'", L"a" + std::wstring(1, wchar_t(0x161)) + L"a", 8 + 6 - 2 + 8 - 1,
       {Rect(0, 4, 8, 10), Rect(6, 4, 6, 10), Rect(11, 4, 8, 10)}},
      {"a Latin-1 letter the font lacks", L"\u00E9", 0, {Rect(0, 4, 0, 0)}},
  };
  MemoryImage canvas(&mHost);
  canvas.Create(60, 30);
  Graphics g(&canvas);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(font->StringWidth(c.text), c.width);
    // For the kerned text the second glyph starts at 8 - 2 = 6 and the third at 6 + 6 - 1 = 11,
    // ending at 19. A character the font lacks still adds a rectangle, of size 0 by 0.
    std::list<Rect> rects;
    // Starts at a value no text can have, so the check also proves that DrawStringEx wrote the
    // result.
    int width = -1;
    font->DrawStringEx(&g, 0, 20, c.text, Color(255, 255, 255, 255), g.GetClipRect(), &rects, &width);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(rects, c.rects);
  }
}

TEST_F(ImageFontTest, DrawOrderColoursAndPositions) {
  // Green starts as a copy of Main with its glyphs and widths, then gets its own colour, order and
  // offset. Orders are centred on bucket 128 and held to 0 to 255: 200 ends in 255, -200 in 0 and
  // 0 in 128.
  auto font = Make(std::string(kGlyphs) +
                   "LayerSetColorMult Main (1 0 0 1);\n"
                   "LayerSetCharOrders Main ('a' 'b') (200 -200);\n"
                   "CreateLayerFrom Green Main;\n"
                   "LayerSetColorMult Green (0 1 0 1);\n"
                   "LayerSetCharOrders Green ('a' 'b') (0 0);\n"
                   "LayerSetOffset Green (1 0);\n");
  MemoryImage canvas(&mHost);
  canvas.Create(60, 30);
  Graphics g(&canvas);
  g.SetColor(Color(255, 255, 255, 255));
  std::list<Rect> rects;
  int width = -1;
  font->DrawStringEx(&g, 2, 20, L"ab", Color(255, 255, 255, 255), g.GetClipRect(), &rects, &width);
  EXPECT_EQ(width, 18);
  // Per character and layer: red 'a', green 'a' one pixel right, then 'b'.
  EXPECT_EQ(rects, (std::list<Rect>{Rect(2, 4, 8, 10), Rect(3, 4, 8, 10), Rect(10, 4, 8, 10), Rect(11, 4, 8, 10)}));
  uint32_t* px = canvas.GetBits();
  auto at = [&](int x, int y) { return px[y * 60 + x] & 0x00FFFFFFu; };
  EXPECT_TRUE(Near(at(5, 10), 0xFF0000u));  // red 'a' in bucket 255 over green in 128
  EXPECT_TRUE(Near(at(13, 10), 0x00FF00u));  // red 'b' in bucket 0 under green
  EXPECT_TRUE(Near(at(2, 10), 0xFF0000u));
  // Tinting the glyphs changes the context's colour state for a while; the caller must get it back
  // unchanged.
  EXPECT_EQ(g.GetColor(), Color(255, 255, 255, 255));
  EXPECT_FALSE(g.GetImageTinting());
}

TEST_F(ImageFontTest, LayerColours) {
  // The given colour is multiplied first, then the added part is counted as a fraction of 255.
  // Adding 0.3922 is about 100, so red becomes 200 + 100 = 300 and is held at 255. Multiplying by
  // 0.5 and 0 turns 200 and 50 into about 100 and 0.
  struct Case {
    const char* mult;
    const char* add;
    Color given;
    uint32_t pixel;
  } cases[] = {
      {"(1 1 1 1)", "(0 0 0 0)", Color(200, 50, 10, 255), 0xC8320Au},
      {"(1 1 1 1)", "(0.3922 0 0 0)", Color(200, 50, 10, 255), 0xFF320Au},
      {"(0.5 0 1 1)", "(0 0 0 0)", Color(200, 50, 10, 255), 0x63000Au},
  };
  for (const auto& c : cases) {
    auto font = Make(std::string(kGlyphs) + "LayerSetColorMult Main " + c.mult + "; LayerSetColorAdd Main " + c.add +
                     ";");
    MemoryImage canvas(&mHost);
    canvas.Create(20, 20);
    Graphics g(&canvas);
    font->DrawString(&g, 0, 16, L"a", c.given, g.GetClipRect());
    // With the baseline at 16 the glyph top is at y = 0, so column 3 of row 5 lies well inside the
    // 8 x 10 block.
    EXPECT_TRUE(Near(canvas.GetBits()[20 * 5 + 3], c.pixel)) << c.mult << c.add;
  }
}

TEST_F(ImageFontTest, RenderStoreLimit) {
  // One layer and a width of 1 make the drawn width equal to the number of stored commands.
  // Drawing stops at the store's limit, while StringWidth does not use the store and counts all
  // 5000 characters.
  auto font = Make("CreateLayer Main; LayerSetCharWidths Main ('a') (1);");
  MemoryImage canvas(&mHost);
  canvas.Create(4, 4);
  Graphics g(&canvas);
  int width = 0;
  font->DrawStringEx(&g, 0, 0, std::wstring(5000, L'a'), Color::White, g.GetClipRect(), nullptr, &width);
  EXPECT_EQ(width, ImageFont::kMaxRenderCommands);
  EXPECT_EQ(font->StringWidth(std::wstring(5000, L'a')), 5000);
}

TEST_F(ImageFontTest, BrokenDescriptionDrawsNothing) {
  Testing::WriteFile(mDir / "font.txt", "CreateLayer Main;\nLayerSetAscent Main (1;\n");
  ImageFont font(&mHost, mDir / "font.txt");
  EXPECT_FALSE(font.mFontData->mInitialized);
  ASSERT_EQ(mHost.mErrors.size(), 1u);
  EXPECT_EQ(mHost.mErrors[0], "Font Descriptor Error in " + mDir / "font.txt" +
                                  "\r\nUnterminated List on Line 2:\r\n\r\nLayerSetAscent Main (1");
  MemoryImage canvas(&mHost);
  canvas.Create(8, 8);
  Graphics g(&canvas);
  // A font that failed to load must still write the width, as 0, instead of leaving the caller's
  // variable alone.
  int width = -1;
  font.DrawStringEx(&g, 0, 4, L"abc", Color::White, g.GetClipRect(), nullptr, &width);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(font.StringWidth(L"abc"), 0);
  EXPECT_EQ(font.GetHeight(), 0);

  ImageFont missing(&mHost, mDir / "none.txt");
  EXPECT_FALSE(missing.mFontData->mInitialized);
}

TEST_F(ImageFontTest, CopiesShareTheDescription) {
  // Size 8 over the layer's 16 gives a factor of 0.5. The layer must be scaled here: at its own
  // size the two fonts would share the layer image and the ownership check below would fail.
  auto font = Make(std::string("SetDefaultPointSize 8;") + kGlyphs + "LayerSetPointSize Main 16; Define Title 'Hi';");
  font->AddTag("x");
  font->Prepare();
  std::unique_ptr<Font> copy(font->Duplicate());
  auto* image = static_cast<ImageFont*>(copy.get());
  EXPECT_EQ(image->mFontData, font->mFontData);
  // The description is counted, not copied: both fonts point to the same one, and it must outlive
  // whichever goes first.
  EXPECT_EQ(font->mFontData->mRefCount, 2);
  EXPECT_EQ(image->mTagVector, font->mTagVector);
  ASSERT_EQ(image->mActiveLayerList.size(), 1u);
  // A scaled glyph image belongs to its font: the copy has its own.
  EXPECT_NE(image->mActiveLayerList.front().mScaledImage, font->mActiveLayerList.front().mScaledImage);
  EXPECT_EQ(image->GetHeight(), font->GetHeight());
  EXPECT_EQ(image->StringWidth(L"ab"), font->StringWidth(L"ab"));
  // Names of defines are found regardless of case, and an unknown name gives an empty string.
  EXPECT_EQ(image->LookUpDefine("title"), "Hi");
  EXPECT_EQ(image->LookUpDefine("nothing"), "");
  font.reset();
  EXPECT_EQ(image->mFontData->mRefCount, 1);
  // The copy still measures after the first font is gone: 8 * 0.5 + 10 * 0.5 = 9.
  EXPECT_EQ(image->StringWidth(L"ab"), 9);
}

TEST_F(ImageFontTest, ImageAndWidthsFont) {
  MemoryImage strip(&mHost);
  strip.SetBits(std::vector<uint32_t>(30 * 12, kWhite).data(), 30, 12);
  // The first line gives the width of a space and the ascent; each further line gives a character
  // and its width. The height of 12 comes from the strip itself.
  Testing::WriteFile(mDir / "widths.txt", "4 10\nA 7\n");
  ImageFont font(&strip, mDir / "widths.txt");
  EXPECT_EQ(font.GetAscent(), 10);
  EXPECT_EQ(font.GetHeight(), 12);
  EXPECT_EQ(font.StringWidth(L" "), 4);
  EXPECT_EQ(font.StringWidth(L"a"), 7);  // drawn as 'A'

  // Widths whose sum leaves the integer range: glyphs past the end of the
  // image draw nothing, and nothing wraps around.
  Testing::WriteFile(mDir / "broken.txt", "4 10\nA 99999999999\nB 2147483647\nC -5\nD 3\n");
  ImageFont broken(&strip, mDir / "broken.txt");
  EXPECT_EQ(broken.StringWidth(L"B"), 2147483647);
  MemoryImage canvas(&mHost);
  canvas.Create(8, 8);
  Graphics g(&canvas);
  broken.DrawString(&g, 0, 8, L"ABCD", Color::White, g.GetClipRect());
  // The baseline of 8 less the ascent of 10 puts the 12 rows of a glyph at -2 to 9. Row 4 is
  // within them, so a glyph drawn at the left edge would have coloured this pixel.
  EXPECT_EQ(canvas.GetBits()[8 * 4], 0u);
}

}  // namespace
}  // namespace Plix::image_font_test

#include "tests/graphics/BitmapFontFixture.h"

namespace Plix::image_font_test {
namespace {

TEST_F(ImageFontTest, RasterisedFixtureFontDraws) {
  auto fixture = Testing::MakeBitmapFontFixture(mDir.Path(), "Hi", 16);
  ASSERT_GT(fixture.mWidth, 0);
  // The image must be known to the host under the fixture's path before the font is constructed,
  // since loading the script looks it up.
  mHost.AddImage(fixture.mImagePath, fixture.mWidth, fixture.mHeight, fixture.mPixels);
  ImageFont font(&mHost, fixture.mScriptPath);
  ASSERT_TRUE(font.mFontData->mInitialized) << font.mFontData->mError;
  EXPECT_EQ(font.StringWidth(L"Hi"), fixture.mWidth);
  EXPECT_EQ(font.GetAscent(), 15);

  MemoryImage canvas(&mHost);
  canvas.Create(40, 24);
  Graphics g(&canvas);
  g.SetFont(&font);
  g.SetColor(Color(255, 255, 0, 255));
  g.DrawString(L"Hi", 2, 18);
  // The stems of the letters are solid yellow.
  int yellow = 0;
  // Counts pixels that are both near yellow and fully opaque, with alpha tested apart because Near
  // skips it. Partly covered edge pixels drop out, so the test asks for a minimum and not an exact
  // number.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x)
      if (Near(canvas.GetBits()[y * 40 + x], 0xFFFF00u) && (canvas.GetBits()[y * 40 + x] >> 24) == 0xFF) ++yellow;
  EXPECT_GT(yellow, 20);
}

}  // namespace
}  // namespace Plix::image_font_test
