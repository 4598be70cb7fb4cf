// Balloons, tutorial hooks and the small event services of the board.
#include "game/app/Curve.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/app/InfoBalloon.h"
#include "game/app/PlayerProfile.h"
#include "game/board/ArrivalSchedule.h"
#include "game/board/Board.h"
#include "game/board/Tutorial.h"
#include "game/board/Uncle.h"
#include "game/characters/Girl.h"

namespace Plix {

// Holds one speech balloon at a time and decides whether a lesson is queued, re-armed or simply
// marked as seen. Opening a balloon first closes the old one, and a null balloon leaves none open.
// The lesson starters share one pattern: with tutorials on, something is queued or a table
// remembered; with them off, the lesson's profile flag is set instead. Event hooks act only when
// the running tutorial waits for exactly that event, and close the balloon before moving on.
void Board::ShowBalloon(int speaker, InfoBalloon* balloon, bool owned, bool raised) {
  CloseBalloon();
  mBalloon = balloon;
  mBalloonOwned = owned;
  mBalloonSpeaker = speaker;
  if (!balloon) return;
  if (speaker == 0) {
    const int x = static_cast<int>(mGirl->GetX()), y = static_cast<int>(mGirl->GetY());
    const int d = raised ? 60 : 48, h = raised ? 218 : 186;
    if (x > 400)
      balloon->Place(3, x - d, y - h);
    else
      balloon->Place(2, x + d, y - h);
    mGirl->StartSpecialAnimation();
  } else if (speaker == 1) {
    const int x = mUncle->GetX(), y = mUncle->GetY();
    if (x > 400)
      balloon->Place(3, x - 48, y - 132);
    else
      balloon->Place(2, x + 48, y - 132);
  }
  balloon->LayoutPage();
}

void Board::CloseBalloon() {
  if (!mBalloon) return;
  // Balances the StartSpecialAnimation of ShowBalloon, which also runs for speaker 0 only.
  if (mBalloonSpeaker == 0) mGirl->StopSpecialAnimation();
  // A balloon shown with owned false is only forgotten here; its owner must keep it alive while it
  // is shown.
  if (mBalloonOwned) delete mBalloon;
  mBalloon = nullptr;
}

void Board::MarkProfileFlag(int flag) { Profile().SetFlag(flag, true); }

void Board::DeleteTutorial(Tutorial* tutorial) { delete tutorial; }

// Takes over the tutorial: it ends up either in the queue or deleted, so the caller must not use
// it afterwards.
void Board::OfferTutorial(Tutorial* tutorial) {
  PlayerProfile& profile = Profile();
  const int id = tutorial->GetId();
  if (!profile.GetFlag(id) && profile.GetShowTutorials()) {
    mQueuedTutorials.PushBack(tutorial);
    return;
  }
  // Reached when the lesson was already seen or tutorials are off. Setting the flag means a later
  // offer is dropped too, even with tutorials on again.
  profile.SetFlag(id, true);
  DeleteTutorial(tutorial);
}

namespace {

constexpr int kTrashRearms = 1;   // the profile's hint counters
constexpr int kNapkinRearms = 2;

}  // namespace

void Board::OnTutorialMonkeyEvent(int kind, bool showOnly) {
  Tutorial* tutorial = mTutorial;
  if (!tutorial || tutorial->GetStepType() != TutorialStep::kMonkeyEvent || tutorial->GetStepEvent() != kind) return;
  CloseBalloon();
  if (showOnly)
    tutorial->ShowStep();
  else
    AdvanceTutorial();
}

void Board::OnTutorialCustomerEvent(Customer* customer) {
  // The null test comes before the comparison, so a step that awaits no customer cannot match a
  // null one.
  if (!mTutorial || mTutorial->GetStepType() != TutorialStep::kCustomerEvent || !customer ||
      mTutorial->GetAwaitedCustomer() != customer)
    return;
  CloseBalloon();
  AdvanceTutorial();
}

void Board::StartGoldenIceCreamTutorial() {
  if (Profile().GetShowTutorials())
    mQueuedTutorials.PushBack(new GoldenIceCreamTutorial(this));
  else
    MarkProfileFlag(kLessonGoldenIceCream);
}

void Board::StartBonusTutorial(int x, int y) {
  if (Profile().GetShowTutorials())
    mQueuedTutorials.PushBack(new BonusTutorial(this, x, y));
  else
    MarkProfileFlag(kLessonBonus);
}

bool Board::ScheduleRunning() const { return mArrivalSchedule && !mArrivalSchedule->IsOver(); }

void Board::SetTrashTutorialTable(Table* table) {
  PlayerProfile& profile = Profile();
  // The first table stays the lesson's table until mTrashTutorialTable is cleared; later calls
  // change nothing.
  if (!ScheduleRunning() || mTrashTutorialTable || profile.GetFlag(kLessonTrash)) return;
  if (profile.GetShowTutorials())
    mTrashTutorialTable = table;
  else
    profile.SetFlag(kLessonTrash, true);
}

void Board::RearmTrashHint(Table* table) {
  PlayerProfile& profile = Profile();
  if (mTrashHintRearmedToday || !ScheduleRunning() || !profile.GetShowTutorials() ||
      profile.GetHintCounter(kTrashRearms) >= 2 || profile.GetStoryDays() >= 13)
    return;
  profile.SetHintCounter(kTrashRearms, profile.GetHintCounter(kTrashRearms) + 1);
  // The flag must go down before the next call, because SetTrashTutorialTable returns at once
  // while it is set.
  profile.SetFlag(kLessonTrash, false);
  SetTrashTutorialTable(table);
  mTrashHintRearmedToday = true;
}

void Board::OnNapkinsNeeded(Table* table) {
  ++mNapkinNeeds;
  PlayerProfile& profile = Profile();
  // The need above is counted even when the lesson is over or already has its table.
  if (mNapkinTutorialTable || profile.GetFlag(kLessonNapkin)) return;
  if (profile.GetShowTutorials())
    mNapkinTutorialTable = table;
  else
    profile.SetFlag(kLessonNapkin, true);
}

void Board::RearmNapkinHint(Table* table) {
  PlayerProfile& profile = Profile();
  if (mNapkinHintRearmedToday || !profile.GetShowTutorials() || profile.GetHintCounter(kNapkinRearms) >= 2 ||
      profile.GetStoryDays() >= 7)
    return;
  profile.SetHintCounter(kNapkinRearms, profile.GetHintCounter(kNapkinRearms) + 1);
  profile.SetFlag(kLessonNapkin, false);
  OnNapkinsNeeded(table);
  mNapkinHintRearmedToday = true;
}

void Board::LaunchReputationStar() {
  mFlyingStar.mPath = std::make_unique<Curve3D>();
  mFlyingStar.mPhase = 0;
  mFlyingStar.mPath->SetStart(0.0f, 500.0f, 0.01f);
  mFlyingStar.mPath->SetControl(200.0f, 200.0f, 1.0f);
  mFlyingStar.mPath->SetEnd(400.0f, 300.0f, 0.75f);
  // UpdateFlyingStar moves the star on from here, fading it in from alpha 0 on the first leg.
  mFlyingStar.mT = 0.0f;
  mFlyingStar.mAlpha = 0;
  mApp.PlaySound(SOUND_REPUTATION_STAR);
}

}  // namespace Plix
