// The surface blitters: every path of the normal blit, the additive and the
// mirrored blits, pixel-exact on 16- and 32-bit surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Matrix3.h"
#include "tests/graphics/Dice.h"
#include "tests/graphics/DisplayTestSupport.h"

namespace Plix::blitter_test {
namespace {

using Testing::Dice;
using Testing::FillSurface;
using Testing::MakeImage;
using Testing::SetSurfacePixel;
using Testing::SolidImage;
using Testing::SpritePixels;
using Testing::SurfacePixel;
using Testing::TestDisplay;

// Wraps a row-by-row ARGB list, which must hold at least w * h pixels, in a picture that is given
// no display. Tests that need a DirectDraw surface behind the source use MakeImage or SolidImage
// instead.
std::unique_ptr<MemoryImage> Memory(int w, int h, const std::vector<uint32_t>& argb) {
  auto image = std::make_unique<MemoryImage>();
  image->SetBits(argb.data(), w, h);
  return image;
}

// One row of the table below. Source pixels are ARGB, while the words before and after are in the
// surface's own format, so a 16-bit case lists R5G6B5 values.
struct BlitCase {
  const char* name;
  int bits;
  std::vector<uint32_t> source;  // one row
  uint32_t before;
  Color color;
  // 0 is the normal blit and 1 the additive one; the case with 2 expects the destination to stay
  // as it was.
  int mode;
  std::vector<uint32_t> after;  // the destination row from x = 1
};

TEST(SurfaceBlit, PixelRules) {
  // The expected words can be worked out by hand. In "alpha 16" the blue 31 of the destination
  // keeps 31 * (256 - 128) >> 8 = 15, and the premultiplied red 128 becomes 16 in five bits, which
  // gives 0x800F. In "tint 32" blue is (255 * 128 + 255 * 128) >> 8 = 255, while red and green get
  // 255 * 128 >> 8 = 127 from the source alone.
  const BlitCase cases[] = {
      // Plain copy of native words; transparent pixels skipped.
      {"plain 32", 32, {0xFF102030, 0x00FFFFFF}, 0x00000055, Color::White, 0, {0xFF102030, 0x00000055}},
      {"plain 16", 16, {0xFF102030, 0x00FFFFFF}, 0x0055, Color::White, 0, {0x1106, 0x0055}},
      // Partial alpha: the destination weighted by 256 - alpha plus the
      // premultiplied source; in 32 bits the alpha lands in the top byte.
      {"alpha 32", 32, {0x80FF0000}, 0x000000FF, Color::White, 0, {0x8080007F}},
      {"alpha 16", 16, {0x80FF0000, 0xFF00FF00}, 0x001F, Color::White, 0, {0x800F, 0x07E0}},
      // Tint with alpha 128 over an opaque source: V = 128.
      {"tint 32", 32, {0xFFFFFFFF}, 0x000000FF, Color(255, 255, 255, 128), 0, {0x007F7FFF}},
      {"tint opaque 32", 32, {0xFFFFFFFF}, 0x00000000, Color(255, 0, 128), 0, {0x00FE007F}},
      // Additive: black adds nothing; channels saturate.
      {"add black", 32, {0xFF000000}, 0x00123456, Color::White, 1, {0x00123456}},
      {"add white 32", 32, {0xFFFFFFFF}, 0x00F00000, Color::White, 1, {0x00FFFFFF}},
      {"add 16", 16, {0xFF080808}, 0xFFFF, Color::White, 1, {0xFFFF}},
      {"add tinted", 32, {0xFF808080}, 0x00000010, Color(255, 0, 0, 255), 1, {0x007F0010}},
      {"mode 2", 32, {0xFFFFFFFF}, 0x00123456, Color::White, 2, {0x00123456}},
  };
  for (const BlitCase& c : cases) {
    // A new display for each case keeps one case's pixels out of the next.
    TestDisplay d(c.bits, 8, 3);
    ASSERT_EQ(d.Init(), 0);
    FillSurface(d->mDrawSurface, c.before);
    auto src = Memory(static_cast<int>(c.source.size()), 1, c.source);
    // Drawing at (1, 1) leaves a column free on the left, so that a blit starting one pixel early
    // is noticed by the check of column 0.
    d->GetScreenImage()->Blit(src.get(), 1, 1, Rect(0, 0, src->mWidth, 1), c.color, c.mode);
    EXPECT_TRUE(src->mDrawn);
    for (size_t i = 0; i < c.after.size(); ++i)
      EXPECT_EQ(SurfacePixel(d->mDrawSurface, 1 + static_cast<int>(i), 1), c.after[i]) << c.name << " pixel " << i;
    EXPECT_EQ(SurfacePixel(d->mDrawSurface, 0, 1), c.before) << c.name;
  }
}

// The channels of a surface word (16-bit R5G6B5 or 32-bit X8R8G8B8):
// shift and width of red, green and blue.
struct Channels {
  // Indexed 0 to 2 for red, green and blue. Five or six bits per channel in 16 bits, eight in 32.
  int shift[3], width[3];
  explicit Channels(int bits)
      : shift{bits == 16 ? 11 : 16, bits == 16 ? 5 : 8, 0}, width{bits == 16 ? 5 : 8, bits == 16 ? 6 : 8, bits == 16 ? 5 : 8} {}
  // Also used on the source's native words, whose colour bits sit in the same places as the
  // surface's, with alpha in the top byte on both depths. For example, 0xF800 in 16 bits gives red
  // (0xF800 >> 11) & 31 = 31.
  uint32_t Of(uint32_t p, int c) const { return (p >> shift[c]) & ((1u << width[c]) - 1); }
};

// A surface of random colours (the unused top byte of 32 bits clear).
void Scramble(IDirectDrawSurface* s, Dice& dice) {
  for (int y = 0; y < s->Height(); ++y)
    for (int x = 0; x < s->Width(); ++x) SetSurfacePixel(s, x, y, dice.Word() & 0xFFFFFF);
}

// The untinted additive blit, plain and mirrored, on both depths: each
// channel is the destination's plus the source's native one, held at the
// channel's top; the 32-bit top byte is cleared.
TEST(SurfaceBlit, UntintedAdditiveSaturatesEachChannel) {
  // One dice serves all rounds, so an extra draw anywhere changes the data of the rounds after it.
  Dice dice(5151);
  for (int bits : {16, 32})
    for (bool mirror : {false, true})
      for (int round = 0; round < 12; ++round) {
        TestDisplay d(bits, 72, 40);
        ASSERT_EQ(d.Init(), 0);
        IDirectDrawSurface* s = d->mDrawSurface;
        Scramble(s, dice);
        const int w = dice.Int(1, 60), h = dice.Int(1, 30);
        auto src = Memory(w, h, SpritePixels(dice, w, h));
        // Holds just the corner, because the size drawn next depends on it: with w = 10 and a
        // corner at 7 the width may be 3 at the most. The part therefore stays inside the picture.
        const Rect sr(dice.Int(0, w - 1), dice.Int(0, h - 1), 0, 0);
        const Rect part(sr.mX, sr.mY, dice.Int(1, w - sr.mX), dice.Int(1, h - sr.mY));
        // The whole part fits on the surface, so clipping plays no role in this test.
        const int x = dice.Int(0, 72 - part.mWidth), y = dice.Int(0, 40 - part.mHeight);
        // The surface is read back before the blit, and the rule is then applied to this copy.
        // Pixels the blit must not touch keep their old value in it.
        std::vector<uint32_t> expect;
        for (int py = 0; py < 40; ++py)
          for (int px = 0; px < 72; ++px) expect.push_back(SurfacePixel(s, px, py));
        // The words are already premultiplied, so the additive rule needs no alpha of its own.
        const uint32_t* native = src->GetNativeAlphaData(d.get());
        const Channels ch(bits);
        for (int r = 0; r < part.mHeight; ++r)
          for (int i = 0; i < part.mWidth; ++i) {
            const uint32_t n = native[(part.mY + r) * w + part.mX + i];
            // Mirrored, the first source column goes to the last destination column: in a part 5
            // wide, i = 0 lands at x + 4.
            uint32_t& p = expect[(y + r) * 72 + x + (mirror ? part.mWidth - 1 - i : i)];
            uint32_t out = 0;
            // Each channel is added and held on its own, so that a full one can't carry into its
            // neighbour: 20 + 15 in five bits gives 31, not 35.
            for (int c = 0; c < 3; ++c)
              out |= std::min(ch.Of(p, c) + ch.Of(n, c), (1u << ch.width[c]) - 1) << ch.shift[c];
            // Written for empty source pixels too; adding zero gives the same word back, as
            // Scramble left the top byte clear.
            p = out;
          }
        DDImage* screen = d->GetScreenImage();
        if (mirror)
          screen->BlitMirror(src.get(), x, y, part, Color::White, 1);
        else
          screen->Blit(src.get(), x, y, part, Color::White, 1);
        // The whole surface is compared, not just the part, so a write outside the rectangle fails
        // as well.
        for (int py = 0; py < 40; ++py)
          for (int px = 0; px < 72; ++px)
            ASSERT_EQ(SurfacePixel(s, px, py), expect[py * 72 + px])
                << bits << " bits, mirror " << mirror << ", round " << round << " at " << px << "," << py;
      }
}

// Every form of the run-length blits on both depths, against the rules
// written per pixel from the source's native words: normal and additive,
// tinted or not, mirrored or not, from a picture's own words or through its
// palette. Rows long enough for the vector kernels and their ends.
TEST(SurfaceBlit, RunLengthBlitsMatchTheirPixelRules) {
  // The nested loops try each combination of depth, mode, tint, mirroring and palette four times,
  // with a new picture, place and colour each time.
  Dice dice(6262);
  constexpr int kW = 300, kH = 24;
  for (int bits : {16, 32})
    for (int mode : {0, 1})
      for (bool tinted : {false, true})
        for (bool mirror : {false, true})
          for (bool palette : {false, true})
            for (int round = 0; round < 4; ++round) {
              TestDisplay d(bits, kW, kH);
              ASSERT_EQ(d.Init(), 0);
              IDirectDrawSurface* s = d->mDrawSurface;
              Scramble(s, dice);
              const int w = dice.Int(1, 280), h = dice.Int(1, 20);
              std::vector<uint32_t> pixels = SpritePixels(dice, w, h);
              // Few enough colours for a palette: 16 colours at 10 alphas.
              if (palette)
                for (uint32_t& p : pixels) {
                  // Alpha 0 and 255 are kept because they have rules of their own. Other values
                  // fall to one of eight steps, such as 0x7B to 0x70, which makes ten alphas.
                  const uint32_t a = p >> 24;
                  // The mask leaves two bits of red and one each of green and blue, 16 colours.
                  // With ten alphas that is 160 pairs at the most.
                  p = (a == 0 || a == 255 ? a : (a & 0xE0) | 0x10) << 24 | (p & 0xC08040);
                }
              auto src = Memory(w, h, pixels);
              if (palette) {
                ASSERT_TRUE(src->Palettize());
              }
              // About a third of the tints are opaque, so that the case of source and tint both at
              // 255 comes up too. The other tints have alpha 1 to 254; a tint of alpha 0 is not
              // covered here.
              const Color color = !tinted ? Color::White
                                  : dice.Chance(0.3)
                                      ? Color(dice.Int(0, 255), dice.Int(0, 255), dice.Int(0, 255))
                                      : Color(dice.Int(0, 255), dice.Int(0, 255), dice.Int(0, 255), dice.Int(1, 254));
              const Rect part(0, 0, w, h);
              const int x = dice.Int(0, kW - w), y = dice.Int(0, kH - h);
              std::vector<uint32_t> expect;
              for (int py = 0; py < kH; ++py)
                for (int px = 0; px < kW; ++px) expect.push_back(SurfacePixel(s, px, py));
              // For a palettized picture this is the converted table, to be looked up through
              // mColorIndices; otherwise it holds one word per pixel.
              const uint32_t* native = src->GetNativeAlphaData(d.get());
              const Channels ch(bits);
              const uint32_t ta = static_cast<uint32_t>(color.mAlpha);
              const uint32_t tint[3] = {static_cast<uint32_t>(color.mRed), static_cast<uint32_t>(color.mGreen),
                                        static_cast<uint32_t>(color.mBlue)};
              for (int r = 0; r < h; ++r)
                for (int i = 0; i < w; ++i) {
                  const size_t at = static_cast<size_t>(r * w + i);
                  const uint32_t n = palette ? native[src->mColorIndices[at]] : native[at];
                  uint32_t& p = expect[(y + r) * kW + x + (mirror ? w - 1 - i : i)];
                  const uint32_t a = n >> 24;
                  uint32_t out = 0;
                  for (int c = 0; c < 3; ++c) {
                    // k is the tint's channel scaled by its alpha: 200 at alpha 128 gives 200 *
                    // 128 / 255 = 100. Untinted it is 256, which the later shift by 8 cancels
                    // exactly.
                    const uint32_t top = (1u << ch.width[c]) - 1, k = tinted ? tint[c] * ta / 255 : 256;
                    // Three rules. Additive adds the scaled source and clamps. Normal untinted
                    // just weakens the destination here. Normal tinted blends both sides before
                    // one shift, with destination weight 0 when both alphas are 255. The general
                    // formula would give weight 1 there, and white under a white tint over white
                    // would come out as (255 + 65025) >> 8 = 255 instead of 254.
                    uint32_t v;
                    if (mode == 1)
                      v = std::min(ch.Of(p, c) + ((ch.Of(n, c) * k) >> 8), top);
                    else if (!tinted)
                      v = (ch.Of(p, c) * (256 - a)) >> 8;  // n added whole below
                    else
                      v = (ch.Of(p, c) * (a == 255 && ta == 255 ? 0 : 256 - a * ta / 255) + ch.Of(n, c) * k) >> 8;
                    out |= (v & top) << ch.shift[c];
                  }
                  // Untinted, the native word is added whole (in 32 bits
                  // its alpha lands in the top byte).
                  if (mode == 0 && !tinted) out = (out + n) & (bits == 16 ? 0xFFFFu : ~0u);
                  // A skipped pixel keeps its old word. Additive goes by colour, as opaque black
                  // adds nothing; normal goes by alpha, as opaque black still has to cover what
                  // lies below.
                  if (mode == 1 ? (n & 0xFFFFFF) != 0 : a != 0) p = out;
                }
              DDImage* screen = d->GetScreenImage();
              if (mirror)
                screen->BlitMirror(src.get(), x, y, part, color, mode);
              else
                screen->Blit(src.get(), x, y, part, color, mode);
              for (int py = 0; py < kH; ++py)
                for (int px = 0; px < kW; ++px)
                  ASSERT_EQ(SurfacePixel(s, px, py), expect[py * kW + px])
                      << bits << " bits, mode " << mode << ", tinted " << tinted << ", mirror " << mirror
                      << ", palette " << palette << ", round " << round << " at " << px << "," << py;
            }
}

// The source has a surface of its own here, which lets DirectDraw do the copy. In 32 bits the
// clear top byte shows that it did, since the software copy of an opaque pixel leaves 0xFF there.
TEST(SurfaceBlit, HardwareBlitWithColourKey) {
  for (int bits : {16, 32}) {
    TestDisplay d(bits, 8, 3);
    ASSERT_EQ(d.Init(), 0);
    FillSurface(d->mDrawSurface, 0x55);
    auto src = MakeImage(d.get(), 2, 1, {0xFFFFFFFF, 0x00000000});
    ASSERT_TRUE(src->CreateSurface());
    d->GetScreenImage()->Blit(src.get(), 1, 1, Rect(0, 0, 2, 1), Color::White, 0);
    // DirectDraw copies the surface value (no alpha byte in 32 bits) and
    // keeps the keyed pixel out.
    EXPECT_EQ(SurfacePixel(d->mDrawSurface, 1, 1), bits == 32 ? 0x00FFFFFFu : 0xFFFFu);
    EXPECT_EQ(SurfacePixel(d->mDrawSurface, 2, 1), 0x55u);
    // No lock may stay behind after the blit, whichever route was taken.
    EXPECT_FALSE(d->mDrawSurface->IsLocked());
  }
}

// DirectDraw can't blit to a locked surface, so SurfaceBlit has to let go of the caller's lock and
// take it again. The caller must find the surface locked as before, with the count still 1 and its
// own UnlockSurface still due.
TEST(SurfaceBlit, HardwareBlitReleasesAndRetakesAHeldLock) {
  TestDisplay d(32, 8, 3);
  ASSERT_EQ(d.Init(), 0);
  auto src = SolidImage(d.get(), 2, 2, 0xFF00FF00);
  ASSERT_TRUE(src->CreateSurface());
  DDImage* screen = d->GetScreenImage();
  ASSERT_TRUE(screen->LockSurface());
  screen->SurfaceBlit(src.get(), 0, 0, Rect(0, 0, 2, 2), Color::White);
  EXPECT_TRUE(d->mDrawSurface->IsLocked());
  EXPECT_EQ(screen->mLockCount, 1);
  screen->UnlockSurface();
  // The clear top byte shows that DirectDraw made the copy, not the software loop.
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 1, 1), 0x0000FF00u);
}

