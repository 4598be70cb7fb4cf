#include "framework/platform/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/platform/DDraw.h"
#include "framework/platform/EmulatedDisplay.h"
#include "framework/platform/Region.h"
#include "framework/platform/WindowSystem.h"
#include "framework/platform/X11ServerScaler.h"
#include "tests/platform/SdlBlitPixels.h"
#include "tests/support/ShownWindow.h"

namespace Plix::sdl_window_test {
namespace {

// A window on Xvfb when there is a display, else on SDL's dummy driver.
std::unique_ptr<SdlWindow> MakeWindow(int x, int y, int w, int h) {
  Testing::UseSoftwareWindows();
  return Testing::ShownWindow("Plix window test", w, h, x, y);
}

// Frames go to the window without a renderer: into its surface, or on X11
// to the server.
bool NoRenderer(const SdlWindow& window) {
  return window.PresenterName() == "window surface" || window.PresenterName() == "X server";
}

void FillRect32(IDirectDrawSurface* s, RECT r, uint32_t v) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) std::memcpy(s->Pixels() + y * s->Pitch() + x * 4, &v, 4);
}

TEST(SdlWindow, HandleRoundTripAndCoordinates) {
  auto window = MakeWindow(30, 40, 64, 48);
  ASSERT_TRUE(window);
  HWND hwnd = window->Handle();
  EXPECT_EQ(SdlWindow::FromHandle(hwnd), window.get());
  EXPECT_EQ(SdlWindow::FromWindowId(window->WindowId()), window.get());
  window->OnMoved(30, 40);
  POINT p{5, 6};
  ASSERT_TRUE(ClientToScreen(hwnd, &p));
  EXPECT_EQ(p.x, 35);
  EXPECT_EQ(p.y, 46);
  ASSERT_TRUE(ScreenToClient(hwnd, &p));
  EXPECT_EQ(p.x, 5);
  RECT r = window->GetClientRect();
  EXPECT_EQ(r.right, 64);
  EXPECT_EQ(r.bottom, 48);
  window->SetTitle("Zovad");
  EXPECT_EQ(window->Title(), "Zovad");
  window.reset();
  EXPECT_EQ(SdlWindow::FromHandle(hwnd), nullptr);
  POINT q{1, 1};
  EXPECT_FALSE(ClientToScreen(hwnd, &q));
}

