// The draw recorder: repainting only the rectangles where two recordings of
// a scene differ must give the picture a whole redraw of the new scene
// gives, whatever changed between them.
#include "framework/graphics/DrawRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SysFont.h"
#include "framework/platform/FontEngine.h"
#include "tests/graphics/BitmapFontFixture.h"
#include "tests/graphics/Dice.h"
#include "tests/graphics/DisplayTestSupport.h"
#include "tests/graphics/PixelTestUtil.h"

namespace Plix::draw_recorder_test {
namespace {

using Testing::Dice;
using Testing::MakeImage;
using Testing::Pixels;
using Testing::SpritePixels;

constexpr int kW = 160, kH = 120;

enum Kind { kPlain, kTinted, kAdditive, kMirror, kMoved, kTurned, kStretched, kFill, kClipped, kKinds };

struct Draw {
  Kind kind = kPlain;
  int image = 0;
  int x = 0, y = 0;
  float fx = 0, fy = 0;
  Color color = Color::White;
  double angle = 0;
  Rect rect;  // the stretch's size, the fill's rectangle or the clip
};

// A fill of the rectangle, and a draw of the first picture at (x, y).
Draw Fill(const Rect& rect, const Color& color) {
  Draw d;
  d.kind = kFill;
  d.color = color;
  d.rect = rect;
  return d;
}
Draw Picture(Kind kind, int x, int y) {
  Draw d;
  d.kind = kind;
  d.x = x, d.y = y;
  return d;
}

struct Scene {
  std::vector<std::unique_ptr<MemoryImage>> images;
  std::vector<Draw> draws;
};

// The scene's draws with the first, the fill under the rest, in another
// colour.
std::vector<Draw> FillRecoloured(const Scene& scene, const Color& color) {
  std::vector<Draw> next = scene.draws;
  next[0].color = color;
  return next;
}

void Paint(Scene& scene, Graphics& g) {
  g.SetColor(Color(20, 40, 60));
  g.FillRect(0, 0, kW, kH);
  for (const Draw& d : scene.draws) {
    Graphics h(g);
    Image* image = scene.images[static_cast<size_t>(d.image)].get();
    h.SetColor(d.color);
    h.SetColorizeImages(d.kind == kTinted || d.kind == kAdditive);
    if (d.kind == kAdditive) h.SetDrawMode(DRAWMODE_ADDITIVE);
    switch (d.kind) {
      case kPlain:
      case kTinted:
      case kAdditive: h.DrawImage(image, d.x, d.y); break;
      case kMirror: h.DrawImageMirror(image, d.x, d.y); break;
      case kMoved: h.DrawImageF(image, d.fx, d.fy); break;
      case kTurned: h.DrawImageRotated(image, d.x, d.y, d.angle); break;
      case kStretched:
        h.SetFastScaling(false);
        h.SetSmoothScaling(true);
        h.DrawImageStretched(image, d.x, d.y, d.rect.mWidth, d.rect.mHeight);
        break;
      case kFill: h.FillRect(d.rect); break;
      case kClipped:
        h.ClipRect(d.rect);
        h.DrawImage(image, d.x, d.y);
        break;
      case kKinds: break;
    }
  }
}

std::unique_ptr<MemoryImage> AnySprite(Dice& dice) {
  const int w = dice.Int(6, 30), h = dice.Int(6, 30);
  return MakeImage(w, h, SpritePixels(dice, w, h));
}

// A picture of one opaque colour inside a soft rim, as a cloud is; its
// colour one of two, so that pictures of the same colour meet.
std::vector<uint32_t> BlobPixels(Dice& dice, int w, int h) {
  const uint32_t inside = dice.Int(0, 1) ? 0xFFFFFFFFu : 0xFF3060C0u;
  std::vector<uint32_t> pixels(static_cast<size_t>(w * h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // An ellipse: clear outside, a partly clear rim, one colour inside.
      const double dx = (x + 0.5) / w * 2 - 1, dy = (y + 0.5) / h * 2 - 1, d = dx * dx + dy * dy;
      uint32_t& p = pixels[static_cast<size_t>(y * w + x)];
      if (d < 0.6)
        p = inside;
      else if (d < 1)
        p = static_cast<uint32_t>(dice.Int(1, 254)) << 24 | (dice.Word() & 0xFFFFFF);
    }
  return pixels;
}

std::unique_ptr<MemoryImage> AnyBlob(Dice& dice) {
  const int w = dice.Int(6, 40), h = dice.Int(6, 30);
  return MakeImage(w, h, BlobPixels(dice, w, h));
}

Draw AnyDraw(Dice& dice, int images) {
  Draw d;
  d.kind = static_cast<Kind>(dice.Int(0, kKinds - 1));
  d.image = dice.Int(0, images - 1);
  d.x = dice.Int(-20, kW), d.y = dice.Int(-20, kH);
  d.fx = static_cast<float>(dice.Real(-20, kW)), d.fy = static_cast<float>(dice.Real(-20, kH));
  d.color = d.kind == kPlain || d.kind == kMirror || d.kind == kClipped ? Color::White : dice.AnyColor();
  d.angle = dice.Real(-3.2, 3.2);
  d.rect = d.kind == kStretched ? Rect(0, 0, dice.Int(4, 60), dice.Int(4, 60))
                                : Rect(dice.Int(-10, kW), dice.Int(-10, kH), dice.Int(1, 70), dice.Int(1, 70));
  return d;
}

// What the scene's second state repainted in the first one's changed
// rectangles looks like, against a whole redraw of the second state.
struct Outcome {
  std::vector<uint32_t> repainted, whole;
  std::vector<Rect> changed;
};

// What becomes of the first picture between the two states.
enum class ImageChange { kNone, kBits, kForcedOpaque };

Outcome RepaintChanges(Scene& scene, const std::vector<Draw>& next, ImageChange imageChange = ImageChange::kNone) {
  DrawRecorder recorder;
  std::vector<Rect> changed;
  auto picture = MakeImage(kW, kH, 0xFF000000u);
  {
    Graphics g(picture.get());
    Paint(scene, g);
    recorder.Start(kW, kH);
    Graphics r(&recorder);
    Paint(scene, r);
    EXPECT_FALSE(recorder.Finish(changed));
    EXPECT_TRUE(changed.empty());
  }
  scene.draws = next;
  MemoryImage& image = *scene.images[0];
  if (imageChange == ImageChange::kBits) {
    // New pixels in a picture in use, as an image that is drawn into does.
    image.GetBits()[0] ^= 0x00FFFFFF;
    image.GetBits()[0] |= 0xFF000000;
    image.OnBitsChanged();
  } else if (imageChange == ImageChange::kForcedOpaque) {
    // The same pixels drawn as if opaque from now on.
    image.SetImageMode(false, false);
  }
  recorder.Start(kW, kH);
  Graphics r(&recorder);
  Paint(scene, r);
  EXPECT_TRUE(recorder.Finish(changed));
  for (const Rect& rect : changed) {
    Graphics g(picture.get());
    g.SetBaseClipRect(rect);
    Paint(scene, g);
  }
  auto whole = MakeImage(kW, kH, 0xFF000000u);
  Graphics w(whole.get());
  Paint(scene, w);
  return {Pixels(*picture), Pixels(*whole), changed};
}

// "" when equal, else the first pixel that differs and the draws' kinds.
std::string Difference(const Outcome& o, const Scene& scene) {
  for (size_t i = 0; i < o.whole.size(); ++i) {
    if (o.repainted[i] == o.whole[i]) continue;
    std::string text = "differs first at (" + std::to_string(i % kW) + "," + std::to_string(i / kW) + "); kinds:";
    for (const Draw& d : scene.draws) text += " " + std::to_string(d.kind);
    text += "; changed:";
    for (const Rect& r : o.changed)
      text += " (" + std::to_string(r.mX) + "," + std::to_string(r.mY) + " " + std::to_string(r.mWidth) + "x" +
              std::to_string(r.mHeight) + ")";
    return text;
  }
  return "";
}

TEST(DrawRecorder, RepaintingWhatChangedEqualsAWholeRedraw) {
  enum Change { kNothing, kMove, kRemove, kAdd, kSwap, kRecolour, kReplaceImage, kImageBits, kImageMode, kEverything };
  const char* names[] = {"nothing",   "move",       "remove",     "add", "swap", "recolour",
                         "new image", "image bits", "image mode", "all"};
  for (int change = kNothing; change <= kEverything; ++change) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << names[change] << ", seed " << seed);
      Dice dice(seed * 7919 + change);
      Scene scene;
      for (int i = 0; i < 4; ++i) scene.images.push_back(AnySprite(dice));
      for (int i = dice.Int(2, 14); i > 0; --i) scene.draws.push_back(AnyDraw(dice, 4));
      std::vector<Draw> next = scene.draws;
      const size_t one = static_cast<size_t>(dice.Int(0, static_cast<int>(next.size()) - 1));
      const size_t other = static_cast<size_t>(dice.Int(0, static_cast<int>(next.size()) - 1));
      switch (change) {
        case kMove:
          next[one].x += dice.Int(-5, 5), next[one].y += dice.Int(1, 5);
          next[one].fx += static_cast<float>(dice.Real(0.1, 3)), next[one].angle += 0.2;
          next[one].rect.mX += 2;
          break;
        case kRemove: next.erase(next.begin() + static_cast<std::ptrdiff_t>(one)); break;
        case kAdd: next.insert(next.begin() + static_cast<std::ptrdiff_t>(one), AnyDraw(dice, 4)); break;
        case kSwap: std::swap(next[one], next[other]); break;
        case kRecolour: next[one].color = dice.AnyColor(); break;
        case kReplaceImage: {
          // A picture of the same size made anew where another was (an
          // address may come back): the recorder must not take it for the old.
          const int w = scene.images[0]->mWidth, h = scene.images[0]->mHeight;
          scene.images[0].reset();
          scene.images[0] = MakeImage(w, h, 0xFF00FF00u);
          break;
        }
        case kEverything:
          for (Draw& d : next) d = AnyDraw(dice, 4);
          break;
        default: break;
      }
      const Outcome outcome = RepaintChanges(scene, next,
                                             change == kImageBits   ? ImageChange::kBits
                                             : change == kImageMode ? ImageChange::kForcedOpaque
                                                                    : ImageChange::kNone);
      ASSERT_EQ(Difference(outcome, scene), "");
      if (change == kNothing) {
        EXPECT_TRUE(outcome.changed.empty());
      }
    }
  }
}