TEST(SurfaceBlit, VideoMemorySourceIntoSystemMemoryIsCopiedInSoftware) {
  TestDisplay d(32, 8, 3);
  ASSERT_EQ(d.Init(), 0);
  auto src = SolidImage(d.get(), 1, 1, 0xFF00FF00);
  // Set before CreateSurface, so that the surface is made with this setting in force.
  src->SetVideoMemory(true);
  ASSERT_TRUE(src->CreateSurface());
  d->GetScreenImage()->Blit(src.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 0, 0), 0xFF00FF00u);  // the native word, alpha byte and all
}

// Both blits start from the same opaque white pixel on a black surface, side by side in columns 0
// and 1, so that neither result can hide the other.
TEST(SurfaceBlit, VolatileSourceBlendsFromItsBitsOnlyUntinted) {
  TestDisplay d(32, 8, 3);
  ASSERT_EQ(d.Init(), 0);
  auto src = Memory(1, 1, {0xFFFFFFFF});
  src->SetVolatile(true);
  DDImage* screen = d->GetScreenImage();
  screen->Blit(src.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 0, 0), 0x00FDFDFDu);
  // A tint takes the run-length path.
  screen->Blit(src.get(), 1, 0, Rect(0, 0, 1, 1), Color(255, 255, 255, 254), 0);
  // By the run-length rule an opaque source under tint alpha 254 gives k = 255 * 254 / 255 = 254,
  // and 255 * 254 >> 8 = 253, which is 0xFD in each channel.
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 1, 0), 0x00FDFDFDu - 0x00010101u * 0);
  EXPECT_NE(SurfacePixel(d->mDrawSurface, 1, 0), 0u);
}

