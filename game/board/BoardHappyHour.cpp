// Happy Hour: the set-up of a game, its logic tick, the unlock timetable,
// the lost customers and the payments.
#include <string>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/platform/CRand.h"
#include "framework/platform/DebugOutput.h"
#include "framework/sound/MusicInterface.h"
#include "game/app/Curve.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/app/Particle.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/CustomerFlow.h"
#include "game/board/EventSchedule.h"
#include "game/board/StationButtons.h"
#include "game/board/Tutorial.h"

namespace Plix {

namespace {

// The values start at 1 because the set-up loop runs until TakeImmediate gives 0; an action
// numbered 0 would end that loop early.
enum Unlock { kNewFlavor = 1, kNewTopping = 2, kNewCustomerKind = 3, kNewSpecial = 4, kNewHolder = 5, kNewValue = 6 };

// The difficulty from Difficulty() indexes times, so each row needs its three lists in that order.
// The lists may differ in length, as kNewSpecial and kNewTopping do.
struct TimetableRow {
  int action;
  std::vector<int> times[3];  // easy, normal, hard
};

// Added row by row, each row left to right.
const TimetableRow kTimetable[] = {
    {kNewFlavor, {{30, 120, 180, 240, 300}, {30, 120, 180, 240, 300}, {20, 86, 120, 200, 250}}},
    {kNewTopping, {{0, 100, 350}, {0, 100, 350}, {0, 125, 250}}},
    {kNewSpecial, {{30, 100, 180, 240}, {50, 110, 210, 390}, {60, 130, 230, 410}}},
    {kNewHolder, {{40, 120}, {40, 90}, {30, 80}}},
    {kNewValue, {{30, 180, 360}, {20, 140, 230}, {20, 120, 200}}},
    {kNewCustomerKind, {{0, 120, 160, 230, 320, 400}, {0, 70, 130, 190, 250, 310}, {0, 60, 120, 180, 240, 280}}},
};

// Easy, normal, hard: the seconds over which arrivals speed up to every
// three seconds, and the spacing they start from.
constexpr float kArrivalLimit[3] = {1200.0f, 800.0f, 600.0f};
constexpr float kArrivalStart[3] = {8.0f, 6.5f, 6.25f};

// 0 easy, 1 normal, 2 hard (any other mode plays hard).
int Difficulty(int mode) { return mode == 1 ? 0 : mode == 2 ? 1 : 2; }

}  // namespace

// ------------------------------------------------------------------ set-up

void Board::SetUpHappyHour() {
  mGameOverBanner = BoardBanner();
  mGameOverBanner.mScale = 0.25f;
  mSeconds = mSecondTicks = mTickCount = 0;
  mMoney = mShownMoney = mShownMoneyTarget = 0;
  mLivesLeft = 3;
  // The chase starts at the table entry with index 9. UpdateHappyHourHud counts the shown target
  // up to mNextHiscore, and treats -1 there as no score left to chase.
  mHiscorePlace = 9;
  mNextHiscore = mApp.GetHappyHourScore(Difficulty(mMode), 9);

  ShowStation(mDishButton.get(), false);

  ClearFloor();
  const char* floor = mMode == 1 ? "data/easy.len" : mMode == 2 ? "data/normal.len" : "data/hard.len";
  // If the floor does not load, none of the steps below run: no queue path, timetable, stock or
  // song is set up.
  if (!LoadEnvironment(floor)) return;

  for (AlphaButton* b : {mBananaButton.get(), mAppleButton.get(), mPearButton.get()}) DisableStation(b, true);
  ShowStation(mSuperBananaButton.get(), false);
  ShowStation(mCookiesButton.get(), false);
  ShowStation(mNapkinsButton.get(), false);
  for (auto& b : mLemonadeButtons) ShowStation(b.get(), false);
  ShowStation(mJugglingButton.get(), false);
  ShowStation(mOrganButton.get(), false);

  // The queue runs from the first node of kind 10 along the first link of
  // each node that is not in the chain yet.
  mCustomerFlow->DeleteAll();
  // Stays null when no node matches; the floor is then refused, since the queue would have no path
  // to walk.
  BarMovementNode* start = nullptr;
  for (BarMovementNode* node : mWalkNodes)
    if (node && node->GetKind() == kEnvMonkeyPlace) {
      start = node;
      break;
    }
  if (!start) {
    RefuseFloor(floor, "no walk node of kind 10 to start the customers' queue");
    return;
  }
  // The chain is both the path and the record of visited nodes. Each pass adds one new node or
  // ends the walk, so links that lead back cannot make it endless. With A linked to B, B to A and
  // C, and C to B, the path is A, B, C.
  ObjectList chain;
  chain.PushBack(start);
  for (BarMovementNode* at = start; at;) {
    BarMovementNode* next = nullptr;
    ObjectListIterator it;
    for (it.Begin(at->GetLinks()); !it.AtEnd() && !next; it.Next())
      if (!chain.Contains(it.Get())) next = static_cast<BarMovementNode*>(it.Get());
    if (next) chain.PushBack(next);
    at = next;
  }
  ObjectListIterator it;
  for (it.Begin(chain); !it.AtEnd(); it.Next()) {
    auto* node = static_cast<BarMovementNode*>(it.Get());
    mCustomerFlow->AddPathPoint(node->GetX(), node->GetY());
  }

  // All six boxes are emptied and shut first; the loop after the timetable opens those that are
  // unlocked. A box without a button only has its flavour cleared. mX is the middle of the button.
  for (int i = 0; i < 6; ++i) {
    mIceCreamBoxes[i].mFlavor = 0;
    AlphaButton* b = mIceCreamBoxButtons[i].get();
    if (!b) continue;
    mIceCreamBoxes[i].mX = static_cast<float>(b->GetX() + b->GetWidth() / 2);
    b->SetDisabled(true);
    UpdateIceCreamBoxButton(i);
  }

  mCrowdSchedule = std::make_unique<EventSchedule>();
  const int difficulty = Difficulty(mMode);
  for (const TimetableRow& row : kTimetable)
    for (int time : row.times[difficulty]) mCrowdSchedule->Add(row.action, time);
  mCrowdSchedule->Rewind();
  mCrowdSchedule->DumpToDebugger();

  // What a game has before the timetable adds to it: one flavour, one customer kind, one holder
  // and the lowest value level, with no toppings or specials. The counts must be set before the
  // loop below, which only raises them.
  mFlavorsUnlocked = 1;
  mValueLevel = 1;
  mToppingsUnlocked = 0;
  mCustomerKinds = 1;
  mSpecialsUnlocked = 0;
  mHoldersUnlocked = 1;
  // Only the counts change here. The buttons are set from the final counts afterwards, so stations
  // open from the start get no sparkle or sound, unlike those UpdateHappyHourUnlocks opens.
  while (const int action = mCrowdSchedule->TakeImmediate()) {
    switch (action) {
      case kNewFlavor: ++mFlavorsUnlocked; break;
      case kNewTopping: ++mToppingsUnlocked; break;
      case kNewCustomerKind:
        if (mCustomerKinds < 6) ++mCustomerKinds;
        break;
      case kNewSpecial: ++mSpecialsUnlocked; break;
      case kNewHolder: ++mHoldersUnlocked; break;
      case kNewValue:
        if (mValueLevel < 4) ++mValueLevel;
        break;
      default: break;
    }
  }

  for (int i = 0; i < mFlavorsUnlocked && i < 6; ++i) {
    // Box i holds the i-th item counted from kItemVanilla, so the flavours' item numbers must stay
    // consecutive and in the order of the boxes.
    mIceCreamBoxes[i].mFlavor = kItemVanilla + i;
    mIceCreamBoxes[i].mPortions = GetIceCreamBatchSize();
    DisableStation(mIceCreamBoxButtons[i].get(), false);
    UpdateIceCreamBoxButton(i);
  }
  // Strawberry, chocolate, pear, blueberry, pineapple come with the second
  // to sixth flavour.
  for (int i = 0; i < 5; ++i) ShowStation(mFlavorButtons[i].get(), mFlavorsUnlocked > i + 1);
  ShowStation(mCherriesButton.get(), mToppingsUnlocked >= 1);
  ShowStation(mSprinklesButton.get(), mToppingsUnlocked >= 2);
  ShowStation(mChocolateSauceButton.get(), mToppingsUnlocked >= 3);
  // Specials open from the left: with two unlocked, buttons 0 and 1 work while 2 and 3 stay
  // disabled. Unlike the toppings, they are disabled, not hidden.
  for (int i = 0; i < 4; ++i) DisableStation(mFreezerButtons[i].get(), mSpecialsUnlocked < i + 1);
  // The holder count starts at 1, which leaves both machines shut; the cone machine opens at 2 and
  // the plate machine at 3.
  DisableStation(mConeMachineButton.get(), mHoldersUnlocked < 2);
  DisableStation(mPlateMachineButton.get(), mHoldersUnlocked < 3);

  // Three of each decoration; returning the third refreshes the mug.
  mUmbrellas = mCocktailSticks = mStraws = mSparklers = 2;
  ReturnUmbrella();
  ReturnCocktailStick();
  ReturnStraw();
  ReturnSparkler();

  DisableStation(mTrashStationButton.get(), true);
  DisableStation(mMachineButton.get(), true);
  // The first customer comes after 200 ticks. The countdown stands still during a lesson, so an
  // opening lesson does not use it up.
  mTicksToNextArrival = 200;
  // The first game's lesson comes whether or not lessons are on.
  if (!Profile().GetFlag(kLessonHappyHour)) mQueuedTutorials.PushBack(new HappyHourTutorial(this));

  mApp.LoadSong(mMode == 1 ? 1 : mMode == 2 ? 3 : 4);
  if (mApp.Music()) mApp.Music()->FadeIn(1, 0, 0.005, false);
}

// ------------------------------------------------------------------- logic

void Board::UpdateHappyHourLogic() {
  UpdateHappyHourHud();
  // The lesson test comes first on purpose: while a lesson runs the decrement is not evaluated, so
  // the next arrival is held back rather than missed.
  if (!mTutorial && --mTicksToNextArrival <= 0) {
    const int d = Difficulty(mMode);
    const float t = static_cast<float>(mSeconds);
    if (t >= kArrivalLimit[d]) {
      mArrivalSpacing = 3;
    } else {
      // Blends from the starting spacing to 3.7 and then truncates. On easy at 600 seconds the
      // share is 0.5, so 8 * 0.5 + 3.7 * 0.5 = 5.85 gives 5. Just before the limit the result is
      // already 3, so there is no jump when the fixed spacing takes over.
      const float share = t / kArrivalLimit[d];
      mArrivalSpacing = static_cast<int>(kArrivalStart[d] * (1.0f - share) + 3.7f * share);
    }
    // The random part adds 0 to 199 ticks. A spacing of 5 therefore means a wait of 500 to 699
    // ticks.
    mTicksToNextArrival = Rand() % 200 + mArrivalSpacing * 100;
    // Kinds run from 0 to mCustomerKinds - 1, so raising the count is all it takes to let a new
    // kind in. The fallback to 1 avoids a modulo by zero.
    const int kind = Rand() % (mCustomerKinds > 0 ? mCustomerKinds : 1);
    if (mCustomerFlow) mCustomerFlow->AddCustomer(kind);
  }

  // Once for each second the clock has moved on: while a lesson holds the
  // clock the timetable waits too.
  if (mCrowdSchedule && mCrowdSchedule->GetClock() < mSeconds) UpdateHappyHourUnlocks();

  // Box 0 is left out because it is open from the start; an unlock during play always opens box 1
  // or higher.
  for (int i = 1; i < 6; ++i)
    if (mIceCreamBoxButtons[i]) mIceCreamBoxButtons[i]->UpdateAppear();
  for (auto& b : mFlavorButtons)
    if (b) b->UpdateAppear();
  for (AlphaButton* b : {mCherriesButton.get(), mSprinklesButton.get(), mChocolateSauceButton.get(),
                         mConeMachineButton.get(), mCupMachineButton.get(), mPlateMachineButton.get()})
    if (b) b->UpdateAppear();

  if (mCustomerFlow) {
    mCustomerFlow->Update();
    // The banner leaves state 0 here, so the sound, the quieter music and the menu lock happen
    // once, however long the flow stays over.
    if (mCustomerFlow->IsOver() && mGameOverBanner.mState == 0) {
      mGameOverBanner.mScale = 0.25f;
      mGameOverBanner.mState = 1;
      mGameOverBanner.mAlpha = 0;
      mGameOverBanner.mYOffset = 0;
      if (mApp.Music()) mApp.Music()->SetSongVolume(1, 0.25);
      mApp.PlaySound(SOUND_GAME_OVER);
      // The score is decided: as at a story day's end, no menu opens over
      // the banner, so no quit can keep it from the best sellers.
      if (mMenuButton) mMenuButton->SetDisabled(true);
    }
  }

  BoardBanner& banner = mGameOverBanner;
  // State 2 holds the banner until its counter reaches 100; state 4 waits out the 50 set when the
  // fade ends, then leaves the level. No case here goes from 1 to 2 or from 3 to 4, so Grow and
  // FadeOut must do it. State 5 matches no case, which keeps ExitLevel from being called again.
  switch (banner.mState) {
    case 1:
      banner.Grow();
      break;
    case 2:
      if (++banner.mCounter >= 100) banner.mState = 3;
      break;
    case 3:
      if (banner.FadeOut()) banner.mCounter = 50;
      break;
    case 4:
      if (--banner.mCounter <= 0) {
        banner.mState = 5;
        ExitLevel(3);
      }
      break;
    default:
      break;
  }
}

// Handles one event per call. Each count is checked against its limit before it is raised, as the
// new count then serves as an array index.
void Board::UpdateHappyHourUnlocks() {
  if (!mCrowdSchedule) return;
  switch (mCrowdSchedule->NextEvent()) {
    case kNewFlavor:
      OutputDebugStringA("New flavor\n");
      if (mFlavorsUnlocked >= 6) break;
      ++mFlavorsUnlocked;
      {
        // The second flavour makes the count 2, so it fills box 1 and shows mFlavorButtons[0]: the
        // first flavour has a box but no flavour button, which puts that array one behind.
        const int box = mFlavorsUnlocked - 1;
        mIceCreamBoxes[box].mFlavor = kItemVanilla + box;
        mIceCreamBoxes[box].mPortions = GetIceCreamBatchSize();
        UpdateIceCreamBoxButton(box);
        if (AlphaButton* b = mIceCreamBoxButtons[box].get()) {
          b->SetDisabled(false);
          b->StartAppear();
          SparkleButton(b);
        }
        ShowStation(mFlavorButtons[box - 1].get(), true);
      }
      break;
    case kNewTopping: {
      OutputDebugStringA("New topping\n");
      // Three is the size of the toppings array below; going past it would read beyond its end.
      if (mToppingsUnlocked >= 3) break;
      ++mToppingsUnlocked;
      AlphaButton* toppings[3] = {mCherriesButton.get(), mSprinklesButton.get(), mChocolateSauceButton.get()};
      if (AlphaButton* b = toppings[mToppingsUnlocked - 1]) {
        ShowStation(b, true);
        b->StartAppear();
        SparkleButton(b);
      }
      break;
    }
    case kNewCustomerKind:
      OutputDebugStringA("New customer type\n");
      if (mCustomerKinds < 7) ++mCustomerKinds;
      break;
    case kNewSpecial:
      OutputDebugStringA("New special\n");
      if (mSpecialsUnlocked >= 4) break;
      ++mSpecialsUnlocked;
      // The count has just been raised, so the newest special sits at count - 1. The count goes up
      // even when that button is missing.
      if (AlphaButton* b = mFreezerButtons[mSpecialsUnlocked - 1].get()) {
        b->SetDisabled(false);
        SparkleButton(b);
      }
      break;
    case kNewHolder: {
      OutputDebugStringA("New holder\n");
      if (mHoldersUnlocked >= 3) break;
      ++mHoldersUnlocked;
      // The count can only be 2 or 3 here, because it starts at 1 and the check above stops at 3.
      AlphaButton* b = mHoldersUnlocked == 2 ? mConeMachineButton.get() : mPlateMachineButton.get();
      if (b) {
        b->SetDisabled(false);
        b->StartAppear();
        SparkleButton(b);
      }
      break;
    }
    case kNewValue:
      OutputDebugStringA("New value\n");
      if (mValueLevel < 4) ++mValueLevel;
      break;
    default:
      break;
  }
}

// Ten stars start at random points on the button and fly straight away from its centre at a speed
// of 1.0 to 1.099, with the opposite velocity as their end velocity.
void Board::SparkleButton(AlphaButton* button) {
  if (!button) return;
  const int x = button->GetX(), y = button->GetY(), w = button->GetWidth(), h = button->GetHeight();
  // A button without an area would make Rand() % w or Rand() % h divide by zero. It gets no stars,
  // but the sound still plays.
  if (w > 0 && h > 0) {
    const float centerX = static_cast<float>(x) + static_cast<float>(w / 2);
    const float centerY = static_cast<float>(y) + static_cast<float>(h / 2);
    for (int i = 0; i < 10; ++i) {
      const float px = static_cast<float>(x + Rand() % w), py = static_cast<float>(y + Rand() % h);
      auto* spark = new MovingAnimationParticle(px, py, mSmallStar);
      spark->SetColor(255, 255, 200, 255);
      float vx = px - centerX, vy = py - centerY;
      NormalizeVector(vx, vy);
      const float speed = 1.0f + static_cast<float>(Rand() % 100) * 0.001f;
      spark->SetVelocity(vx * speed, vy * speed);
      spark->SetEndVelocity(-vx * speed, -vy * speed);
      mApp.AddParticle(spark);
    }
  }
  mApp.PlaySound(SOUND_SERVE_4_CUSTOMERS);
}

void Board::AddArrivalDelay(int seconds) { mTicksToNextArrival += 10 * seconds; }

// A game starts with 3 lives. The first three losses leave 2, 1 and 0 and show the notice; the
// fourth makes the count -1 and ends the game through the customer flow.
void Board::LoseHappyHourCustomer() {
  --mLivesLeft;
  if (mLivesLeft >= 0)
    ShowNotice(IMAGE_CUSTOMER_LOST, 400, 200, false);
  else if (mCustomerFlow)
    mCustomerFlow->SetLost();
}

void Board::CollectHappyHourPayment(IceCream* item, FlowCustomer* customer) {
  if (!item || !customer) return;
  const int price = item->GetPrice();
  mApp.PlaySound(price >= 8 ? SOUND_CUSTOMER_PAY_2 : SOUND_CUSTOMER_PAY_1);
  AddScore(price);
  const int x = static_cast<int>(customer->GetX()), y = static_cast<int>(customer->GetY());
  // One star and one coin for each unit of the price, both at the same point up to 16 pixels from
  // the customer. A price of 3 gives delays of 0, 5 and 10, so the coins come one after another.
  for (int i = 0; i < price; ++i) {
    const float px = static_cast<float>(x + Rand() % 32 - 16), py = static_cast<float>(y + Rand() % 32 - 16);
    auto* star = new AnimationParticle(px, py, mSmallStar);
    star->SetDelay(5 * i);
    mApp.AddParticle(star);
    auto* coin = new CoinParticle(px, py);
    coin->SetSpeed(0.01f);
    coin->SetDelay(5 * i);
    mApp.AddParticle(coin);
  }
  mMoneyPopups[mNextMoneyPopup].Start(price, customer->GetHeadX(), static_cast<float>(customer->GetHeadY()));
  // The popups are used in a ring: after the last slot the first is started again, even if its
  // earlier amount is still showing.
  mNextMoneyPopup = (mNextMoneyPopup + 1) % kMoneyPopupCount;
}

}  // namespace Plix