// A changed draw under a later opaque picture both recordings share (a glow
// pulsing behind its sign) is repainted only where it shows around it.
TEST(DrawRecorder, AChangeUnderAnOpaquePictureIsRepaintedOnlyAroundIt) {
  Scene scene;
  scene.images.push_back(MakeImage(20, 20, 0xFF00FF00u));
  std::vector<uint32_t> rounded(24 * 24, 0xFF0000FFu);
  for (int corner : {0, 23, 24 * 23, 24 * 24 - 1}) rounded[static_cast<size_t>(corner)] = 0;
  scene.images.push_back(MakeImage(24, 24, rounded));
  Draw glow;
  glow.kind = kFill;
  glow.color = Color(255, 0, 0, 100);
  glow.rect = Rect(10, 10, 40, 40);
  Draw sign;
  sign.kind = kPlain;
  sign.x = sign.y = 20;
  scene.draws = {glow, sign};
  for (const int image : {0, 1}) {
    SCOPED_TRACE(image == 0 ? "square" : "rounded corners");
    scene.draws[0].color.mAlpha = 100;
    scene.draws[1].image = image;
    std::vector<Draw> next = scene.draws;
    next[0].color.mAlpha = 150;
    const Outcome outcome = RepaintChanges(scene, next);
    ASSERT_EQ(Difference(outcome, scene), "");
    auto covered = [&](int x, int y) {
      for (const Rect& r : outcome.changed)
        if (x >= r.mX && y >= r.mY && x < r.mX + r.mWidth && y < r.mY + r.mHeight) return true;
      return false;
    };
    EXPECT_TRUE(covered(12, 12));
    EXPECT_TRUE(covered(48, 30));
    EXPECT_FALSE(covered(30, 30));
    EXPECT_EQ(covered(20, 20), image == 1);  // a clear corner shows the glow
  }
}