// A windowed DirectDraw on the window and its primary surface.
void OpenWindowedPrimary(SdlWindow& window, IDirectDraw*& dd, IDirectDrawSurface*& primary) {
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(window.Handle(), DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC2 desc;
  desc.dwSize = kDDSurfaceDesc2Size;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
}

// A window at (10, 20), 64 x 48, on a desktop of 320 x 240 whose primary
// surface it shows.
class SdlWindowOnDesktop : public ::testing::Test {
protected:
  static EmulatedDisplayConfig Desktop() {
    EmulatedDisplayConfig config;
    config.desktopWidth = 320;
    config.desktopHeight = 240;
    return config;
  }
  void SetUp() override {
    window = MakeWindow(10, 20, 64, 48);
    ASSERT_TRUE(window);
    window->OnMoved(10, 20);
    ASSERT_NO_FATAL_FAILURE(OpenWindowedPrimary(*window, dd, primary));
  }
  void TearDown() override {
    if (primary) primary->Release();
    if (dd) dd->Release();
  }
  ScopedEmulatedDisplay scope{Desktop()};
  std::unique_ptr<SdlWindow> window;
  IDirectDraw* dd = nullptr;
  IDirectDrawSurface* primary = nullptr;
};

// The windowed primary is the desktop: the window shows the part of it
// under its client area.
TEST_F(SdlWindowOnDesktop, PresentsTheClientAreaOfTheWindowedPrimary) {
  FillRect32(primary, RECT{0, 0, 320, 240}, 0x0000FF);
  FillRect32(primary, RECT{10, 20, 74, 68}, 0x00FF00);
  FillRect32(primary, RECT{10, 20, 20, 30}, 0xFF0000);
  EXPECT_TRUE(EmulatedDisplay::Get().PrimaryChanged());
  ASSERT_TRUE(EmulatedDisplay::Get().Present());
  EXPECT_FALSE(EmulatedDisplay::Get().PrimaryChanged());
  EXPECT_FALSE(EmulatedDisplay::Get().Present());  // nothing new
  // Software drawing asked for: no renderer copies the frame once more.
  EXPECT_TRUE(NoRenderer(*window)) << window->PresenterName();

  std::vector<uint32_t> shot;
  int w = 0, h = 0;
  ASSERT_TRUE(window->ReadPresentedPixels(shot, w, h));
  ASSERT_EQ(w, 64);
  ASSERT_EQ(h, 48);
  EXPECT_EQ(shot[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shot[9 * 64 + 9] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shot[10 * 64 + 10] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(shot[47 * 64 + 63] & 0xFFFFFF, 0x00FF00u);
}

// A 16-bit desktop's colours show the same in a window wholly on it and
// in one reaching off its top-left corner (whose frame is made up, black
// where there is no desktop), for every colour of a channel.
TEST(SdlWindow, SixteenBitColoursShowTheSameWhetherOnOrPartlyOffTheDesktop) {
  for (const int bits : {16, 15}) {
    SCOPED_TRACE(bits);
    EmulatedDisplayConfig config;
    config.desktopWidth = 320;
    config.desktopHeight = 240;
    config.desktopBits = bits;
    ScopedEmulatedDisplay scope(config);
    auto window = MakeWindow(0, 0, 128, 48);
    ASSERT_TRUE(window);
    IDirectDraw* dd = nullptr;
    IDirectDrawSurface* primary = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWindowedPrimary(*window, dd, primary));
    // The desktop's first row: every value of each channel, one a pixel.
    const int greenShift = 5, redShift = bits == 16 ? 11 : 10, greenValues = bits == 16 ? 64 : 32;
    std::vector<uint16_t> values;
    for (int v = 0; v < 32; ++v) values.push_back(static_cast<uint16_t>(v << redShift | v));
    for (int v = 0; v < greenValues; ++v) values.push_back(static_cast<uint16_t>(v << greenShift));
    auto shownRow = [&](int left, int top) {
      window->OnMoved(left, top);
      // Written through a lock: the primary is shown again.
      DDSURFACEDESC2 locked;
      locked.dwSize = kDDSurfaceDesc2Size;
      EXPECT_EQ(primary->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
      std::memcpy(locked.lpSurface, values.data(), values.size() * 2);
      primary->Unlock(nullptr);
      EXPECT_TRUE(EmulatedDisplay::Get().Present());
      std::vector<uint32_t> shot, row;
      int w = 0, h = 0;
      EXPECT_TRUE(window->ReadPresentedPixels(shot, w, h));
      // The desktop's row 0 from column 0, where the window's client shows it.
      for (int x = 0; x < static_cast<int>(values.size()) && shot.size() == static_cast<size_t>(w) * h; ++x)
        row.push_back(shot[static_cast<size_t>(-top * w + x - left)] & 0xFFFFFF);
      return row;
    };
    // Wholly on the desktop, its client reaching from column 0 of row 0.
    const std::vector<uint32_t> on = shownRow(0, 0);
    ASSERT_EQ(on.size(), values.size());
    EXPECT_EQ(on.back(), SdlColours16(bits == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555,
                                      SDL_PIXELFORMAT_RGB888, false)[values.back()] & 0xFFFFFF);
    EXPECT_EQ(shownRow(-8, -4), on);
    primary->Release();
    dd->Release();
  }
}

// An environment variable unset for a scope, then put back.
class ScopedUnset {
public:
  explicit ScopedUnset(const char* name) : mName(name) {
    if (const char* v = std::getenv(name)) mOld = v;
    unsetenv(name);
  }
  ~ScopedUnset() {
    if (mOld) setenv(mName, mOld->c_str(), 1);
  }

private:
  const char* mName;
  std::optional<std::string> mOld;
};

// The first mapping of an OpenGL driver in this process, or empty.
std::string MappedGraphicsDriver() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    for (const char* driver : {"libLLVM", "_dri.so", "libGLX_mesa", "libEGL_mesa", "libgallium", "libGL.so", "libGLX.so"})
      if (line.find(driver) != std::string::npos) return line;
  return {};
}

// A display without a graphics card behind it (Xvfb is one wherever it
// runs): the window presents in software without ever loading an OpenGL
// driver, which would rasterise on the processor and stay loaded (libraries
// and threads) though refused. The real choice: no software drawing asked.
TEST(SdlWindow, NoGraphicsDriverIsLoadedWhereThereIsNoGraphicsCard) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs an X server";
  ScopedUnset asked("SDL_RENDER_DRIVER");
  ASSERT_EQ(MappedGraphicsDriver(), "") << "loaded before the test";
  auto window = Testing::ShownWindow("Plix window test", 64, 48);
  ASSERT_TRUE(window);
  std::vector<uint32_t> frame(64 * 48, 0x336699);
  ASSERT_TRUE(window->PresentFrame(frame.data(), 64 * 4, 64, 48, FrameLayout::X8R8G8B8));
  EXPECT_TRUE(NoRenderer(*window)) << window->PresenterName();
  EXPECT_EQ(MappedGraphicsDriver(), "");
  std::vector<uint32_t> shot;
  int w = 0, h = 0;
  ASSERT_TRUE(window->ReadPresentedPixels(shot, w, h));
  ASSERT_EQ(shot.size(), 64u * 48u);
  EXPECT_EQ(shot[47 * 64 + 63] & 0xFFFFFF, 0x336699u);
}

// The main loop's wait on the window system's connection: on X11 a quiet
// connection lets it run out its time and tells of nothing waiting; other
// drivers have no such connection to wait on.
TEST(SdlWindow, AQuietConnectionIsWaitedOnUntilTheTimeRunsOut) {
  auto window = MakeWindow(10, 20, 64, 48);
  ASSERT_TRUE(window);
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) {
    EXPECT_EQ(WaitForWindowInput(5), -1);
    EXPECT_EQ(WindowInputPending(), -1);
    return;
  }
  // Whatever showing the window brought in is handed out first.
  while (WindowInputPending() > 0) {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }
  const uint32_t before = SDL_GetTicks();
  const int result = WaitForWindowInput(30);
  if (result == 0) {
    EXPECT_GE(SDL_GetTicks() - before, 29u);
  }
  EXPECT_GE(result, 0);
}

