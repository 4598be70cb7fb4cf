// The display end to end in a real window (Xvfb, or SDL's dummy driver
// without a display): a scene drawn through Graphics in both desktop
// depths, presented, and the window's pixels compared with a small golden
// picture. PLIX_UPDATE_GOLDEN=1 rewrites the golden pictures.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/FontData.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/SysFont.h"
#include "framework/platform/SdlWindow.h"
#include "framework/resources/ImageLib.h"
#include "tests/graphics/BitmapFontFixture.h"
#include "tests/graphics/DisplayTestSupport.h"
#include "tests/graphics/FontTestHost.h"
#include "tests/support/Golden.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestSupport.h"

namespace Plix::smoke_test {
namespace {

struct GoldenCase {
  const char* name;  // tests/graphics/golden/<name>.png
  int bits;
};

const GoldenCase kGolden[] = {{"smoke32", 32}, {"smoke16", 16}};

std::unique_ptr<DDImage> Picture(DDInterface* display, int w, int h, uint32_t (*pixel)(int, int)) {
  std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) argb[static_cast<size_t>(y) * w + x] = pixel(x, y);
  return Testing::MakeImage(display, w, h, argb);
}

void DrawScene(DDInterface& display, Graphics& g, std::vector<std::unique_ptr<DDImage>>& keep) {
  g.SetColor(Color(40, 60, 90));
  g.FillRect(0, 0, 64, 48);
  g.SetColor(Color(255, 200, 0, 128));
  g.FillRect(4, 4, 20, 12);
  g.SetDrawMode(1);
  g.SetColor(Color(0, 0, 200));
  g.FillRect(14, 8, 20, 12);
  g.SetDrawMode(0);
  g.SetColor(Color(255, 255, 255));
  g.DrawLine(0, 47, 63, 20);
  g.SetColor(Color(255, 64, 64, 160));
  g.DrawLine(2, 2, 60, 30);

  // A round sprite with soft edges, drawn normally and additively.
  auto sprite = Picture(&display, 12, 12, [](int x, int y) {
    const double d = std::hypot(x - 5.5, y - 5.5);
    const int a = d > 6 ? 0 : d < 3 ? 255 : static_cast<int>(255 * (6 - d) / 3);
    return (static_cast<uint32_t>(a) << 24) | 0x20E040u;
  });
  g.DrawImage(sprite.get(), 40, 4);
  g.SetDrawMode(1);
  g.DrawImage(sprite.get(), 46, 10);
  g.SetDrawMode(0);
  // Rotated and stretched.
  auto bar = Picture(&display, 14, 6, [](int x, int y) { return 0xFF000000u | (x < 7 ? 0xC04080u : 0x40C0C0u); });
  g.DrawImageRotated(bar.get(), 4, 24, 0.6);
  auto checker = Picture(&display, 4, 4, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF303030u; });
  g.DrawImageStretched(checker.get(), 24, 28, 12, 12);
  g.SetFastScaling(true);
  g.DrawImageStretched(checker.get(), 40, 30, 16, 16);
  // A tinted, mirrored cel.
  g.SetColorizeImages(true);
  g.SetColor(Color(255, 128, 128));
  g.DrawImageMirror(bar.get(), 26, 2);
  keep.push_back(std::move(sprite));
  keep.push_back(std::move(bar));
  keep.push_back(std::move(checker));
}

// A line in a bitmap font made from our own description and rasterised
// glyphs, and a line in a system font, both from the pinned DejaVu file.
void DrawText(Graphics& g, ImageFont& bitmapFont, SysFont& sysFont) {
  g.SetColorizeImages(false);
  g.SetFont(&bitmapFont);
  g.SetColor(Color(120, 255, 255));
  g.DrawString(L"Plix", 2, 46);
  g.SetFont(&sysFont);
  g.SetColor(Color(255, 255, 255));
  g.WriteString(L"ok^FF80FF^42", 30, 46);
}