// Only display pictures draw a picture mirrored: into any other the draw
// leaves nothing, so it hides no change under it, however opaque the
// picture it names is, whatever the way that picture is drawn.
TEST(DrawRecorder, AMirroredDrawIntoAMemoryPictureHidesNothing) {
  const struct {
    const char* name;
    std::function<void(MemoryImage&)> make;
  } ways[] = {
      {"plain", [](MemoryImage&) {}},
      {"drawn as if opaque", [](MemoryImage& image) { image.SetImageMode(false, false); }},
      {"volatile", [](MemoryImage& image) { image.SetVolatile(true); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    Scene scene;
    scene.images.push_back(MakeImage(20, 20, 0xFF00FF00u));
    way.make(*scene.images[0]);
    scene.draws = {Fill(Rect(30, 30, 20, 20), Color(200, 0, 0)), Picture(kMirror, 30, 30)};
    const std::vector<Draw> next = FillRecoloured(scene, Color(0, 0, 200));
    const Outcome outcome = RepaintChanges(scene, next);
    EXPECT_EQ(Difference(outcome, scene), "");
  }
}

// The same on the display's screen picture at both depths, the pictures
// display pictures too: the surface renderers must draw a piece under a
// clip as the whole draw does, and the keys must hold all they depend on.
TEST(DrawRecorder, RepaintingWhatChangedOnTheScreenEqualsAWholeRedraw) {
  for (int bits : {16, 32}) {
    Testing::TestDisplay display(bits, kW, kH);
    ASSERT_EQ(display.Init(), 0) << display->mErrorString;
    DDImage* screen = display->GetScreenImage();
    auto shown = [&] {
      std::vector<uint32_t> pixels;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) pixels.push_back(Testing::SurfacePixel(screen->mSurface, x, y) & 0xFFFFFF);
      return pixels;
    };
    for (uint32_t seed = 1; seed <= 300; ++seed) {
      SCOPED_TRACE(testing::Message() << bits << " bits, seed " << seed);
      Dice dice(seed * 104729 + static_cast<uint32_t>(bits));
      Scene scene;
      for (int i = 0; i < 4; ++i) {
        const int w = dice.Int(6, 30), h = dice.Int(6, 30);
        auto image = Testing::MakeImage(display.get(), w, h,
                                          i == 1 ? BlobPixels(dice, w, h) : SpritePixels(dice, w, h, i == 3));
        if (i == 2) image->Palettize();
        scene.images.push_back(std::move(image));
      }
      for (int i = dice.Int(2, 14); i > 0; --i) scene.draws.push_back(AnyDraw(dice, 4));
      DrawRecorder recorder;
      std::vector<Rect> changed;
      {
        Graphics g(screen);
        Paint(scene, g);
      }
      recorder.Start(*screen);
      {
        Graphics r(&recorder);
        Paint(scene, r);
      }
      recorder.Finish(changed);
      // One draw changes: moved, recoloured, or another comes.
      std::vector<Draw>& next = scene.draws;
      const size_t one = static_cast<size_t>(dice.Int(0, static_cast<int>(next.size()) - 1));
      switch (dice.Int(0, 2)) {
        case 0: next[one].x += dice.Int(-5, 5), next[one].y += dice.Int(1, 5); next[one].fx += 0.6f; break;
        case 1: next[one].color = dice.AnyColor(); break;
        default: next.insert(next.begin() + static_cast<std::ptrdiff_t>(one), AnyDraw(dice, 4)); break;
      }
      recorder.Start(*screen);
      {
        Graphics r(&recorder);
        Paint(scene, r);
      }
      ASSERT_TRUE(recorder.Finish(changed));
      for (const Rect& rect : changed) {
        Graphics g(screen);
        g.SetBaseClipRect(rect);
        Paint(scene, g);
      }
      const std::vector<uint32_t> repainted = shown();
      {
        Graphics g(screen);
        g.SetColor(Color(255, 0, 255));
        g.FillRect(0, 0, kW, kH);
        Graphics w(screen);
        Paint(scene, w);
      }
      const std::vector<uint32_t> whole = shown();
      size_t first = 0;
      while (first < whole.size() && whole[first] == repainted[first]) ++first;
      std::string kinds;
      for (const Draw& d : scene.draws) kinds += " " + std::to_string(d.kind);
      ASSERT_EQ(first, whole.size()) << "differs first at (" << first % kW << "," << first / kW << "), kinds" << kinds;
    }
  }
}

// As RepaintChanges, on the display's screen picture: the scene drawn and
// recorded, changed (its draws, and then whatever change does), recorded
// again and repainted in the changed rectangles, beside a whole redraw.
Outcome RepaintChangesOnScreen(DDImage& screen, Scene& scene, const std::vector<Draw>& next,
                               const std::function<void(Scene&)>& change = {}) {
  auto shown = [&] {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) pixels.push_back(Testing::SurfacePixel(screen.mSurface, x, y) & 0xFFFFFF);
    return pixels;
  };
  DrawRecorder recorder;
  std::vector<Rect> changed;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) {
      Graphics g(&screen);
      Paint(scene, g);
    } else {
      scene.draws = next;
      if (change) change(scene);
    }
    recorder.Start(screen);
    Graphics r(&recorder);
    Paint(scene, r);
    EXPECT_EQ(recorder.Finish(changed), pass == 1);
  }
  for (const Rect& rect : changed) {
    Graphics g(&screen);
    g.SetBaseClipRect(rect);
    Paint(scene, g);
  }
  const std::vector<uint32_t> repainted = shown();
  {
    Graphics g(&screen);
    g.SetColor(Color(255, 0, 255));
    g.FillRect(0, 0, kW, kH);
    Graphics w(&screen);
    Paint(scene, w);
  }
  return {repainted, shown(), changed};
}

