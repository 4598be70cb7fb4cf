// What the heroine's errands ask of the board: where the topping stations
// stand, their active look, the station badges her errands give back, the
// machine's start and the tutorial hooks she reports to.
#include "framework/sound/SoundInstance.h"
#include "game/app/AlphaButton.h"
#include "game/app/GameApp.h"
#include "game/app/GameHost.h"
#include "game/app/GameResources.h"
#include "game/app/InfoBalloon.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/Conveyor.h"
#include "game/board/StationButtons.h"
#include "game/board/Tutorial.h"
#include "game/characters/Girl.h"

namespace Plix {

namespace {

// Answers the heroine's questions about the stations and keeps their badges in step with her
// errands. Station positions are button centres, with 0 for a button that does not exist, and the
// small helpers accept missing buttons throughout. Finished or dropped errands lower a badge by
// kind, the machine start loads its timing by level, and the tutorial hooks either queue a lesson
// or mark it as seen. The ice cream machine lesson first clears pending errands and badges, then
// restores those that orders on the conveyor still count on.
double CentreX(const std::unique_ptr<AlphaButton>& button) {
  return button ? button->GetX() + button->GetWidth() / 2 : 0.0;
}

void SetActive(const std::unique_ptr<AlphaButton>& button, bool active) {
  if (button) button->SetActive(active);
}

void LowerBadge(AlphaButton* button) {
  if (button) button->DecrementPending();
}

}  // namespace

double Board::GetCherriesStationX() const { return CentreX(mCherriesButton); }
double Board::GetSprinklesStationX() const { return CentreX(mSprinklesButton); }
double Board::GetChocolateSauceStationX() const { return CentreX(mChocolateSauceButton); }

void Board::ActivateCherriesButton() { SetActive(mCherriesButton, true); }
void Board::DeactivateCherriesButton() { SetActive(mCherriesButton, false); }
void Board::ActivateChocolateSauceButton() { SetActive(mChocolateSauceButton, true); }
void Board::DeactivateChocolateSauceButton() { SetActive(mChocolateSauceButton, false); }
void Board::ActivateSprinklesButton() { SetActive(mSprinklesButton, true); }
void Board::DeactivateSprinklesButton() { SetActive(mSprinklesButton, false); }

// The kind decides which badge is lowered and also what target points to, so the two must match:
// an IceCream for kind 5, an AlphaButton for kind 9. The other kinds ignore target.
void Board::DecrementGirlPendingClicks(int kind, void* target) {
  switch (kind) {
    case 2: LowerBadge(mConeMachineButton.get()); break;
    case 3: LowerBadge(mCupMachineButton.get()); break;
    case 4: LowerBadge(mPlateMachineButton.get()); break;
    case 5:
      // Here the marker sits on the ice cream itself and not on a button.
      if (target) static_cast<IceCream*>(target)->DecrementMarker();
      break;
    case 8: LowerBadge(mTrashcanButton.get()); break;
    case 9: LowerBadge(static_cast<AlphaButton*>(target)); break;
    case 10: LowerBadge(mCherriesButton.get()); break;
    case 11: LowerBadge(mSprinklesButton.get()); break;
    case 12: LowerBadge(mChocolateSauceButton.get()); break;
    case 13: LowerBadge(mUmbrellaButton.get()); break;
    case 14: LowerBadge(mCocktailStickButton.get()); break;
    case 15: LowerBadge(mStrawButton.get()); break;
    case 16: LowerBadge(mSparklerButton.get()); break;
    case 18: LowerBadge(mMachineButton.get()); break;
    case 24: LowerBadge(mBananaButton.get()); break;
    case 25: LowerBadge(mAppleButton.get()); break;
    case 26: LowerBadge(mPearButton.get()); break;
    case 27: LowerBadge(mSuperBananaButton.get()); break;
    case 29:
    case 30:
    case 31:
    // Four consecutive kinds map to the four freezer buttons: kind 31 gives index 2.
    case 32: LowerBadge(mFreezerButtons[kind - 29].get()); break;
    case 33: LowerBadge(mFastForwardButton.get()); break;
    default: break;
  }
}

void Board::StartIceCreamMachine() {
  mMachineState = 2;
  GetGameHost()->PlaySound(SOUND_ICM_TURN_ON);
  GetGameHost()->PlaySound(SOUND_ICM_CREAM);
  if (mMachineSound) mMachineSound->Play(true, false);
  static constexpr int kByLevel[3][4] = {{661, 408, 439, 450}, {645, 397, 429, 350}, {660, 390, 429, 250}};
  // Levels 1 to 3 become rows 0 to 2, and anything else falls back to row 0.
  int level = mMachineLevel >= 1 && mMachineLevel <= 3 ? mMachineLevel - 1 : 0;
  mMachineAnimation[0] = kByLevel[level][0];
  mMachineAnimation[1] = kByLevel[level][1];
  // The last column is the running time in ticks: 450 at level 1, 350 at level 2 and 250 at level
  // 3, so a better machine finishes sooner.
  mMachineTicksLeft = kByLevel[level][3];
  // Both entries get the same full time as the countdown, which itself starts at that value.
  mMachineAnimation[2] = mMachineAnimation[3] = kByLevel[level][3];
}

void Board::OnTutorialGirlEvent(int kind, bool showOnly) {
  Tutorial* tutorial = mTutorial;
  // The event counts only if the current step waits for a girl event of this very kind; otherwise
  // the balloon stays open.
  if (!tutorial || tutorial->GetStepType() != TutorialStep::kGirlEvent || tutorial->GetStepEvent() != kind) return;
  CloseBalloon();
  if (showOnly) {
    // Shows the current step instead of moving to the next one.
    tutorial->ShowStep();
  } else {
    AdvanceTutorial();
  }
}

void Board::StartIGSpeedButtonTutorial() {
  if (Profile().GetShowTutorials())
    mQueuedTutorials.PushBack(new IGSpeedButtonTutorial(this));
  else
    MarkProfileFlag(kLessonSpeedButton);
}

void Board::StartIceCreamMachineTutorial(AlphaButton* boxButton) {
  PlayerProfile& profile = Profile();
  // Leaves before anything is cancelled, so a player who knows the lesson keeps errands and
  // badges.
  if (profile.GetFlag(kLessonIceCreamMachine)) return;
  if (!profile.GetShowTutorials()) {
    profile.SetFlag(kLessonIceCreamMachine, true);
    return;
  }
  // Her errands give badges back through DecrementGirlPendingClicks, so they are cancelled before
  // the badges are cleared.
  mGirl->CancelPending();
  // The lesson asks for one click after another: no old badges stay.
  AlphaButton* stations[] = {mMachineButton.get(),      mFastForwardButton.get(),  mFreezerButtons[0].get(),
                             mFreezerButtons[1].get(),  mFreezerButtons[2].get(),  mFreezerButtons[3].get(),
                             mConeMachineButton.get(),  mCupMachineButton.get(),   mPlateMachineButton.get(),
                             mCherriesButton.get(),     mSprinklesButton.get(),    mChocolateSauceButton.get(),
                             mUmbrellaButton.get(),     mCocktailStickButton.get(), mStrawButton.get(),
                             mSparklerButton.get(),     mBananaButton.get(),       mAppleButton.get(),
                             mPearButton.get(),         mSuperBananaButton.get(),  mTrashcanButton.get()};
  // Buttons may be missing, hence the null test in both loops.
  for (AlphaButton* button : stations)
    if (button) button->ClearPending();
  for (auto& box : mIceCreamBoxButtons)
    if (box) box->ClearPending();
  if (mConveyor) {
    mConveyor->ForEachItem();
    // Holders already ordered still enter the belt, each lowering its
    // machine's badge as it does: those badges count them.
    AlphaButton* holders[] = {mConeMachineButton.get(), mCupMachineButton.get(), mPlateMachineButton.get()};
    for (int i = 0; i < 3; ++i)
      for (int n = mConveyor->CountWaiting(kItemCone + i); holders[i] && n > 0; --n) holders[i]->IncrementPending();
  }
  // Queued last, when the badges are already in the state the lesson starts from.
  mQueuedTutorials.PushBack(new IceCreamMachineTutorial(this, boxButton));
}

}  // namespace Plix
