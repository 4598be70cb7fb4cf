// Money, score, trophies and the services around the belt and the machine.
#include "framework/graphics/Image.h"
#include "framework/platform/CRand.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/app/Particle.h"
#include "game/app/PlayerProfile.h"
#include "game/board/ArrivalSchedule.h"
#include "game/board/Board.h"
#include "game/board/Conveyor.h"
#include "game/board/CustomerFlow.h"
#include "game/board/Table.h"
#include "game/board/Tutorial.h"
#include "game/board/Uncle.h"
#include "game/characters/Customer.h"
#include "game/characters/CustomerManager.h"
#include "game/characters/Girl.h"
#include "game/characters/GirlAction.h"
#include "game/characters/Monkey.h"
#include "game/characters/ServingMonkey.h"

namespace Plix {

namespace {

constexpr int kGirlIceCreamAction = 5;

}  // namespace

// Level 1 sets just the first two animation values and leaves the last two as they were. A level
// outside 1 to 3 clears the state and the ingredient but keeps all the animation values.
void Board::ResetIceCreamMachine() {
  mMachineState = 0;
  mMachineIngredient = 0;
  switch (mMachineLevel) {
    case 1:
      mMachineAnimation[0] = 661;
      mMachineAnimation[1] = 408;
      break;
    case 2:
      mMachineAnimation[0] = 645;
      mMachineAnimation[1] = 397;
      mMachineAnimation[2] = mMachineAnimation[3] = 300;
      break;
    case 3:
      mMachineAnimation[0] = 660;
      mMachineAnimation[1] = 390;
      mMachineAnimation[2] = mMachineAnimation[3] = 200;
      break;
    default:
      break;
  }
}

void Board::AddScore(int points) {
  mMoney += points;
  // Each mode has its own score table: mode 1 uses table 0, mode 2 table 1, and every other mode
  // table 2.
  const int table = mMode == 1 ? 0 : mMode == 2 ? 1 : 2;
  const int place = mApp.GetHappyHourRank(table, mMoney);
  mNextHiscore = mApp.GetHappyHourScore(table, place);
  // The notice and sound go off when the rank differs from the one stored by the last call, so
  // points that leave the rank unchanged stay silent.
  if (place != mHiscorePlace) {
    ShowNotice(IMAGE_NEW_HISCORE, 400, 200, false);
    mApp.PlaySound(SOUND_GOAL_REACHED);
  }
  mHiscorePlace = place;
}

void Board::AddMoney(int amount) {
  mMoney += amount;
  // Leaving state 0 is what keeps the banner from starting again on the next payment, since money
  // stays above the goal.
  if (mMoney >= mGoal && mGoalBanner.mState == 0) {
    mGoalBanner.mScale = 0.25f;
    mGoalBanner.mState = 1;
    mGoalBanner.mAlpha = mGoalBanner.mCounter = 0;
    mApp.PlaySound(SOUND_GOAL_REACHED);
  }
  // The expert banner waits until the goal banner has reached state 4. When one payment passes
  // both goals, it starts on a later AddMoney call, not on this one.
  if (mMoney >= mExpertGoal && mGoalBanner.mState == 4 && mExpertBanner.mState == 0) {
    mExpertBanner.mScale = 0.25f;
    mExpertBanner.mState = 1;
    mExpertBanner.mAlpha = mExpertBanner.mCounter = 0;
    mApp.PlaySound(SOUND_EXPERT_REACHED);
  }
  // While a star is in flight the reputation check is skipped; the next AddMoney call after that
  // makes it again from the full total.
  if (mFlyingStar.mPath) return;
  PlayerProfile& profile = Profile();
  const int total = profile.GetTotalScore() + mMoney;
  const int bounds[5] = {500, 1000, 2500, 5000, 10000};
  // Star i + 1 is due once the stored total plus today's money reaches bounds[i]. With a total of
  // 2600 and 2 stars, the first two bounds are already covered, 2500 launches a star, and 5000 is
  // not reached.
  for (int i = 0; i < 5; ++i)
    if (total >= bounds[i] && profile.GetReputationStars() < i + 1) LaunchReputationStar();
}

// The amount counts twice on purpose: in the day's money and in the separate tips total.
void Board::AddTableMoney(int amount) {
  AddMoney(amount);
  mTips += amount;
}

// Price and extra both go into the money, but just the extra counts as tips. With price 6 and
// extra 3, money grows by 9, tips by 3, and the second pay sound plays because 9 is not below 8.
void Board::CollectPayment(Customer* customer) {
  const int price = customer->GetPrice(), extra = customer->GetMoney();
  const int total = price + extra;
  AddMoney(total);
  mTips += extra;
  if (total > 0) mApp.PlaySound(total < 8 ? SOUND_CUSTOMER_PAY_1 : SOUND_CUSTOMER_PAY_2);
  // Without a table the effects start from 0, 0.
  int x = 0, y = 0;
  if (Table* table = customer->GetTable()) table->GetSeatPosition(customer, x, y);
  // One star and one coin appear for each unit paid, 5 later than the pair before: a total of 3
  // gives delays 0, 5 and 10. A total of 0 gives none.
  for (int unit = 0, delay = 0; unit < total; ++unit, delay += 5) {
    const float px = static_cast<float>(x + Rand() % 32 - 16);
    const float py = static_cast<float>(y + Rand() % 32 - 16);
    auto* star = new AnimationParticle(px, py, mBigStar);
    star->SetDelay(delay);
    mApp.AddParticle(star);
    auto* coin = new CoinParticle(px, py);
    coin->SetSpeed(0.01f);
    coin->SetDelay(delay);
    mApp.AddParticle(coin);
  }
  if (price > 0) {
    mMoneyPopups[mNextMoneyPopup].Start(price, x, static_cast<float>(y));
    // The popup slots are used in a ring, so after the last one the first is taken again, even if
    // it is still showing.
    mNextMoneyPopup = (mNextMoneyPopup + 1) % kMoneyPopupCount;
  }
  // A replayed day still pays and shows its effects, but must not add to the trophy counts.
  if (mReplay) return;
  PlayerProfile& profile = Profile();
  // The highest matching band is the one that counts: a mood of 82 goes to the third counter
  // alone. Below 70 no counter is touched and the grade stays 0, which AwardTrophy ignores.
  const float mood = customer->GetMood();
  int grade = 0;
  if (mood >= 80)
    grade = profile.CountHappyCustomer3();
  else if (mood >= 75)
    grade = profile.CountHappyCustomer2();
  else if (mood >= 70)
    grade = profile.CountHappyCustomer1();
  AwardTrophy(0, grade);
}

// Grades can only rise: an equal or lower one is ignored. During a tutorial, or while lessons are
// queued, the award is dropped without being stored, so a later call with the same grade can still
// succeed.
void Board::AwardTrophy(int trophy, int grade) {
  PlayerProfile& profile = Profile();
  if (grade <= 0 || profile.GetTrophyGrade(trophy) >= grade || mTutorial || !mQueuedTutorials.IsEmpty()) return;
  profile.SetTrophyGrade(trophy, grade);
  mUncle->StartAward(trophy, grade);
}

void Board::CheckHappyMonkeysTrophy() {
  if (!mReplay) AwardTrophy(1, Profile().CountHappyMonkeys());
}

// Each tier has its own counter in the profile, but all three lead to grades of the same trophy,
// 4. A tier outside 1 to 3 changes nothing.
void Board::CheckEntertainmentTrophy(int tier) {
  if (mReplay) return;
  PlayerProfile& profile = Profile();
  if (tier == 1)
    AwardTrophy(4, profile.CountEntertainment1());
  else if (tier == 2)
    AwardTrophy(4, profile.CountEntertainment2());
  else if (tier == 3)
    AwardTrophy(4, profile.CountEntertainment3());
}

void Board::CheckWonderfulIceCreamsTrophy() {
  if (!mReplay) AwardTrophy(7, Profile().CountWonderfulIceCreams());
}

void Board::CheckSpecialServingsTrophy(int tier) {
  if (mReplay) return;
  PlayerProfile& profile = Profile();
  if (tier == 1)
    AwardTrophy(8, profile.CountSpecialServings1());
  else if (tier == 2)
    AwardTrophy(8, profile.CountSpecialServings2());
  else if (tier == 3)
    AwardTrophy(8, profile.CountSpecialServings3());
}

void Board::CheckFastDeliveryTrophy(int seconds) {
  // A delivery of 17 seconds is counted; one of 18 passes grade 0, which AwardTrophy ignores, and
  // leaves the counter alone.
  if (!mReplay) AwardTrophy(9, seconds < 18 ? Profile().CountFastDeliveries() : 0);
}

bool Board::AreCustomersHeld() const { return mTutorial && mTutorial->HoldsCustomers(); }

// Rebuilds the mark of each customer from what is ready now. Nothing is reserved, so one ice cream
// on the counter can mark several customers with matching orders.
void Board::MarkCustomersWithReadyOrders() {
  if (mCustomerManager) {
    ObjectListIterator it;
    for (it.Begin(mCustomerManager->GetCustomers()); !it.AtEnd(); it.Next()) {
      auto* customer = static_cast<Customer*>(it.Get());
      // Clearing first matters for customers who want a napkin: they skip the rest and must not
      // keep an old mark.
      customer->SetReadyMark(false);
      if (customer->WantsNapkin()) continue;
      const IceCream& order = customer->GetOrder();
      bool ready = mCounter.ContainsMatch(order);
      // What the monkey carries counts as ready too, but just for carry kind 1. It is searched
      // only if the counter has no match.
      if (!ready && mMonkey && mMonkey->GetCarryKind() == 1) ready = mMonkey->GetCarriedItems()->ContainsMatch(order);
      customer->SetReadyMark(ready);
    }
  }
  // This step moves on as soon as the marks have been refreshed, whether or not any order was
  // ready.
  if (mTutorial && mTutorial->GetStepType() == TutorialStep::kReadyOrder) {
    CloseBalloon();
    AdvanceTutorial();
  }
}

bool Board::ServingMonkeyNotWaiting() {
  if (!mServingMonkey) return true;
  const int state = mServingMonkey->GetState();
  const bool carrying = state == ServingMonkey::kTookWanted || state == ServingMonkey::kHolding ||
                        state == ServingMonkey::kPuttingOnCounter;
  // False needs both conditions: she carries something and the holder has room for it. With a full
  // holder the answer is true even while she carries, so the tray can still be taken.
  return !(carrying && mServingMonkey->HolderHasRoom());
}

// The position is the bottom centre of the fruit, hence the shift by half the width and the full
// height. Just one treat flies at a time; a second throw, or an unknown code, makes no fruit but
// still plays the sound.
void Board::ThrowTreat(int code, int x, int y) {
  Image* image = nullptr;
  switch (code) {
    case kItemBanana:
    case kItemSuperBanana: image = IMAGE_BANANA; break;
    case kItemApple: image = IMAGE_APPLE; break;
    case kItemPear: image = IMAGE_PEAR; break;
    default: break;
  }
  if (image && !mThrownTreat) {
    const float fx = static_cast<float>(x - image->GetWidth() / 2);
    const float fy = static_cast<float>(y - image->GetHeight());
    mThrownTreat = std::make_unique<FlyingFruit>(code, mMonkey.get(), fx, fy, 0.01f);
  }
  mApp.PlaySound(SOUND_THROW_FRUIT);
}

// Meant to be called again until it returns true. The call that starts the serving monkey returns
// false, as do those made while she works; once mServingMonkeyDone is set, the next call clears
// the request and reports that the item is finished.
bool Board::OfferToServingMonkey(IceCream* item, int, int, int serial) {
  // She is already putting something on this very item: it waits for her.
  if (auto* action = dynamic_cast<GirlToIceCreamAction*>(mGirl ? mGirl->FrontAction() : nullptr))
    if (action->GetItem() == item && action->GetPhase() >= 2) return false;
  if (mServingMonkeyCalled) {
    if (!mServingMonkeyDone) return false;
    mServingMonkeyCalled = false;
    return true;
  }
  // If she is busy with something else nothing is changed, so the same offer can be repeated
  // later.
  if (mServingMonkey->GetState() != ServingMonkey::kIdle) return false;
  if (mMode != 0) {
    // The least patient customer in the queue who wants it gets it; with
    // none it is thrown away.
    FlowCustomer* customer = mCustomerFlow ? mCustomerFlow->FindCustomerFor(item) : nullptr;
    if (customer) {
      mServingMonkey->TakeItemWithTarget(*item, serial, customer);
      // The customer is marked served when she takes the item, before it is delivered.
      customer->SetServed();
    } else {
      item->ClearPending();
      mServingMonkey->TakeItem(*item, serial);
    }
    mServingMonkeyCalled = true;
    mServingMonkeyDone = false;
    return false;
  }
  // Counts the customers still without an ice cream of this kind: matching orders minus equal
  // items on the counter and with the monkey. Two orders, one item on the counter and one carried
  // leave 0, so another one is surplus.
  int wanted = mCustomerManager ? mCustomerManager->CountMatching(*item) : 0;
  wanted -= mCounter.CountExactMatches(*item);
  if (mMonkey) wanted -= mMonkey->GetCarriedItems()->CountExactMatches(*item);
  // An ice cream action at the front of the girl's queue makes the item count as wanted even if
  // the sum says otherwise.
  const bool herIceCreamFirst = mGirl && mGirl->FrontActionKind() == kGirlIceCreamAction;
  item->ClearPending();
  mServingMonkeyCalled = true;
  mServingMonkeyDone = false;
  if (wanted <= 0 && !herIceCreamFirst) {
    mServingMonkey->TakeItem(*item, serial);
    // A surplus ice cream breaks the run that leads to a golden one.
    mGoldenIceCreamProgress = 0;
    return false;
  }
  mServingMonkey->TakeItemToState4(*item, serial);
  PlayerProfile& profile = Profile();
  const bool newestDay = mDay == profile.GetStoryDays();
  const bool moreThan15Left = mArrivalSchedule && mArrivalSchedule->GetSecondsLeft() > 15;
  // On these days the belt stops offering golden ice creams at 4 instead of 5.
  const bool hardDay = mDay == 5 || mDay == 12 || mDay == 20 || mDay == 29 || mDay == 39;
  const LevelRecord* level = mApp.GetLevel(mDay);
  if (newestDay && mArea < 6 && moreThan15Left && mGoldenIceCreams < (hardDay ? 4 : 5) && level &&
      profile.GetFlavorCount() == level->flavorCount) {
    // Progress grows just while all the conditions above hold. The run needed is mDay / 3 + 4 with
    // whole division: 4 for mDay 0, and 6 for mDay 7. The reset lets a new run begin.
    if (++mGoldenIceCreamProgress == mDay / 3 + 4) {
      mConveyor->AddItem(kItemGolden, false);
      mGoldenIceCreamProgress = 0;
    }
  }
  return false;
}

void Board::ThrowToTrash(IceCream* item, float x, float y) {
  if (item->GetDecoration() == kItemSparkler) OnSparklerAdded();
  mFlyingIceCreams.PushBack(new FlyingIceCream(*item, x, y, 0.01f, static_cast<float>(mTrashStationX),
                                               static_cast<float>(mTrashStationY)));
  mApp.PlaySound(SOUND_MONKEY_THROW);
  // The use is counted at the throw, not when the ice cream lands.
  AddTrashUse();
}

// Unlike ThrowToTrash this flies to a target object instead of fixed coordinates and adds no trash
// use.
void Board::ThrowItem(IceCream* item, FlightTarget* target, float x, float y) {
  if (item->GetDecoration() == kItemSparkler) OnSparklerAdded();
  mFlyingIceCreams.PushBack(new FlyingIceCream(*item, x, y, 0.01f, target));
  mApp.PlaySound(SOUND_MONKEY_THROW);
}

void Board::ApplyBonusItem(int kind) {
  switch (kind) {
    case 8: mConveyor->StartReverse(); break;
    case 9: mConveyor->Pause(); break;
    case 10:
      if (mGirl) mGirl->BoostSpeed(6.0f);
      break;
    case 11: {
      // One more retry of the story.
      PlayerProfile& profile = Profile();
      profile.SetLives(profile.GetLives() + 1);
      break;
    }
    case 12:
      // The flight starts 100 above the girl. With five golden ice creams, or without a girl, the
      // item has no effect.
      if (mGoldenIceCreams < 5 && mGirl) StartGoldenIceCreamFlight(mGirl->GetX(), mGirl->GetY() - 100.0f);
      break;
    default: break;
  }
}

// The tray waits while the serving monkey is still bringing something.
bool Board::CanTakeCounterTray() { return ServingMonkeyNotWaiting(); }

}  // namespace Plix
