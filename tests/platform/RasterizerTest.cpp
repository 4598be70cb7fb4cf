/*
 * Checks drawing of triangles, lines, upright quads and fills by running it on small pixel buffers
 * in memory and reading the pixels back. A test sets up a Buffer, derives a State from it so that
 * the clip rectangle matches its size, draws, and compares pixels with values worked out by hand.
 * Coverage tests draw additively, so that a pixel hit twice differs from one hit once. The last
 * two tests instead draw random scenes by two routes and compare the buffers; their generators
 * have fixed seeds, so a failing round can be reached again with the same build. Pixel centres lie
 * at whole coordinates throughout.
 */
#include "framework/platform/Rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace Plix::Raster::rasterizer_test {
namespace {

// A 32-bit X8R8G8B8 (or any other layout) pixel buffer with padded rows.
struct Buffer {
  // Owns the pixels that target.bits points into. A copied Buffer has its own bytes, but its
  // target still points at the source's, so whoever copies one must set target.bits again before
  // drawing.
  std::vector<uint8_t> bytes;
  Target target;
  Buffer(int w, int h, int bpp = 4, uint32_t r = 0xFF0000, uint32_t g = 0xFF00, uint32_t b = 0xFF, uint32_t a = 0) {
    target.width = w;
    target.height = h;
    target.bytesPerPixel = bpp;
    // Rows are 12 bytes longer than their pixels, so code stepping by width * bpp instead of pitch
    // goes wrong from the second row on.
    target.pitch = w * bpp + 12;
    target.redMask = r;
    target.greenMask = g;
    target.blueMask = b;
    target.alphaMask = a;
    bytes.assign(static_cast<size_t>(target.pitch) * h, 0);
    target.bits = bytes.data();
  }
  // Copies only the pixel's own bytes into a zeroed word, so 2 and 3 byte pixels come back with
  // clear upper bits. This relies on a little-endian machine.
  uint32_t At(int x, int y) const {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + y * target.pitch + x * target.bytesPerPixel, target.bytesPerPixel);
    return v;
  }
  // Sets only the right and bottom limits; the left and top ones stay as they are in the state
  // passed in.
  State Clipped(State s = State()) const {
    s.clipRight = target.width;
    s.clipBottom = target.height;
    return s;
  }
};

Vertex V(float x, float y, uint32_t diffuse = 0xFFFFFFFF, float u = 0, float v = 0) {
  Vertex r;
  r.x = x;
  r.y = y;
  r.diffuse = diffuse;
  r.u = u;
  r.v = v;
  return r;
}

// A quad as the framework draws it: a strip of two triangles, the second
// turned round.
void Quad(const Target& t, const Texture* tex, const State& s, float x0, float y0, float x1, float y1,
          uint32_t diffuse = 0xFFFFFFFF) {
  // Texture coordinates run from 0 to 1 across the quad, so the texture is stretched over it
  // exactly once, whatever its size. The triangles share the edge from bl to tr, where a faulty
  // edge rule would show as a gap or a double hit.
  Vertex tl = V(x0, y0, diffuse, 0, 0), bl = V(x0, y1, diffuse, 0, 1), tr = V(x1, y0, diffuse, 1, 0),
         br = V(x1, y1, diffuse, 1, 1);
  DrawTriangle(t, tex, s, tl, bl, tr);
  DrawTriangle(t, tex, s, bl, tr, br);
}

// Additive drawing of 0x10: every covered pixel shows how often it was hit.
State Counting(const Buffer& b) {
  // Works with a diffuse of 0xFF101010 on a black buffer: one hit leaves 0x10 in each channel, two
  // leave 0x20. From the sixteenth hit on the sum saturates at 0xFF and no longer tells the count.
  State s = b.Clipped();
  s.blend = true;
  s.srcBlend = Blend::One;
  s.destBlend = Blend::One;
  return s;
}