TEST(DisplaySmoke, SceneInAWindowMatchesTheGoldenPicture) {
  Testing::TempDir fontDir;
  Testing::FontTestHost fontHost;
  const auto fixture = Testing::MakeBitmapFontFixture(fontDir.Path(), "Plix", 10);
  fontHost.AddImage(fixture.mImagePath, fixture.mWidth, fixture.mHeight, fixture.mPixels);
  ImageFont bitmapFont(&fontHost, fixture.mScriptPath);
  ASSERT_TRUE(bitmapFont.mFontData->mInitialized) << bitmapFont.mFontData->mError;
  PinFontFile(Testing::kDejaVuSans);
  SysFont sysFont("Arial", 8);
  PinFontFile("");

  Testing::UseSoftwareWindows();
  for (const GoldenCase& c : kGolden) {
    EmulatedDisplayConfig config;
    config.desktopWidth = 320;
    config.desktopHeight = 240;
    Testing::TestDisplay display(c.bits, 64, 48, config);
    auto window = Testing::ShownWindow("Plix smoke test", 64, 48);
    ASSERT_TRUE(window);
    window->OnMoved(10, 10);
    ASSERT_EQ(display.Init(window->Handle()), 0) << display->mErrorString;

    std::vector<std::unique_ptr<DDImage>> keep;
    Graphics g(display->GetScreenImage());
    DrawScene(*display, g, keep);
    DrawText(g, bitmapFont, sysFont);
    // A custom cursor with a transparent surround, drawn into the frame.
    auto cursor = Picture(display.get(), 7, 7, [](int x, int y) {
      return x == 3 || y == 3 ? 0xFFFFFF00u : 0x00000000u;
    });
    display->SetCursorImage(cursor.get());
    display->mCursorX = 50;
    display->mCursorY = 36;
    ASSERT_TRUE(display->Redraw());

    std::vector<uint32_t> shot;
    ASSERT_NO_FATAL_FAILURE(Testing::ExpectPresentedMatchesGolden(
        *window, 64, 48, std::string("tests/graphics/golden/") + c.name + ".png", &shot));
    // The cursor's colour as the first frame shows it.
    const uint32_t yellow = shot[35 * 64 + 49];
    // The cursor thread moves the cursor between frames; the main thread
    // shows the result.
    std::thread mover([&] { display->SetCursorPos(20, 40); });
    mover.join();
    ASSERT_TRUE(display->PresentPending());
    int w = 0, h = 0;
    ASSERT_TRUE(window->ReadPresentedPixels(shot, w, h));
    // The 7 x 7 cross is centred in the box: its middle is one left of and
    // above the mouse.
    EXPECT_EQ(shot[39 * 64 + 19], yellow) << c.name;
    EXPECT_NE(shot[35 * 64 + 49], yellow) << c.name << ": the old cursor is gone";
    EXPECT_FALSE(display->PresentPending());  // nothing new
    display->SetCursorImage(nullptr);
    display->Cleanup();
  }
}

// A window that moves shows another part of the desktop-sized primary: the
// first present after the move, however little changed, shows the whole
// frame there, as a whole redraw does (a move, an uncovering or a restore
// at another place alike).
TEST(DisplaySmoke, AfterAMoveAPartialRedrawShowsWhatAWholeRedrawShows) {
  Testing::UseSoftwareWindows();
  const struct {
    int bits;
    POINT from, to;
  } cases[] = {{32, {10, 10}, {100, 80}}, {16, {10, 10}, {100, 80}}, {32, {100, 80}, {90, 75}}};
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.bits) + " bits to " + std::to_string(c.to.x) + "," + std::to_string(c.to.y);
    EmulatedDisplayConfig config;
    config.desktopWidth = 320;
    config.desktopHeight = 240;
    Testing::TestDisplay display(c.bits, 64, 48, config);
    auto window = Testing::ShownWindow("Plix move test", 64, 48);
    ASSERT_TRUE(window);
    window->OnMoved(c.from.x, c.from.y);
    ASSERT_EQ(display.Init(window->Handle()), 0) << display->mErrorString;
    Graphics g(display->GetScreenImage());
    for (int i = 0; i < 8; ++i) {
      g.SetColor(Color(30 * i, 255 - 30 * i, 60 + 20 * i));
      g.FillRect(i * 8, 0, 8, 48);
    }
    ASSERT_TRUE(display->Redraw()) << name;
    window->OnMoved(c.to.x, c.to.y);
    g.SetColor(Color(255, 255, 255));
    g.FillRect(20, 20, 6, 4);
    ASSERT_TRUE(display->Redraw(Region(Rect(20, 20, 6, 4)))) << name;
    std::vector<uint32_t> partial, whole;
    int w = 0, h = 0;
    ASSERT_TRUE(window->ReadPresentedPixels(partial, w, h)) << name;
    ASSERT_TRUE(display->Redraw()) << name;
    ASSERT_TRUE(window->ReadPresentedPixels(whole, w, h)) << name;
    ASSERT_EQ(partial.size(), whole.size()) << name;
    size_t differ = 0;
    for (size_t i = 0; i < whole.size(); ++i) differ += partial[i] != whole[i];
    EXPECT_EQ(differ, 0u) << name << ": pixels that differ from a whole redraw";
    display->Cleanup();
  }
}