TEST(SurfaceBlit, LongRunsAreSplitAt255) {
  for (int bits : {16, 32}) {
    TestDisplay d(bits, 320, 2);
    ASSERT_EQ(d.Init(), 0);
    // 300 equal pixels are more than one run can hold. They split into 255 and 45, with the seam
    // at x = 10 + 255 = 265.
    std::vector<uint32_t> row(300, 0xC0FFFFFF);
    auto src = Memory(300, 1, row);
    d->GetScreenImage()->Blit(src.get(), 10, 0, Rect(0, 0, 300, 1), Color::White, 0);
    // The first pixel serves as the model for the rest, so the test asks for an even row without
    // fixing the blended value. It must differ from 0, or a blit that drew nothing would pass.
    const uint32_t first = SurfacePixel(d->mDrawSurface, 10, 0);
    EXPECT_NE(first, 0u);
    for (int x = 10; x < 310; ++x) ASSERT_EQ(SurfacePixel(d->mDrawSurface, x, 0), first) << bits << " at " << x;
    // The column just past the row, which a second run of the wrong length would reach.
    EXPECT_EQ(SurfacePixel(d->mDrawSurface, 310, 0), 0u);
  }
}

TEST(SurfaceBlit, MirroredRowsRunRightToLeft) {
  for (int mode : {0, 1}) {
    TestDisplay d(32, 8, 2);
    ASSERT_EQ(d.Init(), 0);
    // Each pixel has a different channel lit, so a result shows at once which source column it
    // came from.
    auto src = Memory(3, 1, {0xFF100000, 0xFF002000, 0xFF000030});
    DDImage* screen = d->GetScreenImage();
    screen->BlitMirror(src.get(), 2, 0, Rect(0, 0, 3, 1), Color::White, mode);
    // The normal blit copies the opaque native word with its alpha byte, while the additive one
    // clears the top byte.
    const uint32_t top = mode == 0 ? 0xFF000000u : 0u;
    EXPECT_EQ(SurfacePixel(d->mDrawSurface, 2, 0), top | 0x000030u);
    EXPECT_EQ(SurfacePixel(d->mDrawSurface, 3, 0), top | 0x002000u);
    EXPECT_EQ(SurfacePixel(d->mDrawSurface, 4, 0), top | 0x100000u);
    // A one-pixel-wide rectangle lands where the normal blit puts it.
    screen->BlitMirror(src.get(), 6, 1, Rect(1, 0, 1, 1), Color::White, mode);
    EXPECT_EQ(SurfacePixel(d->mDrawSurface, 6, 1), top | 0x002000u);
  }
}

