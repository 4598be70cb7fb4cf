/*
 * Checks image loading and writing by building encoded pictures in memory, storing them in a
 * temporary directory and comparing what comes back as 0xAARRGGBB pixels. Most tests go through a
 * shared fixture: Put writes a loose copy and remembers the bytes for an archive, then Load reads
 * both copies and requires them to agree. The first Load writes the archive, so a test has to
 * finish its Put calls before it loads anything. Broken files are made by patching or cutting good
 * ones at known header offsets. The last test needs no archive and calls the writers directly.
 */
#include "framework/resources/ImageLib.h"
#include "framework/resources/J2KCodec.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>

#include "tests/resources/ImageTestSupport.h"
#include "tests/resources/PakTestSupport.h"
#include "tests/support/TestSupport.h"

namespace Plix::image_lib_test {
namespace {

using LibImage = ImageLib::Image;
using ImageLib::LoadImageFile;
using Testing::Pattern;
using Testing::TempDir;

using Testing::Pixels;

// Takes its vector by value, so the caller's pixels keep their alpha while the returned copy has
// it forced to 255.
std::vector<uint32_t> Opaque(std::vector<uint32_t> p) {
  for (uint32_t& v : p) v |= 0xFF000000;
  return p;
}

// A deterministic stream of small numbers.
std::vector<uint8_t> Noise(size_t n, int range, uint32_t seed = 1) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < n; ++i) {
    // Unsigned overflow wraps, which keeps the sequence identical on every run. The result comes
    // from bit 16 upwards because the low bits of such a generator repeat quickly. Seed 1 becomes
    // 2745024, whose upper part is 41, so range 4 gives 1 and range 6 gives 5.
    seed = seed * 214013 + 2531011;
    out.push_back(static_cast<uint8_t>((seed >> 16) % range));
  }
  return out;
}

// Every file is written twice: loose in "loose/" and inside an archive
// under "packed\". Both must decode to the same pixels.
class ImageFilesTest : public ::testing::Test {
protected:
  // Runs before each test, so a test that frees the codec cannot leave the next one without it.
  void SetUp() override { ImageLib::LoadJpeg2000Codec(); }

  // Names are given with "/" and only the archive copy is rewritten to "\". A file put after the
  // first Load would exist on disk but not in the archive, and Load would then report a mismatch.
  void Put(const std::string& name, const std::string& bytes) {
    Testing::WriteFile(mDir / ("loose/" + name), bytes);
    std::string stored = "packed\\" + name;  // archives store "\" separators
    std::replace(stored.begin(), stored.end(), '/', '\\');
    mPacked.push_back({stored, bytes});
  }

  // Loads from disk and from the archive; fails the test when they differ.
  std::unique_ptr<LibImage> Load(const std::string& path, bool lookForAlpha = true) {
    // The archive is written once, on first use, when every file of the test has been collected in
    // mPacked.
    if (!mPakAdded) {
      Testing::WriteFile(mDir / "main.pak", Testing::PakBytes(mPacked));
      EXPECT_TRUE(mPak->AddPakFile(mDir / "main.pak")) << mPak->GetErrorText();
      mPakAdded = true;
    }
    auto loose = LoadImageFile(mDir / ("loose/" + path), lookForAlpha);
    // The rest of the path is passed on as given, so "images/cone" reaches the archive with mixed
    // separators and must still be found.
    auto packed = LoadImageFile("packed\\" + path, lookForAlpha);
    // Failure has to match too: a file that loads from one place and not from the other fails the
    // test. The mismatch is not fatal, and the loose result is what the caller goes on to examine.
    EXPECT_EQ(loose == nullptr, packed == nullptr) << path;
    if (loose && packed) {
      EXPECT_EQ(loose->mWidth, packed->mWidth) << path;
      EXPECT_EQ(loose->mHeight, packed->mHeight) << path;
      EXPECT_EQ(Pixels(loose.get()), Pixels(packed.get())) << path;
    }
    return loose;
  }

  // Members are destroyed in reverse order, so mPak goes before the directory that holds main.pak.
  TempDir mDir;
  Testing::ScopedPak mPak;
  Testing::PakContents mPacked;
  bool mPakAdded = false;
};