// 20 x 20, opaque inside a clear rim two pixels wide: opaque alike on both
// sides, but not a part of it cut by an edge.
std::vector<uint32_t> RimmedPixels() {
  std::vector<uint32_t> pixels(20 * 20, 0);
  for (int y = 2; y < 18; ++y)
    for (int x = 2; x < 18; ++x) pixels[static_cast<size_t>(y * 20 + x)] = 0xFF30A050u;
  return pixels;
}

// A mirrored picture cut by the screen's edge covers what lies under it
// only where its part, turned round, is opaque: a change under its clear
// rim shows, however the picture is drawn.
TEST(DrawRecorder, AMirroredPictureCutByAnEdgeCoversOnlyWhereItIsOpaque) {
  Testing::TestDisplay display(32, kW, kH);
  ASSERT_EQ(display.Init(), 0) << display->mErrorString;
  const struct {
    const char* name;
    std::function<void(DDImage&)> make;
  } ways[] = {
      {"plain", [](DDImage&) {}},
      {"volatile", [](DDImage& image) { image.SetVolatile(true); }},
      {"with a display surface", [](DDImage& image) { ASSERT_TRUE(image.CreateSurface()); }},
  };
  for (const auto& way : ways) {
    for (const int x : {-5, kW - 15}) {
      SCOPED_TRACE(testing::Message() << way.name << ", at " << x);
      Scene scene;
      scene.images.push_back(Testing::MakeImage(display.get(), 20, 20, RimmedPixels()));
      way.make(static_cast<DDImage&>(*scene.images[0]));
      scene.draws = {Fill(Rect(0, 0, kW, kH), Color(200, 0, 0)), Picture(kMirror, x, 30)};
      const std::vector<Draw> next = FillRecoloured(scene, Color(0, 0, 200));
      const Outcome outcome = RepaintChangesOnScreen(*display->GetScreenImage(), scene, next);
      ASSERT_EQ(Difference(outcome, scene), "");
    }
  }
}

