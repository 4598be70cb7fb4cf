// Pixel tests of rotated, stretched, matrix and triangle blits.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/graphics/GraphicsHost.h"
#include "framework/graphics/Matrix3.h"
#include "framework/graphics/MemoryImage.h"
#include "tests/graphics/PixelTestUtil.h"
#include "tests/graphics/RenderReference.h"

namespace Plix::transform_test {
namespace {

using Testing::MakeImage;
using Testing::PixelAt;
using Testing::Pixels;

constexpr double kPi = 3.14159265358979323846;

// Distinct, mostly opaque colours with a few translucent and clear ones.
std::vector<uint32_t> Pattern(int w, int h) {
  std::vector<uint32_t> bits(size_t(w) * size_t(h));
  for (int i = 0; i < w * h; ++i) {
    // The clear test comes first and wins where both match: pixel 31 leaves 3 modulo 7 and 1
    // modulo 5, and is clear. Clear pixels still carry a colour, so a blend that ignores alpha
    // shows up.
    uint32_t a = i % 7 == 3 ? 0 : i % 5 == 1 ? 0x80 : 0xFF;
    // The remainder is taken before the subtraction, so blue stays within 0 to 255. The odd
    // factors keep the colours distinct for up to 256 pixels.
    bits[i] = a << 24 | uint32_t(i * 37 % 256) << 16 | uint32_t(i * 91 % 256) << 8 | uint32_t(255 - i * 13 % 256);
  }
  return bits;
}

TEST(Transform, FloatBlitNarrowsToWholeBilinearSamples) {
  // At a whole position the first sample column (u = 0) steps to u = 1 and
  // rows and columns that would need a neighbour outside are left out.
  auto src = MakeImage(4, 4, 0xFFFFFFFFu);
  auto dest = MakeImage(8, 8, 0xFF000000u);
  dest->BlitF(src.get(), 2, 2, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0);
  EXPECT_TRUE(src->mDrawn);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The image would cover 2 to 5 on both axes. Column 2 is lost to the step from u = 0 to u =
      // 1; column 5 and row 5 would need a sample from beyond the image.
      bool drawn = x >= 3 && x <= 4 && y >= 2 && y <= 4;
      // The sample's own weight 65534 carries 254 of the alpha: 255 * 254 / 256.
      EXPECT_EQ(PixelAt(*dest, x, y), drawn ? 0xFFFDFDFDu : 0xFF000000u) << x << "," << y;
    }
}

// Draws the same rotation with the reference renderer and with BlitRotated, onto equal
// backgrounds, and demands identical pixels. The cases vary angle, centre, tint, blend mode,
// background alpha and clipping.
TEST(Transform, RotatedBlitMatchesReference) {
  struct Case {
    const char* name;
    double angle;
    float x, y, cx, cy;
    Color color;
    int mode;
    uint32_t dest;
    Rect clip;
  } cases[] = {
      {"quarter turn", kPi / 2, 3, 3, 3, 3, Color::White, 0, 0xFF202020, {0, 0, 12, 12}},
      {"17 degrees", 17 * kPi / 180, 2.5f, 1.25f, 3, 3, Color::White, 0, 0xFF202020, {0, 0, 12, 12}},
      {"negative, translucent dest", -0.7, 3, 2, 2, 4, Color::White, 0, 0x80406080, {0, 0, 12, 12}},
      {"clear dest", 2.0, 3, 3, 3, 3, Color::White, 0, 0x00000000, {0, 0, 12, 12}},
      {"tinted", 0.4, 2, 2, 3, 3, Color(200, 100, 50, 180), 0, 0xFF102030, {0, 0, 12, 12}},
      {"additive", 1.1, 2, 2, 3, 3, Color::White, 1, 0x80102030, {0, 0, 12, 12}},
      {"additive tinted", -2.5, 2, 2, 3, 3, Color(250, 120, 10, 128), 1, 0xFF102030, {0, 0, 12, 12}},
      {"clipped left top", 0.3, -2, -3, 3, 3, Color::White, 0, 0xFF000000, {0, 0, 12, 12}},
      {"clipped by rect", 3.0, 3, 3, 3, 3, Color::White, 0, 0xFF000000, {2, 4, 5, 3}},
      {"half turn", kPi, 4, 4, 0, 0, Color::White, 0, 0xFF000000, {0, 0, 12, 12}},
  };
  for (const auto& c : cases) {
    // The 36 source pixels fit a palette without loss, so the palettised source must give the same
    // result as the 32-bit one.
    for (bool palettised : {false, true}) {
      auto src = MakeImage(6, 6, Pattern(6, 6));
      if (palettised) src->Palettize();
      auto dest = MakeImage(12, 12, c.dest);
      // Taken before the blit, so the reference starts from the untouched background.
      std::vector<uint32_t> expect = Pixels(*dest);
      Ref::Rotated(expect.data(), 12, 12, *src, c.x, c.y, Rect(0, 0, 6, 6), c.clip, c.color, c.mode, c.angle, c.cx,
                   c.cy);
      dest->BlitRotated(src.get(), c.x, c.y, Rect(0, 0, 6, 6), c.clip, c.color, c.mode, c.angle, c.cx, c.cy);
      EXPECT_EQ(Pixels(*dest), expect) << c.name;
      // Two empty results would also be equal, so the picture must differ from the plain
      // background of 12 * 12 pixels.
      EXPECT_NE(Pixels(*dest), std::vector<uint32_t>(144, c.dest)) << c.name << " drew nothing";
    }
  }
}

TEST(Transform, RotationTurnsCounterClockwise) {
  // Only the top-right pixel is lit; a quarter turn brings it to the top left.
  std::vector<uint32_t> bits(64, 0xFF000000u);
  // Row 1, column 6. Its centre lies 2.5 right of and 2.5 above the rotation centre (4, 4); a
  // counter-clockwise quarter turn takes it to 2.5 left and 2.5 above.
  bits[1 * 8 + 6] = 0xFFFFFFFF;
  auto src = MakeImage(8, 8, bits);
  auto dest = MakeImage(16, 16, 0xFF000000u);
  dest->BlitRotated(src.get(), 4, 4, Rect(0, 0, 8, 8), Rect(0, 0, 16, 16), Color::White, 0, kPi / 2, 4, 4);
  int bestX = -1, bestY = -1;
  uint32_t best = 0;
  // Filtering may spread the lit pixel over several, so the brightest one is located instead of
  // expecting an exact position.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if ((PixelAt(*dest, x, y) & 0xFF) > best) {
        best = PixelAt(*dest, x, y) & 0xFF;
        bestX = x;
        bestY = y;
      }
  // The rotation centre lands at 4 + 4 = 8 on both axes, so smaller coordinates mean the top left
  // quarter.
  EXPECT_LT(bestX, 8);
  EXPECT_LT(bestY, 8);
}