// The same with the move made by the window system (openbox when the
// smoke runs start one, else the bare X server): the window's picture after
// a redraw of one changed part is the one a whole redraw gives.
TEST(DisplaySmoke, AWindowMovedByTheWindowSystemShowsTheWholeFrame) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
  Testing::UseSoftwareWindows();
  EmulatedDisplayConfig config;
  config.desktopWidth = 1024;
  config.desktopHeight = 768;
  Testing::TestDisplay display(32, 160, 120, config);
  const std::string title = "Plix moved window " + std::to_string(getpid());
  auto window = Testing::ShownWindow(title, 160, 120, 100, 100);
  ASSERT_TRUE(window);
  EmulatedDisplay::Get().ConfigureFromRealDesktop();
  // Takes the window system's news of the window, as the event translation
  // does; true once its client area stands at a place that meets `done`.
  auto waitFor = [&](auto done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      SDL_PumpEvents();
      SDL_Event e;
      while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == window->WindowId() &&
            e.window.event == SDL_WINDOWEVENT_MOVED)
          window->OnMoved(e.window.data1, e.window.data2);
      if (done(window->ClientToScreen(POINT{0, 0}))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  // Shown, and framed where a window manager frames it.
  std::string id;
  ASSERT_TRUE(waitFor([&](POINT) {
    FILE* search = popen(("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null").c_str(), "r");
    char line[64] = {};
    id = search && std::fgets(line, sizeof line, search) ? std::string(line) : std::string();
    if (search) pclose(search);
    return !id.empty();
  })) << "the window never showed";
  id.erase(id.find_last_not_of("\r\n") + 1);
  ASSERT_EQ(display.Init(window->Handle()), 0) << display->mErrorString;
  Graphics g(display->GetScreenImage());
  for (int i = 0; i < 16; ++i) {
    g.SetColor(Color(16 * i, 255 - 16 * i, 40 + 10 * i));
    g.FillRect(i * 10, 0, 10, 120);
  }
  ASSERT_TRUE(display->Redraw());
  const POINT before = window->ClientToScreen(POINT{0, 0});
  ASSERT_EQ(std::system(("xdotool windowmove " + id + " 400 300").c_str()), 0);
  ASSERT_TRUE(waitFor([&](POINT now) { return now.x != before.x && now.y != before.y; }))
      << "the window never moved from " << before.x << "," << before.y;
  g.SetColor(Color(255, 255, 255));
  g.FillRect(40, 50, 12, 8);
  ASSERT_TRUE(display->Redraw(Region(Rect(40, 50, 12, 8))));
  std::vector<uint32_t> partial, whole;
  int w = 0, h = 0;
  ASSERT_TRUE(window->ReadPresentedPixels(partial, w, h));
  ASSERT_TRUE(display->Redraw());
  ASSERT_TRUE(window->ReadPresentedPixels(whole, w, h));
  ASSERT_EQ(partial.size(), whole.size());
  size_t differ = 0;
  for (size_t i = 0; i < whole.size(); ++i) differ += partial[i] != whole[i];
  EXPECT_EQ(differ, 0u) << "of " << whole.size() << " pixels differ from a whole redraw";
  display->Cleanup();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace
}  // namespace Plix::smoke_test
