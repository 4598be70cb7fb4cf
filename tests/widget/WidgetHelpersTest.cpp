/*
 * Calls Widget's drawing helpers directly, with no manager, and checks the rectangle or width they
 * return, the strings and colours that reach a logging font, and the pixels left in a small memory
 * image.
 */
#include <gtest/gtest.h>

#include "framework/widget/Widget.h"
#include "tests/widget/RecordingWidget.h"
#include "tests/widget/WidgetTestSupport.h"

namespace Plix::widget_helpers_test {
namespace {

using Testing::EventLog;

class HelpersTest : public ::testing::Test {
protected:
  void SetUp() override {
    mFont.mLog = &mDrawn;
    mTarget.Create(100, 40);
    mWidget.Resize(0, 0, 100, 40);
  }

  EventLog mDrawn;
  Testing::TestFont mFont;
  MemoryImage mTarget;
  Widget mWidget;
};

TEST_F(HelpersTest, CenteredLineAndItsShadow) {
  Graphics g(&mTarget);
  g.SetFont(&mFont);
  g.SetColor(Color(1, 2, 3));
  // The text is 40 wide in a widget of 100, so it starts at (100 - 40) / 2 = 30. The 20 is the
  // baseline; the top lies 12 above it, at 8.
  EXPECT_EQ(mWidget.DrawCenteredLine(&g, 20, L"abcd"), Rect(30, 8, 40, 16));
  // The result covers text and shadow together: an offset of 2 adds 2 to each size, and a negative
  // offset also moves the corner, to 28, 6.
  EXPECT_EQ(mWidget.DrawCenteredLineWithShadow(&g, 20, L"abcd", Color(9, 9, 9), Color(0, 0, 0), Point(2, 2)),
            Rect(30, 8, 42, 18));
  EXPECT_EQ(mWidget.DrawCenteredLineWithShadow(&g, 20, L"abcd", Color(9, 9, 9), Color(0, 0, 0), Point(-2, -2)),
            Rect(28, 6, 42, 18));
  EXPECT_EQ(g.GetColor(), Color(9, 9, 9));  // the text colour stays
  EXPECT_EQ(mDrawn, (EventLog{"abcd 30,20 1,2,3", "abcd 32,22 0,0,0", "abcd 30,20 9,9,9", "abcd 28,18 0,0,0",
                              "abcd 30,20 9,9,9"}));
  Graphics noFont(&mTarget);
  EXPECT_EQ(mWidget.DrawCenteredLine(&noFont, 20, L"abcd"), Rect());
}

TEST_F(HelpersTest, WriteStringSwitchesColourCodesOnForTheCall) {
  Graphics g(&mTarget);
  g.SetFont(&mFont);
  g.mWriteColoredString = false;
  // Returns the width of the two letters, 10 each; the colour code adds none.
  EXPECT_EQ(mWidget.WriteString(&g, L"a^FF0000^b", 5, 20), 20);
  EXPECT_FALSE(g.mWriteColoredString);
  EXPECT_EQ(mDrawn, (EventLog{"a 5,20 0,0,0", "b 15,20 255,0,0"}));
}

TEST_F(HelpersTest, NumbersFromADigitStrip) {
  // Ten 4-pixel cells; digit d is coloured d * 20 in red.
  auto strip = Testing::SolidImage(40, 5, 0xFF000000);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 40; ++x) strip->GetBits()[y * 40 + x] = 0xFF000000u | ((x / 4) * 20u << 16);
  strip->OnBitsChanged();
  Graphics g(&mTarget);
  // A cell is 4 wide and the last argument adds 1 between cells, so the digits start at 10, 15 and
  // 20.
  mWidget.DrawNumberFromStrip(&g, 105, 10, 10, strip.get(), 1);
  EXPECT_TRUE(Testing::PixelNear(mTarget, 11, 12, 20u << 16));  // 1
  EXPECT_TRUE(Testing::PixelNear(mTarget, 16, 12, 0));          // 0 at 10 + 5
  EXPECT_TRUE(Testing::PixelNear(mTarget, 21, 12, 100u << 16)); // 5 at 10 + 10
  EXPECT_TRUE(Testing::PixelNear(mTarget, 25, 12, 0));          // nothing after the third cell
  MemoryImage zero;
  zero.Create(20, 10);
  Graphics zg(&zero);
  mWidget.DrawNumberFromStrip(&zg, 0, 0, 0, strip.get(), 0);
  EXPECT_TRUE(Testing::PixelNear(zero, 4, 2, 0));  // one cell only: nothing beyond it
  // Digit 0 is black, like an untouched pixel, so alpha tells them apart: opaque inside the cell,
  // 0 just past its 4 pixels.
  EXPECT_EQ(zero.GetBits()[2 * 20 + 1] >> 24, 0xFFu);
  EXPECT_EQ(zero.GetBits()[2 * 20 + 4] >> 24, 0u);
}

}  // namespace
}  // namespace Plix::widget_helpers_test