TEST(Transform, RotatedBoxAndOddModes) {
  FRect box;
  // The centre is at (10 + 2, 20 + 1) = (12, 21). A quarter turn swaps the 4x2 sides to 2x4, so
  // the box starts at (12 - 1, 21 - 2) = (11, 19).
  ASSERT_TRUE(MemoryImage::RotatedDestBox(10, 20, Rect(0, 0, 4, 2), Rect(0, 0, 100, 100), 2, 1, kPi / 2, box));
  EXPECT_NEAR(box.mX, 11, 1e-5);
  EXPECT_NEAR(box.mY, 19, 1e-5);
  EXPECT_NEAR(box.mWidth, 2, 1e-5);
  EXPECT_NEAR(box.mHeight, 4, 1e-5);
  // The clip ends at 5 on both axes, well short of the image, so there is no box to return.
  EXPECT_FALSE(MemoryImage::RotatedDestBox(10, 20, Rect(0, 0, 4, 2), Rect(0, 0, 5, 5), 2, 1, 0.1, box));

  auto src = MakeImage(4, 4, 0xFFFFFFFFu);
  auto dest = MakeImage(8, 8, 0xFF000000u);
  // Mode 2 is neither normal (0) nor additive (1), and the destination must stay as it was.
  dest->BlitRotated(src.get(), 1.5f, 1.5f, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 2, 0.3, 2, 2);
  EXPECT_EQ(Pixels(*dest), std::vector<uint32_t>(64, 0xFF000000u));
}