TEST(Rasterizer, QuadsCoverThePixelsWhoseCentresLieInsideOnce) {
  // In the first case the edges at 1.5 and 5.5 enclose the centres 2, 3, 4 and 5, hence left 2 and
  // right 6. In the second, 0.3 to 5.3 encloses 1 to 5, so pixel 0 stays out although the quad
  // overlaps part of it.
  struct Case {
    float x0, y0, x1, y1;
    int left, top, right, bottom;  // covered, right and bottom exclusive
  } cases[] = {
      {1.5f, 2.5f, 5.5f, 4.5f, 2, 3, 6, 5},    // the framework's half-pixel quad of (2, 3, 4, 2)
      {0.3f, 0.3f, 5.3f, 2.3f, 1, 1, 6, 3},    // centres strictly inside
      {-3.5f, -3.5f, 2.5f, 1.5f, 0, 0, 3, 2},  // clipped by the target
      {2.0f, 2.0f, 2.0f, 6.0f, 0, 0, 0, 0},    // no area
  };
  for (const Case& c : cases) {
    Buffer b(8, 8);
    Quad(b.target, nullptr, Counting(b), c.x0, c.y0, c.x1, c.y1, 0xFF101010);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        // A pixel on the shared diagonal that both triangles claimed would read 0x202020, and one
        // that neither claimed would read 0.
        EXPECT_EQ(b.At(x, y), inside ? 0x101010u : 0u) << c.x0 << "," << c.y0 << " at " << x << "," << y;
      }
  }
}

TEST(Rasterizer, TrianglesSharingEdgesLeaveNoGapAndNoOverlap) {
  // A fan of slanted triangles around a point, and a diagonal split through
  // pixel centres: each covered pixel is hit exactly once.
  Buffer b(16, 16);
  const State s = Counting(b);
  const Vertex centre = V(7.5f, 8.0f, 0xFF101010);
  const Vertex ring[] = {V(1, 1, 0xFF101010), V(14, 2, 0xFF101010), V(15, 13.5f, 0xFF101010),
                         V(8, 15, 0xFF101010), V(0.5f, 10, 0xFF101010)};
  // The modulo closes the fan: the last triangle joins the fifth ring point to the first.
  for (int i = 0; i < 5; ++i) DrawTriangle(b.target, nullptr, s, centre, ring[i], ring[(i + 1) % 5]);
  int covered = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint32_t v = b.At(x, y);
      EXPECT_TRUE(v == 0 || v == 0x101010u) << x << "," << y << " hit " << (v & 0xFF) / 0x10 << " times";
      covered += v != 0;
    }
  // The loop above also accepts untouched pixels, so an empty drawing would pass it. The ring
  // encloses an area of 163.5 pixels, which leaves a wide margin over 120.
  EXPECT_GT(covered, 120);

  Buffer d(8, 8);
  const State ds = Counting(d);
  // The common edge runs exactly through the centres (0, 0), (1, 1) up to (5, 5), and each must go
  // to just one triangle. The outer edges also lie on centres: those at 0 count as covered and
  // those at 6 do not, which gives 6 by 6 pixels.
  DrawTriangle(d.target, nullptr, ds, V(0, 0, 0xFF101010), V(6, 6, 0xFF101010), V(6, 0, 0xFF101010));
  DrawTriangle(d.target, nullptr, ds, V(0, 0, 0xFF101010), V(0, 6, 0xFF101010), V(6, 6, 0xFF101010));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(d.At(x, y), x < 6 && y < 6 ? 0x101010u : 0u) << x << "," << y;
}

// One texel row of the given format with its ARGB meaning.
struct FormatCase {
  const char* name;
  TexelFormat format;
  int bytes;
  // Texels in the low bytes of each word; only the first `bytes` bytes of an entry go into the
  // row.
  std::vector<uint32_t> raw;
  std::vector<uint32_t> argb;
};

