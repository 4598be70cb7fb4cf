// Many seeded operations through the renderers' fast paths and through the
// plain per-pixel statements of RenderReference.h; the pixels must agree.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "framework/graphics/MemoryImage.h"
#include "tests/graphics/Dice.h"
#include "tests/graphics/PixelTestUtil.h"
#include "tests/graphics/RenderReference.h"

namespace Plix::randomised_render_test {
namespace {

using Testing::Dice;
using Testing::MakeImage;
using Testing::Pixels;
using Testing::SpritePixels;

// Picks one alpha pattern for the whole picture: wholly opaque, any alpha per pixel, or a mix of
// fully clear and fully opaque.
std::unique_ptr<MemoryImage> Destination(Dice& dice, int w, int h) {
  int kind = dice.Int(0, 2);
  std::vector<uint32_t> bits(size_t(w) * size_t(h));
  for (uint32_t& p : bits) {
    uint32_t a = kind == 0 ? 255 : kind == 1 ? uint32_t(dice.Int(0, 255)) : (dice.Chance(0.5) ? 0 : 255);
    p = a << 24 | (dice.Word() & 0xFFFFFF);
  }
  auto image = MakeImage(w, h, bits);
  // Forced flags are not rescanned, so only the wholly opaque kind may claim to have neither clear
  // nor translucent pixels.
  if (kind == 0 && dice.Chance(0.5)) image->SetImageMode(false, false);
  return image;
}

TEST(RandomisedRender, FastPathsMatchPlainReference) {
  // The fixed seed repeats the same cases, so a failing round and op can be run again. One more
  // draw from the dice shifts every case after it.
  Dice dice(20240611);
  int compared = 0;
  for (int round = 0; round < 60; ++round) {
    int w = dice.Int(4, 16), h = dice.Int(4, 16);
    auto dest = Destination(dice, w, h);
    // Read once per round: expect and dest then go through the same 30 operations side by side,
    // each starting from the result of the last.
    std::vector<uint32_t> expect = Pixels(*dest);
    for (int op = 0; op < 30; ++op) {
      int sw = dice.Int(1, 12), sh = dice.Int(1, 12);
      auto src = MakeImage(sw, sh, SpritePixels(dice, sw, sh));
      // At most 12 x 12 = 144 pixels, so the colours fit a 256-entry palette.
      if (dice.Chance(0.3)) src->Palettize();
      if (dice.Chance(0.2)) src->SetVolatile(true);
      Color color = dice.AnyColor();
      int mode = dice.Chance(0.9) ? dice.Int(0, 1) : 2;
      std::ostringstream what;
      // The reference sees the flags the operation starts from.
      bool destOpaque = !dest->mHasAlpha && !dest->mHasTrans;
      switch (dice.Int(0, 4)) {
        case 0: {
          Rect r = dice.AnyRect(w, h);
          what << "FillRect " << r.mX << "," << r.mY << " " << r.mWidth << "x" << r.mHeight;
          // The reference indexes expect directly, so the rectangle is cut to the picture first.
          Rect c = r.Intersection(Rect(0, 0, w, h));
          for (int y = c.mY; y < c.mY + c.mHeight; ++y)
            for (int x = c.mX; x < c.mX + c.mWidth; ++x) {
              uint32_t& d = expect[y * w + x];
              // Full alpha replaces the pixel outright and leaves it opaque; a lower alpha is laid
              // over what is there. The mode plays no part in the expected fill.
              d = color.mAlpha == 255 ? (color.ToInt() | 0xFF000000) : Ref::Over(d, color.ToInt(), color.mAlpha);
            }
          dest->FillRect(r, color, mode);
          break;
        }
        case 1: {
          // The range reaches just past both edges: with sw 5 and w 8, x = -5 ends at column -1
          // and x = 8 starts beyond column 7, so draws that miss entirely are covered too.
          int x = dice.Int(-sw, w), y = dice.Int(-sh, h);
          Rect sr = dice.Chance(0.7) ? Rect(0, 0, sw, sh) : dice.AnyRect(sw, sh);
          what << "Blit at " << x << "," << y << " mode " << mode;
          Ref::Blit(expect.data(), w, h, destOpaque, *src, x, y, sr, color, mode);
          dest->Blit(src.get(), x, y, sr, color, mode);
          break;
        }
        case 2: {
          Rect dr(dice.Int(-6, w), dice.Int(-6, h), dice.Int(1, 2 * w), dice.Int(1, 2 * h));
          Rect sr(0, 0, sw, sh);
          Rect clip = dice.Chance(0.5) ? Rect(0, 0, w, h) : dice.AnyRect(w, h);
          what << "fast stretch to " << dr.mX << "," << dr.mY << " " << dr.mWidth << "x" << dr.mHeight;
          // The reference takes no mode, so the fast stretch must give the same pixels whichever
          // mode was drawn.
          Ref::FastStretch(expect.data(), w, h, *src, dr, sr, clip, color);
          dest->StretchBlit(src.get(), dr, sr, clip, color, mode, true);
          break;
        }
        case 3: {
          Rect dr(dice.Int(-6, w), dice.Int(-6, h), dice.Int(1, 2 * w), dice.Int(1, 2 * h));
          // The corner is drawn first and the size from what remains: with sw 12 and mX 9 the
          // width is 1 to 3. The part is therefore not empty and stays inside the source.
          Rect sr(dice.Int(0, sw - 1), dice.Int(0, sh - 1), 0, 0);
          sr.mWidth = dice.Int(1, sw - sr.mX);
          sr.mHeight = dice.Int(1, sh - sr.mY);
          Rect clip = dice.Chance(0.5) ? Rect(0, 0, w, h) : dice.AnyRect(w, h);
          what << "filtered stretch to " << dr.mX << "," << dr.mY << " " << dr.mWidth << "x" << dr.mHeight;
          // Neither colour nor mode reaches the reference: the filtered stretch is expected to
          // ignore both.
          Ref::FilteredStretch(expect.data(), w, h, *src, dr, sr, clip);
          dest->StretchBlit(src.get(), dr, sr, clip, color, mode, false);
          break;
        }
        default: {
          float x = float(dice.Real(-6, w)), y = float(dice.Real(-6, h));
          // Often not turned at all: a picture moved by a fraction of a pixel.
          double angle = dice.Chance(0.3) ? 0.0 : dice.Real(-7, 7);
          float cx = float(dice.Real(0, sw)), cy = float(dice.Real(0, sh));
          Rect clip = dice.Chance(0.5) ? Rect(0, 0, w, h) : dice.AnyRect(w, h);
          what << "rotated " << angle << " at " << x << "," << y << " mode " << mode;
          Ref::Rotated(expect.data(), w, h, *src, x, y, Rect(0, 0, sw, sh), clip, color, mode, angle, cx, cy);
          dest->BlitRotated(src.get(), x, y, Rect(0, 0, sw, sh), clip, color, mode, angle, cx, cy);
          break;
        }
      }
      // Comparing the whole picture also catches pixels written outside the clip. A mismatch ends
      // the test at once, before the error can spread into later operations.
      ASSERT_EQ(Pixels(*dest), expect) << "round " << round << " op " << op << ": " << what.str();
      ++compared;
      // An occasional rescan lets later operations start from fresh flags as well as from those
      // left by earlier draws.
      if (dice.Chance(0.1)) dest->UpdateAlphaFlags();
    }
  }
  // 60 rounds of 30 operations; a loop cut short would show here.
  EXPECT_EQ(compared, 1800);
}

// Pictures moved by a fraction of a pixel, wide enough for the row kernels'
// groups of pixels, onto destinations opaque in places and translucent in
// others (a cloud over the sky, and over a picture with holes).
TEST(RandomisedRender, MovedPicturesMatchPlainReference) {
  Dice dice(8080);
  for (int round = 0; round < 40; ++round) {
    const int w = 72, h = 40;
    std::vector<uint32_t> bits(size_t(w) * size_t(h));
    const int holes = dice.Int(0, 2);
    for (size_t i = 0; i < bits.size(); ++i) {
      // With holes at 1, every third run of 13 pixels gets random alpha: 0 to 12 do, 13 to 38 are
      // opaque, 39 to 51 do again. Rows are 72 wide, so the runs start at different columns from
      // row to row.
      const bool opaque = holes == 0 || (holes == 1 && (i / 13) % 3 != 0);
      bits[i] = (opaque ? 255u : uint32_t(dice.Int(0, 255))) << 24 | (dice.Word() & 0xFFFFFF);
    }
    auto dest = MakeImage(w, h, bits);
    std::vector<uint32_t> expect = Pixels(*dest);
    const int sw = dice.Int(2, 60), sh = dice.Int(2, 30);
    auto src = MakeImage(sw, sh, SpritePixels(dice, sw, sh, dice.Chance(0.2)));
    // Up to 60 x 30 pixels may exceed 256 colours. Palettize then fails and keeps the bits, so the
    // source is still good to draw from.
    if (dice.Chance(0.1)) src->Palettize();
    const float x = float(dice.Real(-20, w)), y = float(dice.Real(-10, h));
    const Rect clip = dice.Chance(0.5) ? Rect(0, 0, w, h) : dice.AnyRect(w, h);
    const Color color = dice.Chance(0.7) ? Color::White : dice.AnyColor();
    const int mode = dice.Chance(0.8) ? 0 : 1;
    // A move by a fraction is checked as a rotation by angle zero, with the centre at the origin.
    Ref::Rotated(expect.data(), w, h, *src, x, y, Rect(0, 0, sw, sh), clip, color, mode, 0.0, 0, 0);
    dest->BlitF(src.get(), x, y, Rect(0, 0, sw, sh), clip, color, mode);
    ASSERT_EQ(Pixels(*dest), expect) << "round " << round << ": at " << x << "," << y << " mode " << mode;
  }
}

}  // namespace
}  // namespace Plix::randomised_render_test