TEST(Transform, FastStretchValues) {
  auto src = MakeImage(2, 2, {0xFFFFFFFF, 0x00FFFFFF, 0x80FF0000, 0xFF000000});
  auto dest = MakeImage(4, 4, 0xFF000000u);
  // At double size each source pixel fills a 2x2 block. The clear white one leaves the black
  // alone, and red with alpha 0x80 gives 255 * 128 / 256 = 127, or 0x7F.
  dest->StretchBlit(src.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White, 0, true);
  EXPECT_TRUE(src->mDrawn);
  // The over-blend of an opaque sample onto an opaque pixel writes 254.
  std::vector<uint32_t> expect = {0xFFFEFEFE, 0xFFFEFEFE, 0xFF000000, 0xFF000000,  //
                                  0xFFFEFEFE, 0xFFFEFEFE, 0xFF000000, 0xFF000000,  //
                                  0xFF7F0000, 0xFF7F0000, 0xFF000000, 0xFF000000,  //
                                  0xFF7F0000, 0xFF7F0000, 0xFF000000, 0xFF000000};
  EXPECT_EQ(Pixels(*dest), expect);
}

// Runs both stretch paths against their own references, since they sample differently. The
// rectangles cover enlarging, shrinking, one of each per axis, a source sub-rectangle and clipping
// on the different sides.
TEST(Transform, StretchesMatchReference) {
  struct Case {
    Rect dest, src, clip;
    Color color;
    uint32_t background;
  } cases[] = {
      {{1, 1, 10, 9}, {0, 0, 5, 3}, {0, 0, 12, 12}, Color::White, 0xFF102030},        // enlarge
      {{2, 2, 3, 2}, {0, 0, 6, 6}, {0, 0, 12, 12}, Color::White, 0xFF102030},         // shrink
      {{0, 0, 7, 5}, {1, 1, 4, 4}, {0, 0, 12, 12}, Color::White, 0x80102030},         // sub-rect
      {{-3, -2, 12, 12}, {0, 0, 6, 6}, {0, 0, 12, 12}, Color::White, 0xFF000000},     // clipped left top
      {{4, 5, 12, 10}, {0, 0, 6, 6}, {1, 1, 10, 9}, Color::White, 0x00000000},        // clipped right bottom
      {{1, 1, 11, 4}, {0, 0, 6, 6}, {0, 0, 12, 12}, Color::White, 0xFF000000},        // mixed
      {{1, 1, 9, 9}, {0, 0, 6, 6}, {3, 2, 4, 5}, Color(100, 200, 30, 200), 0xFF000000},  // tinted (fast only)
  };
  for (const auto& c : cases) {
    for (bool fast : {true, false}) {
      auto src = MakeImage(6, 6, Pattern(6, 6));
      auto dest = MakeImage(12, 12, c.background);
      std::vector<uint32_t> expect = Pixels(*dest);
      // The filtered reference takes no colour, so in the tinted case the filtered path is
      // expected to draw the source untinted.
      if (fast)
        Ref::FastStretch(expect.data(), 12, 12, *src, c.dest, c.src, c.clip, c.color);
      else
        Ref::FilteredStretch(expect.data(), 12, 12, *src, c.dest, c.src, c.clip);
      dest->StretchBlit(src.get(), c.dest, c.src, c.clip, c.color, 0, fast);
      EXPECT_EQ(Pixels(*dest), expect) << (fast ? "fast " : "filtered ") << c.dest.mWidth << "x" << c.dest.mHeight;
    }
  }
}

TEST(Transform, FilteredStretchValues) {
  // Shrinking 4 to 2: each source pixel weighs trunc(0.5 * 257) = 128.
  auto src = MakeImage(4, 1, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF});
  auto dest = MakeImage(2, 1, 0xFF000000u);
  // The tint and the additive mode passed here must have no effect on the filtered path. White and
  // black average to 127 and two whites to 255; the over-blend then writes one less, 0x7E and
  // 0xFE.
  dest->StretchBlit(src.get(), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Color(1, 2, 3, 4), 1, false);
  EXPECT_EQ(Pixels(*dest), (std::vector<uint32_t>{0xFF7E7E7E, 0xFFFEFEFE}));

  // Enlarging never samples outside the source rect.
  auto framed = MakeImage(4, 1, {0xFFFF0000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF0000});
  auto wide = MakeImage(9, 3, 0xFF000000u);
  // The source rectangle holds the two white pixels between the red ones. A sample from outside it
  // would lower green and blue at the left or right end.
  wide->StretchBlit(framed.get(), Rect(0, 0, 9, 3), Rect(1, 0, 2, 1), Rect(0, 0, 9, 3), Color::White, 0, false);
  for (uint32_t p : Pixels(*wide)) EXPECT_EQ(p, 0xFFFEFEFEu);
}

