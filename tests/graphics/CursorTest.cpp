// The display's software cursor: drawn into each frame, moved on screen
// between frames without a trace, clipped at the desktop's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "framework/graphics/DDImage.h"
#include "framework/platform/SdlWindow.h"
#include "tests/graphics/DisplayTestSupport.h"

namespace Plix::cursor_test {
namespace {

using Testing::FillSurface;
using Testing::SolidImage;
using Testing::SurfacePixel;
using Testing::TestDisplay;

constexpr uint32_t kBlue = 0x000000FF;
constexpr uint32_t kRed = 0x00FF0000;

// Counts the red pixels of a surface region and checks them against the
// expected square of the cursor image.
void ExpectCursorAt(IDirectDrawSurface* s, int left, int top, int size, int regionW, int regionH) {
  for (int y = 0; y < regionH; ++y)
    for (int x = 0; x < regionW; ++x) {
      const bool inCursor = x >= left && x < left + size && y >= top && y < top + size;
      ASSERT_EQ(SurfacePixel(s, x, y) & 0xFFFFFF, inCursor ? kRed : kBlue) << x << "," << y;
    }
}

class CursorTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(mDisplay.Init(), 0);
    FillSurface(mDisplay->mDrawSurface, kBlue);
    FillSurface(mDisplay->mPrimarySurface, kBlue);
    mCursor = SolidImage(mDisplay.get(), 8, 8, 0xFFFF0000);
  }
  TestDisplay mDisplay{32, 100, 80};
  std::unique_ptr<DDImage> mCursor;
};

TEST_F(CursorTest, DrawnIntoTheFrameAndTakenOutOfTheBuffer) {
  EXPECT_TRUE(mDisplay->SetCursorImage(mCursor.get()));
  EXPECT_FALSE(mDisplay->SetCursorImage(mCursor.get()));
  mDisplay->mInRedraw = true;  // a frame is due: the position is only stored
  mDisplay->SetCursorPos(50, 40);
  mDisplay->mInRedraw = false;
  EXPECT_FALSE(mDisplay->mHasOldCursorArea);
  ASSERT_TRUE(mDisplay->Redraw());
  // Centred in the 64 x 64 box around the mouse: 8 x 8 from (46, 36).
  ExpectCursorAt(mDisplay->mPrimarySurface, 46, 36, 8, 100, 80);
  ExpectCursorAt(mDisplay->mDrawSurface, 0, 0, 0, 100, 80);
  EXPECT_TRUE(mDisplay->mHasOldCursorArea);
}

TEST_F(CursorTest, MovesLeaveNoTrace) {
  mDisplay->SetCursorImage(mCursor.get());
  mDisplay->SetCursorPos(50, 40);
  ExpectCursorAt(mDisplay->mPrimarySurface, 46, 36, 8, 100, 80);
  EXPECT_TRUE(mDisplay->mHasOldCursorArea);
  // A few pixels: the boxes overlap.
  mDisplay->SetCursorPos(53, 42);
  ExpectCursorAt(mDisplay->mPrimarySurface, 49, 38, 8, 100, 80);
  mDisplay->SetCursorPos(48, 37);
  ExpectCursorAt(mDisplay->mPrimarySurface, 44, 33, 8, 100, 80);
  // Far away: no overlap.
  mDisplay->SetCursorPos(10, 70);
  ExpectCursorAt(mDisplay->mPrimarySurface, 6, 66, 8, 100, 80);
  EXPECT_EQ(mDisplay->mCursorDrawnX, 10);
  // The next frame draws over everything and the cursor again.
  ASSERT_TRUE(mDisplay->Redraw());
  ExpectCursorAt(mDisplay->mPrimarySurface, 6, 66, 8, 100, 80);
}