TEST_F(ImageFilesTest, PngLayouts) {
  const int w = 9, h = 7;
  std::vector<uint32_t> argb = Pattern(w, h);
  // Flattens the pattern into the sample order a PNG row has. The sample function picks one
  // channel of a pixel, and the vector has no row padding.
  auto rows = [&](int bytesPerSample, int channels, auto sample) {
    std::vector<uint8_t> out;
    for (uint32_t p : argb)
      for (int c = 0; c < channels; ++c) {
        uint8_t v = sample(p, c);
        out.push_back(v);
        if (bytesPerSample == 2) out.push_back(v);  // v * 257: scales back to v
      }
    return out;
  };
  // Channels 0, 1, 2 and 3 come from shifts 16, 8, 0 and 24, which turns ARGB words into R, G, B,
  // A samples.
  auto rgba = [](uint32_t p, int c) { return static_cast<uint8_t>(p >> (c == 3 ? 24 : 16 - 8 * c)); };
  // Grey images borrow the red byte as their brightness. The second channel, when there is one, is
  // the pixel's alpha.
  auto gray = [](uint32_t p, int c) { return static_cast<uint8_t>(c == 0 ? p >> 16 : p >> 24); };
  // Expected result for grey files: the one brightness is repeated in red, green and blue, and
  // alpha is 255 unless the file carries its own.
  auto grays = [&](bool alpha) {
    std::vector<uint32_t> out;
    for (uint32_t p : argb) {
      uint32_t v = (p >> 16) & 0xFF;
      out.push_back((alpha ? p & 0xFF000000 : 0xFF000000) | v << 16 | v << 8 | v);
    }
    return out;
  };
  std::vector<uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7};
  std::vector<uint8_t> indices = Noise(w * h, 4);
  std::vector<uint8_t> packedIndices;  // 4 bits each
  std::vector<uint32_t> fromPalette;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; x += 2) {
      // The width is odd, so a row of 9 indices takes 5 bytes and the low half of the last one is
      // zero padding. Packing across row ends instead would shift all the later rows.
      uint8_t a = indices[y * w + x], b = x + 1 < w ? indices[y * w + x + 1] : 0;
      packedIndices.push_back(static_cast<uint8_t>(a << 4 | b));
    }
  // Shorter than the palette on purpose: entries without a transparency value are opaque. Index 0
  // gives 0x00FF0000, keeping its red under zero alpha, index 1 gives 0x8000FF00 and index 2 gives
  // 0xFF0000FF.
  const uint8_t trns[] = {0, 128};
  for (uint8_t i : indices)
    fromPalette.push_back((i < 2 ? uint32_t(trns[i]) : 255u) << 24 | palette[i * 3] << 16 | palette[i * 3 + 1] << 8 |
                          palette[i * 3 + 2]);
  struct Case {
    const char* name;
    Testing::PngSpec spec;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"rgba8", {w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, rows(1, 4, rgba)}, argb},
      {"rgb8", {w, h, PNG_COLOR_TYPE_RGB, 8, false, rows(1, 3, rgba)}, Opaque(argb)},
      {"rgba16i", {w, h, PNG_COLOR_TYPE_RGB_ALPHA, 16, true, rows(2, 4, rgba)}, argb},
      {"rgb16", {w, h, PNG_COLOR_TYPE_RGB, 16, false, rows(2, 3, rgba)}, Opaque(argb)},
      {"rgb8i", {w, h, PNG_COLOR_TYPE_RGB, 8, true, rows(1, 3, rgba)}, Opaque(argb)},
      {"gray8", {w, h, PNG_COLOR_TYPE_GRAY, 8, false, rows(1, 1, gray)}, grays(false)},
      {"graya16i", {w, h, PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, rows(2, 2, gray)}, grays(true)},
      {"pal4", {w, h, PNG_COLOR_TYPE_PALETTE, 4, false, packedIndices, palette, {trns[0], trns[1]}}, fromPalette},
      {"pal4i", {w, h, PNG_COLOR_TYPE_PALETTE, 4, true, packedIndices, palette, {trns[0], trns[1]}}, fromPalette},
  };
  // A separate loop from the loading one, because the archive is fixed at the first Load.
  for (const auto& c : cases) Put(std::string(c.name) + ".png", Testing::PngBytes(c.spec));
  for (const auto& c : cases) {
    auto image = Load(std::string(c.name) + ".png");
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->mWidth, w);
    EXPECT_EQ(image->mHeight, h);
    EXPECT_EQ(Pixels(image.get()), c.expected) << c.name;
  }
}

TEST_F(ImageFilesTest, BrokenPngsGiveNothing) {
  std::vector<uint8_t> rows(4 * 4 * 4, 0x55);
  std::string good = Testing::PngBytes({4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, rows});
  std::string badCrc = good;
  // The signature takes 8 bytes, the chunk length and type 4 each and the header data 13, so the
  // checksum starts at offset 29.
  badCrc[29] ^= 1;  // inside the header chunk's checksum
  // Twenty bytes remove the 12-byte end chunk and 8 bytes of the pixel chunk before it, so the
  // compressed data itself is incomplete.
  Put("cut.png", good.substr(0, good.size() - 20));
  Put("crc.png", badCrc);
  Put("empty.png", "");
  Put("notpng.png", "GIF89a");
  for (const char* name : {"cut.png", "crc.png", "empty.png", "notpng.png"}) EXPECT_EQ(Load(name), nullptr) << name;
}