// A volatile picture drawn on the screen is blended over what lies under
// it even where it is opaque: it hides no change under it.
TEST(DrawRecorder, AVolatilePictureOnTheScreenHidesNothing) {
  Testing::TestDisplay display(32, kW, kH);
  ASSERT_EQ(display.Init(), 0) << display->mErrorString;
  for (const Kind kind : {kPlain, kMirror}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    Scene scene;
    scene.images.push_back(Testing::MakeImage(display.get(), 20, 20, std::vector<uint32_t>(20 * 20, 0xFFFFFFFFu)));
    scene.images[0]->SetVolatile(true);
    scene.draws = {Fill(Rect(0, 0, kW, kH), Color(0, 0, 0)), Picture(kind, 30, 30)};
    const std::vector<Draw> next = FillRecoloured(scene, Color(255, 255, 255));
    const Outcome outcome = RepaintChangesOnScreen(*display->GetScreenImage(), scene, next);
    ASSERT_EQ(Difference(outcome, scene), "");
  }
}

// The way a picture is drawn (as if opaque, its modes forced so, or as a
// volatile picture) decides its pixels as its bits do: a draw of it made
// again after it changed is repainted, whatever the draw.
TEST(DrawRecorder, ADrawOfAPictureDrawnAnotherWayIsRepainted) {
  Testing::TestDisplay display(32, kW, kH);
  ASSERT_EQ(display.Init(), 0) << display->mErrorString;
  const struct {
    const char* name;
    std::function<void(MemoryImage&)> change;
  } changes[] = {
      {"drawn as if opaque", [](MemoryImage& image) { image.SetImageMode(false, false); }},
      {"drawn as if clear in places", [](MemoryImage& image) { image.SetImageMode(true, false); }},
      {"volatile", [](MemoryImage& image) { image.SetVolatile(true); }},
  };
  const Kind kinds[] = {kPlain, kTinted, kAdditive, kMirror, kMoved, kTurned, kStretched};
  for (const bool surface : {false, true}) {
    for (const auto& change : changes) {
      for (const Kind kind : kinds) {
        SCOPED_TRACE(testing::Message() << change.name << ", kind " << kind << (surface ? ", with a surface" : ""));
        Dice dice(7);
        std::vector<uint32_t> pixels = SpritePixels(dice, 20, 20);
        // A picture with a display surface is clear or opaque.
        if (surface)
          for (uint32_t& p : pixels) p = (p >> 24) == 255 ? p : 0;
        Scene scene;
        scene.images.push_back(Testing::MakeImage(display.get(), 20, 20, pixels));
        if (surface) {
          ASSERT_TRUE(static_cast<DDImage&>(*scene.images[0]).CreateSurface());
        }
        Draw draw = Picture(kind, 30, 30);
        draw.fx = 30.5f, draw.fy = 30;
        draw.color = kind == kTinted || kind == kAdditive ? Color(200, 255, 100) : Color::White;
        draw.angle = 0.5;
        draw.rect = Rect(0, 0, 37, 29);
        scene.draws = {Fill(Rect(0, 0, kW, kH), Color(200, 0, 0)), draw};
        const Outcome outcome = RepaintChangesOnScreen(*display->GetScreenImage(), scene, scene.draws,
                                                       [&](Scene& s) { change.change(*s.images[0]); });
        ASSERT_EQ(Difference(outcome, scene), "");
      }
    }
  }
}

