// A clip decides only where a draw writes, never what: inside any clip, a
// draw leaves the pixels a whole draw leaves there. Partial redraws repaint
// a screen piece by piece, and a seam would show where a piece ends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Matrix3.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SysFont.h"
#include "framework/platform/FontEngine.h"
#include "tests/graphics/BitmapFontFixture.h"
#include "tests/graphics/Dice.h"
#include "tests/graphics/DisplayTestSupport.h"

namespace Plix::clip_invariance_test {
namespace {

using Testing::Dice;
using Testing::SetSurfacePixel;
using Testing::SpritePixels;
using Testing::SurfacePixel;
using Testing::TestDisplay;

// Draw positions are picked from this size, and CheckEveryKind turns a pixel index back into x and
// y with kW, so a target handed to it must be exactly this large.
constexpr int kW = 96, kH = 72;

// One draw, given the clip, into the destination.
using DrawOp = std::function<void(Image& dest, Image* src, const Rect& clip)>;

// The make function takes all its random values at once and returns an op holding copies of them.
// The op can therefore run twice, for the whole draw and the clipped one, with nothing but the
// clip changed.
struct Kind {
  const char* name;
  std::function<DrawOp(Dice&, int, int)> make;  // from the dice and the source's size
};

std::vector<Kind> Kinds() {
  // Tinted colours keep an alpha of at least 40, so a draw still leaves a mark that can be
  // compared.
  auto color = [](Dice& d) {
    return d.Int(0, 1) ? Color::White : Color(d.Int(0, 255), d.Int(0, 255), d.Int(0, 255), d.Int(40, 255));
  };
  return {
      {"moved",
       [=](Dice& d, int, int) -> DrawOp {
         // Sources are 3 to 28 pixels wide, so a start at -20 puts some of them partly and some
         // wholly off the target, even without a clip.
         const float x = d.Real(-20, kW), y = d.Real(-20, kH);
         const Color c = color(d);
         const int mode = d.Int(0, 1);
         return [=](Image& dest, Image* src, const Rect& clip) {
           dest.BlitF(src, x, y, Rect(0, 0, src->GetWidth(), src->GetHeight()), clip, c, mode);
         };
       }},
      {"turned",
       [=](Dice& d, int w, int h) -> DrawOp {
         const float x = d.Real(-20, kW), y = d.Real(-20, kH);
         // Taken as radians, the range goes a little past pi both ways, so every direction can
         // turn up.
         const double angle = d.Real(-3.2, 3.2);
         const Color c = color(d);
         const int mode = d.Int(0, 1);
         return [=](Image& dest, Image* src, const Rect& clip) {
           dest.BlitRotated(src, x, y, Rect(0, 0, w, h), clip, c, mode, angle, w / 2.0f, h / 2.0f);
         };
       }},
      {"stretched",
       [=](Dice& d, int w, int h) -> DrawOp {
         // The target size is picked apart from the source's, so a stretch may enlarge one axis
         // while it shrinks the other.
         const Rect to(d.Int(-20, kW), d.Int(-20, kH), d.Int(3, 70), d.Int(3, 70));
         const Color c = color(d);
         const bool fast = d.Int(0, 1), mirror = d.Int(0, 1);
         return [=](Image& dest, Image* src, const Rect& clip) {
           if (mirror)
             dest.StretchBlitMirror(src, to, Rect(0, 0, w, h), clip, c, 0, fast);
           else
             dest.StretchBlit(src, to, Rect(0, 0, w, h), clip, c, 0, fast);
         };
       }},
      {"triangles",
       [=](Dice& d, int, int) -> DrawOp {
         // Six free corners make two triangles that may overlap or reach 10 pixels past the edges.
         // The op holds its own copy of the vector, so the pointer passed to the draw stays valid
         // after make returns.
         std::vector<TriVertex> v(6);
         for (TriVertex& t : v)
           t = TriVertex{float(d.Real(-10, kW + 10)), float(d.Real(-10, kH + 10)), float(d.Real(0, 1)),
                         float(d.Real(0, 1)), 0};
         const bool smooth = d.Int(0, 1);
         const Color c = color(d);
         return [=](Image& dest, Image* src, const Rect& clip) {
           dest.BlitTrianglesTex(src, v.data(), 2, clip, c, 0, 0.5f, 0.25f, smooth);
         };
       }},
      {"matrix",
       [=](Dice& d, int w, int h) -> DrawOp {
         // The matrix holds only scale and turn; the place goes to BlitMatrix separately as x and
         // y.
         Matrix3 m;
         m.Scale(float(d.Real(0.5, 2)), float(d.Real(0.5, 2)));
         m.Rotate(float(d.Real(-3, 3)));
         const float x = d.Real(0, kW), y = d.Real(0, kH);
         const bool smooth = d.Int(0, 1);
         const Color c = color(d);
         return [=](Image& dest, Image* src, const Rect& clip) {
           dest.BlitMatrix(src, x, y, m, clip, c, 0, Rect(0, 0, w, h), smooth);
         };
       }},
  };
}

// The first pixel a draw under the clip got wrong: inside the clip one the
// whole draw left otherwise, outside one that is not the background's;
// -1 for none. (What a surface's unused top byte holds does not count.)
int FirstWrongPixel(const std::vector<uint32_t>& part, const std::vector<uint32_t>& whole,
                    const std::vector<uint32_t>& background, const Rect& clip, int width) {
  // Pixels lie row by row: with a width of 96, index 200 is x 8, y 2.
  for (size_t i = 0; i < part.size(); ++i) {
    const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
    // The right and bottom edges are exclusive: a clip at x 10, 5 wide, holds columns 10 to 14.
    // With an empty clip no pixel is inside, so the whole picture must equal the background.
    const bool inside = x >= clip.mX && y >= clip.mY && x < clip.mX + clip.mWidth && y < clip.mY + clip.mHeight;
    // XOR leaves the bits that differ: 0xFF102030 against 0x00102030 gives 0xFF000000, which the
    // mask turns to 0, a match.
    if (((part[i] ^ (inside ? whole[i] : background[i])) & 0x00FFFFFFu) != 0) return static_cast<int>(i);
  }
  return -1;
}

// Draws whole, and again under a clip over the same background.
template <typename Target>
void CheckEveryKind(Target& target, const std::string& where) {
  for (const Kind& kind : Kinds()) {
    for (uint32_t seed = 1; seed <= 120; ++seed) {
      // One dice feeds size, sprite, op and clip in this order, so a seed named in a failure
      // brings back the same case. An extra roll anywhere here shifts all rolls after it and
      // changes the cases.
      Dice dice(seed);
      const int w = dice.Int(3, 28), h = dice.Int(3, 28);
      auto src = target.Source(w, h, SpritePixels(dice, w, h, seed % 3 == 0));
      const DrawOp op = kind.make(dice, w, h);
      const Rect all(0, 0, kW, kH);
      // The clip may start left of or above the target; the intersection cuts it back. From x -5
      // with a width of 50 it becomes 0 to 44, 45 wide.
      const Rect clip =
          Rect(dice.Int(-5, kW - 1), dice.Int(-5, kH - 1), dice.Int(1, 50), dice.Int(1, 50)).Intersection(all);
      target.Background(seed);
      const std::vector<uint32_t> background = target.Pixels();
      op(target.Dest(), src.get(), all);
      const std::vector<uint32_t> whole = target.Pixels();
      // The same seed paints the same noise again, wiping out the whole draw. Without this, pixels
      // the clipped draw failed to write would still hold the right result.
      target.Background(seed);
      op(target.Dest(), src.get(), clip);
      const int wrong = FirstWrongPixel(target.Pixels(), whole, background, clip, kW);
      // The coordinates in the message mean something only when a pixel is wrong; for -1 the
      // message is not printed.
      EXPECT_EQ(wrong, -1) << where << ", " << kind.name << ", seed " << seed << ": first at (" << wrong % kW << ","
                           << wrong / kW << ") under the clip (" << clip.mX << "," << clip.mY << " " << clip.mWidth
                           << "x" << clip.mHeight << ")";
      if (wrong >= 0) break;  // the next kind
    }
  }
}

// Offers the members CheckEveryKind calls on a target: Source, Background, Dest and Pixels.
// SurfaceTarget offers the same ones for a display's surface.
struct MemoryTarget {
  MemoryImage dest;
  MemoryTarget() { dest.Create(kW, kH); }
  std::unique_ptr<Image> Source(int w, int h, const std::vector<uint32_t>& bits) {
    auto image = std::make_unique<MemoryImage>();
    image->SetBits(bits.data(), w, h);
    return image;
  }
  void Background(uint32_t seed) {
    // The offset keeps the noise off the dice sequence of the case itself: cases use seeds 1 to
    // 120, backgrounds 1001 to 1120.
    Dice dice(seed + 1000);
    uint32_t* bits = dest.GetBits();
    for (int i = 0; i < kW * kH; ++i) bits[i] = 0xFF000000u | (dice.Word() & 0xFFFFFF);
    // The loop wrote straight into the pixel memory, so the image has to be told.
    dest.OnBitsChanged();
  }
  Image& Dest() { return dest; }
  // Returns a copy, so a picture taken earlier is not changed by later draws.
  std::vector<uint32_t> Pixels() { return std::vector<uint32_t>(dest.GetBits(), dest.GetBits() + kW * kH); }
};

struct SurfaceTarget {
  TestDisplay display;
  int width, height;
  // An ASSERT returns from its function and cannot be used in a constructor, hence EXPECT.
  SurfaceTarget(int bits, int w = kW, int h = kH) : display(bits, w, h), width(w), height(h) {
    EXPECT_EQ(display.Init(), 0);
  }
  std::unique_ptr<Image> Source(int w, int h, const std::vector<uint32_t>& bits) {
    return Testing::MakeImage(display.get(), w, h, bits);
  }
  void Background(uint32_t seed) {
    Dice dice(seed + 1000);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) SetSurfacePixel(display->mDrawSurface, x, y, dice.Word());
  }
  Image& Dest() { return *display->GetScreenImage(); }
  // Reads row by row, the order FirstWrongPixel relies on to find x and y.
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> out;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out.push_back(SurfacePixel(display->mDrawSurface, x, y));
    return out;
  }
};

