// The bar over the floor: the figures that count up in growing steps, the
// clock's hour blobs and the shake when time runs short, the goal figure
// moving on to the expert goal, Happy Hour's figures; and what the frame
// shows of the stars, the golden ice creams, the juggling shadow and the
// "Paused" veil.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "game/app/AlphaButton.h"
#include "game/app/GameResources.h"
#include "game/board/ArrivalSchedule.h"
#include "game/board/Board.h"
#include "tests/board/BoardTestSupport.h"

namespace Plix::board_hud_test {
namespace {

// Checks the HUD in two ways: by stepping an update method and reading the board's counters, and
// by drawing to an 800 by 600 canvas and comparing pixels. A test calls Make first, because DayAt,
// Frame and Overlay all work on mBoard. It then writes the board's fields directly, so a single
// value can be varied while the rest stay put. Frame and Overlay return copies of the pixels,
// which Differing counts against a baseline taken earlier in the same test.
class Hud : public Testing::BoardFixture {
protected:
  // A tick count of 100 and no intro countdown put the board past its opening, during which the
  // figures stand still. The returned reference is good until the next Make.
  Board& Make(int mode) {
    mBoard = std::make_unique<Board>(*mGame, mode, 4);
    mBoard->mTickCount = 100;
    mBoard->mIntroCountdown = 0;
    return *mBoard;
  }
  // A schedule whose day is `done` of `length` seconds old.
  void DayAt(int done, int length) {
    mBoard->mArrivalSchedule = std::make_unique<ArrivalSchedule>();
    ArrivalOrder order;
    mBoard->mArrivalSchedule->AddOrder(order);
    mBoard->mArrivalSchedule->SpreadOverDay(length);
    // Each call moves the day on by one second and its result is dropped. DayAt(84, 100) therefore
    // stops at 84 / 100 * 12 = 10.08 hours on the clock.
    for (int s = 0; s < done; ++s) mBoard->mArrivalSchedule->NextDue();
  }
  std::vector<uint32_t> Frame() {
    DDImage canvas(mGame->Display());
    canvas.Create(800, 600);
    canvas.CreateSurface();
    Graphics g(&canvas);
    mBoard->Draw(&g);
    return std::vector<uint32_t>(canvas.GetBits(), canvas.GetBits() + 800 * 600);
  }
  std::vector<uint32_t> Overlay() {
    DDImage canvas(mGame->Display());
    canvas.Create(800, 600);
    canvas.CreateSurface();
    Graphics g(&canvas);
    g.SetColor(Color(255, 255, 255, 255));
    // On a white ground any veil shows up as a change of colour.
    g.FillRect(0, 0, 800, 600);
    mBoard->mWidth = 800;
    mBoard->mHeight = 600;
    mBoard->DrawOverlay(&g);
    return std::vector<uint32_t>(canvas.GetBits(), canvas.GetBits() + 800 * 600);
  }
  // The rectangle is half open: x1 and y1 are left out. Both frames must be 800 by 600, since a
  // pixel is found at y * 800 + x.
  static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1,
                       int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += a[y * 800 + x] != b[y * 800 + x];
    return n;
  }
  std::unique_ptr<Board> mBoard;
};

TEST_F(Hud, FiguresCountInGrowingStepsSharingOneDelay) {
  Board& board = Make(0);
  struct Case {
    // The first step depends on the distance still to count, not on the amount: 1300 from 1000 has
    // 300 to go and steps by 111, as 250 from 0 does.
    int money, shown;
    int firstStep;
  } cases[] = {{2500, 0, 1111}, {250, 0, 111}, {30, 0, 11}, {5, 0, 1}, {1300, 1000, 111}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    board.mMoney = c.money;
    board.mShownMoney = c.shown;
    // With both goals at 0 the target figure has nothing to count, so the shared delay serves the
    // money alone.
    board.mGoal = board.mExpertGoal = board.mShownMoneyTarget = 0;
    board.mMoneyCountDelay = 0;
    board.UpdateStoryHud();
    EXPECT_EQ(board.mShownMoney - c.shown, c.firstStep);
    // The next step comes five ticks later; the figure never passes the money.
    for (int i = 0; i < 4; ++i) board.UpdateStoryHud();
    EXPECT_EQ(board.mShownMoney - c.shown, c.firstStep);
    // At five ticks a step this allows 4000 steps, enough for 2500 even in steps of 1.
    for (int i = 0; i < 20000; ++i) board.UpdateStoryHud();
    EXPECT_EQ(board.mShownMoney, c.money);
  }
}

TEST_F(Hud, TheGoalFigureMovesOnToTheExpertGoalOnceTheGoalIsReached) {
  Board& board = Make(0);
  board.mGoal = 300;
  board.mExpertGoal = 450;
  board.mMoney = 200;
  for (int i = 0; i < 3000; ++i) board.UpdateStoryHud();
  EXPECT_EQ(board.mShownMoneyTarget, 300);
  EXPECT_EQ(board.mShownMoney, 200);
  board.mMoney = 320;
  for (int i = 0; i < 3000; ++i) board.UpdateStoryHud();
  EXPECT_EQ(board.mShownMoneyTarget, 450);
  EXPECT_EQ(board.mShownMoney, 320);
  // Nothing counts while the screen fades or in the day's first half second.
  board.mMoney = 400;
  // The 100 calls below must leave this count at 50, or the figure would start towards 400.
  board.mTickCount = 50;
  for (int i = 0; i < 100; ++i) board.UpdateStoryHud();
  EXPECT_EQ(board.mShownMoney, 320);
}

TEST_F(Hud, HappyHourFiguresChaseTheNextPlaceOrTheMoney) {
  Board& board = Make(1);
  struct Case {
    // -1 means there is no next place, and the second figure then follows the money, 77.
    int next;
    int target;
  } cases[] = {{-1, 77}, {120, 120}};
  for (const Case& c : cases) {
    board.mMoney = 77;
    board.mShownMoney = board.mShownMoneyTarget = 0;
    board.mNextHiscore = c.next;
    for (int i = 0; i < 3000; ++i) board.UpdateHappyHourHud();
    EXPECT_EQ(board.mShownMoney, 77);
    EXPECT_EQ(board.mShownMoneyTarget, c.target);
  }
}

TEST_F(Hud, PassedHoursFadeAndTheTenthShakesTheClockOnce) {
  Testing::DistinctSoundIds ids{&SOUND_TIME_UP};
  Board& board = Make(0);
  // The blob is picked by the current hour, with twelve wrapping to 0, and loses 2 per update: 255
  // becomes 253 after one.
  for (int& blob : board.mStoryDayFlags) blob = 255;
  DayAt(99, 100);  // 11.88 of 12 hours
  board.UpdateStoryHud();
  EXPECT_EQ(board.mStoryDayFlags[11], 253);
  EXPECT_EQ(board.mStoryDayFlags[10], 255);  // an hour not reached is not touched
  EXPECT_EQ(board.mShakeCount, 0);

  DayAt(84, 100);  // the tenth hour
  board.UpdateStoryHud();
  EXPECT_EQ(board.mShakeCount, 20);
  EXPECT_EQ(board.mShakeTimer, 5.0f);
  board.mShakeCount = 0;
  // 128 updates bring 255 down to 0, the last one stopping there rather than at -1. The rest show
  // that the shake, cleared above, does not come back within the same hour.
  for (int i = 0; i < 300; ++i) board.UpdateStoryHud();
  EXPECT_EQ(board.mShakeCount, 0);  // once only
  EXPECT_EQ(board.mStoryDayFlags[10], 0);

  DayAt(100, 100);  // the twelfth hour fades blob 0
  board.UpdateStoryHud();
  EXPECT_EQ(board.mStoryDayFlags[0], 253);
  // The count covers all three days of this test, 303 updates in all.
  EXPECT_EQ(mGame->CountSound(SOUND_TIME_UP), 1);
}

TEST_F(Hud, TheExpertLabelShowsOnceTheGoalIsReached) {
  Board& board = Make(0);
  board.mGoal = 300;
  // The shown figures are fixed here and no update runs, so only mMoney against mGoal can change
  // the picture. Reaching the goal exactly is enough: 299 shows no label, 300 does.
  board.mShownMoney = 250;
  board.mShownMoneyTarget = 450;
  struct Case {
    int money;
    bool label;
  } cases[] = {{299, false}, {300, true}, {800, true}};
  board.mMoney = 0;
  const std::vector<uint32_t> without = Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    board.mMoney = c.money;
    EXPECT_EQ(Frame() != without, c.label);
    // Lasts to the end of this pass, so the next case draws with the label image again.
    Testing::Unbound noLabel(IMAGE_GAME_INTERFACE_EXPERT);
    EXPECT_EQ(Frame(), without);  // nothing else changes
  }
}