// Full screen: the whole primary, scaled with its aspect kept, black bars.
// The primary of an exclusive full-screen mode of 640 x 480 at `bits`
// shown in `window`, with its DirectDraw in `dd`; null (the failure
// reported) where it cannot be made.
IDirectDrawSurface* ExclusivePrimary(SdlWindow& window, int bits, IDirectDraw** dd) {
  *dd = nullptr;
  if (DirectDrawCreate(nullptr, dd, nullptr) != DD_OK ||
      (*dd)->SetCooperativeLevel(window.Handle(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE) != DD_OK ||
      (*dd)->SetDisplayMode(640, 480, bits) != DD_OK) {
    ADD_FAILURE() << "no exclusive mode of 640 x 480 at " << bits << " bits";
    return nullptr;
  }
  DDSURFACEDESC2 desc;
  desc.dwSize = kDDSurfaceDesc2Size;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* primary = nullptr;
  if ((*dd)->CreateSurface(&desc, &primary, nullptr) != DD_OK) ADD_FAILURE() << "no primary";
  return primary;
}

void ReleaseExclusive(SdlWindow& window, IDirectDraw* dd, IDirectDrawSurface* primary) {
  if (primary) primary->Release();
  if (!dd) return;
  dd->SetCooperativeLevel(window.Handle(), DDSCL_NORMAL);
  dd->Release();
}

TEST(SdlWindow, LetterBoxesTheExclusivePrimary) {
  ScopedEmulatedDisplay scope;
  auto window = MakeWindow(0, 0, 100, 100);
  ASSERT_TRUE(window);
  IDirectDraw* dd = nullptr;
  IDirectDrawSurface* primary = ExclusivePrimary(*window, 16, &dd);
  ASSERT_TRUE(primary);
  ASSERT_EQ(primary->Format().dwRGBBitCount, 16u);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint16_t v = 0xFFFF;
      std::memcpy(primary->Pixels() + y * primary->Pitch() + x * 2, &v, 2);
    }
  primary->Restore();  // marks it changed, as a write through a lock does
  ASSERT_TRUE(EmulatedDisplay::Get().Present());
  std::vector<uint32_t> shot;
  int w = 0, h = 0;
  ASSERT_TRUE(window->ReadPresentedPixels(shot, w, h));
  ASSERT_EQ(w, 100);
  ASSERT_EQ(h, 100);
  EXPECT_EQ(shot[2 * 100 + 50] & 0xFFFFFF, 0u);    // bar above
  EXPECT_EQ(shot[97 * 100 + 50] & 0xFFFFFF, 0u);   // bar below
  EXPECT_EQ(shot[50 * 100 + 0] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(shot[50 * 100 + 99] & 0xFFFFFF, 0xFFFFFFu);
  ReleaseExclusive(*window, dd, primary);
}

// A scaled partial present hands the window system only the window pixels
// that changed: a part repainted with the pixels it had is not shown anew,
// and a changed pixel inside it is shown as its scaled block alone.
TEST(SdlWindow, AScaledPartialPresentShowsAnewOnlyWhatChanged) {
  const struct {
    int ww, wh, bits;
  } windows[] = {{1024, 768, 32}, {960, 600, 16}, {800, 600, 32}};
  for (const auto& c : windows) {
    SCOPED_TRACE(testing::Message() << c.ww << "x" << c.wh << " from " << c.bits << " bits");
    ScopedEmulatedDisplay scope;
    auto window = MakeWindow(0, 0, c.ww, c.wh);
    ASSERT_TRUE(window);
    window->SyncSize();
    IDirectDraw* dd = nullptr;
    IDirectDrawSurface* primary = ExclusivePrimary(*window, c.bits, &dd);
    ASSERT_TRUE(primary);
    DDBLTFX fx;
    fx.dwSize = kDDBltFxSize;
    fx.dwFillColor = 0x1234;
    ASSERT_EQ(primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    ASSERT_TRUE(EmulatedDisplay::Get().Present());
    if (!NoRenderer(*window)) {
      ReleaseExclusive(*window, dd, primary);
      GTEST_SKIP() << "presented by " << window->PresenterName();
    }

    // The same colour again over 40 x 40, a new one over 2 x 2 inside.
    RECT same{100, 100, 140, 140}, changed{110, 120, 112, 122};
    ASSERT_EQ(primary->Blt(&same, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    fx.dwFillColor = 0x4321;
    ASSERT_EQ(primary->Blt(&changed, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    ASSERT_TRUE(EmulatedDisplay::Get().Present());
    const FrameTransform t = window->Transform();
    auto column = [&](int x) { return t.x + (x * t.width + t.width / 2) / 640; };
    auto row = [&](int y) { return t.y + (y * t.height + t.height / 2) / 480; };
    ASSERT_EQ(window->ShownRects().size(), 1u);
    const RECT shown = window->ShownRects()[0];
    // The changed pixels' blocks, give or take the rounding of their edges.
    EXPECT_NEAR(shown.left, column(changed.left), 1);
    EXPECT_NEAR(shown.top, row(changed.top), 1);
    EXPECT_NEAR(shown.right, column(changed.right), 1);
    EXPECT_NEAR(shown.bottom, row(changed.bottom), 1);

    // All of it repainted in the first colour: only the block changed back.
    fx.dwFillColor = 0x1234;
    ASSERT_EQ(primary->Blt(&same, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    ASSERT_TRUE(EmulatedDisplay::Get().Present());
    ASSERT_EQ(window->ShownRects().size(), 1u);
    EXPECT_EQ(window->ShownRects()[0], shown);
    // Repainted as it is: nothing to show.
    ASSERT_EQ(primary->Blt(&same, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    ASSERT_TRUE(EmulatedDisplay::Get().Present());
    EXPECT_TRUE(window->ShownRects().empty());
    ReleaseExclusive(*window, dd, primary);
  }
}

// The primary's changes reach the window as their region: a pixel written
// behind the display's back stays unshown while that region holds at most
// kMostParts rectangles, however many writes made it; past them the primary
// goes whole, and the pixel shows.
TEST_F(SdlWindowOnDesktop, ThePrimaryGoesWholeOnlyPastItsMostRectanglesOfChange) {
  FillRect32(primary, RECT{0, 0, 320, 240}, 0x0000FF);
  ASSERT_TRUE(EmulatedDisplay::Get().Present());
  const int most = static_cast<int>(EmulatedDisplay::kMostParts);
  const struct {
    const char* name;
    int fills;
    bool apart;  // each fill a pixel of its own, else all on one place
    bool whole;
  } cases[] = {
      {"the most apart", most, true, false},
      {"one more apart", most + 1, true, true},
      {"more on one place", most + 16, false, false},
  };
  int hiddenX = 50;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.fills; ++i) {
      // Pixels two apart on the window's even rows.
      RECT r = c.apart ? RECT{10 + 2 * (i % 140), 22 + 2 * (i / 140), 11 + 2 * (i % 140), 23 + 2 * (i / 140)}
                       : RECT{12, 22, 16, 26};
      DDBLTFX fx;
      fx.dwSize = kDDBltFxSize;
      fx.dwFillColor = 0x00FF00;
      ASSERT_EQ(primary->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    }
    ++hiddenX;
    FillRect32(primary, RECT{10 + hiddenX, 25, 11 + hiddenX, 26}, 0xFF0000);
    ASSERT_TRUE(EmulatedDisplay::Get().Present());
    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    ASSERT_TRUE(window->ReadPresentedPixels(shot, w, h));
    ASSERT_EQ(w, 64);
    EXPECT_EQ(shot[2 * 64 + 2] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(shot[5 * 64 + hiddenX] & 0xFFFFFF, c.whole ? 0xFF0000u : 0x0000FFu);
  }
}

// The window as a full scale of the whole primary would show it: black
// bars around the frame scaled (and converted) by SDL's own blit.
std::vector<uint32_t> WholeScale(SdlWindow& window, IDirectDrawSurface* primary, int ww, int wh) {
  const FrameTransform t = window.Transform();
  const bool deep = primary->Format().dwRGBBitCount == 32;
  return Testing::SdlBlitPixels(primary->Pixels(), primary->Width(), primary->Height(), primary->Pitch(),
                                deep ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565, ww, wh,
                                SDL_Rect{t.x, t.y, t.width, t.height});
}

// Frames that change in a few rectangles are shown by scaling only those
// (a pixel written behind the display's back stays unshown), and after
// each the window is what a full scale of the frame would show, whatever
// the scale (larger, letter-boxed, smaller, none) and the frame's depth
// (16 bits are converted as SDL converts them). A resized window is shown
// whole again.
TEST(SdlWindow, PartialPresentsEqualAFullScaleOfTheFrame) {
  const struct {
    int ww, wh, bits;
  } windows[] = {{800, 600, 32}, {900, 450, 32}, {480, 400, 32}, {640, 480, 32}, {1024, 768, 16}, {640, 480, 16}};
  for (const auto& c : windows) {
    SCOPED_TRACE(testing::Message() << c.ww << "x" << c.wh << " from " << c.bits << " bits");
    ScopedEmulatedDisplay scope;
    auto window = MakeWindow(0, 0, c.ww, c.wh);
    ASSERT_TRUE(window);
    window->SyncSize();
    ASSERT_EQ(window->ClientWidth(), c.ww);
    IDirectDraw* dd = nullptr;
    IDirectDrawSurface* primary = ExclusivePrimary(*window, c.bits, &dd);
    ASSERT_TRUE(primary);
    std::mt19937 rng(3);
    const int bytes = c.bits / 8;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint32_t v = rng() & 0xFFFFFF;
        std::memcpy(primary->Pixels() + y * primary->Pitch() + x * bytes, &v, bytes);
      }
    primary->Restore();  // changed everywhere
    ASSERT_TRUE(EmulatedDisplay::Get().Present());
    // On an X server the server scales.
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
      EXPECT_EQ(window->PresenterName(), "X server");
    }

    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    auto get = [&](int x, int y) {
      uint32_t v = 0;
      std::memcpy(&v, primary->Pixels() + y * primary->Pitch() + x * bytes, bytes);
      return v;
    };
    auto set = [&](int x, int y, uint32_t v) { std::memcpy(primary->Pixels() + y * primary->Pitch() + x * bytes, &v, bytes); };
    for (int step = 0; step < 12; ++step) {
      SCOPED_TRACE(step);
      for (int n = 0; n < 3; ++n) {
        const int x0 = static_cast<int>(rng() % 480), y0 = static_cast<int>(rng() % 340);
        RECT r{x0, y0, x0 + 1 + static_cast<int>(rng() % 60), y0 + 1 + static_cast<int>(rng() % 60)};
        DDBLTFX fx;
        fx.dwSize = kDDBltFxSize;
        fx.dwFillColor = rng() & 0xFFFFFF;
        ASSERT_EQ(primary->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
      }
      if (step == 8) {
        window->SetClientSize(c.ww + 40, c.wh + 30);
        // Until SDL has taken the new size in (its surface is made anew
        // then), bounded.
        for (int i = 0; i < 400; ++i) {
          SDL_PumpEvents();
          const SDL_Surface* surface = SDL_GetWindowSurface(window->Native());
          if (surface && surface->w == c.ww + 40 && surface->h == c.wh + 30) break;
          SDL_Delay(5);
        }
        window->SyncSize();
      }
      // Far from the changes and written behind the display's back (a
      // pixel the scale shows): a partial present leaves it unshown.
      int hx = 600, hy = 430;
      uint32_t hidden = 0;
      const int ww = window->ClientWidth(), wh = window->ClientHeight();
      std::vector<uint32_t> before = WholeScale(*window, primary, ww, wh), after;
      for (;; hx = hx == 639 ? 600 : hx + 1, hy += hx == 600) {
        ASSERT_LT(hy, 480);
        hidden = get(hx, hy);
        set(hx, hy, ~hidden & 0xFFFFFF);
        after = WholeScale(*window, primary, ww, wh);
        if (after != before) break;
        set(hx, hy, hidden);
      }
      ASSERT_TRUE(EmulatedDisplay::Get().Present());
      ASSERT_TRUE(window->ReadPresentedPixels(shot, w, h));
      ASSERT_EQ(w, ww);
      ASSERT_EQ(h, wh);
      for (auto& p : shot) p &= 0xFFFFFF;
      if (step == 8) {
        EXPECT_EQ(shot, after) << "a resized window is shown whole";
        continue;
      }
      EXPECT_EQ(shot, before) << "the changed parts shown, the hidden pixel not";
      set(hx, hy, hidden);
    }
    ReleaseExclusive(*window, dd, primary);
  }
}

// The server's copy of the frame: after each present of changed parts the
// window is a whole scale of the frame, also once the frame is made anew
// at another size.
TEST(X11ServerScaler, PartsShownEqualAWholeScale) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs an X server";
  auto window = MakeWindow(0, 0, 800, 600);
  ASSERT_TRUE(window);
  window->SyncSize();
  std::string why;
  auto scaler = X11ServerScaler::Create(window->Native(), &why);
  ASSERT_TRUE(scaler) << why;
  std::mt19937 rng(5);
  std::vector<uint32_t> frame, shot;
  std::vector<SDL_Rect> shown;
  int fw = 0, fh = 0;
  for (int step = 0; step < 10; ++step) {
    SCOPED_TRACE(step);
    Region parts;
    if (step == 0 || step == 6) {
      // Scaled up, then the window's own size.
      fw = step == 0 ? 640 : 800;
      fh = step == 0 ? 480 : 600;
      frame.resize(static_cast<size_t>(fw) * static_cast<size_t>(fh));
      for (auto& p : frame) p = rng() & 0xFFFFFF;
    }
    for (int n = 0; n < 3; ++n) {
      const int x0 = static_cast<int>(rng() % static_cast<unsigned>(fw - 60));
      const int y0 = static_cast<int>(rng() % static_cast<unsigned>(fh - 60));
      const Rect r(x0, y0, 1 + static_cast<int>(rng() % 60), 1 + static_cast<int>(rng() % 60));
      const uint32_t v = rng() & 0xFFFFFF;
      for (int y = r.mY; y < r.mY + r.mHeight; ++y)
        for (int x = r.mX; x < r.mX + r.mWidth; ++x) frame[static_cast<size_t>(y * fw + x)] = v;
      parts.Add(r);
    }
    const FrameTransform t = FrameTransform::Fit(800, 600, fw, fh);
    ASSERT_TRUE(
        scaler->Present(frame.data(), static_cast<size_t>(fw) * 4, fw, fh, nullptr, t, 800, 600, &parts, shown));
    int w = 0, h = 0;
    ASSERT_TRUE(scaler->Read(shot, w, h));
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    for (auto& p : shot) p &= 0xFFFFFF;
    EXPECT_EQ(shot, Testing::SdlBlitPixels(frame.data(), fw, fh, fw * 4, SDL_PIXELFORMAT_RGB888, 800, 600,
                                           SDL_Rect{t.x, t.y, t.width, t.height}));
  }
}

// A window of 320 x 240 shown through the X server, and a frame for it.
class X11ShownWindow : public testing::Test {
protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X server";
    mWindow = MakeWindow(0, 0, 320, 240);
    ASSERT_TRUE(mWindow);
    mWindow->SyncSize();
    std::string why;
    mScaler = X11ServerScaler::Create(mWindow->Native(), &why);
    ASSERT_TRUE(mScaler) << why;
  }
  // The frame shown whole, all of it in one colour.
  void PresentWhole(uint32_t colour) {
    std::fill(mFrame.begin(), mFrame.end(), colour);
    std::vector<SDL_Rect> shown;
    ASSERT_TRUE(mScaler->Present(mFrame.data(), 320 * 4, 320, 240, nullptr, FrameTransform::Fit(320, 240, 320, 240),
                                 320, 240, nullptr, shown));
  }

  std::unique_ptr<SdlWindow> mWindow;
  std::unique_ptr<X11ServerScaler> mScaler;
  std::vector<uint32_t> mFrame = std::vector<uint32_t>(320 * 240);
};

// A present reaches the server by itself: another client sees the frame
// with nothing more done on the window's connection (a frame left in a
// buffer would show only once something else went out).
TEST_F(X11ShownWindow, APresentReachesTheServerWithNothingMoreSent) {
  for (const uint32_t colour : {0x3366CCu, 0xCC6633u}) {
    SCOPED_TRACE(colour);
    ASSERT_NO_FATAL_FAILURE(PresentWhole(colour));
    // The two clients' requests are not ordered: read again until the
    // frame shows, bounded far beyond what that takes.
    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    bool showed = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!showed && std::chrono::steady_clock::now() < until) {
      showed = mScaler->Read(shot, w, h, true) &&
               std::all_of(shot.begin(), shot.end(), [&](uint32_t p) { return p == (0xFF000000u | colour); });
      if (!showed) SDL_Delay(10);
    }
    EXPECT_TRUE(showed);
  }
}

// Input that comes while a frame goes out still ends the wait that
// follows: the connection may read it in as it writes the frame, and the
// wait then finds nothing new on the socket itself.
TEST_F(X11ShownWindow, InputReadInAsAFrameGoesOutEndsTheWait) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Whatever came so far is handed out.
    for (int i = 0; i < 100 && WindowInputPending() > 0; ++i) {
      SDL_PumpEvents();
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // A new title: the server tells the window's connection of the changed
    // property. Once that is on the socket, a frame goes out.
    SDL_SetWindowTitle(mWindow->Native(), round % 2 ? "one" : "two");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (WindowInputPending() == 0 && std::chrono::steady_clock::now() < until) SDL_Delay(1);
    ASSERT_EQ(WindowInputPending(), 1);
    ASSERT_NO_FATAL_FAILURE(PresentWhole(0x336699));
    EXPECT_EQ(WaitForWindowInput(10000), 1);
  }
}

// The pointer moved by another program (as a remote desktop or a test
// tool moves it): once its move has come in, the position asked for, on
// the main thread and on another (the drawn cursor's), is where it went.
TEST(SdlWindow, ThePointerPositionFollowsEveryMoveOnAnyThread) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
  auto window = MakeWindow(0, 0, 200, 150);
  ASSERT_TRUE(window);
  SDL_RaiseWindow(window->Native());
  auto moveTo = [&](int x, int y) {
    ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)).c_str()), 0);
    // Until the move has come in as a message, bounded by time (far beyond
    // what it takes, so that a busy machine passes).
    bool seen = false;
    POINT last{-1, -1};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!seen && std::chrono::steady_clock::now() < until) {
      std::vector<MSG> out;
      SDL_PumpEvents();
      GetWindowBackend().PollEvents(out);
      for (const MSG& m : out) {
        if (m.message != WM_MOUSEMOVE) continue;
        last = POINT{static_cast<int16_t>(m.lParam & 0xFFFF), static_cast<int16_t>((m.lParam >> 16) & 0xFFFF)};
        ClientToScreen(m.hwnd, &last);
        seen = seen || (last.x == x && last.y == y);
      }
      if (!seen) SDL_Delay(10);
    }
    ASSERT_TRUE(seen) << "no move to " << x << "," << y << " (the last came in at " << last.x << "," << last.y << ")";
  };
  for (POINT to : {POINT{50, 60}, POINT{120, 90}, POINT{30, 140}}) {
    SCOPED_TRACE(std::to_string(to.x) + "," + std::to_string(to.y));
    ASSERT_NO_FATAL_FAILURE(moveTo(to.x, to.y));
    POINT onMain{-1, -1}, onOther{-1, -1};
    ASSERT_TRUE(GetCursorPos(&onMain));
    std::thread other([&] { GetCursorPos(&onOther); });
    other.join();
    EXPECT_EQ(onMain.x, to.x);
    EXPECT_EQ(onMain.y, to.y);
    EXPECT_EQ(onOther.x, to.x);
    EXPECT_EQ(onOther.y, to.y);
  }
}

}  // namespace
}  // namespace Plix::sdl_window_test

