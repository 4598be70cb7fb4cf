// Recorded draws made again into one rectangle: inside it the picture a
// whole redraw gives, outside it nothing touched.
#include "framework/graphics/ReplayRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Matrix3.h"
#include "framework/graphics/MemoryImage.h"
#include "tests/graphics/Dice.h"
#include "tests/graphics/DisplayTestSupport.h"
#include "tests/graphics/PixelTestUtil.h"

namespace Plix::replay_recorder_test {
namespace {

using Testing::Dice;
using Testing::MakeImage;
using Testing::Pixels;

// One size for the scenes, the span cutting and the pixel loops. Clear fills kW * kH pixels, so a
// memory destination must be exactly this large.
constexpr int kW = 120, kH = 90;

// A span cut to the picture, as a caller gives the operations without a clip.
void AddSpan(std::vector<Span>& spans, Span s) {
  if (s.mY < 0 || s.mY >= kH) return;
  // A span of 20 from -5 becomes 15 from 0. One that ends up empty, or came in with a negative
  // width, is dropped and not passed on.
  const int32_t x0 = std::max(s.mX, 0), x1 = std::min(s.mX + s.mWidth, kW);
  if (x1 > x0) spans.push_back(Span{s.mY, x0, x1 - x0});
}

// One draw of every kind the recorder keeps, at random places, through
// Graphics where a screen would draw so, else straight into the picture.
using Paint = std::function<void(Graphics&)>;

// Random values are fixed while the list is built and captured by copy, so painting the scene
// twice makes the same draws. Sprites are captured as plain pointers and must outlive the scene.
std::vector<Paint> AnyScene(Dice& dice, const std::vector<std::unique_ptr<MemoryImage>>& sprites) {
  std::vector<Paint> scene;
  auto sprite = [&] { return sprites[static_cast<size_t>(dice.Int(0, static_cast<int>(sprites.size()) - 1))].get(); };
  // An opaque fill of the whole picture comes first, so the result does not depend on what the
  // destination held before. Without it, stale pixels could show inside a replayed area.
  scene.push_back([](Graphics& g) {
    g.SetColor(Color(30, 60, 90));
    g.FillRect(0, 0, kW, kH);
  });
  for (int i = 0; i < 14; ++i) {
    Image* image = sprite();
    // Positions start at -15 and run up to the far edges, so draws cross the borders of the
    // picture. The values are drawn before the kind is chosen, whether or not that kind uses them.
    const int x = dice.Int(-15, kW), y = dice.Int(-15, kH), w = dice.Int(3, 50), h = dice.Int(3, 50);
    const float fx = static_cast<float>(dice.Real(-15, kW)), fy = static_cast<float>(dice.Real(-15, kH));
    const Color color = dice.AnyColor();
    const double angle = dice.Real(-3, 3);
    // Cut to the picture because the matrix and triangle draws hand it straight to the image,
    // without Graphics between them.
    const Rect clip = Rect(dice.Int(0, kW / 2), dice.Int(0, kH / 2), dice.Int(10, kW), dice.Int(10, kH))
                          .Intersection(Rect(0, 0, kW, kH));
    switch (dice.Int(0, 13)) {
      case 0: scene.push_back([=](Graphics& g) { g.DrawImage(image, x, y); }); break;
      case 1:
        scene.push_back([=](Graphics& g) {
          g.SetColor(color);
          g.SetColorizeImages(true);
          g.SetDrawMode(DRAWMODE_ADDITIVE);
          g.DrawImage(image, x, y);
          g.SetDrawMode(DRAWMODE_NORMAL);
          g.SetColorizeImages(false);
        });
        break;
      case 2: scene.push_back([=](Graphics& g) { g.DrawImageMirror(image, x, y); }); break;
      case 3: scene.push_back([=](Graphics& g) { g.DrawImageF(image, fx, fy); }); break;
      case 4: scene.push_back([=](Graphics& g) { g.DrawImageRotated(image, x, y, angle); }); break;
      case 5:
        scene.push_back([=](Graphics& g) {
          g.SetFastScaling(false);
          g.SetSmoothScaling(true);
          g.DrawImageStretched(image, x, y, w, h);
        });
        break;
      case 6:
        scene.push_back([=](Graphics& g) {
          g.SetColor(color);
          g.FillRect(x, y, w, h);
        });
        break;
      case 7:
        scene.push_back([=](Graphics& g) {
          g.SetColor(color);
          g.DrawRect(x, y, w, h);
        });
        break;
      case 8:
        scene.push_back([=](Graphics& g) {
          g.SetColor(color);
          g.DrawLine(x, y, x + w, y + h / 2);
        });
        break;
      case 9:
        scene.push_back([=](Graphics& g) {
          g.ClipRect(clip);
          g.DrawImage(image, x, y);
          g.ClearClipRect();
        });
        break;
      case 10:
        scene.push_back([=](Graphics& g) {
          std::vector<Span> spans;
          // The left edge moves in by one pixel every two rows while the right edge stays at x +
          // w. Tall shapes reach widths of zero or less, which AddSpan drops.
          for (int row = 0; row < h; ++row) AddSpan(spans, Span{y + row, x + row / 2, w - row / 2});
          g.mDestImage->FillSpans(spans.data(), static_cast<int32_t>(spans.size()), color, DRAWMODE_NORMAL);
        });
        break;
      case 11:
        scene.push_back([=](Graphics& g) {
          std::vector<Span> spans;
          // Spans are cut to the picture but the mask keeps its origin at (x, y), so a span cut on
          // the left still has to find its coverage by position.
          for (int row = 0; row < h; ++row) AddSpan(spans, Span{y + row, x, w});
          std::vector<uint8_t> coverage(static_cast<size_t>(w) * static_cast<size_t>(h));
          // 37 is odd, so the low byte runs through all 256 coverage values before repeating: 0,
          // 37, 74, and 3 at k = 7.
          for (size_t k = 0; k < coverage.size(); ++k) coverage[k] = static_cast<uint8_t>(k * 37);
          g.mDestImage->FillSpansWithCoverage(spans.data(), static_cast<int32_t>(spans.size()), color,
                                              DRAWMODE_NORMAL, coverage.data(), x, y, w, h);
        });
        break;
      case 12:
        scene.push_back([=](Graphics& g) {
          Matrix3 m;
          m.Rotate(static_cast<float>(angle));
          m.Scale(1.5f, 0.75f);
          g.mDestImage->BlitMatrix(image, fx, fy, m, clip, color, DRAWMODE_NORMAL,
                                   Rect(0, 0, image->mWidth, image->mHeight), true);
        });
        break;
      case 13:
        scene.push_back([=](Graphics& g) {
          // A right triangle of w by h. One corner carries a colour value of its own and the other
          // two carry zero, so the recorder has to keep what each vertex holds.
          const TriVertex v[3] = {{fx, fy, 0, 0, 0}, {fx + w, fy, 1, 0, 0}, {fx, fy + h, 0, 1, 0xFF80FF80u}};
          g.mDestImage->BlitTrianglesTex(image, v, 1, clip, color, DRAWMODE_NORMAL, 0.5f, 0.25f, true);
        });
        break;
    }
  }
  return scene;
}

// Each paint gets a fresh Graphics, so a colour, clip or scaling mode set by one does not carry
// into the next.
void PaintAll(const std::vector<Paint>& scene, Image* image) {
  for (const Paint& paint : scene) {
    Graphics g(image);
    paint(g);
  }
}

// The destination's pixels, read the way it keeps them.
std::vector<uint32_t> Shown(Image& image) {
  auto* display = dynamic_cast<DDImage*>(&image);
  // An image that is not a DDImage is taken to be a MemoryImage without a check, here and in
  // Clear.
  if (display == nullptr) return Pixels(static_cast<MemoryImage&>(image));
  std::vector<uint32_t> pixels;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) pixels.push_back(Testing::SurfacePixel(display->mSurface, x, y));
  return pixels;
}

void Clear(Image& image, uint32_t stale) {
  if (auto* display = dynamic_cast<DDImage*>(&image)) {
    Testing::FillSurface(display->mSurface, stale);
    return;
  }
  auto& memory = static_cast<MemoryImage&>(image);
  std::fill_n(memory.GetBits(), kW * kH, stale);
  // The pixels were written behind the image's back, so it has to be told that they changed.
  memory.OnBitsChanged();
}

// In a memory picture and on the display at both depths (the screen draws
// through its surface, and only there are mirrored draws made).
TEST(ReplayRecorder, AReplayIntoARectangleEqualsAWholeRedrawThereAndTouchesNothingElse) {
  for (const int depth : {0, 32, 16}) {
    SCOPED_TRACE(testing::Message() << "depth " << depth << " (0: memory)");
    // Both owners live until the end of the depth's pass, since screen only borrows from whichever
    // was made.
    std::unique_ptr<Testing::TestDisplay> display;
    std::unique_ptr<MemoryImage> memory;
    Image* screen = nullptr;
    if (depth == 0) {
      memory = MakeImage(kW, kH, 0xFF000000u);
      screen = memory.get();
    } else {
      display = std::make_unique<Testing::TestDisplay>(depth, kW, kH);
      ASSERT_EQ(display->Init(), 0) << (*display)->mErrorString;
      screen = (*display)->GetScreenImage();
    }
    int replayed = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed);
      // Each seed starts its own dice, so the seed named in a failure is enough to repeat that
      // scene.
      Dice dice(seed * 104729);
      std::vector<std::unique_ptr<MemoryImage>> sprites;
      for (int i = 0; i < 3; ++i) {
        const int w = dice.Int(4, 24), h = dice.Int(4, 24);
        sprites.push_back(MakeImage(w, h, Testing::SpritePixels(dice, w, h)));
      }
      const std::vector<Paint> scene = AnyScene(dice, sprites);
      PaintAll(scene, screen);
      // The direct drawing is read before any replay, because the replays below overwrite the same
      // screen.
      const std::vector<uint32_t> whole = Shown(*screen);
      ReplayRecorder recorder;
      recorder.StartDraws(*screen);
      PaintAll(scene, &recorder);
      // AnyScene may hold only draws the recorder keeps; a new kind it does not keep would fail
      // here.
      ASSERT_TRUE(recorder.IsComplete());
      for (int i = 0; i < 4; ++i) {
        const Rect area =
            Rect(dice.Int(0, kW - 1), dice.Int(0, kH - 1), dice.Int(1, 60), dice.Int(1, 60)).Intersection(
                Rect(0, 0, kW, kH));
        if (!recorder.CanReplayInto(area)) continue;
        ++replayed;
        Clear(*screen, 0xFF123456u);
        // Read back and not assumed to be 0xFF123456, because a 16-bit surface cannot hold that
        // colour exactly.
        const std::vector<uint32_t> stale = Shown(*screen);
        // One recording serves up to four areas, so a replay must leave it fit to be replayed
        // again.
        recorder.ReplayInto(*screen, area);
        const std::vector<uint32_t> shown = Shown(*screen);
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            const bool in =
                x >= area.mX && x < area.mX + area.mWidth && y >= area.mY && y < area.mY + area.mHeight;
            const size_t at = static_cast<size_t>(y) * kW + static_cast<size_t>(x);
            ASSERT_EQ(shown[at], in ? whole[at] : stale[at])
                << "at (" << x << "," << y << ") for (" << area.mX << "," << area.mY << " " << area.mWidth << "x"
                << area.mHeight << ")";
          }
      }
    }
    // Only a line across an edge refuses a replay: most rectangles take one.
    EXPECT_GT(replayed, 60);
  }
}