TEST(Transform, EmptyStretchLeavesBits) {
  auto src = MakeImage(2, 2, 0xFFFFFFFFu);
  auto dest = MakeImage(4, 4, 0xFF000000u);
  // The change count is compared as well as the pixels: a stretch that draws nothing must not
  // report the image as changed, since that could cause needless work such as a texture upload.
  int32_t count = dest->mBitsChangedCount;
  for (bool fast : {true, false}) {
    // Two ways to be empty: this rectangle lies wholly outside the clip, and the next has no
    // width.
    dest->StretchBlit(src.get(), Rect(5, 5, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White, 0, fast);
    dest->StretchBlit(src.get(), Rect(0, 0, 0, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White, 0, fast);
  }
  EXPECT_EQ(Pixels(*dest), std::vector<uint32_t>(16, 0xFF000000u));
  EXPECT_EQ(dest->mBitsChangedCount, count);
}

TEST(Transform, ClipStretchMirror) {
  Rect dest;
  FRect area;
  // The stretch doubles the size, so cutting two destination columns on the left removes one
  // source column: the area starts at 1 and is 2 wide.
  ASSERT_TRUE(MemoryImage::ClipStretch(Rect(0, 0, 8, 4), Rect(0, 0, 4, 2), Rect(2, 0, 4, 4), dest, area));
  EXPECT_EQ(dest, Rect(2, 0, 4, 4));
  EXPECT_EQ(area, FRect(1, 0, 2, 2));
  // Mirrored, the right end of the destination shows the left end of the source. Cutting two
  // columns on the right therefore moves the source start to 1 and leaves a width of 3.
  ASSERT_TRUE(MemoryImage::ClipStretchMirror(Rect(0, 0, 8, 4), Rect(0, 0, 4, 2), Rect(0, 0, 6, 4), dest, area));
  EXPECT_EQ(dest, Rect(0, 0, 6, 4));
  EXPECT_EQ(area, FRect(1, 0, 3, 2));
}

// Drawing a texture of 1s additively shows how often each pixel was filled.
std::vector<uint32_t> FillCounts(MemoryImage& dest) {
  // Works only if the destination began black and the texture was 0xFF010101 without a tint; the
  // low byte then goes up by one with each fill.
  std::vector<uint32_t> counts;
  for (uint32_t p : Pixels(dest)) counts.push_back(p & 0xFF);
  return counts;
}

TEST(Transform, MatrixBlitIdentityCopies) {
  for (bool smooth : {false, true}) {
    std::vector<uint32_t> opaque = Pattern(4, 4);
    // Forced opaque, so that the source pixels replace the background and can be compared
    // directly.
    for (uint32_t& p : opaque) p |= 0xFF000000;
    auto src = MakeImage(4, 4, opaque);
    auto dest = MakeImage(8, 8, 0xFF000000u);
    Matrix3 identity;
    // The position is the image's centre: a 4x4 image at (4, 4) covers 2 to 5. With an identity
    // matrix both sampling ways must reproduce the pixels exactly, without the loss of one that
    // the stretches show.
    dest->BlitMatrix(src.get(), 4, 4, identity, Rect(0, 0, 8, 8), Color::White, 0, Rect(0, 0, 4, 4), smooth);
    EXPECT_TRUE(src->mDrawn);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
        EXPECT_EQ(PixelAt(*dest, x, y), inside ? opaque[(y - 2) * 4 + x - 2] : 0xFF000000u)
            << x << "," << y << (smooth ? " smooth" : "");
      }
  }
}

TEST(Transform, MatrixBlitQuarterTurn) {
  std::vector<uint32_t> opaque = Pattern(4, 4);
  for (uint32_t& p : opaque) p |= 0xFF000000;
  auto src = MakeImage(4, 4, opaque);
  auto dest = MakeImage(8, 8, 0xFF000000u);
  Matrix3 m;
  m.Rotate(float(kPi / 2));
  dest->BlitMatrix(src.get(), 4, 4, m, Rect(0, 0, 8, 8), Color::White, 0, Rect(0, 0, 4, 4), false);
  // The index reads source row x - 2 and column 5 - y. Destination (2, 2) takes row 0, column 3,
  // so the source's top right corner arrives at the top left: the turn is counter-clockwise, as
  // with BlitRotated.
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) EXPECT_EQ(PixelAt(*dest, x, y), opaque[(x - 2) * 4 + (5 - y)]) << x << "," << y;
}