namespace Plix::sdl_window_test {
namespace {

TEST(FrameTransform, FitsKeepingTheAspectAndMapsBack) {
  struct Case {
    int ww, wh, fw, fh;
    FrameTransform want;
  };
  const Case cases[] = {
      {800, 600, 800, 600, {0, 0, 800, 600, 800, 600}},
      {1024, 768, 800, 600, {0, 0, 1024, 768, 800, 600}},
      {1280, 720, 800, 600, {160, 0, 960, 720, 800, 600}},   // bars left and right
      {800, 800, 800, 600, {0, 100, 800, 600, 800, 600}},    // bars above and below
      {640, 400, 800, 600, {53, 0, 533, 400, 800, 600}},     // smaller than the frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ww << "x" << c.wh);
    const FrameTransform t = FrameTransform::Fit(c.ww, c.wh, c.fw, c.fh);
    EXPECT_EQ(t.x, c.want.x);
    EXPECT_EQ(t.y, c.want.y);
    EXPECT_EQ(t.width, c.want.width);
    EXPECT_EQ(t.height, c.want.height);
    // The drawn rectangle's corners are the frame's.
    POINT tl = t.ToFrame(POINT{t.x, t.y});
    POINT br = t.ToFrame(POINT{t.x + t.width - 1, t.y + t.height - 1});
    EXPECT_EQ(tl.x, 0);
    EXPECT_EQ(tl.y, 0);
    // (a picture drawn smaller than the frame skips frame pixels)
    EXPECT_LT(br.x, c.fw);
    EXPECT_GE(br.x, c.fw - 1 - c.fw / t.width);
    EXPECT_LT(br.y, c.fh);
    EXPECT_GE(br.y, c.fh - 1 - c.fh / t.height);
    // Left of the picture is left of the frame.
    if (t.x > 0) {
      EXPECT_LT(t.ToFrame(POINT{t.x - 1, t.y}).x, 0);
    }
  }
}

// A window asked for full screen that stays at its first size (no window
// manager grants the request under Xvfb; SDL then believes in the desktop's
// size): the frame is drawn inside the window's real client area, and a
// click is mapped by the same transform to the frame pixel drawn under it.
TEST(SdlWindow, AWindowSmallerThanAskedShowsTheWholeFrameAndClicksHitWhatIsDrawn) {
  auto window = MakeWindow(0, 0, 200, 150);
  ASSERT_TRUE(window);
  SDL_SetWindowFullscreen(window->Native(), SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_PumpEvents();
  window->SyncSize();
  const int realW = window->ClientWidth(), realH = window->ClientHeight();
  ASSERT_GT(realW, 0);
  ASSERT_GT(realH, 0);

  // A 100 x 75 frame of four coloured quadrants.
  const int fw = 100, fh = 75;
  const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
  std::vector<uint32_t> frame(fw * fh);
  for (int y = 0; y < fh; ++y)
    for (int x = 0; x < fw; ++x) frame[y * fw + x] = colours[(y >= fh / 2 ? 2 : 0) + (x >= fw / 2 ? 1 : 0)];
  ASSERT_TRUE(window->PresentFrame(frame.data(), fw * 4, fw, fh, FrameLayout::X8R8G8B8));

  const FrameTransform t = window->Transform();
  EXPECT_EQ(t.frameWidth, fw);
  EXPECT_GE(t.x, 0);
  EXPECT_GE(t.y, 0);
  EXPECT_LE(t.x + t.width, realW);  // the whole frame inside the real window
  EXPECT_LE(t.y + t.height, realH);

  std::vector<uint32_t> shot;
  int sw = 0, sh = 0;
  ASSERT_TRUE(window->ReadPresentedPixels(shot, sw, sh));
  ASSERT_GE(sw, realW);
  ASSERT_GE(sh, realH);
  // Clicks at the centres of the quadrants as drawn, through the backend's
  // translation of SDL's button events.
  for (int q = 0; q < 4; ++q) {
    SCOPED_TRACE(q);
    const int cx = t.x + t.width * (q % 2 ? 3 : 1) / 4;
    const int cy = t.y + t.height * (q / 2 ? 3 : 1) / 4;
    EXPECT_EQ(shot[cy * sw + cx] & 0xFFFFFF, colours[q]);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = window->WindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = cx;
    e.button.y = cy;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    std::vector<MSG> out;
    GetWindowBackend().PollEvents(out);
    const MSG* down = nullptr;
    for (const MSG& m : out)
      if (m.message == WM_LBUTTONDOWN) down = &m;
    ASSERT_NE(down, nullptr);
    const int fx = static_cast<int16_t>(down->lParam & 0xFFFF), fy = static_cast<int16_t>((down->lParam >> 16) & 0xFFFF);
    ASSERT_GE(fx, 0);
    ASSERT_LT(fx, fw);
    ASSERT_GE(fy, 0);
    ASSERT_LT(fy, fh);
    EXPECT_EQ(frame[fy * fw + fx], colours[q]);
  }
}

}  // namespace
}  // namespace Plix::sdl_window_test