// A present of parts copies only those parts of the frame, and the
// cursor's picture where it was and where it is, to the screen; a cursor
// that stayed where it was adds nothing.
TEST_F(CursorTest, APartialPresentShowsOnlyItsPartsAndTheCursor) {
  constexpr uint32_t kGreen = 0x0000FF00, kWhite = 0x00FFFFFF;
  mDisplay->SetCursorImage(mCursor.get());
  mDisplay->SetCursorPos(80, 60);
  ASSERT_TRUE(mDisplay->Redraw());
  FillSurface(mDisplay->mDrawSurface, kGreen);
  mDisplay->mInRedraw = true;  // moved while the frame was drawn
  mDisplay->SetCursorPos(20, 60);
  mDisplay->mInRedraw = false;
  ASSERT_TRUE(mDisplay->Redraw(Region(Rect(10, 10, 20, 10))));
  const Rect part(10, 10, 20, 10), cursor(16, 56, 8, 8), left(76, 56, 8, 8);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      const uint32_t p = SurfacePixel(mDisplay->mPrimarySurface, x, y) & 0xFFFFFF;
      if (cursor.Contains(x, y))
        ASSERT_EQ(p, kRed) << x << "," << y;
      else if (part.Contains(x, y) || left.Contains(x, y))
        ASSERT_EQ(p, kGreen) << x << "," << y;
      else
        ASSERT_EQ(p, kBlue) << x << "," << y;
    }
  // The cursor stays: only the part goes to the screen.
  FillSurface(mDisplay->mDrawSurface, kWhite);
  ASSERT_TRUE(mDisplay->Redraw(Region(Rect(40, 20, 5, 5))));
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      const uint32_t p = SurfacePixel(mDisplay->mPrimarySurface, x, y) & 0xFFFFFF;
      if (cursor.Contains(x, y))
        ASSERT_EQ(p, kRed) << x << "," << y;
      else if (Rect(40, 20, 5, 5).Contains(x, y))
        ASSERT_EQ(p, kWhite) << x << "," << y;
      else if (part.Contains(x, y) || left.Contains(x, y))
        ASSERT_EQ(p, kGreen) << x << "," << y;
      else
        ASSERT_EQ(p, kBlue) << x << "," << y;
    }
}

// A cursor that neither moved nor changed since the last present is on the
// screen already: a present of parts leaves its place alone, and shows it
// again only when its picture's pixels changed or the picture went.
TEST_F(CursorTest, AStillCursorIsShownAgainOnlyWhenItsPictureChanged) {
  constexpr uint32_t kGreen = 0x0000FF00;
  const struct {
    const char* name;
    bool repaint;  // new pixels in the cursor's picture
    bool remove;   // no cursor any more
  } cases[] = {{"unchanged", false, false}, {"repainted", true, false}, {"taken away", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FillSurface(mDisplay->mDrawSurface, kBlue);
    FillSurface(mDisplay->mPrimarySurface, kBlue);
    auto cursor = SolidImage(mDisplay.get(), 8, 8, 0xFFFF0000);
    mDisplay->SetCursorImage(cursor.get());
    mDisplay->mInRedraw = true;
    mDisplay->SetCursorPos(80, 60);
    mDisplay->mInRedraw = false;
    ASSERT_TRUE(mDisplay->Redraw());
    FillSurface(mDisplay->mDrawSurface, kGreen);
    if (c.repaint) {
      std::fill_n(cursor->GetBits(), 64, 0xFFFFFF00u);
      cursor->OnBitsChanged();
    }
    if (c.remove) mDisplay->SetCursorImage(nullptr);
    ASSERT_TRUE(mDisplay->Redraw(Region(Rect(10, 10, 20, 10))));
    const uint32_t drawn = c.repaint ? 0x00FFFF00 : c.remove ? kGreen : kRed;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 100; ++x) {
        const uint32_t p = SurfacePixel(mDisplay->mPrimarySurface, x, y) & 0xFFFFFF;
        const bool part = x >= 10 && x < 30 && y >= 10 && y < 20;
        const bool image = x >= 76 && x < 84 && y >= 56 && y < 64;
        if (image)
          ASSERT_EQ(p, drawn) << x << "," << y;
        else if (part)
          ASSERT_EQ(p, kGreen) << x << "," << y;
        else
          ASSERT_EQ(p, kBlue) << x << "," << y;
      }
    mDisplay->SetCursorImage(nullptr);
  }
}

// A cursor changed between frames is shown at once, in its box alone:
// the old picture goes, the new one is drawn where the mouse is.
TEST_F(CursorTest, AChangedCursorIsShownBetweenFramesInItsBox) {
  constexpr uint32_t kGreen = 0x0000FF00;
  ASSERT_TRUE(mDisplay->Redraw());  // the window's first present is whole
  mDisplay->SetCursorImage(mCursor.get());
  mDisplay->SetCursorPos(50, 40);
  ExpectCursorAt(mDisplay->mPrimarySurface, 46, 36, 8, 100, 80);
  auto green = SolidImage(mDisplay.get(), 4, 4, 0xFF00FF00);
  ASSERT_TRUE(mDisplay->SetCursorImage(green.get()));
  mDisplay->ShowCursorChange();
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool image = x >= 48 && x < 52 && y >= 38 && y < 42;
      ASSERT_EQ(SurfacePixel(mDisplay->mPrimarySurface, x, y) & 0xFFFFFF, image ? kGreen : kBlue) << x << "," << y;
    }
  ASSERT_TRUE(mDisplay->SetCursorImage(nullptr));
  mDisplay->ShowCursorChange();
  ExpectCursorAt(mDisplay->mPrimarySurface, 0, 0, 0, 100, 80);
  // The next frame's present of parts shows no box of a cursor gone.
  FillSurface(mDisplay->mDrawSurface, kGreen);
  ASSERT_TRUE(mDisplay->Redraw(Region(Rect(10, 10, 20, 10))));
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool part = x >= 10 && x < 30 && y >= 10 && y < 20;
      ASSERT_EQ(SurfacePixel(mDisplay->mPrimarySurface, x, y) & 0xFFFFFF, part ? kGreen : kBlue) << x << "," << y;
    }
}