TEST(ClipInvariance, AMemoryImageDrawsTheSameInsideAnyClip) {
  MemoryTarget target;
  CheckEveryKind(target, "memory image");
}

TEST(ClipInvariance, ASurfaceDrawsTheSameInsideAnyClip) {
  for (int bits : {32, 16}) {
    SurfaceTarget target(bits);
    CheckEveryKind(target, std::to_string(bits) + "-bit surface");
  }
}

// A stretch too large to keep (a banner, the whole screen) is made for
// the part drawn, with the whole stretch's weights.
TEST(ClipInvariance, ALargeFilteredStretchOnASurfaceDrawsTheSameInsideAnyClip) {
  constexpr int w = 320, h = 240;
  for (int bits : {32, 16}) {
    SurfaceTarget target(bits, w, h);
    Dice dice(7);
    auto src = target.Source(30, 30, SpritePixels(dice, 30, 30));
    // The stretch spans columns -10 to 299 and rows 4 to 239: it is cut at the left edge, and
    // background stays visible above it and in the last 20 columns.
    const Rect to(-10, 4, 310, 236), all(0, 0, w, h);
    target.Background(1);
    const std::vector<uint32_t> background = target.Pixels();
    target.Dest().StretchBlit(src.get(), to, Rect(0, 0, 30, 30), all, Color::White, 0, false);
    const std::vector<uint32_t> whole = target.Pixels();
    for (int round = 0; round < 6; ++round) {
      const Rect clip =
          Rect(dice.Int(0, w - 1), dice.Int(0, h - 1), dice.Int(1, 120), dice.Int(1, 120)).Intersection(all);
      target.Background(1);
      target.Dest().StretchBlit(src.get(), to, Rect(0, 0, 30, 30), clip, Color::White, 0, false);
      const int wrong = FirstWrongPixel(target.Pixels(), whole, background, clip, w);
      EXPECT_EQ(wrong, -1) << bits << " bits, round " << round << " at " << wrong % w << "," << wrong / w;
    }
  }
}