// While decoded PNGs are kept, a file reads as it decodes, again and
// again, loose and from the archive; a broken one gives nothing each time;
// one rewritten with other bytes gives its new pixels; and each image
// handed out is its caller's own.
TEST_F(ImageFilesTest, KeptPngsReadAsTheirBytesDecode) {
  // Keeping is a process-wide setting, and a failed ASSERT returns from the test early. The
  // destructor switches it off on that path as well, so later tests are unaffected.
  struct Keeping {
    Keeping() { ImageLib::KeepDecodedPngs(true); }
    ~Keeping() { ImageLib::KeepDecodedPngs(false); }
  } keeping;
  auto png = [](const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> rows;
    for (uint32_t p : argb)
      for (int shift : {16, 8, 0, 24}) rows.push_back(static_cast<uint8_t>(p >> shift));
    return Testing::PngBytes({5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, rows});
  };
  // The two patterns have the same colours and differ only in alpha, so a stale result is caught
  // by the alpha bytes alone.
  const std::vector<uint32_t> first = Pattern(5, 3), second = Pattern(5, 3, true);
  ASSERT_NE(first, second);
  Put("a.png", png(first));
  const std::string good = png(first);
  Put("cut.png", good.substr(0, good.size() - 20));
  for (int read = 0; read < 3; ++read) {
    auto image = Load("a.png");
    ASSERT_NE(image, nullptr) << read;
    EXPECT_EQ(Pixels(image.get()), first) << read;
    // Wipes all 5 x 3 pixels of the returned image. If the next round were handed the same buffer,
    // it would read zeros instead of the pattern.
    std::fill(image->mBits, image->mBits + 15, 0u);  // the caller's own pixels
    EXPECT_EQ(Load("cut.png"), nullptr) << read;
  }
  // Only the loose copy changes from here on. Load would compare it with the old archive copy and
  // fail, so the file is read directly.
  Testing::WriteFile(mDir / "loose/a.png", png(second));
  EXPECT_EQ(Pixels(LoadImageFile(mDir / "loose/a.png").get()), second);
  // The path has just given a good image, and the new bytes are broken. The kept pixels must not
  // be returned for them.
  Testing::WriteFile(mDir / "loose/a.png", good.substr(0, good.size() - 20));
  EXPECT_EQ(LoadImageFile(mDir / "loose/a.png"), nullptr);
}

TEST_F(ImageFilesTest, GifPixelsTransparencyAndInterlace) {
  // 19 rows do not divide evenly among the interlace passes, which take 3, 2, 5 and 9 rows. An
  // error in where a pass starts or ends would move rows.
  const int w = 23, h = 19;
  Testing::GifSpec spec{w, h, {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203}, Noise(w * h, 6)};
  std::vector<uint32_t> expected;
  for (uint8_t i : spec.indices) expected.push_back(0xFF000000 | spec.palette[i]);
  Put("plain.gif", Testing::GifBytes(spec));
  spec.interlaced = true;
  Put("interlaced.gif", Testing::GifBytes(spec));
  // The interlaced flag stays set, so this file combines interlacing, a local colour table and
  // transparency.
  spec.localTable = true;
  spec.transparent = 5;
  Put("local.gif", Testing::GifBytes(spec));

  EXPECT_EQ(Pixels(Load("plain.gif").get()), expected);
  EXPECT_EQ(Pixels(Load("interlaced.gif").get()), expected);
  // A transparent GIF pixel reads as 0, with its colour dropped as well as its alpha.
  for (size_t i = 0; i < expected.size(); ++i)
    if (spec.indices[i] == 5) expected[i] = 0;
  EXPECT_EQ(Pixels(Load("local.gif").get()), expected);
}

TEST_F(ImageFilesTest, GifLzwFillsAndClearsItsTable) {
  // Noise over 256 colours fills the 4096-entry table several times; long
  // runs make the strings that refer to the entry being defined.
  const int w = 300, h = 200;
  Testing::GifSpec spec{w, h, {}, Noise(w * h, 256, 7)};
  for (int i = 0; i < 256; ++i) spec.palette.push_back(uint32_t(i) * 0x010101);
  // The last 50 rows alternate between solid index 0 and solid index 1, giving runs of 300 equal
  // pixels.
  for (int y = 150; y < h; ++y)
    for (int x = 0; x < w; ++x) spec.indices[y * w + x] = static_cast<uint8_t>(y & 1);
  std::vector<uint32_t> expected;
  for (uint8_t i : spec.indices) expected.push_back(0xFF000000 | spec.palette[i]);
  Put("big.gif", Testing::GifBytes(spec));
  EXPECT_EQ(Pixels(Load("big.gif").get()), expected);
}

