// The display copy kept without its clear stretches: it gives the same
// native words as the whole copy, and every display draw made from it
// writes the same pixels as one made from the whole copy (which a
// palettised picture still draws from), clipped or whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/PixelOps.h"
#include "tests/graphics/Dice.h"
#include "tests/graphics/DisplayTestSupport.h"

namespace Plix::native_rows_test {
namespace {

using Testing::Dice;
using Testing::MakeImage;
using Testing::SetSurfacePixel;
using Testing::SurfacePixel;
using Testing::TestDisplay;

// Rows of clear gaps of every length around the one that ends a piece,
// opaque runs longer than a run length holds, and translucent edges, in
// at most 200 colours (so that the picture can be palettised).
std::vector<uint32_t> GappyPixels(Dice& dice, int w, int h) {
  std::vector<uint32_t> colours;
  for (int i = 0; i < 200; ++i) {
    const uint32_t a = i < 20 ? 0 : i < 120 ? 255 : uint32_t(dice.Int(1, 254));
    colours.push_back(a << 24 | (dice.Word() & 0xFFFFFF));
  }
  // Black, opaque and translucent: additive draws skip it.
  colours[120] = 0xFF000000;
  colours[121] = 0x80000000;
  std::vector<uint32_t> out;
  for (int y = 0; y < h; ++y) {
    int x = 0;
    while (x < w) {
      const int kind = dice.Int(0, 3);
      const int length = kind == 0 ? dice.Int(1, 40) : kind == 1 ? dice.Int(200, 300) : dice.Int(1, 6);
      for (int i = 0; i < length && x < w; ++i, ++x) {
        const int pick = kind == 0 ? dice.Int(0, 19) : kind == 1 ? dice.Int(20, 119) : dice.Int(120, 199);
        out.push_back(colours[size_t(pick)]);
      }
    }
  }
  return out;
}

TEST(NativeRows, GiveTheWholeCopysWordsAndKeepNoClearStretch) {
  Dice dice(8080);
  const int w = 700, h = 9;
  const std::vector<uint32_t> pixels = GappyPixels(dice, w, h);
  for (int bits : {32, 16}) {
    TestDisplay d(bits, 8, 8);
    ASSERT_EQ(d.Init(), 0);
    const Px::NativeLayout layout(d.get());
    auto rows = NativeRows::Make(pixels.data(), w, h, d.get());
    size_t clear = 0;
    for (int y = 0; y < h; ++y) {
      std::vector<uint32_t> row(w);
      rows->ExpandRow(y, 0, w, row.data());
      for (int x = 0; x < w; ++x) {
        const uint32_t p = pixels[size_t(y) * w + x];
        clear += (p >> 24) == 0;
        ASSERT_EQ(row[size_t(x)], layout.ToNative(p)) << bits << " bits at " << x << "," << y;
      }
      // A part of a row, and whether it is wholly opaque.
      const int x0 = dice.Int(0, w - 1), n = dice.Int(1, w - x0);
      std::vector<uint32_t> part(size_t(n), 0xDEADBEEF);
      rows->ExpandRow(y, x0, n, part.data());
      bool opaque = true;
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(part[size_t(i)], row[size_t(x0 + i)]);
        opaque = opaque && (pixels[size_t(y) * w + x0 + i] >> 24) == 255;
      }
      EXPECT_EQ(rows->RowOpaque(y, x0, n), opaque);
      EXPECT_TRUE(rows->RowOpaque(y, x0, 0));
    }
    // Only the short gaps inside pieces are kept of the clear pixels.
    EXPECT_LT(rows->wordCount, size_t(w) * h - clear / 2);
  }
}

// What the draw does to the screen.
struct Draw {
  const char* name;
  int kind;  // 0 blit, 1 mirrored blit, 2 fast stretch, 3 mirrored stretch
  Color color;
  int mode;
};

TEST(NativeRows, EveryDisplayDrawMatchesTheWholeCopy) {
  const Draw draws[] = {
      {"blit", 0, Color::White, 0},
      {"blit tinted", 0, Color(200, 100, 50), 0},
      {"blit translucent", 0, Color(255, 255, 255, 100), 0},
      {"blit additive", 0, Color::White, 1},
      {"blit additive tinted", 0, Color(90, 200, 255, 180), 1},
      {"mirror", 1, Color::White, 0},
      {"mirror tinted", 1, Color(30, 60, 90, 200), 0},
      {"mirror additive", 1, Color::White, 1},
      {"stretch", 2, Color::White, 0},
      {"stretch tinted", 2, Color(120, 255, 0, 140), 0},
      {"stretch additive", 2, Color::White, 1},
      {"mirrored stretch", 3, Color::White, 0},
      {"mirrored stretch additive", 3, Color(255, 0, 255), 1},
  };
  Dice dice(4242);
  constexpr int kW = 160, kH = 48;
  int drawnFromRows = 0;
  for (int bits : {32, 16}) {
    for (const Draw& draw : draws) {
      for (int round = 0; round < 6; ++round) {
        const int w = dice.Int(1, 620), h = dice.Int(1, 12);
        const std::vector<uint32_t> pixels = GappyPixels(dice, w, h);
        // The whole picture, or a part of it: a clip cuts the source rectangle.
        const Rect part = dice.Chance(0.4) ? Rect(0, 0, w, h)
                                           : [&] {
                                               const int px = dice.Int(0, w - 1), py = dice.Int(0, h - 1);
                                               return Rect(px, py, dice.Int(1, w - px), dice.Int(1, h - py));
                                             }();
        const int x = dice.Int(-20, kW - 1), y = dice.Int(-4, kH - 1);
        const Rect dest(x, y, dice.Int(1, 2 * kW), dice.Int(1, 2 * kH));
        const Rect clip = dice.Chance(0.5) ? Rect(0, 0, kW, kH)
                                           : Rect(dice.Int(0, kW - 1), dice.Int(0, kH - 1), dice.Int(1, kW), dice.Int(1, kH));
        const uint32_t seed = dice.Word();
        std::vector<uint32_t> screens[2];
        for (int palettised = 0; palettised < 2; ++palettised) {
          TestDisplay d(bits, kW, kH);
          ASSERT_EQ(d.Init(), 0);
          Dice background(seed);
          for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px) SetSurfacePixel(d->mDrawSurface, px, py, background.Word() & 0xFFFFFF);
          auto src = MakeImage(d.get(), w, h, pixels);
          if (palettised) {
            ASSERT_TRUE(src->Palettize());
          }
          DDImage* screen = d->GetScreenImage();
          // A blit is clipped by Graphics before it reaches the display:
          // its part lies inside the screen.
          const Rect inside = Rect(x, y, part.mWidth, part.mHeight).Intersection(Rect(0, 0, kW, kH));
          const Rect cut(part.mX + inside.mX - x, part.mY + inside.mY - y, inside.mWidth, inside.mHeight);
          switch (draw.kind) {
            case 0:
              if (cut.mWidth > 0 && cut.mHeight > 0) screen->Blit(src.get(), inside.mX, inside.mY, cut, draw.color, draw.mode);
              break;
            case 1:
              if (cut.mWidth > 0 && cut.mHeight > 0)
                screen->BlitMirror(src.get(), inside.mX, inside.mY, cut, draw.color, draw.mode);
              break;
            case 2:
              screen->StretchBlit(src.get(), dest, part, clip, draw.color, draw.mode, true);
              break;
            case 3:
              screen->StretchBlitMirror(src.get(), dest, part, clip, draw.color, draw.mode, true);
              break;
          }
          EXPECT_EQ(src->mColorTable != nullptr, palettised == 1) << draw.name;
          drawnFromRows += src->mNativeRows != nullptr;
          for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px) screens[palettised].push_back(SurfacePixel(d->mDrawSurface, px, py));
        }
        for (size_t i = 0; i < screens[0].size(); ++i)
          ASSERT_EQ(screens[0][i], screens[1][i]) << bits << " bits, " << draw.name << ", round " << round << " at "
                                                  << i % kW << "," << i / kW;
      }
    }
  }
  EXPECT_GT(drawnFromRows, 100);
}

}  // namespace
}  // namespace Plix::native_rows_test