// Wrapped text under a clip that cuts through a line: the line's
// descenders (and a line's top above the clip) are still drawn where they
// reach into it.
TEST(ClipInvariance, WrappedTextDrawsTheSameInsideAnyClip) {
  // The pin must be in place before the SysFont is made, since the name asked for is not that of
  // the pinned file.
  PinFontFile(Testing::kDejaVuSans);
  SysFont font("Arial", 12);
  PinFontFile("");
  MemoryTarget target;
  // Each call restores the same background first, so one clip's text never shows in the next
  // comparison.
  auto paint = [&](const Rect& clip) {
    target.Background(3);
    Graphics g(&target.Dest());
    g.ClipRect(clip);
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255));
    g.DrawWordWrapped(Rect(4, 2, 60, kH), L"gjpq yjgq pqgy jgpq", -1, -1, -1);
  };
  const Rect all(0, 0, kW, kH);
  target.Background(3);
  const std::vector<uint32_t> background = target.Pixels();
  paint(all);
  const std::vector<uint32_t> whole = target.Pixels();
  // If no text were drawn at all, every clip below would match trivially.
  ASSERT_NE(whole, background);
  // A band four rows high slides down one row at a time, so it crosses each line of text at every
  // height. The last bands hang over the bottom: from row 71 only one row is left.
  for (int top = 0; top < kH; ++top) {
    const Rect clip(0, top, kW, 4);
    paint(clip);
    const int wrong = FirstWrongPixel(target.Pixels(), whole, background, clip, kW);
    EXPECT_EQ(wrong, -1) << "clip from row " << top << ": first at (" << wrong % kW << "," << wrong / kW << ")";
  }
}

}  // namespace
}  // namespace Plix::clip_invariance_test
