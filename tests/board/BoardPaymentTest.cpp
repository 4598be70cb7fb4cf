// Money, score and trophies on a board outside the widget manager: what a
// paying customer brings, the goal banners and reputation stars, the
// trophy counters and their award rule, treats, trash throws and the
// bonus items.
#include <gtest/gtest.h>

#include <memory>

#include "game/app/GameResources.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/Conveyor.h"
#include "game/board/Tutorial.h"
#include "game/characters/Customer.h"
#include "game/characters/Girl.h"
#include "tests/board/BoardTestSupport.h"

namespace Plix::board_payment_test {
namespace {

// A customer with a given bill and mood, at no table.
class PayingCustomer : public Customer {
public:
  // The three values are written after the base constructor has run, so they replace whatever it
  // left there.
  PayingCustomer(int price, int extra, float mood) : Customer(nullptr) {
    mPrice = price;
    mExtraMoney = extra;
    mMood = mood;
  }
};

// Every test starts with a story board and an empty sound log, and calls Make again when it needs
// a fresh board or another mode. The player's profile belongs to the game and outlives the board,
// so trophy counters carry over from one Make to the next. Tests therefore compare them with an
// earlier reading or switch to a new profile.
class BoardPayment : public Testing::BoardFixture {
protected:
  void SetUp() override {
    BoardFixture::SetUp();
    // Held by pointer so that it can be created after the base set-up and released before the base
    // tear-down. The list type is spelled out because make_unique cannot deduce it from bare
    // braces.
    mSoundIds = std::make_unique<Testing::DistinctSoundIds>(
        std::initializer_list<int*>{&SOUND_CUSTOMER_PAY_1, &SOUND_CUSTOMER_PAY_2, &SOUND_GOAL_REACHED,
                                    &SOUND_EXPERT_REACHED, &SOUND_THROW_FRUIT, &SOUND_MONKEY_THROW});
    Make(0);
  }
  void TearDown() override {
    // The board was built on *mGame, so it goes before the base fixture is torn down.
    mBoard.reset();
    mSoundIds.reset();
    BoardFixture::TearDown();
  }
  void Make(int mode) {
    mBoard = std::make_unique<Board>(*mGame, mode, 0);
    // The log belongs to the game and survives the old board; clearing it lets CountSound start
    // from 0 for the new one.
    mGame->mSounds.clear();
  }
  int Counter(int i) { return Player().GetTrophyCounter(i); }