// A line cut at the rectangle's edge would step from elsewhere: such a
// rectangle is not replayed, one holding the whole line or none of it is.
TEST(ReplayRecorder, ALineIsReplayedWholeOrNotAtAll) {
  auto picture = MakeImage(kW, kH, 0xFF000000u);
  ReplayRecorder recorder;
  recorder.StartDraws(*picture);
  Graphics g(&recorder);
  g.SetColor(Color(255, 255, 255));
  g.DrawLine(20, 20, 40, 30);
  // The line spans columns 20 to 40. This area holds columns 10 to 49 and so all of it, the next
  // starts at 60 and holds none, and the last starts at 30 and cuts it.
  EXPECT_TRUE(recorder.CanReplayInto(Rect(10, 10, 40, 30)));
  EXPECT_TRUE(recorder.CanReplayInto(Rect(60, 10, 40, 30)));
  EXPECT_FALSE(recorder.CanReplayInto(Rect(30, 10, 40, 30)));
}

// A draw it keeps no parameters for (an operation of the picture base it
// does not override) leaves it unable to replay.
TEST(ReplayRecorder, ADrawItDoesNotKeepMakesTheRecordingIncomplete) {
  auto picture = MakeImage(kW, kH, 0xFF000000u);
  ReplayRecorder recorder;
  recorder.StartDraws(*picture);
  EXPECT_TRUE(recorder.IsComplete());
  // The qualified name calls the base class's version even where the recorder overrides it, which
  // stands in for an operation it does not know.
  recorder.Image::Blit(picture.get(), 0, 0, Rect(0, 0, 4, 4), Color::White, DRAWMODE_NORMAL);
  EXPECT_FALSE(recorder.IsComplete());
  // Even the whole picture is refused, because a missing draw could have touched any area.
  EXPECT_FALSE(recorder.CanReplayInto(Rect(0, 0, kW, kH)));
  // Starting again forgets the incomplete recording, so one recorder can be used for many.
  recorder.StartDraws(*picture);
  EXPECT_TRUE(recorder.IsComplete());
}

}  // namespace
}  // namespace Plix::replay_recorder_test