TEST(SurfaceBlit, MirroredBlitsIgnoreTheDestinationsTransparency) {
  TestDisplay d(32, 4, 2);
  ASSERT_EQ(d.Init(), 0);
  // A keyed destination never takes the surface route for a plain blit.
  auto dest = MakeImage(d.get(), 3, 1, {0x00000000, 0xFF000000, 0xFF000000});
  ASSERT_TRUE(dest->CreateSurface());
  // A precondition of the test: the first pixel of the destination is transparent, and without
  // that flag the test would prove nothing.
  ASSERT_TRUE(dest->mHasTrans);
  auto src = Memory(2, 1, {0xFF100000, 0xFF002000});
  dest->BlitMirror(src.get(), 1, 0, Rect(0, 0, 2, 1), Color::White, 0);
  // The top byte is masked out, because this test is about where the colours land and not about
  // which route wrote them.
  EXPECT_EQ(SurfacePixel(dest->mSurface, 1, 0) & 0xFFFFFF, 0x002000u);
  EXPECT_EQ(SurfacePixel(dest->mSurface, 2, 0) & 0xFFFFFF, 0x100000u);
  // The blit wrote straight to the surface and left no copy of the destination's pixels in memory.
  EXPECT_EQ(dest->mBits, nullptr);
}

TEST(SurfaceBlit, SourcesThatAreNoMemoryImagesDrawNothing) {
  TestDisplay d(32, 4, 2);
  ASSERT_EQ(d.Init(), 0);
  Image plain;
  // The size is set by hand so that the source rectangle lies inside the picture, and a blit cut
  // to nothing can't explain the empty result.
  plain.mWidth = plain.mHeight = 1;
  // Even though nothing can be read from a plain Image, it is still marked as drawn.
  d->GetScreenImage()->SurfaceBlit(&plain, 0, 0, Rect(0, 0, 1, 1), Color::White);
  EXPECT_TRUE(plain.mDrawn);
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 0, 0), 0u);
}