TEST_F(ImageFilesTest, GifBoundsItsInput) {
  const int w = 8, h = 8;
  // Indices beyond a 4-entry table read as opaque black.
  Testing::GifSpec spec{w, h, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, Noise(w * h, 8), -1, false, false, 3};
  std::vector<uint32_t> expected;
  // A code size of 3 lets the data name indices 0 to 7 while the table has 4 colours. Index 2
  // gives 0xFF0000FF, and index 6 must give 0xFF000000 rather than read past the table.
  for (uint8_t i : spec.indices) expected.push_back(0xFF000000 | (i < 4 ? spec.palette[i] : 0));
  Put("wide.gif", Testing::GifBytes(spec));

  // All 64 pixels use index 1, pure green, so any pixel that was decoded is easy to tell from one
  // that was not. Two colours make a table of 6 bytes, which the offsets below rely on.
  std::string whole = Testing::GifBytes({w, h, {0xFF0000, 0x00FF00}, std::vector<uint8_t>(w * h, 1)});
  std::string badCodeSize = whole;
  // Header 6, screen 7, table 6, comment 9, then ',' and the descriptor.
  const size_t descAt = 6 + 7 + 6 + 9 + 1, codeSizeAt = descAt + 9;
  ASSERT_EQ(whole[codeSizeAt], 2);
  // GIF codes are at most 12 bits wide, and a code size of 12 would already need 13 for the first
  // one.
  badCodeSize[codeSizeAt] = 12;
  Put("codesize.gif", badCodeSize);
  // The data cut inside its first block: what arrived is decoded, the rest
  // stays transparent black.
  std::string cut = whole.substr(0, codeSizeAt + 3);
  Put("cut.gif", cut);
  std::string zero = whole;
  zero[descAt + 4] = 0;  // width
  zero[descAt + 5] = 0;
  Put("zero.gif", zero);
  // A frame larger than its logical screen; then screen and frame 3034 x
  // 10961 with a few bytes of data, which cannot hold 33 million pixels.
  auto sized = [&](std::string bytes, int at, int width, int height) {
    bytes[at] = static_cast<char>(width & 0xFF);
    bytes[at + 1] = static_cast<char>(width >> 8);
    bytes[at + 2] = static_cast<char>(height & 0xFF);
    bytes[at + 3] = static_cast<char>(height >> 8);
    return bytes;
  };
  Put("beyondscreen.gif", sized(whole, descAt + 4, 3034, 10961));
  Put("huge.gif", sized(sized(whole, 6, 3034, 10961), descAt + 4, 3034, 10961));
  Put("notgif.gif", "GIF90a1234567890");
  // Stops after the global colour table and adds the end marker: well formed, but without a frame
  // to show.
  Put("noimage.gif", whole.substr(0, 6 + 7 + 6) + ";");

  EXPECT_EQ(Pixels(Load("wide.gif").get()), expected);
  EXPECT_EQ(Load("codesize.gif"), nullptr);
  auto partial = Load("cut.gif");
  ASSERT_NE(partial, nullptr);
  // The first pixel is green from the table, and the last was not reached and stays 0.
  EXPECT_EQ(partial->mBits[0], 0xFF00FF00u);
  EXPECT_EQ(partial->mBits[w * h - 1], 0u);
  for (const char* name : {"zero.gif", "notgif.gif", "noimage.gif", "beyondscreen.gif", "huge.gif"})
    EXPECT_EQ(Load(name), nullptr) << name;
}

TEST_F(ImageFilesTest, TgaAcceptsOnlyTopDown32BitWithAlpha) {
  std::vector<uint32_t> argb = Pattern(5, 4);
  // In the descriptor 0x20 means rows run from the top and the low four bits give the number of
  // alpha bits, so 0x28 is the accepted combination.
  Put("good.tga", Testing::TgaBytes(5, 4, 32, 0x28, argb));
  Put("rgb.tga", Testing::TgaBytes(5, 4, 24, 0x20, argb));
  Put("bottomup.tga", Testing::TgaBytes(5, 4, 32, 0x08, argb));
  // The header is 18 bytes and the pixels 80; this file lacks just the last byte and must not load
  // as a partial image.
  Put("short.tga", Testing::TgaBytes(5, 4, 32, 0x28, argb).substr(0, 18 + 5 * 4 * 4 - 1));
  // Shorter than the 18-byte header, so its size and depth fields are not there to be read.
  Put("header.tga", std::string(10, '\0'));
  std::string withId = Testing::TgaBytes(5, 4, 32, 0x28, argb);
  withId[0] = 3;  // an ID field of three bytes comes before the pixels
  // The ID goes right after the header. A loader that ignored the length in byte 0 would take
  // these three bytes as the first pixel and shift everything.
  withId.insert(18, "id!");
  Put("id.tga", withId);
  std::string rle = Testing::TgaBytes(5, 4, 32, 0x28, argb);
  rle[2] = 10;  // run-length coded
  Put("rle.tga", rle);
  EXPECT_EQ(Pixels(Load("good.tga").get()), argb);
  EXPECT_EQ(Pixels(Load("id.tga").get()), argb);
  for (const char* name : {"rgb.tga", "bottomup.tga", "short.tga", "header.tga", "rle.tga"})
    EXPECT_EQ(Load(name), nullptr) << name;
}

TEST_F(ImageFilesTest, JpegColourGreyAndTruncated) {
  const int w = 32, h = 24;
  auto smooth = std::make_unique<LibImage>();
  smooth->mWidth = w;
  smooth->mHeight = h;
  smooth->mBits = new uint32_t[w * h];
  // Slow gradients survive lossy compression with small errors, and the factors keep the values
  // within a byte: at most 31 * 8 = 248 and 23 * 10 = 230. Alpha 0x12 is there to show that JPEG
  // does not carry it.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) smooth->mBits[y * w + x] = 0x12000000 | (x * 8) << 16 | (y * 10) << 8 | 128;
  std::string file = mDir / "smooth.jpg";
  ASSERT_TRUE(ImageLib::WriteJPEGImage(file, smooth.get()));
  std::string bytes = Testing::ReadFile(file);
  Put("colour.jpg", bytes);
  // FF DA starts the scan. Cutting halfway between it and the end leaves all the headers whole and
  // breaks only the pixel data.
  size_t scan = bytes.find("\xFF\xDA");
  ASSERT_NE(scan, std::string::npos);
  Put("cut.jpg", bytes.substr(0, (scan + bytes.size()) / 2));  // inside the scan data
  std::vector<uint8_t> greys;
  for (int i = 0; i < w * h; ++i) greys.push_back(static_cast<uint8_t>(i % w * 8));
  Put("grey.jpg", Testing::GrayJpegBytes(w, h, greys));
  Put("empty.jpg", "");
  Put("junk.jpg", "\xFF\xD8\xFF\x01junk");

  auto colour = Load("colour.jpg");
  ASSERT_NE(colour, nullptr);
  for (int i = 0; i < w * h; ++i) {
    uint32_t got = colour->mBits[i], want = smooth->mBits[i];
    ASSERT_EQ(got >> 24, 0xFFu);  // always opaque
    for (int shift : {0, 8, 16})
      ASSERT_NEAR(int(got >> shift & 0xFF), int(want >> shift & 0xFF), 12) << i << " " << shift;
  }
  auto grey = Load("grey.jpg");
  ASSERT_NE(grey, nullptr);
  for (int i = 0; i < w * h; ++i) {
    uint32_t v = grey->mBits[i] & 0xFF;
    ASSERT_EQ(grey->mBits[i], 0xFF000000 | v << 16 | v << 8 | v);
    // The tolerance is tighter than for colour because GrayJpegBytes uses quality 100 and one
    // channel needs no colour conversion.
    ASSERT_NEAR(int(v), greys[i], 3);
  }
  // Only the size is checked here, since what the lost part of the picture looks like is not part
  // of the rule.
  auto cut = Load("cut.jpg");  // still an image
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->mWidth, w);
  EXPECT_EQ(Load("empty.jpg"), nullptr);
  EXPECT_EQ(Load("junk.jpg"), nullptr);
}

