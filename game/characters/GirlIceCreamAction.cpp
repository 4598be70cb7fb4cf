/*
 * Sends the girl after an ice cream riding the conveyor, then uses what she carries on it or
 * collects it as a bonus. Run chooses the first leg: phase 0 walks straight onto the counter path,
 * phase 1 chases the container along it, phase 2 waits for the serving animation and phase 3 means
 * the errand is over. Step moves between the phases, Arrive decides what happens at the container,
 * and Apply ends the errand once phase 3 is reached. The target is kept as a container serial and
 * looked up again when needed, so an item that has left the belt shows up as null and not as a
 * stale pointer.
 */
#include "game/app/AlphaButton.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/Conveyor.h"
#include "game/board/Tutorial.h"
#include "game/characters/Girl.h"
#include "game/characters/GirlAction.h"
#include "game/characters/ServingMonkey.h"

namespace Plix {

namespace {

// She stands this far right of the container's x to work on it.
constexpr float kReachX = 16.0f;

}  // namespace

GirlToIceCreamAction::GirlToIceCreamAction(Girl* girl, IceCream* item) : GirlAction(girl, true) {
  mKind = kGirlToIceCream;
  mSegment.Reset();
  Conveyor* conveyor = mBoard->GetConveyor();
  if (item && conveyor) {
    if (ConveyorContainer* container = conveyor->FindContainerOfItem(item)) mContainerId = container->GetSerial();
  }
}

// Zero means that no container was found at construction, so it is not looked up. Null covers a
// missing conveyor, a vanished container and an empty one alike.
IceCream* GirlToIceCreamAction::GetItem() const {
  Conveyor* conveyor = mBoard->GetConveyor();
  ConveyorContainer* container = conveyor && mContainerId != 0 ? conveyor->FindContainerBySerial(mContainerId) : nullptr;
  return container ? container->GetItem() : nullptr;
}

void GirlToIceCreamAction::Run(GirlActionResult& result) {
  result.finished = false;
  result.next = this;
  Conveyor* conveyor = mBoard->GetConveyor();
  WalkPath* path = mBoard->GetCounterWalkPath();
  IceCream* item = GetItem();
  if (!path || !item) {
    // The item left the belt before she set out. Its badge went with it;
    // a badge is only given back on an item still riding.
    if (item) GiveBackClick(item);
    result.finished = true;
    return;
  }
  float px = 0;
  float py = 0;
  mCursor.PointAtX(*path, mGirl->GetX(), px, py);
  // Both coordinates must match exactly for her to count as standing on the path; otherwise the
  // straight walk below brings her onto it first.
  if (mGirl->GetX() == px && mGirl->GetY() == py) {
    mPhase = 1;
    mCursor.SeekToX(*path, mGirl->GetX());
    // The conveyor needs no null check here, because GetItem can only return an item through one.
    ConveyorContainer* container = conveyor->FindContainerBySerial(mContainerId);
    float target = container ? container->GetX() + kReachX : mGirl->GetX();
    mGirl->StartWalkAnimation(mGirl->GetX() < target ? Girl::kRight : Girl::kLeft);
    return;
  }
  mPhase = 0;
  // Phase 0 heads for the path point at her own x, so she first steps across to the path and only
  // then turns along it.
  mSegment.Reset();
  mSegment.SetStart(mGirl->GetX(), mGirl->GetY());
  mSegment.SetEnd(px, py);
  mSegment.ComputeDirection();
  mSegment.SetProgress(0);
  mGirl->StartWalkAnimation(Girl::kUp);
}

// Phase 3 makes the next Apply end the errand. The click is not given back here; a caller that
// still has an item on the belt does that itself. The tutorial hears true now, and Girl::Update
// reports false later when it removes the errand.
void GirlToIceCreamAction::GiveUp() {
  mBoard->OnTutorialGirlEvent(kGirlToIceCream, true);
  mPhase = 3;
}

void GirlToIceCreamAction::Step(float dt) {
  Conveyor* conveyor = mBoard->GetConveyor();
  WalkPath* path = mBoard->GetCounterWalkPath();
  float d = mGirl->GetSpeed() * dt;
  if (mPhase == 0) {
    bool end = mSegment.Advance(d);
    mGirl->SetPosition(mSegment.GetCurrentX(), mSegment.GetCurrentY());
    if (!end) return;
    ConveyorContainer* container = conveyor->FindContainerBySerial(mContainerId);
    if (!container) {
      GiveUp();
      return;
    }
    mPhase = 1;
    mCursor.SeekToX(*path, mGirl->GetX());
    mGirl->StartWalkAnimation(mGirl->GetX() < container->GetX() + kReachX ? Girl::kRight : Girl::kLeft);
    return;
  }
  if (mPhase == 1) {
    ConveyorContainer* container = conveyor->FindContainerBySerial(mContainerId);
    if (!container) {
      GiveUp();
      return;
    }
    ServingMonkey* monkey = mBoard->GetServingMonkey();
    // The serving monkey has the same container as its target, so she leaves it to him. The test
    // against 0 keeps two unset serials from counting as a match.
    if (monkey && monkey->GetContainerId() == mContainerId && mContainerId != 0) {
      GiveUp();
      GiveBackClick(container->GetItem());
      return;
    }
    // While the belt reverses she waits where she is, still in phase 1, unless her container is
    // marked for the reversal.
    if (conveyor->IsReversing() && !container->IsReverseMarked()) return;
    // The container may move between frames, so the target is worked out again on each step.
    float target = container->GetX() + kReachX;
    float cx = mCursor.GetX();
    if (target != cx) {
      bool forward = target > cx;
      if (forward) {
        mCursor.Advance(*path, d, false);
      } else {
        mCursor.AdvanceBackward(*path, d);
      }
      // With the target at 310, the cursor at 300 and 4 units a step on a level stretch, she
      // stands at 304, then 308; the third step reaches 312, which is past the target, so she is
      // set to exactly 310 and arrives.
      bool shortOfTarget = forward ? target > mCursor.GetX() : target < mCursor.GetX();
      // Short of it, or at the path's end with the container beyond: on
      // with the next frame.
      if (shortOfTarget) {
        mGirl->SetPosition(mCursor.GetX(), mCursor.GetY());
        return;
      }
      mGirl->SetPosition(target, mGirl->GetY());
    }
    Arrive();
    return;
  }
  // The serving animation was started by Arrive; its disappearance is the signal that she is done.
  if (mPhase == 2 && !mGirl->GetBodyAnimation()) mPhase = 3;
}

void GirlToIceCreamAction::Arrive() {
  Conveyor* conveyor = mBoard->GetConveyor();
  IceCream* item = GetItem();
  if (!item) {
    GiveUp();
    return;
  }
  // The click goes back before the bonus branch can take the item off the belt, as it is given
  // back on the item itself.
  GiveBackClick(item);
  // A bonus is collected whatever she carries, and her hands stay as they are.
  if (item->IsBonusKind()) {
    mBoard->ApplyBonusItem(item->GetKind());
    conveyor->RemoveItemFromBelt(item);
    mPhase = 3;
    return;
  }
  // With empty hands there is nothing to add: the errand ends without an animation and without the
  // tutorial event that GiveUp sends.
  int code = mGirl->GetCarryCode();
  if (code == 0) {
    mPhase = 3;
    return;
  }
  if (!item->CanAdd(code)) {
    GiveUp();
    return;
  }
  mGirl->PlayBodyAnimation(&mGirl->mServeAnimation);
  // Only noted here and started in Apply, so that the serving animation can finish first. A
  // missing profile counts as one that has not had the lesson.
  if (mBoard->GetDay() == 0 && !mBoard->GetTutorial() && code == kItemVanilla) {
    PlayerProfile* profile = mBoard->mApp.GetCurrentProfile();
    if (!profile || !profile->GetFlag(kLessonSpeedButton)) mStartSpeedTutorial = true;
  }
  AlphaButton* station = nullptr;
  int stock = 1;
  switch (code) {
    case kItemSparkler:
      // Called before the stock is read, so the count below reflects whatever this call changes.
      mBoard->OnSparklerAdded();
      station = mBoard->mSparklerButton.get();
      stock = mBoard->GetSparklerStock();
      break;
    case kItemStraw:
      station = mBoard->mStrawButton.get();
      stock = mBoard->GetStrawStock();
      break;
    case kItemUmbrella:
      station = mBoard->mUmbrellaButton.get();
      stock = mBoard->GetUmbrellaStock();
      break;
    case kItemCocktailStick:
      station = mBoard->mCocktailStickButton.get();
      stock = mBoard->GetCocktailStickStock();
      break;
    default: break;
  }
  // Codes without a station leave the pointer null, and the initial stock of 1 likewise reads as
  // not used up.
  if (station && stock == 0) station->SetDisabled(true);
  // A topping stays in her hand for the next ice cream; anything else is used up, but only if the
  // item accepted it.
  if (item->AddExtra(code) && !IceCream::IsToppingItem(code)) mGirl->SetCarryCode(0);
  mPhase = 2;
}

// Girl::Update asks this on each tick, and true makes it delete the errand, so the pending
// tutorial has to be started here.
bool GirlToIceCreamAction::Apply() {
  if (mPhase != 3) return false;
  mGirl->StopAnimations();
  if (mStartSpeedTutorial) mBoard->StartIGSpeedButtonTutorial();
  return true;
}

}  // namespace Plix