// A moved picture reports where it was and is and nothing else; where it
// is one colour both before and after (a square of one colour moved a
// little), nothing changed.
TEST(DrawRecorder, AMovedPictureReportsWhereItWasAndIsAndNothingElse) {
  std::vector<uint32_t> mixed(10 * 10, 0xFF0000FFu);
  for (size_t i = 0; i < mixed.size(); i += 2) mixed[i] = 0xFF00FF00u;
  const struct {
    const char* name;
    std::vector<uint32_t> pixels;
    std::vector<Rect> expected;
  } cases[] = {
      {"one colour", std::vector<uint32_t>(10 * 10, 0xFF0000FFu), {Rect(30, 30, 4, 10), Rect(20, 30, 4, 10)}},
      {"two colours", mixed, {Rect(24, 30, 10, 10), Rect(20, 30, 10, 10)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.images.push_back(MakeImage(10, 10, 0xFFFF0000u));
    scene.images.push_back(MakeImage(10, 10, c.pixels));
    Draw still;
    still.x = 100, still.y = 80;
    Draw moving = still;
    moving.image = 1, moving.x = 20, moving.y = 30;
    scene.draws = {still, moving};
    std::vector<Draw> next = scene.draws;
    next[1].x = 24;
    const Outcome outcome = RepaintChanges(scene, next);
    EXPECT_EQ(outcome.repainted, outcome.whole);
    EXPECT_EQ(outcome.changed, c.expected);
  }
}

// Pictures of one colour inside, overlapping and drawn in a row with no
// other draw between them, moved a little, swapped, taken away, recoloured
// or turned round: a pixel left out must come out the same, whichever of
// them drew it last.
TEST(DrawRecorder, OneColourPartsLeftOutComeOutTheSame) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Dice dice(seed * 6007);
    Scene scene;
    for (int i = 0; i < 4; ++i) scene.images.push_back(AnyBlob(dice));
    Draw ground;
    ground.kind = kFill;
    ground.color = Color(90, 200, 90);
    ground.rect = Rect(0, 60, kW, 20);
    // Blobs, the ground drawn between some of them, all near each other.
    for (int i = dice.Int(2, 8); i > 0; --i) {
      if (dice.Int(0, 4) == 0) scene.draws.push_back(ground);
      Draw d;
      d.kind = dice.Int(0, 3) == 0 ? kMirror : dice.Int(0, 3) == 0 ? kTinted : kPlain;
      d.image = dice.Int(0, 3);
      d.x = dice.Int(20, 60), d.y = dice.Int(20, 60);
      d.color = d.kind == kTinted ? Color(200, 255, 255) : Color::White;
      scene.draws.push_back(d);
    }
    std::vector<Draw> next = scene.draws;
    const size_t one = static_cast<size_t>(dice.Int(0, static_cast<int>(next.size()) - 1));
    const size_t other = static_cast<size_t>(dice.Int(0, static_cast<int>(next.size()) - 1));
    switch (dice.Int(0, 4)) {
      case 0:
        for (Draw& d : next) d.x += dice.Int(-2, 2), d.y += dice.Int(-1, 1);
        break;
      case 1: std::swap(next[one], next[other]); break;
      case 2: next.erase(next.begin() + static_cast<std::ptrdiff_t>(one)); break;
      case 3: next[one].color = Color(255, 200, 255), next[one].kind = kTinted; break;
      default: next[one].kind = next[one].kind == kMirror ? kPlain : kMirror; break;
    }
    const Outcome outcome = RepaintChanges(scene, next);
    ASSERT_EQ(Difference(outcome, scene), "");
  }
}