TEST_F(ImageFilesTest, Jpeg2000ThroughTheCodec) {
  std::vector<uint32_t> argb = Pattern(12, 10);
  Put("rgb.j2k", Testing::J2kBytes(12, 10, argb, false, false));
  Put("rgba.jp2", Testing::J2kBytes(12, 10, argb, true, true));
  Put("junk.j2k", "\xFF\x4F\xFF\x51 not really");
  // The same stream claiming 3000 x 3000 pixels in one tile (its data, the
  // rest missing): no game image is that large, and the header alone
  // refuses it before anything is decoded.
  std::string huge = Testing::J2kBytes(12, 10, argb, false, false);
  // The size marker starts after the 2-byte start marker, which puts width and height at 8 and 12
  // and the tile size at 24 and 28. Values are big-endian, and 0x0BB8 is 3000. The explicit length
  // keeps the zero bytes in the string.
  for (size_t at : {8u, 12u, 24u, 28u}) huge.replace(at, 4, std::string("\0\0\x0B\xB8", 4));
  Put("huge.j2k", huge);
  // A stream that lacks tiles: they decode as black, never as leftovers.
  std::vector<uint32_t> tiled = Opaque(Pattern(8, 8));
  // Tiles of 4 x 4 split the 8 x 8 picture into four.
  std::string stream = Testing::J2kBytes(8, 8, tiled, false, false, 4);
  // FF 90 starts a tile part. The second search begins 2 bytes further on so that it does not find
  // the first marker again; everything from there is dropped and an end marker added.
  size_t secondTile = stream.find("\xFF\x90", stream.find("\xFF\x90") + 2);
  ASSERT_NE(secondTile, std::string::npos);
  Put("firsttile.j2k", stream.substr(0, secondTile) + "\xFF\xD9");
  EXPECT_EQ(Pixels(Load("rgb.j2k").get()), Opaque(argb));
  EXPECT_EQ(Pixels(Load("rgba.jp2").get()), Opaque(argb));  // JPEG-2000 images are opaque
  EXPECT_EQ(Load("junk.j2k"), nullptr);
  EXPECT_EQ(Load("huge.j2k"), nullptr);
  {
    // Refused for its size, from the header, not after a failed decode.
    J2K::Module* codec = J2K::LoadLibrary();
    ASSERT_NE(codec, nullptr);
    auto open = reinterpret_cast<J2K::OpenFileFn>(J2K::GetProcAddress(codec, "_J2K_OpenFile@4"));
    auto lastError = reinterpret_cast<J2K::GetLastErrorFn>(J2K::GetProcAddress(codec, "_J2K_getLastError@0"));
    auto errorText = reinterpret_cast<J2K::GetErrorStrFn>(J2K::GetProcAddress(codec, "_J2K_getErrorStr@4"));
    const std::string path = mDir / "loose/huge.j2k";
    EXPECT_EQ(open(path.c_str()), nullptr);
    EXPECT_STREQ(errorText(lastError()), "Image too large");
    J2K::FreeLibrary(codec);
  }
  EXPECT_EQ(Pixels(Load("rgb").get()), Opaque(argb));  // found by the extension search

  auto first = Load("firsttile.j2k");
  ASSERT_NE(first, nullptr);
  // i % 8 is the column and i / 8 the row. Pixel 11 is at (3, 1), inside the first tile, and keeps
  // its colour; pixel 12 at (4, 1) belongs to a lost tile and is opaque black.
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(first->mBits[i], i % 8 < 4 && i / 8 < 4 ? tiled[i] : 0xFF000000u) << i;

  // Without the codec a good file gives no image, and loading the codec again brings it back
  // within the same process.
  ImageLib::FreeJpeg2000Codec();
  EXPECT_EQ(LoadImageFile(mDir / "loose/rgb.j2k"), nullptr);
  ImageLib::LoadJpeg2000Codec();
  EXPECT_NE(LoadImageFile(mDir / "loose/rgb.j2k"), nullptr);
}