TEST(SurfaceBlit, PaletteSourcesReadThroughTheirTable) {
  TestDisplay d(16, 4, 2);
  ASSERT_EQ(d.Init(), 0);
  auto src = Memory(2, 1, {0xFFFF0000, 0xFF0000FF});
  // From here on the picture holds indices and a table, so the blit has to look each colour up
  // before writing it.
  ASSERT_TRUE(src->Palettize());
  d->GetScreenImage()->Blit(src.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 0, 0), 0xF800u);
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 1, 0), 0x001Fu);
}

TEST(SurfaceStretch, FastAndFilteredRoutes) {
  TestDisplay d(32, 8, 8);
  ASSERT_EQ(d.Init(), 0);
  DDImage* screen = d->GetScreenImage();
  // Red and green on top, blue and white below. Doubled to 4 x 4, each source pixel covers a 2 x 2
  // block, so one probe per block tells which source pixel was taken.
  auto src = MakeImage(d.get(), 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  // Untinted, opaque and with a surface: DirectDraw's stretch.
  screen->StretchBlit(src.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), Color::White, 0, true);
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 1, 1), 0x00FF0000u);
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 3, 3), 0x00FFFFFFu);
  // Tinted: the nearest-neighbour loop (alpha 255, so the native word).
  screen->StretchBlit(src.get(), Rect(4, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), Color(255, 255, 0), 0, true);
  // The white source pixel: 255 * 255 >> 8 = 254 in red and green, and no blue.
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 6, 2), 0x00FEFE00u);
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 4, 2), 0x00000000u);  // blue tinted without blue
  // Clipped away: nothing.
  screen->StretchBlit(src.get(), Rect(0, 4, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 8, 4), Color::White, 0, false);
  // The clip ends with row 3 and the target starts at row 4, so the two share no pixel. The area
  // stays black for the filtered stretch that follows.
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 0, 5), 0u);
  // Filtered: a temporary image blitted; a flat source stays flat.
  auto flat = SolidImage(d.get(), 2, 2, 0xFF204060);
  screen->StretchBlit(flat.get(), Rect(0, 4, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), Color::White, 0, false);
  // A pixel inside the stretched area. Rounding in the filter may cost a step, hence the tolerance
  // of 1 per channel.
  const uint32_t p = SurfacePixel(d->mDrawSurface, 1, 5);
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(static_cast<int>((p >> shift) & 255), static_cast<int>((0x204060u >> shift) & 255), 1) << shift;
  // Mirrored stretch: the first source column ends up on the right.
  screen->StretchBlitMirror(src.get(), Rect(4, 4, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), Color::White, 0, true);
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 7, 4) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 4, 4) & 0xFFFFFF, 0x00FF00u);
}