// A pixel on an edge shared by two triangles must belong to exactly one of them. Additive drawing
// exposes both mistakes: an overlap counts 2, and gaps lower the filled total.
TEST(Transform, TrianglesShareEdgesWithoutGapsOrOverlap) {
  auto ones = MakeImage(4, 4, 0xFF010101u);
  for (double angle : {0.0, 0.3, 1.0, 2.2, -0.9}) {
    auto dest = MakeImage(16, 16, 0xFF000000u);
    Matrix3 m;
    m.Scale(2.3f, 1.7f);
    m.Rotate(float(angle));
    dest->BlitMatrix(ones.get(), 8.2f, 7.9f, m, Rect(0, 0, 16, 16), Color::White, 1, Rect(0, 0, 4, 4), false);
    int filled = 0;
    for (uint32_t n : FillCounts(*dest)) {
      EXPECT_LE(n, 1u) << angle;
      filled += int(n);
    }
    // Rotation keeps the area, so about 9.2 * 6.8 = 62.6 pixels are expected at each angle. The
    // tolerance allows for partly covered pixels along the outline.
    EXPECT_NEAR(filled, 4 * 2.3 * 4 * 1.7, 6) << angle;
  }
  // A fan of triangles around a centre, as a mesh would be drawn.
  std::vector<TriVertex> fan;
  for (int k = 0; k < 7; ++k) {
    // The end angle of one triangle comes from the same expression as the start angle of the next,
    // so both get identical corner coordinates. Corners that differed slightly could open a gap or
    // cause an overlap.
    double a0 = 2 * kPi * k / 7, a1 = 2 * kPi * (k + 1) / 7;
    fan.push_back({8.3f, 7.6f, 0.5f, 0.5f, 0});
    fan.push_back({float(8.3 + 6 * std::cos(a0)), float(7.6 + 6 * std::sin(a0)), 0, 0, 0});
    fan.push_back({float(8.3 + 6 * std::cos(a1)), float(7.6 + 6 * std::sin(a1)), 1, 1, 0});
  }
  auto dest = MakeImage(16, 16, 0xFF000000u);
  // The 7 counts triangles, so the array must hold 21 vertices.
  dest->BlitTrianglesTex(ones.get(), fan.data(), 7, Rect(0, 0, 16, 16), Color::White, 1, 0, 0, false);
  int filled = 0;
  for (uint32_t n : FillCounts(*dest)) {
    EXPECT_LE(n, 1u);
    filled += int(n);
  }
  // Each triangle has the area 0.5 * 6 * 6 * sin(2 * kPi / 7), together about 98.5 pixels.
  EXPECT_NEAR(filled, 7 * 0.5 * 36 * std::sin(2 * kPi / 7), 8);
}

TEST(Transform, TrianglesClip) {
  auto ones = MakeImage(2, 2, 0xFF010101u);
  // Entirely left of the clip: nothing.
  TriVertex left[3] = {{-5, 1, 0, 0, 0}, {-1, 1, 1, 0, 0}, {-3, 6, 0, 1, 0}};
  auto dest = MakeImage(8, 8, 0xFF000000u);
  dest->BlitTrianglesTex(ones.get(), left, 1, Rect(0, 0, 8, 8), Color::White, 1, 0, 0, false);
  EXPECT_EQ(Pixels(*dest), std::vector<uint32_t>(64, 0xFF000000u));
  // Cut by the clip's corner: drawn only inside, each pixel once, the
  // clipped polygon filled whole up to the clip's last row and column.
  // The clipped polygon is the pentagon (2,2) (7,2) (7,3) (3,7) (2,7).
  TriVertex corner[3] = {{-4, -4, 0, 0, 0}, {14, -4, 1, 0, 0}, {-4, 14, 0, 1, 0}};
  // Relies on the previous draw having left the image black, since this one adds to it.
  dest->BlitTrianglesTex(ones.get(), corner, 1, Rect(2, 2, 5, 5), Color::White, 1, 0, 0, false);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint32_t n = PixelAt(*dest, x, y) & 0xFF;
      // The long edge is the line x + y = 10. Pixel (3, 6) has its centre exactly on that line and
      // is still filled; pixel (4, 6) lies beyond it and is not.
      bool expected = x >= 2 && y >= 2 && x < 7 && y < 7 && x + y < 10;
      EXPECT_EQ(n, expected ? 1u : 0u) << x << "," << y;
    }
}