// A codestream of a few dozen bytes: SIZ (size, tiles, components), COD
// and QCD, with no tile behind them.
std::string SmallCodestream(uint32_t w, uint32_t h, uint32_t tileW, uint32_t tileH, int components, int levels) {
  std::string s;
  // Codestream numbers are big-endian, high byte first, unlike the GIF and TGA fields.
  auto u16 = [&](uint32_t v) {
    s += static_cast<char>(v >> 8);
    s += static_cast<char>(v);
  };
  auto u32 = [&](uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  };
  s += "\xFF\x4F\xFF\x51";
  // The length counts itself but not the marker: 38 fixed bytes and 3 per component, so 47 for
  // three components.
  u16(38 + 3 * components);
  u16(0);
  // In order: picture size, picture offset, tile size, tile offset.
  for (uint32_t v : {w, h, 0u, 0u, tileW, tileH, 0u, 0u}) u32(v);
  u16(components);
  // Depth is stored minus one, so 7 means 8 bits; the two ones mean no subsampling.
  for (int c = 0; c < components; ++c) s += std::string("\x07\x01\x01", 3);
  s += "\xFF\x52";
  // 2 bytes of length, 5 of style, 1 for the levels and 4 for the code blocks make 12.
  u16(12);
  s += std::string("\0\0\0\x01\0", 5);
  s += static_cast<char>(levels);
  s += std::string("\x04\x04\0\0", 4);
  s += "\xFF\x5C";
  // Length 2, style 1 and one byte for each of the 3 * levels + 1 subbands. Five levels give a
  // length of 19 and the 17 bytes that follow.
  u16(3 + 3 * levels + 1);
  s += std::string(3 * levels + 2, '\x40');
  s += "\xFF\xD9";
  return s;
}

// The same codestream in a JP2 file: signature, file type, header, stream.
std::string SmallJp2(const std::string& codestream, uint32_t w, uint32_t h, int components) {
  auto box = [](const char* type, const std::string& body) {
    // A box length includes its own 8 bytes of length and type.
    const uint32_t n = static_cast<uint32_t>(body.size() + 8);
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)} +
           type + body;
  };
  auto be = [](uint32_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(v >> (8 * i));
    return out;
  };
  // The JP2 image header stores height before width, the reverse of the codestream.
  const std::string ihdr = box("ihdr", be(h, 4) + be(w, 4) + be(components, 2) + std::string("\x07\x07\0\0", 4));
  const std::string colr = box("colr", std::string("\x01\0\0", 3) + be(16, 4));
  return box("jP  ", "\x0D\x0A\x87\x0A") + box("ftyp", "jp2 " + be(0, 4) + "jp2 ") + box("jp2h", ihdr + colr) +
         box("jp2c", codestream);
}

// A header that would have OpenJPEG set up tens of thousands of tiles, or
// more components than a picture has, is refused from its size marker
// before OpenJPEG reads it: a file of a few dozen bytes costs nothing.
TEST_F(ImageFilesTest, Jpeg2000HeadersAskingForTooMuchAreRefusedFromTheirSizeMarker) {
  // 255 x 257 tiles of one pixel make 65535, as many as the format allows. The wide case holds
  // 1048576 pixels, half of what the largest accepted PNG below has, so it concerns the length of
  // a side and not the area.
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"tiles.j2k", SmallCodestream(255, 257, 1, 1, 3, 5)},
      {"tiles.jp2", SmallJp2(SmallCodestream(255, 257, 1, 1, 3, 5), 255, 257, 3)},
      {"components.j2k", SmallCodestream(64, 64, 64, 64, 200, 5)},
      {"wide.j2k", SmallCodestream(65536, 16, 65536, 16, 3, 5)},
  };
  J2K::Module* codec = J2K::LoadLibrary();
  ASSERT_NE(codec, nullptr);
  auto open = reinterpret_cast<J2K::OpenFileFn>(J2K::GetProcAddress(codec, "_J2K_OpenFile@4"));
  auto lastError = reinterpret_cast<J2K::GetLastErrorFn>(J2K::GetProcAddress(codec, "_J2K_getLastError@0"));
  auto errorText = reinterpret_cast<J2K::GetErrorStrFn>(J2K::GetProcAddress(codec, "_J2K_getErrorStr@4"));
  auto close = reinterpret_cast<J2K::CloseFn>(J2K::GetProcAddress(codec, "_J2K_Close@4"));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Confirms that the cases are small files; the 200-component one is the longest at 679 bytes.
    ASSERT_LT(c.bytes.size(), 1024u);
    Put(c.name, c.bytes);
    const std::string path = mDir / ("loose/" + std::string(c.name));
    Testing::WriteFile(path, c.bytes);
    J2K::Image* image = open(path.c_str());
    EXPECT_EQ(image, nullptr);
    // Reached only when the check above has failed, so that an unexpected image is still released.
    if (image) close(image);
    EXPECT_STREQ(errorText(lastError()), "Image too large");
  }
  J2K::FreeLibrary(codec);
  // Loading waits for its own loop, because the first Load fixes the archive's contents.
  for (const auto& c : kCases) EXPECT_EQ(Load(c.name), nullptr) << c.name;
}