TEST(SurfaceRotate, AngleZeroSkipsTheLastColumnAndRow) {
  for (int bits : {16, 32}) {
    TestDisplay d(bits, 16, 16);
    ASSERT_EQ(d.Init(), 0);
    auto src = SolidImage(d.get(), 10, 10, 0xFFFFFFFF);
    // A bilinear sample needs a right and a lower neighbour, which the last column and row lack.
    // Exactly on the grid the first column is dropped as well, so the 10 x 10 picture at (2, 3)
    // leaves columns 2 and 11 and row 12 empty.
    d->GetScreenImage()->BlitF(src.get(), 2.0f, 3.0f, Rect(0, 0, 10, 10), Rect(0, 0, 16, 16), Color::White, 0);
    // Columns x + 1 to x + 8 and rows y to y + 8 are written.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool inside = x >= 3 && x <= 10 && y >= 3 && y <= 11;
        EXPECT_EQ(SurfacePixel(d->mDrawSurface, x, y) != 0, inside) << bits << " bits at " << x << "," << y;
      }
  }
}

// A picture moved by a fraction of a pixel (BlitF, untinted), on both
// depths: the columns whose bilinear sample lies inside the picture, each
// corner weighted by its alpha, the destination kept by what the weights
// leave (a drifting cloud).
TEST(SurfaceRotate, MovedPictureMatchesThePlainRule) {
  Dice dice(7373);
  constexpr int kW = 80, kH = 48;
  for (int bits : {16, 32})
    for (int round = 0; round < 30; ++round) {
      TestDisplay d(bits, kW, kH);
      ASSERT_EQ(d.Init(), 0);
      IDirectDrawSurface* s = d->mDrawSurface;
      Scramble(s, dice);
      const int w = dice.Int(2, 64), h = dice.Int(2, 30);
      const std::vector<uint32_t> pixels = SpritePixels(dice, w, h, dice.Chance(0.2));
      auto src = MakeImage(d.get(), w, h, pixels);
      // Near the grid now and then: fractions that round to a whole pixel.
      auto place = [&](int low, int high) {
        const float at = static_cast<float>(dice.Real(low, high));
        return dice.Chance(0.2) ? std::round(at) + static_cast<float>(dice.Real(-1e-5, 1e-5)) : at;
      };
      // The ranges reach past the surface's edges, so pictures are cut at the sides and some
      // rounds draw nothing at all.
      const float x = place(-20, kW), y = place(-10, kH);
      // Half the clips are random; they may be empty, or lie partly or wholly off the surface.
      const Rect clip = dice.Chance(0.5) ? Rect(0, 0, kW, kH) : Rect(dice.Int(-4, kW), dice.Int(-4, kH), dice.Int(0, kW), dice.Int(0, kH));
      std::vector<uint32_t> expect;
      for (int py = 0; py < kH; ++py)
        for (int px = 0; px < kW; ++px) expect.push_back(SurfacePixel(s, px, py));
      const Rect in = clip.Intersection(Rect(0, 0, kW, kH));
      FRect box;
      // The first call decides whether the clip leaves anything to draw. The second overwrites box
      // with the one for the whole surface, and the loops below apply the clip to it by row and
      // column. Swapping the calls would change what left and top are measured from.
      if (in.mWidth > 0 && in.mHeight > 0 && MemoryImage::RotatedDestBox(x, y, Rect(0, 0, w, h), in, 0, 0, 0.0, box) &&
          MemoryImage::RotatedDestBox(x, y, Rect(0, 0, w, h), Rect(0, 0, kW, kH), 0, 0, 0.0, box)) {
        const int left = static_cast<int>(box.mX), top = static_cast<int>(box.mY);
        const Channels ch(bits);
        for (int r = std::max(0, in.mY - top);
             r <= std::min(static_cast<int>(std::ceil(box.mHeight)) - 1, in.mY + in.mHeight - 1 - top); ++r) {
          // Source position of the box's left column in 16.16 fixed point: left = 10 and x = 9.75
          // give 0.25 * 65536 = 16384. It may be negative when the box starts left of the picture.
          const int64_t u = static_cast<int64_t>((static_cast<float>(left) - x) * 65536);
          const int64_t v = static_cast<int64_t>((static_cast<float>(top + r) - y) * 65536);
          // Rows are left out when no column has a right neighbour, or when the sample lies above
          // the picture or has no row below it. With h = 8, v must stay under 7 * 65536 so that sy
          // + 1 is at most 7.
          if ((u >> 16) >= w - 1 || v < 0 || v >= (int64_t{h} << 16) - 65536) continue;
          int64_t first = std::max(0, in.mX - left);
          // Skips columns that sample left of the picture. u = -16384 gives 81920 / 65536 = 1, the
          // first column with sx = 0. For u = 0 it is also 1, which is how a picture on the grid
          // loses its first column.
          if ((65536 - u) / 65536 > 0) first = std::max(first, (65536 - u) / 65536);
          // The nearest of three limits: the box, the clip's right edge and the last column with a
          // right neighbour. With w = 10 and u = 0 the last one is (655360 - 98303) / 65536 = 8,
          // so that sx + 1 is 9.
          const int64_t last = std::min({static_cast<int64_t>(box.mWidth - 1), int64_t{in.mX} + in.mWidth - 1 - left,
                                         ((int64_t{w} << 16) - u - 0x17FFF) / 65536});
          // The fractions are forced to odd values from 1 to 65535, so neither side's share is
          // ever quite zero: u = 16384 gives 16385 for the right and 49151 for the left.
          const uint64_t fu = (u & 0xFFFE) + 1, fv = (v & 0xFFFE) + 1;
          // Upper left, upper right, lower left, lower right, the order in which p is filled
          // below.
          const uint64_t corner[4] = {((65536 - fu) * (65536 - fv)) >> 16, (fu * (65536 - fv)) >> 16,
                                      ((65536 - fu) * fv) >> 16, (fu * fv) >> 16};
          for (int64_t i = first; i <= last; ++i) {
            const int64_t sx = (u >> 16) + i, sy = v >> 16;
            const uint32_t p[4] = {pixels[sy * w + sx], pixels[sy * w + sx + 1], pixels[(sy + 1) * w + sx],
                                   pixels[(sy + 1) * w + sx + 1]};
            uint32_t weight[4], all = 0;
            // Each corner's share times its alpha, cut down to eight bits. Halfway between four
            // opaque pixels each weight is 63 and all is 252, not 255, so the destination still
            // keeps 4 parts in 256. These losses belong to the rule and must not be rounded away.
            for (int q = 0; q < 4; ++q) all += weight[q] = static_cast<uint32_t>((corner[q] * (p[q] >> 24)) >> 16);
            uint32_t& out = expect[(top + r) * kW + left + i];
            uint32_t value = 0;
            for (int c = 0; c < 3; ++c) {
              uint32_t sum = 0;
              for (int q = 0; q < 4; ++q) sum += ((p[q] >> (16 - 8 * c)) & 255) * weight[q];
              const uint32_t kept = (ch.Of(out, c) * (256 - all)) >> 8;
              // The sum is eight bits of colour times eight bits of weight, so the shift by 16
              // less the channel's width brings it to the surface's depth. White at a total weight
              // of 252 gives 64260, which is 251 in eight bits and 31 in five.
              value |= (((sum >> (16 - ch.width[c])) + kept) & ((1u << ch.width[c]) - 1)) << ch.shift[c];
            }
            out = value;
          }
        }
      }
      // Called with the clip as drawn, not the cut one, so that BlitF has to do the cutting
      // itself.
      d->GetScreenImage()->BlitF(src.get(), x, y, Rect(0, 0, w, h), clip, Color::White, 0);
      for (int py = 0; py < kH; ++py)
        for (int px = 0; px < kW; ++px)
          ASSERT_EQ(SurfacePixel(s, px, py), expect[py * kW + px])
              << bits << " bits, round " << round << ", at " << x << "," << y << ": pixel " << px << "," << py;
    }
}