TEST_F(Hud, HappyHourShowsNoNegativeLives) {
  Board& board = Make(2);
  board.mLivesLeft = 0;
  const std::vector<uint32_t> none = Frame();
  board.mLivesLeft = -2;
  EXPECT_EQ(Frame(), none);
  board.mLivesLeft = 1;
  // Proves that the lives are visible in this area at all; without it the equality above could
  // hold for a board that draws none.
  EXPECT_GT(Differing(Frame(), none, 260, 0, 320, 34), 10);
}

TEST_F(Hud, TheFrameShowsTheStarsGoldenIceCreamsAndTheJugglingShadowByTheirCounts) {
  Board& board = Make(0);
  const auto none = Frame();
  struct Case {
    int stars, golden;
    // Five take up to 130 pixels across, while two stars must fit into the left 55.
    int x0, y0, x1, y1;  // where they appear
  } cases[] = {{5, 0, 355, 450, 485, 490}, {0, 5, 355, 425, 485, 465}, {2, 0, 355, 450, 410, 490}};
  for (const Case& c : cases) {
    Player().SetReputationStars(c.stars);
    board.mGoldenIceCreams = c.golden;
    const auto shown = Frame();
    EXPECT_GT(Differing(none, shown, c.x0, c.y0, c.x1, c.y1), 50);
    // Equal counts for the whole frame and the box mean that nothing changed outside the box.
    EXPECT_EQ(Differing(none, shown, 0, 0, 800, 600), Differing(none, shown, c.x0, c.y0, c.x1, c.y1));
  }
  // The baseline was drawn without stars or ice creams, so both go back to 0 before it is used
  // again.
  Player().SetReputationStars(0);
  board.mGoldenIceCreams = 0;
  // The balls' shadow by the juggling level: none for 0 or 4.
  board.mJugglingButton.reset(new AlphaButton(40));
  board.mJugglingButton->SetPosition(300, 200);
  for (int level : {0, 1, 2, 3, 4}) {
    Player().SetJugglingLevel(level);
    // The baseline has no juggling button either, so levels 0 and 4 also show that the button by
    // itself leaves this area unchanged.
    const int changed = Differing(none, Frame(), 280, 190, 360, 240);
    EXPECT_EQ(changed > 0, level >= 1 && level <= 3) << level;
  }
}

TEST_F(Hud, TheVeilDarkensTheInactiveBoardAndSaysPausedOnlyAtTheFirstPause) {
  Board& board = Make(0);
  mGame->SetAppActive(true);
  const auto clear = Overlay();
  // The mask drops the top byte and leaves the colour of the pixel at x 10, y 300.
  EXPECT_EQ(clear[300 * 800 + 10] & 0xFFFFFF, 0xFFFFFFu);
  mGame->SetAppActive(false);
  // Depth 2 gives the veil without the word, which serves as the baseline for depth 1.
  board.mPauseDepth = 2;
  const auto dark = Overlay();
  board.mPauseDepth = 1;
  const auto paused = Overlay();
  mGame->SetAppActive(true);
  EXPECT_NE(dark[300 * 800 + 10], clear[300 * 800 + 10]);
  EXPECT_EQ(Differing(dark, clear, 0, 0, 800, 600), 800 * 600);
  EXPECT_EQ(Differing(dark, paused, 0, 0, 800, 200), 0);
  // The word changes pixels in the middle, while the top 200 rows stay as they were under the
  // plain veil.
  EXPECT_GT(Differing(dark, paused, 250, 230, 550, 330), 1000);
}

}  // namespace
}  // namespace Plix::board_hud_test