// A picture larger than any the game draws is refused from its header, in
// every format, and the player is told the file and its size: a small file
// must not make the game allocate what its header claims.
TEST_F(ImageFilesTest, PicturesLargerThanTheGameUsesAreRefusedWithTheirSize) {
  // Both patchers return a changed copy, which allows nested calls. GIF needs the low byte first
  // and JPEG, below, the high byte first.
  auto le16 = [](std::string bytes, size_t at, int value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
    return bytes;
  };
  auto be16 = [](std::string bytes, size_t at, int value) {
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
    return bytes;
  };
  // One-bit grey PNGs: 2048 x 2048 compresses to a few kilobytes.
  auto greyPng = [](int w, int h) {
    // A row of one-bit pixels is rounded up to whole bytes: 2048 pixels take 256 and 16385 take
    // 2049.
    return Testing::PngBytes({w, h, PNG_COLOR_TYPE_GRAY, 1, false, std::vector<uint8_t>(size_t((w + 7) / 8) * h)});
  };
  std::string jpeg = Testing::GrayJpegBytes(16, 16, std::vector<uint8_t>(256, 128));
  // After the FF C0 marker come 2 bytes of length and 1 of precision, so the height is at offset 5
  // and the width at offset 7.
  const size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  std::string gif = Testing::GifBytes({8, 8, {0xFF0000, 0x00FF00}, std::vector<uint8_t>(64, 1)});
  const size_t descAt = 6 + 7 + 6 + 9 + 1;
  // Screen and frame 2048 x 2048, with bytes enough behind to hold them.
  gif = le16(le16(le16(le16(gif, 6, 2048), 8, 2048), descAt + 4, 2048), descAt + 6, 2048) + std::string(400, '\0');
  std::string j2k = Testing::J2kBytes(12, 10, Pattern(12, 10), false, false);
  for (size_t at : {8u, 12u, 24u, 28u}) j2k.replace(at, 4, std::string("\0\0\x05\xDC", 4));  // 1500 x 1500
  // Most cases exceed the area of 2048 x 1024 = 2097152 pixels; even 1500 x 1500 is 2250000. The
  // strip has only 16385 pixels and is refused for its long side. The TGA is a bare header, so its
  // claim must be judged before the pixels are looked for.
  const struct {
    const char* name;
    std::string bytes;
    const char* size;
  } kCases[] = {
      {"bomb.png", greyPng(2048, 2048), "2048 x 2048"},
      {"strip.png", greyPng(16385, 1), "16385 x 1"},
      {"bomb.jpg", be16(be16(jpeg, sof + 5, 2100), sof + 7, 2100), "2100 x 2100"},
      {"bomb.gif", gif, "2048 x 2048"},
      {"bomb.tga", Testing::TgaBytes(2048, 2048, 32, 0x28, {}), "2048 x 2048"},
      {"bomb.j2k", j2k, "1500 x 1500"},
  };
  for (const auto& c : kCases) Put(c.name, c.bytes);
  Put("largest.png", greyPng(2048, 1024));  // exactly at the bound

  std::vector<std::string> told;
  // Declared after the vector it writes to, so it is removed before that vector is destroyed.
  Testing::ScopedPlayerOutput sink([&](const std::string& line) { told.push_back(line); });
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    told.clear();
    EXPECT_EQ(Load(c.name), nullptr);
    // Once for the loose file and once for the packed one, each by name.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find(std::string("loose/") + c.name), std::string::npos) << told[0];
    EXPECT_NE(told[1].find(std::string("packed\\") + c.name), std::string::npos) << told[1];
    for (const std::string& line : told) EXPECT_NE(line.find(std::string(c.size) + " pixels"), std::string::npos) << line;
  }
  // An accepted picture must not produce a message, so the list is emptied before the load and has
  // to stay empty.
  told.clear();
  auto largest = Load("largest.png");
  ASSERT_NE(largest, nullptr);
  EXPECT_EQ(largest->mWidth, 2048);
  EXPECT_TRUE(told.empty());
}

TEST_F(ImageFilesTest, ExtensionSearchOrder) {
  std::vector<uint32_t> a = Pattern(3, 3), b = Opaque(Pattern(4, 4));
  Put("images/cone.png", Testing::PngBytes({3, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, [&] {
                                              std::vector<uint8_t> r;
                                              for (uint32_t p : a)
                                                for (int s : {16, 8, 0, 24}) r.push_back(static_cast<uint8_t>(p >> s));
                                              return r;
                                            }()}));
  Put("images/both.png", Testing::PngBytes({1, 1, PNG_COLOR_TYPE_GRAY, 8, false, {7}}));
  Put("images/both.tga", Testing::TgaBytes(4, 4, 32, 0x28, b));
  Put("images/odd.bmp", "BM");
  EXPECT_EQ(Pixels(Load("images/cone").get()), a);
  // A backslash in the requested name must work for the loose file too.
  EXPECT_EQ(Pixels(Load("images\\cone").get()), a);
  EXPECT_EQ(Pixels(Load("images/both").get()), b);  // ".tga" is tried first
  // A named extension is used instead of the search, so the PNG wins over the TGA, and its case
  // does not matter.
  EXPECT_EQ(Pixels(Load("images/both.PNG").get()), std::vector<uint32_t>{0xFF070707});
  // With an extension given there is no fallback to other formats, although cone.png exists.
  EXPECT_EQ(Load("images/cone.gif"), nullptr);
  EXPECT_EQ(Load("images/odd.bmp"), nullptr);
  EXPECT_EQ(Load("images/odd"), nullptr);
  EXPECT_EQ(Load("images.dir/none"), nullptr);  // a dot before the slash is no extension
}