// A moved picture that is mostly clear (a figure's cel, or a glow that is
// added) reports only the bands around its ink, where it was and where it
// is; drawn as if opaque (its modes forced so, or as a volatile picture)
// it changes every pixel of its rectangle, which is reported whole.
TEST(DrawRecorder, AMovedPictureReportsOnlyWhereItsInkWasAndIs) {
  // 20 x 20, clear but for a 3 x 2 spot at (2, 12).
  std::vector<uint32_t> spot(20 * 20, 0);
  for (int y = 12; y < 14; ++y)
    for (int x = 2; x < 5; ++x) spot[static_cast<size_t>(y * 20 + x)] = 0xFF00FF00u;
  const struct {
    const char* name;
    Kind kind;
    bool forced, isVolatile;
    std::vector<Rect> expected;
  } cases[] = {
      {"plain", kPlain, false, false, {Rect(16, 22, 3, 2), Rect(12, 22, 3, 2)}},
      {"mirrored", kMirror, false, false, {Rect(29, 22, 3, 2), Rect(25, 22, 3, 2)}},
      {"added", kAdditive, false, false, {Rect(16, 22, 3, 2), Rect(12, 22, 3, 2)}},
      // At a fraction of a pixel, widened for the filter.
      {"moved", kMoved, false, false, {Rect(15, 21, 7, 5), Rect(11, 21, 7, 5)}},
      {"forced opaque", kPlain, true, false, {Rect(14, 10, 20, 20), Rect(10, 10, 20, 20)}},
      {"volatile", kPlain, false, true, {Rect(14, 10, 20, 20), Rect(10, 10, 20, 20)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.images.push_back(MakeImage(20, 20, spot));
    if (c.forced) scene.images[0]->SetImageMode(false, false);
    if (c.isVolatile) scene.images[0]->SetVolatile(true);
    Draw draw;
    draw.kind = c.kind;
    draw.x = 10, draw.y = 10;
    draw.fx = 10.5f, draw.fy = 10;
    scene.draws = {draw};
    std::vector<Draw> next = scene.draws;
    next[0].x += 4, next[0].fx += 4;
    const Outcome outcome = RepaintChanges(scene, next);
    ASSERT_EQ(Difference(outcome, scene), "");
    EXPECT_EQ(outcome.changed, c.expected);
  }
}

std::vector<uint32_t> SurfacePixels(IDirectDrawSurface* surface, int w, int h) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(Testing::SurfacePixel(surface, x, y) & 0xFFFFFF);
  return pixels;
}

// System-font text on a display picture sits a row lower than on a memory
// picture: the recording for such a picture covers where it is drawn, so
// that taking the text away repaints all of it.
TEST(DrawRecorder, TextOnADisplayPictureIsRecordedWhereItIsDrawn) {
  PinFontFile(Testing::kDejaVuSans);
  SysFont font("Arial", 12);
  PinFontFile("");
  constexpr int w = 80, h = 30;
  Testing::TestDisplay display(32, w, h);
  ASSERT_EQ(display.Init(), 0) << display->mErrorString;
  DDImage* screen = display->GetScreenImage();
  auto paint = [&](Graphics& g, const wchar_t* text) {
    g.SetColor(Color(20, 40, 60));
    g.FillRect(0, 0, w, h);
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255));
    g.DrawString(text, 4, font.GetAscent() + 4);
  };
  Graphics drawn(screen);
  paint(drawn, L"gjpq_");
  DrawRecorder recorder;
  std::vector<Rect> changed;
  for (const wchar_t* text : {L"gjpq_", L""}) {
    recorder.Start(*screen);
    Graphics r(&recorder);
    paint(r, text);
    recorder.Finish(changed);
  }
  ASSERT_FALSE(changed.empty());
  for (const Rect& rect : changed) {
    Graphics g(screen);
    g.SetBaseClipRect(rect);
    paint(g, L"");
  }
  const std::vector<uint32_t> repainted = SurfacePixels(screen->mSurface, w, h);
  paint(drawn, L"");
  EXPECT_EQ(repainted, SurfacePixels(screen->mSurface, w, h));
}

