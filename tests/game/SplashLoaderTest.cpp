/*
 * Drives the splash screen and the loader screen update by update against a fake host that
 * supplies images, window mode and loading progress. ShowSplash builds the splash from the host's
 * images, so these must be set up beforehand. Each Update then moves a logo through fade-in, hold
 * and fade-out, and the splash gives way to the loader after the last one. Timing is checked by
 * counting updates, drawing by reading single pixels of an 800 by 600 image.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/Graphics.h"
#include "game/app/GameResources.h"
#include "game/app/GameScreens.h"
#include "game/app/Loader.h"
#include "game/app/Splash.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/ScreenTestSupport.h"

namespace Plix::splash_loader_test {
namespace {

struct SplashFixture : ::testing::Test {
  ~SplashFixture() override {
    host.FlushDeletes();
    screens.RemoveScreens();
    screens.DeleteScreens();
  }
  Splash* Show(int logos, bool windowed) {
    for (int n = 0; n < logos; ++n) host.mImages["logos/splash" + std::to_string(n)] = {200, 100};
    host.mWindowed = windowed;
    screens.ShowSplash();
    return screens.mSplash;
  }
  // Updates until the loader is up; the number of updates.
  int UpdatesUntilLoader(Splash* splash, int limit = 5000) {
    for (int n = 1; n <= limit; ++n) {
      splash->Update();
      if (screens.mLoader) return n;
    }
    // No test expects -1, so a splash that never ends fails its check instead of hanging the run.
    return -1;
  }

  // Must stay declared before screens, which is built from it: members are constructed in this
  // order and destroyed in reverse.
  Testing::FakeScreenHost host;
  GameScreens screens{host};
};

TEST_F(SplashFixture, LogosAreLoadedInOrderUpToTheFirstMissingOne) {
  host.mImages["logos/splash0"] = {10, 10};
  host.mImages["logos/splash1"] = {10, 10};
  host.mImages["logos/splash3"] = {10, 10};  // after a gap: never looked at
  screens.ShowSplash();
  EXPECT_EQ(screens.mSplash->GetLogoCount(), 2);
}

TEST_F(SplashFixture, SearchStopsAtTheFourthLogo) {
  EXPECT_EQ(Show(6, true)->GetLogoCount(), 4);
}

TEST_F(SplashFixture, HowLongTheSplashLasts) {
  struct Case {
    int logos;
    bool windowed;
    int updates;
  };
  // One logo takes 128 + 100 + 128 = 356 updates and two take 712, far below the loop's limit of
  // 5000. Without logos the first update already brings up the loader.
  const Case cases[] = {
      {0, true, 1},
      {0, false, 1},
      {1, true, 128 + 100 + 128},
      {1, false, 128 + 100 + 128},  // no black wait before the first logo
      {2, true, 2 * (128 + 100 + 128)},  // the second fades in from -1: 128 again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.logos << " logos, windowed " << c.windowed);
    // A host and screens for each case, so that the loader pointer and the count of loading starts
    // begin afresh.
    Testing::FakeScreenHost caseHost;
    GameScreens caseScreens{caseHost};
    for (int n = 0; n < c.logos; ++n) caseHost.mImages["logos/splash" + std::to_string(n)] = {200, 100};
    caseHost.mWindowed = c.windowed;
    caseScreens.ShowSplash();
    Splash* splash = caseScreens.mSplash;
    int n = 0;
    while (!caseScreens.mLoader && n < 5000) {
      splash->Update();
      ++n;
    }
    EXPECT_EQ(n, c.updates);
    EXPECT_EQ(caseHost.mLoadingStarts, 1);
    // The fixture's destructor tidies only its own screens, so these are taken down here in the
    // same order.
    caseHost.FlushDeletes();
    caseScreens.RemoveScreens();
    caseScreens.DeleteScreens();
  }
}

TEST_F(SplashFixture, AClickSkipsTheLogoOnlyOnceItIsVisibleEnough) {
  Splash* splash = Show(1, true);
  for (int n = 0; n < 32; ++n) splash->Update();
  // Alpha rises by 2 an update: 32 updates give 64, where a click is still ignored, and one more
  // gives 66, where it counts.
  ASSERT_EQ(splash->GetAlpha(), 64);
  splash->MouseDown(5, 5, 1);
  EXPECT_EQ(splash->GetState(), Splash::kFadingIn);
  splash->Update();
  ASSERT_EQ(splash->GetAlpha(), 66);
  splash->MouseDown(5, 5, 1);
  EXPECT_EQ(splash->GetState(), Splash::kFadingOut);
  // 66 down to 0 in 33 updates, then the loader.
  EXPECT_EQ(UpdatesUntilLoader(splash), 33);
}

TEST_F(SplashFixture, ClicksOnBlackOrWhileFadingOutDoNothing) {
  Splash* splash = Show(1, false);
  splash->MouseDown(5, 5, 1);
  EXPECT_EQ(splash->GetState(), Splash::kFadingIn);
  splash->Update();
  EXPECT_EQ(splash->GetAlpha(), 2);
  // Starts at 1 because one update was made above; the total of 233 is five updates into the
  // fade-out.
  for (int n = 1; n < 128 + 100 + 5; ++n) splash->Update();
  ASSERT_EQ(splash->GetState(), Splash::kFadingOut);
  const int alpha = splash->GetAlpha();
  splash->MouseDown(5, 5, 1);
  splash->Update();
  EXPECT_EQ(splash->GetAlpha(), alpha - 2);
}

TEST_F(SplashFixture, DrawsTheLogoCentredOnBlackAtItsAlpha) {
  auto logo = Testing::FilledImage(200, 100, 0xFFFFFFFF);
  struct OneLogoHost : Testing::FakeScreenHost {
    Image* logo = nullptr;
    Image* LoadImage(const std::string& name) override {
      if (name != "logos/splash0" || !logo) return nullptr;
      // Gives the image out once and forgets it, so a repeated request gets null and not a second
      // pointer to the same image.
      Image* given = logo;
      logo = nullptr;
      return given;
    }
  } logoHost;
  // The unique_ptr gives up ownership here, or it would delete an image already handed on.
  logoHost.logo = logo.release();
  GameScreens logoScreens{logoHost};
  logoScreens.ShowSplash();
  Splash* splash = logoScreens.mSplash;
  for (int n = 0; n < 64; ++n) splash->Update();  // alpha 128
  auto screen = Testing::FilledImage(800, 600, 0xFF336699);
  Graphics g(screen.get());
  splash->Draw(&g);
  const uint32_t* bits = screen->GetBits();
  // The logo's left edge is (800 - 200) / 2 = 300 and its top (600 - 100) / 2 = 250. This corner
  // lies outside it and must have turned from the blue fill to black.
  EXPECT_TRUE(Testing::NearColor(bits[0], 0, 0, 0));
  EXPECT_TRUE(Testing::NearColor(bits[300 * 800 + 400], 128, 128, 128)) << std::hex << bits[300 * 800 + 400];
  EXPECT_TRUE(Testing::NearColor(bits[250 * 800 + 300], 128, 128, 128));  // top-left corner of the logo
  EXPECT_TRUE(Testing::NearColor(bits[249 * 800 + 300], 0, 0, 0));
  EXPECT_TRUE(Testing::NearColor(bits[250 * 800 + 299], 0, 0, 0));
  // Tinting left on would colour whatever is drawn next with the same Graphics.
  EXPECT_FALSE(g.GetImageTinting());
  logoScreens.RemoveScreens();
  logoScreens.DeleteScreens();
}

TEST_F(SplashFixture, LoaderBarFollowsTheProgressAndRepaintsFromItsOwnUpdate) {
  auto backdrop = Testing::FilledImage(800, 600, 0xFF000080);
  auto bar = Testing::FilledImage(290, 24, 0xFFFF0000);
  // Declared after the images, so that both scoped resources end before the images they point to
  // are deleted.
  Testing::ScopedResource<Image*> useBackdrop(IMAGE_LOADING, backdrop.get());
  Testing::ScopedResource<Image*> useBar(IMAGE_LOADING_BAR, bar.get());
  screens.SplashToLoader();
  Loader* loader = screens.mLoader;
  auto screen = Testing::FilledImage(800, 600, 0xFFFFFFFF);
  Graphics g(screen.get());
  const uint32_t* row = screen->GetBits() + 470 * 800;

  struct Case {
    double progress;
    int width;
  };
  // The bar is 290 wide and starts at x = 255; at 0.5 it covers 145 pixels, 255 to 399, and pixel
  // 400 still shows the backdrop.
  for (const Case& c : {Case{0.0, 0}, Case{0.5, 145}, Case{1.0, 290}}) {
    SCOPED_TRACE(c.progress);
    host.mProgress = c.progress;
    // Cleared by hand before each Update, so that the value checked afterwards is that Update's
    // own doing.
    loader->mDirty = false;
    loader->Update();
    EXPECT_EQ(loader->mDirty, true);  // the progress moved since the last frame
    loader->Draw(&g);
    loader->mDirty = false;
    loader->Update();
    EXPECT_EQ(loader->mDirty, false);  // nothing new to show
    EXPECT_EQ(loader->GetBarWidth(), c.width);
    EXPECT_TRUE(Testing::NearColor(row[254], 0, 0, 128));
    // At width 0 the index would be 254, left of the bar, where no red is due.
    if (c.width > 0) {
      EXPECT_TRUE(Testing::NearColor(row[255 + c.width - 1], 255, 0, 0));
    }
    EXPECT_TRUE(Testing::NearColor(row[255 + c.width], 0, 0, 128));
  }
}

}  // namespace
}  // namespace Plix::splash_loader_test