TEST_F(ImageFilesTest, SeparateAlphaImages) {
  std::vector<uint32_t> colour = Opaque(Pattern(4, 3));
  std::vector<uint32_t> mask = Opaque(Pattern(4, 3));
  // The mask's lowest byte becomes the alpha. It runs from 0 to 220 in steps of 20, so a shifted
  // or swapped mask pixel shows up.
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = (mask[i] & 0xFFFFFF00) | static_cast<uint32_t>(i * 20);
  // The folders hold one situation each: a has the mask as "_cone", b as "cone_", c a mask of the
  // wrong size, d a mask with no colour image, and e the files for a name given with its
  // extension.
  Put("a/cone.tga", Testing::TgaBytes(4, 3, 32, 0x28, colour));
  Put("a/_cone.tga", Testing::TgaBytes(4, 3, 32, 0x28, mask));
  Put("b/cone.tga", Testing::TgaBytes(4, 3, 32, 0x28, colour));
  Put("b/cone_.tga", Testing::TgaBytes(4, 3, 32, 0x28, mask));
  Put("c/cone.tga", Testing::TgaBytes(4, 3, 32, 0x28, colour));
  Put("c/_cone.tga", Testing::TgaBytes(2, 2, 32, 0x28, Pattern(2, 2)));  // another size
  Put("d/_cone.tga", Testing::TgaBytes(4, 3, 32, 0x28, mask));
  Put("e/cone.tga", Testing::TgaBytes(4, 3, 32, 0x28, colour));
  Put("e/_cone.tga", Testing::TgaBytes(4, 3, 32, 0x28, mask));

  std::vector<uint32_t> merged, white, tinted;
  for (size_t i = 0; i < colour.size(); ++i) {
    // Colour comes from the picture and alpha from the mask: pixel 3 gets alpha 60, or 0x3C.
    merged.push_back((colour[i] & 0xFFFFFF) | (mask[i] & 0xFF) << 24);
    white.push_back((mask[i] & 0xFF) << 24 | 0xFFFFFF);
    tinted.push_back((mask[i] & 0xFF) << 24 | 0x123456);
  }
  EXPECT_EQ(Pixels(Load("a/cone").get()), merged);
  EXPECT_EQ(Pixels(Load("b/cone").get()), merged);
  EXPECT_EQ(Pixels(Load("a/cone", false).get()), colour);
  // A mask whose size differs is ignored, and the picture is returned as it is.
  EXPECT_EQ(Pixels(Load("c/cone").get()), colour);
  EXPECT_EQ(Pixels(Load("d/cone").get()), white);
  ImageLib::gAlphaComposeColor = 0xAB123456;  // only the colour bytes count
  EXPECT_EQ(Pixels(Load("d/cone").get()), tinted);
  // The colour is a global that outlives the test, so white is put back for whatever runs next.
  ImageLib::gAlphaComposeColor = 0xFFFFFF;
  EXPECT_EQ(Pixels(Load("e/cone.tga").get()), merged);  // the extension stays on the name
}

TEST(ImageWriters, RoundTrip) {
  TempDir dir;
  auto image = ImageLib::CreateImage(13, 11);
  std::vector<uint32_t> argb = Pattern(13, 11);
  std::copy(argb.begin(), argb.end(), image->mBits);
  ASSERT_TRUE(ImageLib::WritePNGImage(dir / "shot.png", image.get()));
  // PNG must return every pixel exactly, alpha included. JPEG is lossy, so only its size is
  // compared below.
  EXPECT_EQ(Pixels(ImageLib::GetPNGImage(dir / "shot.png").get()), argb);
  ASSERT_TRUE(ImageLib::WriteJPEGImage(dir / "thumb.jpg", image.get()));
  auto jpeg = ImageLib::GetJPEGImage(dir / "thumb.jpg");
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->mWidth, 13);
  EXPECT_EQ(jpeg->mHeight, 11);

  LibImage empty;
  EXPECT_FALSE(ImageLib::WritePNGImage(dir / "empty.png", &empty));
  EXPECT_FALSE(ImageLib::WriteJPEGImage(dir / "empty.jpg", &empty));
  // The writers report a missing folder by returning false.
  EXPECT_FALSE(ImageLib::WritePNGImage(dir / "no/such/folder/x.png", image.get()));
  EXPECT_FALSE(ImageLib::WriteJPEGImage(dir / "no/such/folder/x.jpg", image.get()));
  EXPECT_EQ(ImageLib::CreateImage(0, 5), nullptr);
  // 65535 x 65535 is over 4 billion pixels, about 17 GB at 4 bytes each, and must give null rather
  // than an attempt to allocate it.
  EXPECT_EQ(ImageLib::CreateImage(65535, 65535), nullptr);
}

}  // namespace
}  // namespace Plix::image_lib_test