// A picture drawn into through its display surface is another picture to
// the recorder, whatever wrote its pixels.
TEST(DrawRecorder, APictureWrittenThroughItsSurfaceIsTakenAsChanged) {
  Testing::TestDisplay display(32, 40, 30);
  ASSERT_EQ(display.Init(), 0) << display->mErrorString;
  const std::pair<const char*, std::function<void(DDImage&)>> writers[] = {
      {"fill", [](DDImage& p) { Graphics(&p).FillRect(2, 2, 4, 4); }},
      {"line", [](DDImage& p) { Graphics(&p).DrawLine(0, 0, 9, 5); }},
      {"blit", [](DDImage& p) {
         auto dot = MakeImage(2, 2, 0xFF00FF00u);
         Graphics(&p).DrawImage(dot.get(), 3, 3);
       }},
      {"lock", [](DDImage& p) {
         ASSERT_TRUE(p.LockSurface());
         static_cast<uint8_t*>(p.mLockedSurfaceDesc.lpSurface)[0] ^= 0xFF;
         p.UnlockSurface();
       }},
  };
  for (const auto& [name, write] : writers) {
    SCOPED_TRACE(name);
    DDImage picture(display.get());
    picture.Create(10, 10);
    std::fill_n(picture.GetBits(), 100, 0xFF2040C0u);
    picture.OnBitsChanged();
    ASSERT_TRUE(picture.CreateSurface());
    DrawRecorder recorder;
    std::vector<Rect> changed;
    for (int pass = 0; pass < 3; ++pass) {
      if (pass == 2) write(picture);
      recorder.Start(40, 30);
      Graphics g(&recorder);
      g.DrawImage(&picture, 5, 6);
      recorder.Finish(changed);
      if (pass == 1) {
        EXPECT_TRUE(changed.empty());
      }
    }
    EXPECT_EQ(changed, (std::vector<Rect>{Rect(5, 6, 10, 10), Rect(5, 6, 10, 10)}));
  }
}

// A kept filtered stretch is made again when its picture was drawn into
// through its surface.
TEST(DrawRecorder, AKeptStretchFollowsItsPicturesSurface) {
  Testing::TestDisplay display(32, 40, 30);
  ASSERT_EQ(display.Init(), 0) << display->mErrorString;
  DDImage* screen = display->GetScreenImage();
  DDImage picture(display.get());
  picture.Create(8, 8);
  std::fill_n(picture.GetBits(), 64, 0xFF2040C0u);
  picture.OnBitsChanged();
  ASSERT_TRUE(picture.CreateSurface());
  auto stretch = [&] {
    Graphics g(screen);
    g.SetFastScaling(false);
    g.SetSmoothScaling(true);
    g.DrawImageStretched(&picture, 0, 0, 16, 16);
    return Testing::SurfacePixel(screen->mSurface, 8, 8) & 0xFFFFFF;
  };
  const uint32_t before = stretch();
  EXPECT_LT(before & 0xFF0000, 0x300000u);
  Graphics white(&picture);
  white.SetColor(Color(255, 255, 255));
  white.FillRect(0, 0, 8, 8);
  EXPECT_GE(stretch() & 0xFF0000, 0xF00000u);
}

// A draw the recorder has no entry for (an operation of the base picture it
// does not override) makes the whole destination new, this time and next.
TEST(DrawRecorder, ADrawItDoesNotKnowMakesEverythingNew) {
  DrawRecorder recorder;
  std::vector<Rect> changed;
  auto sprite = MakeImage(4, 4, 0xFFFFFFFFu);
  for (int pass = 0; pass < 4; ++pass) {
    recorder.Start(40, 30);
    if (pass == 1) recorder.Image::Blit(sprite.get(), 1, 1, Rect(0, 0, 4, 4), Color::White, 0);
    changed.clear();
    const bool compared = recorder.Finish(changed);
    EXPECT_EQ(compared, pass == 3) << pass;
    EXPECT_TRUE(changed.empty()) << pass;
  }
}

}  // namespace
}  // namespace Plix::draw_recorder_test