// Full screen, where a whole frame is flipped: a present of parts puts only
// those and the cursor's picture, where it was and is, on the front buffer,
// and the next whole frame is flipped whole again.
TEST(Cursor, AFullScreenPartialPresentShowsOnlyItsPartsAndTheCursor) {
  constexpr uint32_t kGreen = 0x0000FF00;
  TestDisplay display(32, 640, 480);
  display.mApp.mSettings.fullScreenBits = 32;
  int window = 0;  // any handle: no window shows it
  ASSERT_EQ(display.Init(&window, false), 0) << display->mErrorString;
  auto cursor = SolidImage(display.get(), 8, 8, 0xFFFF0000);
  FillSurface(display->mDrawSurface, kBlue);
  display->SetCursorImage(cursor.get());
  display->mInRedraw = true;
  display->SetCursorPos(300, 200);
  display->mInRedraw = false;
  ASSERT_TRUE(display->Redraw());
  FillSurface(display->mDrawSurface, kGreen);
  display->mInRedraw = true;
  display->SetCursorPos(100, 100);
  display->mInRedraw = false;
  ASSERT_TRUE(display->Redraw(Region(Rect(400, 300, 50, 20))));
  IDirectDrawSurface* front = display->mPrimarySurface;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint32_t p = SurfacePixel(front, x, y) & 0xFFFFFF;
      const bool part = x >= 400 && x < 450 && y >= 300 && y < 320;
      const bool cursor = x >= 96 && x < 104 && y >= 96 && y < 104;
      const bool left = x >= 296 && x < 304 && y >= 196 && y < 204;
      if (cursor)
        ASSERT_EQ(p, kRed) << x << "," << y;
      else if (part || left)
        ASSERT_EQ(p, kGreen) << x << "," << y;
      else
        ASSERT_EQ(p, kBlue) << x << "," << y;
    }
  ASSERT_TRUE(display->Redraw());
  EXPECT_EQ(SurfacePixel(front, 600, 20) & 0xFFFFFF, kGreen);
  EXPECT_EQ(SurfacePixel(front, 100, 100) & 0xFFFFFF, kRed);
}

TEST_F(CursorTest, LargeImagesAreClippedToTheBox) {
  auto big = SolidImage(mDisplay.get(), 80, 80, 0xFFFF0000);
  mDisplay->SetCursorImage(big.get());
  mDisplay->SetCursorPos(50, 40);
  // The box is (18, 8) to (82, 72): all red inside, blue outside.
  ExpectCursorAt(mDisplay->mPrimarySurface, 18, 8, 64, 100, 80);
}

TEST_F(CursorTest, WithoutAnImageNothingIsShown) {
  mDisplay->SetCursorImage(mCursor.get());
  mDisplay->SetCursorPos(50, 40);
  EXPECT_TRUE(mDisplay->SetCursorImage(nullptr));
  mDisplay->DrawCursorTo(mDisplay->mPrimarySurface, true);
  EXPECT_FALSE(mDisplay->mHasOldCursorArea);
  ASSERT_TRUE(mDisplay->Redraw());
  ExpectCursorAt(mDisplay->mPrimarySurface, 0, 0, 0, 100, 80);
}

// A window hanging over the desktop's top-left corner: saving the
// background fails once and is retried clipped to the primary.
TEST(Cursor, WindowPartlyOffTheDesktop) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
  TestDisplay display(32, 100, 80);
  SdlWindowDesc desc;
  desc.width = 100;
  desc.height = 80;
  auto window = SdlWindow::Create(desc);
  ASSERT_TRUE(window);
  window->OnMoved(-20, -10);
  ASSERT_EQ(display.Init(window->Handle()), 0);
  FillSurface(display->mPrimarySurface, kBlue);
  auto cursor = SolidImage(display.get(), 8, 8, 0xFFFF0000);
  display->SetCursorImage(cursor.get());
  display->SetCursorPos(25, 15);  // (5, 5) on the desktop
  EXPECT_TRUE(display->mHasOldCursorArea);
  ExpectCursorAt(display->mPrimarySurface, 1, 1, 8, 60, 60);
  display->Cleanup();
}

}  // namespace
}  // namespace Plix::cursor_test