TEST(Rasterizer, PointSamplingOneToOneReproducesEveryTexelFormat) {
  // Narrow channels widen by repeating their bits, so that full scale reaches 255: 0x8F21 becomes
  // 88 FF 22 11, and in 0x8410 the five bits 10000 give 0x84 while the six bits 100000 give 0x82.
  // Formats without alpha read as opaque, and P8 takes its alpha from the palette entry.
  const FormatCase cases[] = {
      {"A8R8G8B8", TexelFormat::A8R8G8B8, 4, {0x80FF2040, 0xFF000000, 0x00FFFFFF}, {0x80FF2040, 0xFF000000, 0x00FFFFFF}},
      {"X8R8G8B8", TexelFormat::X8R8G8B8, 4, {0x00123456, 0x7F000000, 0}, {0xFF123456, 0xFF000000, 0xFF000000}},
      {"A4R4G4B4", TexelFormat::A4R4G4B4, 2, {0x8F21, 0xF000, 0x0FFF}, {0x88FF2211, 0xFF000000, 0x00FFFFFF}},
      {"R5G6B5", TexelFormat::R5G6B5, 2, {0xF800, 0x07E0, 0x8410}, {0xFFFF0000, 0xFF00FF00, 0xFF848284}},
      {"X1R5G5B5", TexelFormat::X1R5G5B5, 2, {0x7C00, 0x001F, 0}, {0xFFFF0000, 0xFF0000FF, 0xFF000000}},
      {"P8", TexelFormat::P8, 1, {2, 0, 1}, {0x40102030, 0x00000000, 0xFFFFFFFF}},
  };
  for (const FormatCase& c : cases) {
    std::vector<uint8_t> row(c.raw.size() * c.bytes);
    for (size_t i = 0; i < c.raw.size(); ++i) std::memcpy(row.data() + i * c.bytes, &c.raw[i], c.bytes);
    Texture tex;
    tex.bits = row.data();
    tex.pitch = static_cast<int32_t>(row.size());
    tex.width = static_cast<int32_t>(c.raw.size());
    tex.height = 1;
    tex.format = c.format;
    tex.palette[0] = 0x00000000;
    tex.palette[1] = 0xFFFFFFFF;
    tex.palette[2] = 0x40102030;
    // An A8R8G8B8 target keeps the alpha that the stage produced.
    Buffer b(3, 1, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
    // The half-pixel shift puts pixel centres on texel centres: at x = 1, u is 1.5 / 3, which is
    // 1.5 texels and so the middle of texel 1. Without it the samples would fall on texel borders,
    // where rounding decides.
    Quad(b.target, &tex, b.Clipped(), -0.5f, -0.5f, 2.5f, 0.5f);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(b.At(x, 0), c.argb[x]) << c.name << " texel " << x;
  }
}

TEST(Rasterizer, BilinearSamplingBlendsNeighboursAndClampsAtTheEdges) {
  const uint32_t texels[2] = {0xFF000000, 0xFFFFFFFF};
  Texture tex;
  tex.bits = reinterpret_cast<const uint8_t*>(texels);
  tex.pitch = 8;
  tex.width = 2;
  tex.height = 1;
  // Two texels over four pixels: samples at texel positions -0.25, 0.25,
  // 0.75 and 1.25; the outer two clamp to the edge texels.
  Buffer b(4, 1);
  State s = b.Clipped();
  s.bilinear = true;
  Quad(b.target, &tex, s, -0.5f, -0.5f, 3.5f, 0.5f);
  EXPECT_EQ(b.At(0, 0), 0x000000u);
  // A quarter of the way from black to white is 63.75, rounded to 0x40; three quarters is 191.25,
  // rounded to 0xBF.
  EXPECT_EQ(b.At(1, 0), 0x404040u);
  EXPECT_EQ(b.At(2, 0), 0xBFBFBFu);
  EXPECT_EQ(b.At(3, 0), 0xFFFFFFu);
  // The same with wrapping: the outer samples reach round to the other edge.
  Buffer w(4, 1);
  // Position -0.25 now mixes three quarters of texel 0 with a quarter of texel 1, giving 0x40
  // instead of pure black. The state can be reused because both buffers have the same size.
  s.wrapU = true;
  Quad(w.target, &tex, s, -0.5f, -0.5f, 3.5f, 0.5f);
  EXPECT_EQ(w.At(0, 0), 0x404040u);
  EXPECT_EQ(w.At(3, 0), 0xBFBFBFu);
}

TEST(Rasterizer, TextureStageAndBlendCombineAsTheDeviceStatesSay) {
  // Products are scaled by 255: 0x80 times 0x80 gives 0x40, and 0x80 times 0x40 gives 0x20. In the
  // normal blend alpha 0x80 keeps 128 of the red and leaves 127 of the blue, hence 0x80007F. The
  // additive case adds 0xC0 and 0x80 and stops at 0xFF. The last two cases differ only in alphaOp:
  // Modulate lets the diffuse alpha 0x80 through, while Arg1 keeps the texel's 0xFF and the source
  // replaces the destination.
  struct Case {
    const char* name;
    uint32_t texel, diffuse, dest;
    StageOp alphaOp;
    bool blend;
    Blend src, dst;
    uint32_t expected;
  } cases[] = {
      {"texture x diffuse", 0xFF808080, 0xFF8040FF, 0, StageOp::Arg1, false, Blend::One, Blend::Zero, 0x402080},
      {"normal blend", 0x80FF0000, 0xFFFFFFFF, 0x0000FF, StageOp::Arg1, true, Blend::SrcAlpha, Blend::InvSrcAlpha,
       0x80007F},
      {"additive saturates", 0xFFC04020, 0xFFFFFFFF, 0x808080, StageOp::Arg1, true, Blend::One, Blend::One, 0xFFC0A0},
      {"alpha add", 0x80808080, 0xFFFFFFFF, 0x404040, StageOp::Arg1, true, Blend::SrcAlpha, Blend::One, 0x808080},
      {"diffuse alpha modulates", 0xFFFF0000, 0x80FFFFFF, 0x0000FF, StageOp::Modulate, true, Blend::SrcAlpha,
       Blend::InvSrcAlpha, 0x80007F},
      {"diffuse alpha ignored by the default alpha op", 0xFFFF0000, 0x80FFFFFF, 0x0000FF, StageOp::Arg1, true,
       Blend::SrcAlpha, Blend::InvSrcAlpha, 0xFF0000},
  };
  for (const Case& c : cases) {
    Texture tex;
    tex.bits = reinterpret_cast<const uint8_t*>(&c.texel);
    tex.pitch = 4;
    tex.width = tex.height = 1;
    Buffer b(2, 2);
    // The destination colour has to be in place before drawing, as the blending cases read it
    // back.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) std::memcpy(b.bytes.data() + y * b.target.pitch + x * 4, &c.dest, 4);
    State s = b.Clipped();
    s.alphaOp = c.alphaOp;
    s.blend = c.blend;
    s.srcBlend = c.src;
    s.destBlend = c.dst;
    Quad(b.target, &tex, s, -0.5f, -0.5f, 1.5f, 1.5f, c.diffuse);
    // The expected values hold colour only, so the unused top byte is masked off.
    EXPECT_EQ(b.At(1, 1) & 0xFFFFFF, c.expected) << c.name;
  }
}

TEST(Rasterizer, ColoursAreInterpolatedAcrossTheTriangle) {
  Buffer b(5, 1);
  const Vertex l = V(-0.5f, -0.5f, 0xFF000000), r = V(4.5f, -0.5f, 0xFFFF0000), bl = V(-0.5f, 0.5f, 0xFF000000),
               br = V(4.5f, 0.5f, 0xFFFF0000);
  DrawTriangle(b.target, nullptr, b.Clipped(), l, bl, r);
  DrawTriangle(b.target, nullptr, b.Clipped(), bl, r, br);
  // Red at the pixel centres 0.5 / 5 ... 4.5 / 5 of the way.
  const uint32_t red[] = {26, 77, 128, 179, 230};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(b.At(x, 0) >> 16, red[x]) << x;
}

TEST(Rasterizer, LinesCoverOnePixelPerStepFromStartToJustBeforeTheEnd) {
  struct Case {
    float x0, y0, x1, y1;
    // Listed in drawing order, from the start towards the end; the end pixel itself is left out.
    std::vector<std::pair<int, int>> pixels;
  } cases[] = {
      {1, 1, 5, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {5, 1, 1, 1, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
      {2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
      {5, 5, 5.5f, 5.5f, {{5, 5}}},      // the end pixel the framework adds
      {-100, 3, 100, 3, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}},  // clipped
      {3, 3, 3, 3, {}},
  };
  for (const Case& c : cases) {
    Buffer b(8, 8);
    DrawLine(b.target, nullptr, Counting(b), V(c.x0, c.y0, 0xFF101010), V(c.x1, c.y1, 0xFF101010));
    std::vector<std::pair<int, int>> got;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        if (b.At(x, y) == 0) continue;
        EXPECT_EQ(b.At(x, y), 0x101010u);
        got.emplace_back(x, y);
      }
    auto want = c.pixels;
    // The scan above collects pixels row by row, so the expected list is put in that order too;
    // the leftward line, for one, is listed from x = 5 down.
    std::sort(want.begin(), want.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    EXPECT_EQ(got, want) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
  }
}

TEST(Rasterizer, SixteenAndTwentyFourBitTargetsAreReadAndWrittenThroughTheirMasks) {
  // Half-transparent white over a 5-6-5 red: the red channel widened
  // (31 -> 255) before blending and narrowed after.
  Buffer b(1, 1, 2, 0xF800, 0x07E0, 0x001F);
  uint16_t red = 0xF800;
  std::memcpy(b.bytes.data(), &red, 2);
  State s = b.Clipped();
  s.blend = true;
  s.srcBlend = Blend::SrcAlpha;
  s.destBlend = Blend::InvSrcAlpha;
  // No texture is bound, so the alpha must come from the vertices for the 0x80 to reach the blend.
  s.alphaArg1 = StageArg::Diffuse;
  Quad(b.target, nullptr, s, -0.5f, -0.5f, 0.5f, 0.5f, 0x80FFFFFF);
  // Red is 128 from the white plus 127 from the old 255, so it stays full at 31. Green and blue
  // are 128 of 255, which narrows to 32 of 63 and 16 of 31.
  EXPECT_EQ(b.At(0, 0), (31u << 11) | (32u << 5) | 16u);

  Buffer c(2, 1, 3);
  // The rectangle reaches beyond the two-pixel row and has to be cut at the target's edge.
  // Three-byte pixels have no room for the colour's top byte, so 0xFF is dropped.
  Fill(c.target, 1, 0, 5, 1, 0xFF123456);
  EXPECT_EQ(c.At(0, 0), 0u);
  EXPECT_EQ(c.At(1, 0), 0x123456u);
}

TEST(Rasterizer, BrokenCoordinatesDrawNothing) {
  Buffer b(4, 4);
  const float inf = std::numeric_limits<float>::infinity();
  // Ordered comparisons with NaN are false, so a range check written as "below the minimum or
  // above the maximum" lets it through; rejecting it takes a test made for it.
  DrawTriangle(b.target, nullptr, b.Clipped(), V(0, 0), V(inf, 0), V(0, 3));
  DrawTriangle(b.target, nullptr, b.Clipped(), V(0, 0), V(std::nanf(""), 0), V(0, 3));
  DrawLine(b.target, nullptr, b.Clipped(), V(0, 0), V(std::nanf(""), 2));
  // Huge but finite coordinates are clipped, not looped over.
  DrawTriangle(b.target, nullptr, b.Clipped(), V(-1e30f, -1e30f, 0xFF010101), V(1e30f, -1e30f, 0xFF010101),
               V(0, 1e30f, 0xFF010101));
  DrawLine(b.target, nullptr, b.Clipped(), V(-1e30f, 1, 0xFF010101), V(1e30f, 1, 0xFF010101));
  // The triangle surrounds the whole target, so opposite corners must both have its colour. 1e30
  // is far outside the range of int32_t, and converting it is undefined, so limits have to be
  // applied while the values are still floats.
  EXPECT_EQ(b.At(0, 0), 0x010101u);
  EXPECT_EQ(b.At(3, 3), 0x010101u);
}

// A texture of random texels (alpha classes mixed) in the given format.
struct RandomTexture {
  // Backs texture.bits, so the object must outlive the drawing, and a copy's texture would still
  // point into the original.
  std::vector<uint8_t> bits;
  Texture texture;
  RandomTexture(std::mt19937& gen, TexelFormat format, int w, int h) {
    const bool wide = format == TexelFormat::A8R8G8B8 || format == TexelFormat::X8R8G8B8;
    const int bytes = format == TexelFormat::P8 ? 1 : wide ? 4 : 2;
    texture.format = format;
    texture.width = w;
    texture.height = h;
    texture.pitch = w * bytes + 8;
    bits.resize(static_cast<size_t>(texture.pitch) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Fully clear, fully opaque and arbitrary alphas are picked equally often, so that runs of
        // the special values 0 and 255 turn up beside real blending.
        const uint32_t alphas[3] = {0, 255, uint32_t(gen() % 256)};
        uint32_t v = (alphas[gen() % 3] << 24) | (gen() & 0xFFFFFF);
        // Narrow formats use every bit of the texel, so the alpha choice above matters only to
        // 4-byte ones.
        if (bytes == 2) v = gen() & 0xFFFF;
        if (bytes == 1) v = gen() & 0xFF;
        std::memcpy(bits.data() + y * texture.pitch + x * bytes, &v, static_cast<size_t>(bytes));
      }
    // Palette entries are random in all four channels, so P8 images can be translucent as well.
    for (uint32_t& e : texture.palette) e = gen();
    texture.bits = bits.data();
  }
};

// Scenes of image quads (one to one, a part of a texture, shifted by
// fractions, clipped; opaque and translucent formats; blended over or
// not), filled rectangles and lines, random every time.
struct SceneDraw {
  TexelFormat format;
  int tw, th;
  // Position and size are in pixels, while u0 and v0 are fractions of the texture.
  float x, y, w, h, u0, v0;
  bool blend;
  uint32_t diffuse;
  // The whole drawing state, blend factors included, not just the clip rectangle.
  State clip;
};

SceneDraw RandomDraw(std::mt19937& gen, int width, int height) {
  const TexelFormat formats[] = {TexelFormat::R5G6B5, TexelFormat::A8R8G8B8, TexelFormat::X8R8G8B8,
                                 TexelFormat::A4R4G4B4, TexelFormat::P8};
  SceneDraw d;
  d.format = formats[gen() % 5];
  // Powers of two from 2 to 64.
  d.tw = 1 << (1 + gen() % 6);
  d.th = 1 << (1 + gen() % 6);
  // Mostly texel for texel (whole and half pixels), now and then scaled or
  // at odd places.
  const float fractions[] = {-0.5f, -0.5f, -0.5f, 0.0f, 0.25f, -0.375f};
  // The cast to int comes before the subtraction because the generator's values are unsigned and
  // would wrap below zero. For width 37 the whole part runs from -10 to 46, so quads hang over
  // either side or miss the target.
  d.x = float(int(gen() % (width + 20)) - 10) + fractions[gen() % 6];
  d.y = float(int(gen() % (height + 20)) - 10) + fractions[gen() % 6];
  d.w = float(1 + gen() % d.tw);
  d.h = float(1 + gen() % d.th);
  // QuadOf derives u1 from this width, so the texture span grows with it: 3 becomes 4.5 in pixels
  // and in texels.
  if (gen() % 6 == 0) d.w *= 1.5f;
  // The start may be any texel, so with a large size the quad samples past the texture's far edge.
  d.u0 = float(gen() % d.tw) / float(d.tw);
  d.v0 = float(gen() % d.th) / float(d.th);
  d.blend = gen() % 4 != 0;
  d.diffuse = gen() % 5 == 0 ? 0xC0FF8040u : 0xFFFFFFFFu;
  // Each side moves in by 0 to 7 pixels. Width and height must therefore be above 14 for the
  // rectangle never to be empty.
  d.clip.clipLeft = int32_t(gen() % 8);
  d.clip.clipTop = int32_t(gen() % 8);
  d.clip.clipRight = width - int32_t(gen() % 8);
  d.clip.clipBottom = height - int32_t(gen() % 8);
  d.clip.blend = d.blend;
  d.clip.srcBlend = Blend::SrcAlpha;
  d.clip.destBlend = Blend::InvSrcAlpha;
  return d;
}

// The strip of an image quad, as the framework sends it.
void QuadOf(const SceneDraw& d, Vertex v[4]) {
  // One texel per pixel: with tw = 8, w = 4 and u0 = 0.25, u1 is 0.75. The corners follow in strip
  // order: top left, bottom left, top right, bottom right.
  const float u1 = d.u0 + d.w / float(d.tw), v1 = d.v0 + d.h / float(d.th);
  v[0] = V(d.x, d.y, d.diffuse, d.u0, d.v0);
  v[1] = V(d.x, d.y + d.h, d.diffuse, d.u0, v1);
  v[2] = V(d.x + d.w, d.y, d.diffuse, u1, d.v0);
  v[3] = V(d.x + d.w, d.y + d.h, d.diffuse, u1, v1);
}

TEST(Rasterizer, AnUprightQuadDrawsAsItsTwoTriangles) {
  std::mt19937 gen(4711);
  int together = 0;
  for (int round = 0; round < 400; ++round) {
    const bool sixteen = round % 4 == 3;
    Buffer a(37, 29, sixteen ? 2 : 4, sixteen ? 0xF800 : 0xFF0000, sixteen ? 0x07E0 : 0xFF00, sixteen ? 0x1F : 0xFF);
    // Random bytes go into the row padding too, so the whole-buffer comparison below also catches
    // writes beyond a row's pixels.
    for (uint8_t& byte : a.bytes) byte = static_cast<uint8_t>(gen());
    Buffer b = a;
    // The copied target still points at a's pixels; without this line both routes would draw into
    // the same buffer and the comparison would mean nothing.
    b.target.bits = b.bytes.data();
    const SceneDraw d = RandomDraw(gen, 37, 29);
    RandomTexture tex(gen, d.format, d.tw, d.th);
    Vertex v[4];
    QuadOf(d, v);
    // False means that the quad was not taken and the caller has to draw the two triangles, as the
    // next test does; there is nothing to compare then.
    if (!DrawUprightQuad(a.target, &tex.texture, d.clip, v[0], v[1], v[2], v[3])) continue;
    ++together;
    DrawTriangle(b.target, &tex.texture, d.clip, v[0], v[1], v[2]);
    DrawTriangle(b.target, &tex.texture, d.clip, v[2], v[1], v[3]);
    ASSERT_EQ(a.bytes, b.bytes) << "round " << round;
  }
  // Without this floor a DrawUprightQuad that refused every quad would pass.
  EXPECT_GT(together, 150);  // the usual quad takes the joined road
}

// The rows the commonest target gets at once (texels copied or blended,
// one colour filled or blended) against the same drawing through the plain
// per-pixel road of a layout with an alpha channel: the colours agree.
TEST(Rasterizer, RowsOfTheCommonestTargetMatchThePlainPixelRoad) {
  std::mt19937 gen(4712);
  const Blend factors[] = {Blend::Zero, Blend::One, Blend::SrcAlpha, Blend::InvSrcAlpha};
  for (int round = 0; round < 300; ++round) {
    // The two layouts differ only in the alpha mask, so pitch and size agree and one index reaches
    // the same byte in both.
    Buffer fast(41, 23), plain(41, 23, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
    for (size_t i = 0; i < fast.bytes.size(); ++i) fast.bytes[i] = plain.bytes[i] = static_cast<uint8_t>(gen());
    const SceneDraw d = RandomDraw(gen, 41, 23);
    RandomTexture tex(gen, d.format, d.tw, d.th);
    Vertex v[4];
    QuadOf(d, v);
    // Keeps the clip and the blend flag of the image but draws its own factors, sixteen pairs in
    // all. There is no texture, so alpha comes from the vertex colour.
    State solid = d.clip;
    solid.srcBlend = factors[gen() % 4];
    solid.destBlend = factors[gen() % 4];
    solid.alphaArg1 = StageArg::Diffuse;
    const uint32_t colour = gen();
    const Vertex line0 = V(float(gen() % 41), float(gen() % 23), colour);
    const Vertex line1 = V(float(gen() % 41), float(gen() % 23), colour);
    // The random values are all drawn before this loop. A call to gen() inside it would give the
    // two buffers different scenes.
    for (Buffer* b : {&fast, &plain}) {
      if (!DrawUprightQuad(b->target, &tex.texture, d.clip, v[0], v[1], v[2], v[3])) {
        DrawTriangle(b->target, &tex.texture, d.clip, v[0], v[1], v[2]);
        DrawTriangle(b->target, &tex.texture, d.clip, v[2], v[1], v[3]);
      }
      Vertex r[4] = {V(v[0].x, v[0].y, colour), V(v[1].x, v[1].y, colour), V(v[2].x, v[2].y, colour),
                     V(v[3].x, v[3].y, colour)};
      DrawTriangle(b->target, nullptr, solid, r[0], r[1], r[2]);
      DrawTriangle(b->target, nullptr, solid, r[2], r[1], r[3]);
      DrawLine(b->target, nullptr, solid, line0, line1);
    }
    // Only the plain layout has an alpha channel, so the top bytes may differ and are masked off.
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 41; ++x)
        ASSERT_EQ(fast.At(x, y) & 0xFFFFFF, plain.At(x, y) & 0xFFFFFF) << "round " << round << " at " << x << "," << y;
  }
}

}  // namespace
}  // namespace Plix::Raster::rasterizer_test