TEST(SurfaceRotate, QuarterTurnAndVideoMemory) {
  TestDisplay d(32, 16, 16);
  ASSERT_EQ(d.Init(), 0);
  auto src = SolidImage(d.get(), 8, 4, 0xFF00FF00);
  DDImage* screen = d->GetScreenImage();
  screen->BlitRotated(src.get(), 4.0f, 6.0f, Rect(0, 0, 8, 4), Rect(0, 0, 16, 16), Color::White, 0, 1.5707963,
                      4.0f, 2.0f);
  // The extents start inside out. If nothing is drawn, right stays at -1 and the assertion below
  // stops the test before it compares sizes.
  int left = 16, right = -1, top = 16, bottom = -1;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (SurfacePixel(d->mDrawSurface, x, y) != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, left);
  EXPECT_GT(bottom - top, right - left);  // the long side stands upright
  d->SetDrawToVideoMemory(true);
  // The screen image is fetched again after the switch, because the drawing target has changed.
  DDImage* video = d->GetScreenImage();
  video->BlitRotated(src.get(), 4.0f, 6.0f, Rect(0, 0, 8, 4), Rect(0, 0, 16, 16), Color::White, 0, 0.5, 4.0f, 2.0f);
  // The picture turns about (8, 8), so this pixel would lie inside it. It stays black, as the
  // rotated blit paints nothing there in video memory.
  EXPECT_EQ(SurfacePixel(d->mSecondarySurface, 8, 6), 0u);
}