TEST(Transform, TriangleColours) {
  auto white = MakeImage(2, 2, 0xFFFFFFFFu);
  // The texture is white, so the vertex colour appears unchanged in the result.
  TriVertex tri[3] = {{0, 0, 0, 0, 0xFFFF0000}, {8, 0, 1, 0, 0xFFFF0000}, {0, 8, 0, 1, 0xFFFF0000}};
  auto dest = MakeImage(8, 8, 0xFF000000u);
  dest->BlitTrianglesTex(white.get(), tri, 1, Rect(0, 0, 8, 8), Color::White, 0, 0, 0, false);
  EXPECT_EQ(PixelAt(*dest, 1, 1), 0xFFFF0000u);
  // No vertex colours, tinted to half grey.
  for (auto& v : tri) v.mColor = 0;
  dest->BlitTrianglesTex(white.get(), tri, 1, Rect(0, 0, 8, 8), Color(128, 128, 128, 255), 0, 0, 0, false);
  EXPECT_EQ(PixelAt(*dest, 1, 1), 0xFF808080u);
  // A translucent tint blends.
  dest->BlitTrianglesTex(white.get(), tri, 1, Rect(0, 0, 8, 8), Color(255, 255, 255, 128), 0, 0, 0, false);
  // Blends onto the grey left by the previous draw, so the order of these draws matters.
  EXPECT_EQ(PixelAt(*dest, 1, 1), Ref::Over(0xFF808080, 0x80FFFFFF, 128));
  // A mode other than normal and additive draws nothing.
  dest->BlitTrianglesTex(white.get(), tri, 1, Rect(0, 0, 8, 8), Color(0, 0, 0, 255), 3, 0, 0, false);
  // An opaque black draw would have turned the pixel black; any other value shows that mode 3 was
  // ignored.
  EXPECT_NE(PixelAt(*dest, 1, 1), 0xFF000000u);
}

TEST(Transform, RasterisesIntoSixteenBitBuffers) {
  auto white = MakeImage(2, 2, 0xFFFFFFFFu);
  TriVertex tri[3] = {{0, 0, 0, 0, 0}, {4, 0, 1, 0, 0}, {0, 4, 0, 1, 0}};
  for (int32_t format : {0x565, 0x555}) {
    uint16_t buffer[4 * 4] = {};
    // The 8 is the row length in bytes, four pixels of two bytes each, not a pixel count.
    MemoryImage::BlitTrianglesRaster(white.get(), tri, 1, Rect(0, 0, 4, 4), Color::White, buffer, 8, format, 0, 0,
                                     false);
    // White sets all 16 bits in 5-6-5 but only the lower 15 in 5-5-5. The last pixel, checked
    // next, lies outside the triangle's long edge and stays 0.
    EXPECT_EQ(buffer[0], format == 0x565 ? 0xFFFF : 0x7FFF);
    EXPECT_EQ(buffer[15], 0);
    uint16_t half[1] = {0};
    // Larger than the one-pixel buffer on every side, so the clip alone must keep the writes
    // inside it.
    TriVertex dot[3] = {{-1, -1, 0, 0, 0}, {3, -1, 1, 0, 0}, {-1, 3, 0, 1, 0}};
    MemoryImage::BlitTrianglesRaster(white.get(), dot, 1, Rect(0, 0, 1, 1), Color(255, 0, 0, 255), half, 2, format, 0,
                                     0, false);
    EXPECT_EQ(half[0], format == 0x565 ? 0xF800 : 0x7C00);
  }
  // An unknown format draws nothing.
  uint32_t one = 7;
  // The sentinel value 7 must survive: a format code other than the two above may not touch the
  // buffer.
  MemoryImage::BlitTrianglesRaster(white.get(), tri, 1, Rect(0, 0, 1, 1), Color::White, &one, 4, 0x444, 0, 0, false);
  EXPECT_EQ(one, 7u);
}

TEST(Transform, OpaqueFormatKeepsAlpha) {
  auto src = MakeImage(2, 2, 0x80FFFFFFu);
  auto dest = MakeImage(4, 4, 0xFF000000u);
  dest->SetImageMode(false, false);
  TriVertex tri[3] = {{0, 0, 0, 0, 0}, {4, 0, 1, 0, 0}, {0, 4, 0, 1, 0}};
  dest->BlitTrianglesTex(src.get(), tri, 1, Rect(0, 0, 4, 4), Color::White, 0, 0, 0, false);
  // The source alpha still blends white onto black, 255 * 128 / 256 = 127, while the destination's
  // own alpha stays 0xFF.
  EXPECT_EQ(PixelAt(*dest, 0, 0), 0xFF7F7F7Fu);
}

}  // namespace
}  // namespace Plix::transform_test