  std::unique_ptr<Testing::DistinctSoundIds> mSoundIds;
  std::unique_ptr<Board> mBoard;
};

TEST_F(BoardPayment, APayingCustomerBringsPriceAndTipsWithCoinsAndAPopup) {
  // The rows sit on the limits. A total of 7 plays the small sound, 8 the large one and 0 none.
  // Moods of 70, 75 and 80 move one, two and three counters, each limit included: 69.9 moves none
  // and 79.9 only two.
  struct Case {
    int price, extra;
    float mood;
    int sound;  // 0 none, 1 the small payment's, 2 the large one's
    int happyTiers;  // counters of Happy Customers that move
  } cases[] = {
      {0, 0, 90.0f, 0, 3}, {5, 2, 80.0f, 1, 3}, {8, 0, 75.0f, 2, 2},   {10, 2, 70.0f, 2, 1},
      {3, 0, 69.9f, 1, 0}, {0, 4, 100.0f, 1, 3}, {7, 0, 79.9f, 1, 2},
  };
  for (const Case& c : cases) {
    Make(0);
    // Particles are kept by the game, so those of the previous case would be counted again.
    mGame->ClearParticles();
    const int before[3] = {Counter(0), Counter(1), Counter(2)};
    // Read before the payment, because taking a popup moves the index on.
    const int popup = mBoard->mNextMoneyPopup;
    PayingCustomer customer(c.price, c.extra, c.mood);
    mBoard->CollectPayment(&customer);
    const int total = c.price + c.extra;
    SCOPED_TRACE(::testing::Message() << c.price << " + " << c.extra << " at mood " << c.mood);
    EXPECT_EQ(mBoard->mMoney, total);
    EXPECT_EQ(mBoard->mTips, c.extra);
    EXPECT_EQ(mGame->CountSound(SOUND_CUSTOMER_PAY_1), c.sound == 1 ? 1 : 0);
    EXPECT_EQ(mGame->CountSound(SOUND_CUSTOMER_PAY_2), c.sound == 2 ? 1 : 0);
    // A coin and a star for every unit of the total.
    EXPECT_EQ(mGame->GetParticleCount(), 2 * total);
    // The popup shows the price alone.
    if (c.price > 0) {
      EXPECT_EQ(mBoard->mMoneyPopups[popup].GetText(), L"$" + std::to_wstring(c.price));
      // The popups are used in turn, and after the last one the index returns to 0.
      EXPECT_EQ(mBoard->mNextMoneyPopup, (popup + 1) % Board::kMoneyPopupCount);
    } else {
      // A tip alone, as in 0 + 4, brings money and a sound but takes no popup.
      EXPECT_EQ(mBoard->mNextMoneyPopup, popup);
    }
    // The tiers build on each other: a row with 2 moves counters 0 and 1 and leaves 2 alone.
    for (int tier = 0; tier < 3; ++tier) EXPECT_EQ(Counter(tier) - before[tier], tier < c.happyTiers ? 1 : 0) << tier;
  }
}

TEST_F(BoardPayment, TrophyCountersAndTheAwardRule) {
  enum { kNone, kReplay, kTutorialRunning, kTutorialQueued };
  struct Case {
    // A replay stops the counting itself. A tutorial, running or queued, lets the counter reach 20
    // but holds back the award.
    int hindrance;
    int recordedGrade;
    bool counted;
    bool awarded;
  } cases[] = {
      {kNone, 0, true, true},
      {kNone, 1, true, false},  // the grade is not better than the one held
      {kReplay, 0, false, false},
      {kTutorialRunning, 0, true, false},
      {kTutorialQueued, 0, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new player each time: counters from 0.
    mGame->SetCurrentProfile(mGame->CreateProfile(L"Player " + std::to_wstring(++n)));
    Make(0);
    SCOPED_TRACE(c.hindrance);
    Player().SetTrophyGrade(0, c.recordedGrade);
    // One short of the first tier.
    while (Counter(0) < 19) Player().CountHappyCustomer1();
    if (c.hindrance == kReplay) mBoard->mReplay = true;
    if (c.hindrance == kTutorialRunning) mBoard->mTutorial = new Tutorial(mBoard.get(), 40);
    if (c.hindrance == kTutorialQueued) mBoard->mQueuedTutorials.PushBack(new Tutorial(mBoard.get(), 40));
    // A mood of exactly 70 moves the first counter alone, here from 19 to the 20 that earns grade
    // 1.
    PayingCustomer customer(4, 0, 70.0f);
    mBoard->CollectPayment(&customer);
    EXPECT_EQ(Counter(0), c.counted ? 20 : 19);
    EXPECT_EQ(Player().GetTrophyGrade(0), c.awarded ? 1 : c.recordedGrade);
  }
}

TEST_F(BoardPayment, EachCheckMovesItsOwnCounters) {
  struct Case {
    const char* what;
    void (*check)(Board&);
    // The counters expected to move run from first up to, but not including, first + count. A
    // delivery in 17 s moves 17, 18 and 19, and one in 18 s moves none.
    int first, count;
  } cases[] = {
      {"happy monkeys", [](Board& b) { b.CheckHappyMonkeysTrophy(); }, 3, 1},
      {"entertainment 1", [](Board& b) { b.CheckEntertainmentTrophy(1); }, 7, 1},
      {"entertainment 3", [](Board& b) { b.CheckEntertainmentTrophy(3); }, 7, 3},
      {"entertainment 4", [](Board& b) { b.CheckEntertainmentTrophy(4); }, 7, 0},
      {"wonderful ice creams", [](Board& b) { b.CheckWonderfulIceCreamsTrophy(); }, 13, 1},
      {"special servings 2", [](Board& b) { b.CheckSpecialServingsTrophy(2); }, 14, 2},
      {"special servings 0", [](Board& b) { b.CheckSpecialServingsTrophy(0); }, 14, 0},
      {"delivered in 17 s", [](Board& b) { b.CheckFastDeliveryTrophy(17); }, 17, 3},
      {"delivered in 18 s", [](Board& b) { b.CheckFastDeliveryTrophy(18); }, 17, 0},
  };
  for (const Case& c : cases) {
    int before[20];
    // All twenty are read, so a check that also moves a neighbour's counter fails. Differences are
    // used because the counts pile up from case to case.
    for (int i = 0; i < 20; ++i) before[i] = Counter(i);
    c.check(*mBoard);
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(Counter(i) - before[i], i >= c.first && i < c.first + c.count ? 1 : 0) << c.what << ", counter " << i;
  }
  // None of them on a replayed day.
  mBoard->mReplay = true;
  int before[20];
  for (int i = 0; i < 20; ++i) before[i] = Counter(i);
  // One reading before and one after are enough here, since no check may move anything.
  for (const Case& c : cases) c.check(*mBoard);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Counter(i), before[i]) << i;
}

TEST_F(BoardPayment, ReputationStarsByTheStoryScoreAndTheDaysMoney) {
  struct Case {
    // The story score and the day's money are added, and the limit depends on the stars already
    // held. With none it is 500, with one 1000 (900 + 100), with two 2500 (2000 + 500) and with
    // four 10000 (9990 + 10). With five stars no more are launched.
    int storyScore, stars, amount;
    bool launched;
  } cases[] = {
      {0, 0, 499, false},   {0, 0, 500, true},     {900, 1, 100, true},  {900, 2, 100, false},
      {2000, 2, 499, false}, {2000, 2, 500, true}, {9990, 4, 10, true},  {20000, 5, 1, false},
  };
  for (const Case& c : cases) {
    // A new board starts the day's money at 0 and has no star in flight from the previous case.
    Make(0);
    Player().SetTotalScore(c.storyScore);
    Player().SetReputationStars(c.stars);
    mBoard->AddMoney(c.amount);
    EXPECT_EQ(mBoard->mFlyingStar.mPath != nullptr, c.launched) << c.storyScore << " + " << c.amount;
  }
  // While a star flies no other is launched.
  Make(0);
  Player().SetTotalScore(0);
  Player().SetReputationStars(0);
  mBoard->AddMoney(600);
  ASSERT_NE(mBoard->mFlyingStar.mPath, nullptr);
  // A mark halfway along the flight. The second payment brings the total to 1200, enough for a
  // star, and a new launch would show by changing this value.
  mBoard->mFlyingStar.mT = 0.5f;
  mBoard->AddMoney(600);
  EXPECT_EQ(mBoard->mFlyingStar.mT, 0.5f);
}

TEST_F(BoardPayment, GoalThenExpertBanner) {
  mBoard->mGoal = 100;
  mBoard->mExpertGoal = 150;
  // Table money counts as tips and also towards the goal: 99 is one short of 100.
  mBoard->AddTableMoney(99);
  EXPECT_EQ(mBoard->mTips, 99);
  EXPECT_EQ(mBoard->mGoalBanner.mState, 0);
  // The sum is now 159, past the goal and the expert goal at once, yet only the goal banner
  // starts.
  mBoard->AddMoney(60);
  EXPECT_EQ(mBoard->mGoalBanner.mState, 1);
  EXPECT_EQ(mBoard->mGoalBanner.mScale, 0.25f);
  EXPECT_EQ(mGame->CountSound(SOUND_GOAL_REACHED), 1);
  // The expert banner waits until the goal banner has finished.
  EXPECT_EQ(mBoard->mExpertBanner.mState, 0);
  // State 4 is a finished banner. Adding 0 then runs the goal check again without changing the
  // sum.
  mBoard->mGoalBanner.mState = 4;
  mBoard->AddMoney(0);
  EXPECT_EQ(mBoard->mExpertBanner.mState, 1);
  EXPECT_EQ(mGame->CountSound(SOUND_EXPERT_REACHED), 1);
  // Both goals stay passed, and more money must not announce either again.
  mBoard->AddMoney(10);
  EXPECT_EQ(mGame->CountSound(SOUND_GOAL_REACHED), 1);
  EXPECT_EQ(mGame->CountSound(SOUND_EXPERT_REACHED), 1);
}

TEST_F(BoardPayment, HappyHourScoreFollowsTheBestSellerPlace) {
  Make(2);
  mBoard->AddScore(1000000);
  EXPECT_EQ(mBoard->mMoney, 1000000);
  // Mode 2 looks up its scores under index 1. The expected place and next score come from the
  // game's own table, so the test holds whatever scores are in it.
  EXPECT_EQ(mBoard->mHiscorePlace, mGame->GetHappyHourRank(1, 1000000));
  EXPECT_EQ(mBoard->mNextHiscore, mGame->GetHappyHourScore(1, mBoard->mHiscorePlace));
  // Taken as a reading, not a fixed number, because only the second call matters here.
  const int sounds = mGame->CountSound(SOUND_GOAL_REACHED);
  // The same place again: no notice, no sound.
  mBoard->AddScore(1);
  EXPECT_EQ(mGame->CountSound(SOUND_GOAL_REACHED), sounds);
}

TEST_F(BoardPayment, TreatsFlyOneAtATime) {
  struct Case {
    int code;
    bool flies;
  } cases[] = {{kItemBanana, true}, {kItemApple, true}, {kItemPear, true}, {kItemSuperBanana, true},
               {kItemSparkler, false}, {kItemIceCreamBox, false}};
  for (const Case& c : cases) {
    // A treat left from the previous case would still be flying and would block this throw.
    mBoard->mThrownTreat.reset();
    mGame->mSounds.clear();
    mBoard->ThrowTreat(c.code, 300, 400);
    EXPECT_EQ(mBoard->IsTreatFlying(), c.flies) << c.code;
    if (c.flies) {
      EXPECT_EQ(mBoard->mThrownTreat->GetKind(), c.code);
      // A second throw while it flies throws nothing, but is heard.
      mBoard->ThrowTreat(kItemPear == c.code ? kItemApple : kItemPear, 300, 400);
      // The second throw uses a different fruit, so a replaced treat would show in its kind.
      EXPECT_EQ(mBoard->mThrownTreat->GetKind(), c.code);
    }
    // The sound belongs to the throw and not to the flight: a sparkler or a box is heard once
    // though nothing flies.
    EXPECT_EQ(mGame->CountSound(SOUND_THROW_FRUIT), c.flies ? 2 : 1);
  }
}

TEST_F(BoardPayment, ThrowsToTheTrashCountAndKeepTheSparklerInPlay) {
  IceCream cup = IceCream::CreateOfKind(kItemCup);
  cup.SetDecoration(kItemSparkler);
  mBoard->ThrowToTrash(&cup, 550.0f, 380.0f);
  EXPECT_EQ(mBoard->mTrashUses, 1);
  EXPECT_EQ(mBoard->mFlyingIceCreams.GetCount(), 1);
  // The sparkler on the thrown cup still counts while the cup is in the air, and is given up only
  // on landing.
  EXPECT_EQ(mBoard->GetSparklersInPlay(), 1);
  EXPECT_EQ(mGame->CountSound(SOUND_MONKEY_THROW), 1);
  // Until it lands.
  for (int i = 0; i < 1000 && mBoard->mFlyingIceCreams.GetCount() > 0; ++i) mBoard->UpdateFlyingIceCreams(1.0f);
  // The loop above gives up after 1000 steps, so a cup that never lands fails here instead of
  // hanging the test.
  EXPECT_EQ(mBoard->mFlyingIceCreams.GetCount(), 0);
  EXPECT_EQ(mBoard->GetSparklersInPlay(), 0);
}

TEST_F(BoardPayment, BonusItemsTakeEffect) {
  Conveyor& belt = *mBoard->GetConveyor();
  belt.AddItem(kItemCone, false);
  belt.Update();
  mBoard->ApplyBonusItem(8);
  EXPECT_TRUE(belt.IsReversing());
  // The pause ends the reversal started by item 8; the two do not run together.
  mBoard->ApplyBonusItem(9);
  EXPECT_FALSE(belt.IsReversing());
  EXPECT_EQ(belt.GetPauseCountdown(), 500);
  const float speed = mBoard->GetGirl()->GetSpeed();
  mBoard->ApplyBonusItem(10);
  for (int i = 0; i < 20; ++i) mBoard->GetGirl()->Update();
  // The speed is read after 20 updates and only has to be higher than before, so neither the size
  // nor the pace of the gain is fixed here.
  EXPECT_GT(mBoard->GetGirl()->GetSpeed(), speed);
  const int lives = Player().GetLives();
  mBoard->ApplyBonusItem(11);
  EXPECT_EQ(Player().GetLives(), lives + 1);
  // The full count of five comes first: the item with four sets the flight's path, and the null
  // check would fail after it.
  mBoard->mGoldenIceCreams = 5;
  mBoard->ApplyBonusItem(12);
  EXPECT_EQ(mBoard->mFlyingGoldenIceCream.mPath, nullptr);
  mBoard->mGoldenIceCreams = 4;
  mBoard->ApplyBonusItem(12);
  EXPECT_NE(mBoard->mFlyingGoldenIceCream.mPath, nullptr);
}

}  // namespace
}  // namespace Plix::board_payment_test