// A clip reaching past the surface, or a source rectangle past the
// picture, draws only what is inside both (turned and moved pictures once
// wrote past the surface's last row and read past the picture).
TEST(SurfaceRotate, AClipOrSourceRectangleOutsideIsCutToWhatExists) {
  for (int bits : {32, 16}) {
    TestDisplay d(bits, 16, 12);
    ASSERT_EQ(d.Init(), 0);
    auto src = SolidImage(d.get(), 8, 8, 0xFFFFFFFF);
    DDImage* screen = d->GetScreenImage();
    // Angle 0 and a real turn are both tried, as a moved picture and a turned one follow different
    // rules.
    for (double angle : {0.0, 0.3}) {
      // An 8 x 8 picture at (10.5, 7.5) runs over the right and bottom edges of the 16 x 12
      // surface, and the clip does nothing to stop it.
      screen->BlitRotated(src.get(), 10.5f, 7.5f, Rect(0, 0, 8, 8), Rect(-20, -20, 100, 100), Color::White, 0, angle,
                          4.0f, 4.0f);
      // Here the source rectangle is 12 x 12 on an 8 x 8 picture, while the position runs over the
      // top and left edges.
      screen->BlitRotated(src.get(), -3.5f, -2.5f, Rect(0, 0, 12, 12), Rect(0, 0, 16, 12), Color::White, 0, angle,
                          4.0f, 4.0f);
    }
    for (bool fast : {true, false}) {
      screen->StretchBlit(src.get(), Rect(12, 9, 16, 16), Rect(0, 0, 8, 8), Rect(-20, -20, 100, 100), Color::White, 0,
                          fast);
      screen->StretchBlitMirror(src.get(), Rect(-8, 9, 16, 16), Rect(0, 0, 8, 8), Rect(-20, -20, 100, 100),
                                Color::White, 0, fast);
    }
    Matrix3 m;
    screen->BlitMatrix(src.get(), 14.0f, 10.0f, m, Rect(-20, -20, 100, 100), Color::White, 0, Rect(0, 0, 8, 8), true);
    // Cutting must not throw away the visible part: (14, 10) and (0, 0) lie under pictures that
    // cross opposite corners of the surface.
    EXPECT_NE(SurfacePixel(d->mDrawSurface, 14, 10), 0u) << bits;
    EXPECT_NE(SurfacePixel(d->mDrawSurface, 0, 0), 0u) << bits;
  }
}

TEST(SurfaceSpans, CoverageWeights) {
  TestDisplay d(32, 4, 2);
  ASSERT_EQ(d.Init(), 0);
  const uint8_t coverage[4] = {255, 127, 0, 0};
  // Row 0, starting at column 1, two pixels wide. The coverage table is placed at column 1 too, so
  // its first entry belongs to pixel 1 and not to pixel 0.
  Span span{0, 1, 2};
  d->GetScreenImage()->FillSpansWithCoverage(&span, 1, Color(255, 255, 255), 0, coverage, 1, 0, 4, 1);
  // Coverage 255 at alpha 255 is weight 255: 254 * 255 >> 8 = 253.
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 1, 0), 0x00FDFDFDu);
  // Coverage 127 gives 254 * 127 >> 8 = 126, or 0x7E.
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 2, 0), 0x007E7E7Eu);
  EXPECT_EQ(SurfacePixel(d->mDrawSurface, 0, 0), 0u);
}

}  // namespace
}  // namespace Plix::blitter_test
