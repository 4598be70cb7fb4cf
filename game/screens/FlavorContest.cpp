/*
 * Runs one flavour contest as a state machine that StepState moves on once per update. A state
 * mostly waits for one thing: a figure's animation slot to empty, the balloon to be answered, the
 * blender to finish or the plates to land. A round goes from the question through scooping,
 * pouring, mixing, serving and tasting to the judges' decision, and a wrong guess leads back to
 * AskForScoops while attempts remain. Mouse and keyboard reach the story through the balloon: an
 * answer deletes it, and the missing balloon lets the state go on. Winning and losing both end in
 * kClosing, which leaves for the map.
 */
#include "game/screens/FlavorContest.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "framework/graphics/Graphics.h"
#include "framework/platform/CRand.h"
#include "game/app/AlphaButton.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/app/InfoBalloon.h"
#include "game/app/PlayerProfile.h"
#include "game/screens/GameDialog.h"

namespace Plix {

namespace {

using Scene = ContestScene;

// The n-th contest awards flavour 13 + n, the one the floor's next box is
// filled with. The name, colour, darkness and card belong to the flavour;
// the right number and the attempts to the contest's place in the run (the
// first is the easiest).
const FlavorContest::Row kRows[] = {
    {"strawberry", 14, 230, 80, 80, 6, 5, 0.5f, 1},  {"chocolate", 15, 181, 116, 59, 9, 4, 0.3f, 4},
    {"pear", 16, 154, 224, 116, 1, 4, 0.5f, 0},      {"blueberry", 17, 92, 156, 228, 10, 4, 0.2f, 2},
    {"pineapple", 18, 247, 238, 93, 2, 4, 0.5f, 3},
};

// The plates are piled 10 pixels apart with index 2 on top, which is why serving begins with that
// one.
constexpr int kPlateStart[3][2] = {{320, 440}, {320, 430}, {320, 420}};
// Index 0 is the serious lady, 1 the uncle, 2 the happy lady. The tables in Taste and StepState
// use the same order, so a plate's index also names its judge.
constexpr int kJudgePlace[3][2] = {{240, 281}, {355, 279}, {482, 278}};
constexpr float kPlateSpeed = 4.0f;

// Widens byte by byte, which is right for plain ASCII texts; UTF-8 sequences would not be decoded.
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The number comes before the name, so %d must stand before %s in the format. Text beyond 255
// characters is cut off by snprintf.
std::wstring Format(const char* format, int number, const char* name) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, number, name);
  return Widen(buffer);
}

std::wstring Format(const char* format, const char* name) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, name);
  return Widen(buffer);
}

}  // namespace

// Counts start at 1: a flavour count of 1 gives strawberry, 5 gives pineapple, and 0 or 6 gives
// null, which makes UpdateScreen leave.
const FlavorContest::Row* FlavorContest::RowFor(int flavorCount) {
  if (flavorCount < 1 || flavorCount > static_cast<int>(std::size(kRows))) return nullptr;
  return &kRows[flavorCount - 1];
}

// Too few scoops fade the flavour towards white, too many towards a darker shade. For strawberry
// (right number 6, red 230, darkness 0.5) a guess of 3 has r = 0.5 and gives red 242; a guess of 8
// also has r = 0.5, halfway from 230 to the dark value 138, and gives 184.
void FlavorContest::MixedColour(const Row& row, int guess, int out[3]) {
  const int flavour[3] = {row.r, row.g, row.b};
  // The right number is a divisor below, so every row needs at least 1.
  const float t = static_cast<float>(row.rightNumber);
  const float s = static_cast<float>(guess);
  for (int c = 0; c < 3; ++c) {
    const float f = static_cast<float>(flavour[c]);
    if (guess == row.rightNumber) {
      out[c] = flavour[c];
    } else if (guess < row.rightNumber) {
      const float r = (t - s) / t;
      out[c] = static_cast<int>(f * (1.0f - r) + 255.0f * r);
    } else {
      // A right number of 10 leaves no room above it; such a guess cannot
      // be chosen, but keep the divisor away from 0.
      const float room = kMaxScoops - t > 0.0f ? kMaxScoops - t : 1.0f;
      const float r = (s - t) / room;
      const float dark = f * (0.2f + 0.8f * row.darkness);
      out[c] = static_cast<int>(f * (1.0f - r) + dark * r);
    }
  }
}

FlavorContest::FlavorContest(GameApp& app)
    : ScreenFrame(app, "FlavorContest", "data/store.ogg"),
      mRow(RowFor(app.GetCurrentProfile() ? app.GetCurrentProfile()->GetFlavorCount() : 0)),
      mScene(240, false) {
  SetRepaintsChangesOnly(true);
  for (int i = 0; i < 3; ++i) mPlates[i] = Plate{kPlateStart[i][0], kPlateStart[i][1], 0, false, kAtBlender, {}};
  if (mRow) mAttemptsLeft = mRow->attempts;
  mState = kOpening;
  // kOpening waits for this gesture to end before the invitation appears.
  mScene.Start(Scene::kUncleGesture);
  mScene.SetHeroineFront(true);
}

FlavorContest::~FlavorContest() { delete mBalloon; }

void FlavorContest::CreateButtons() {
  AlphaButton* exit = AddButton(kExit, IMAGE_FLAVOR_CONTEST_EXIT, IMAGE_FLAVOR_CONTEST_EXIT_OVER, 0, 358);
  exit->CreateHitMask(0);
}

void FlavorContest::OnFadeResult(int) {
  // mApp is used after the removal, so this relies on the deletion being queued and not done on
  // the spot.
  RemoveAndQueueDelete();
  mApp.FlavorContestToMap();
}

void FlavorContest::OnButton(int id) {
  if (id == kExit) Leave();
}

void FlavorContest::Leave() {
  // Leave can be called repeatedly, for instance on every update when there is no row, but the way
  // out may be started just once.
  if (mLeaving) return;
  mLeaving = true;
  LeaveWith(1);
}

// The screen owns the balloon, and the old one is deleted here. Passing null closes it, which the
// talking states take as "answered".
void FlavorContest::SetBalloon(InfoBalloon* balloon) {
  delete mBalloon;
  mBalloon = balloon;
}

// The caller adds the pages and button texts, then calls LayoutPage, and hands the balloon to
// SetBalloon last.
InfoBalloon* FlavorContest::MakeBalloon(int id, int mode, int x, int y) {
  auto* balloon = new InfoBalloon(id, InfoBalloon::kNormal);
  balloon->Place(mode, x, y);
  return balloon;
}

void FlavorContest::OnBalloonAnswer(int answer) {
  mLastAnswer = answer;
  // An answer of 0 means nothing was chosen yet, so the balloon stays.
  if (answer == 0 || !mBalloon) return;
  // The number has to be read before SetBalloon deletes the balloon. It is taken from every
  // balloon, but just kQuestion makes use of it.
  mChosen = mBalloon->GetNumber();
  SetBalloon(nullptr);
}

// Moves the speaker's mouth while a page is being written: the talking role starts with the page
// and is dropped when the page is complete. Needs a balloon, so callers test mBalloon first. The
// result is passed on because the invitation also reacts to the last page.
int FlavorContest::Talk(Scene::Figure speaker) {
  const int r = mBalloon->Update();
  if (r == InfoBalloon::kPageStarted)
    mScene.Start(speaker == Scene::kUncle ? Scene::kUncleTalking : Scene::kHeroineTalking);
  else if (r == InfoBalloon::kPageFinished || r == InfoBalloon::kLastPageFinished)
    mScene.Drop(speaker);
  return r;
}

void FlavorContest::UpdateScreen() {
  if (!mRow) {
    // No flavour is left to contest: back to the map at once.
    Leave();
    return;
  }
  // The order matters: the scene steps before StepState, so an animation that ends in this update
  // moves the story on at once. The blender and the plates follow, so their results are noticed in
  // the next update.
  mScene.TriggerIdle();
  mScene.Step();
  StepState();
  UpdateBlender();
  UpdatePlates();
}

// The sign of reason is that of mVerdict: 0 for the first question, below 0 for too strong, above
// 0 for too weak.
void FlavorContest::AskForScoops(int reason) {
  mState = kQuestion;
  mScene.SetHeroineFront(true);
  InfoBalloon* balloon = MakeBalloon(5, 2, reason == 0 ? 457 : 407, 330);
  // The attempt is deducted later, when the scoops have been taken, so 1 left at this point means
  // the coming try is the last.
  const bool last = mAttemptsLeft <= 1;
  if (reason == 0) {
    balloon->AddPage(Format("Okay, you heard my uncle!\nHow many scoops, between 1 and 10, of %s do you suggest we start "
                            "with?",
                            mRow->name));
  } else if (reason < 0) {
    balloon->AddPage(last ? Format("The flavor was too strong! This is our last attempt!\nHow many scoops of %s, between 1 "
                                   "and 10, do you suggest?",
                                   mRow->name)
                          : Format("The flavor was too strong, but we have %d more attempts! How many scoops of %s, "
                                   "between 1 and 10, do you suggest?",
                                   mAttemptsLeft, mRow->name));
  } else {
    balloon->AddPage(last ? Format("The flavor was too weak! This is our last attempt!\nHow many scoops of %s, between 1 "
                                   "and 10, do you suggest?",
                                   mRow->name)
                          : Format("The flavor was too weak, but we have %d more attempts! How many scoops of %s, "
                                   "between 1 and 10, do you suggest?",
                                   mAttemptsLeft, mRow->name));
  }
  balloon->SetYesText(L"Mix");
  balloon->SetNumberRange(kMaxScoops, mGuess);
  balloon->LayoutPage();
  SetBalloon(balloon);
}

void FlavorContest::StepState() {
  switch (mState) {
    case kOpening:
      if (mScene.HasAnimation(Scene::kUncle)) break;
      mScene.SetHeroineFront(false);
      {
        InfoBalloon* balloon = MakeBalloon(1, 3, 326, 177);
        balloon->AddPage(Widen(std::string("You have collected five of my golden ice creams, Pemi!\n\nI have therefore "
                                           "summoned you to participate in my special ") +
                               mRow->name + " flavor contest!"));
        balloon->AddPage(L"Would you like to hear the rules of the contest?");
        balloon->SetYesText(L"Yes");
        balloon->SetNoText(L"No");
        balloon->LayoutPage();
        SetBalloon(balloon);
      }
      mState = kInvitation;
      break;
    case kInvitation:
    case kRules:
      if (mBalloon) {
        if (Talk(Scene::kUncle) == InfoBalloon::kLastPageFinished) mScene.SetHeroineFront(true);
        break;
      }
      // The player may answer while a page is still being written. The uncle's talking loops, so
      // without this he would go on talking with no balloon.
      mScene.Drop(Scene::kUncle);
      // The state is tested as well as the answer because both balloons come through here. After
      // the rules the state is kRules, so their "OK" leads on to the question, just as "No" to the
      // invitation does.
      if (mState == kInvitation && mLastAnswer == InfoBalloon::kYesChosen) {
        InfoBalloon* balloon = MakeBalloon(4, 2, 454, 177);
        balloon->AddPage(
            L"I want you to try and mix together a new ice cream flavor! My two most reliable partners and I will "
            L"taste and judge the result.");
        balloon->AddPage(
            L"Your supplies are limited. But if you succeed in making a good mix before you're out of ice cream, I "
            L"will allow you to serve the new flavor to your customers!");
        balloon->SetYesText(L"OK");
        balloon->LayoutPage();
        SetBalloon(balloon);
        mScene.SetHeroineFront(false);
        mState = kRules;
      } else {
        AskForScoops(0);
      }
      mLastAnswer = 0;
      break;
    case kQuestion:
      if (mBalloon) {
        Talk(Scene::kHeroine);
        break;
      }
      mGuess = mChosen;
      mScene.Drop(Scene::kHeroine);
      mScene.SetHeroineFront(false);
      // The animation started next is held until she reaches the target, so she walks to the ice
      // cream first and scoops there. State 6 sees her slot empty only after both.
      mScene.SetHeroineTarget(336);
      mScene.Start(Scene::kHeroineScooping);
      mState = 6;
      break;
    case 6:
      if (mScene.HasAnimation(Scene::kHeroine)) break;
      // The attempt is spent here, once the scoops are taken, and the ice cream picture in Draw
      // changes with it.
      if (mAttemptsLeft > 0) --mAttemptsLeft;
      mScene.Start(Scene::kHeroinePouring);
      mScene.SetHeroineTarget(240);
      mState = 7;
      break;
    case 7:
      if (mScene.HasAnimation(Scene::kHeroine)) break;
      // From here the blender shows its uncoloured contents; the colour comes in state 9 with
      // MixColour.
      mBlenderState = 1;
      mScene.Start(Scene::kHeroineTakingFruit);
      mScene.SetHeroineTarget(144);
      mState = 8;
      break;
    case 8:
      if (mScene.HasAnimation(Scene::kHeroine)) break;
      mScene.Start(Scene::kHeroinePouring);
      mScene.SetHeroineTarget(240);
      mState = 9;
      break;
    case 9:
      if (mScene.HasAnimation(Scene::kHeroine)) break;
      MixColour();
      mScene.SetHeroineTarget(112);
      mState = kMixing;
      break;
    case kMixing:
      // She walks off with her back turned and faces front on arrival, while the blender runs on.
      // Serving waits for blender state 3, set in UpdateBlender.
      if (mScene.HeroineOnTarget()) mScene.SetHeroineFront(true);
      if (mBlenderState != 3) break;
      mScene.Start(Scene::kHeroineServing);
      mScene.SetHeroineTarget(224);
      mState = kServing;
      break;
    case kServing:
      ServePlates();
      break;
    case kTasting:
      Taste();
      break;
    case 13:
      // Just the two ladies discuss, so the uncle's slot is not waited for.
      if (mScene.HasAnimation(Scene::kSeriousLady) || mScene.HasAnimation(Scene::kHappyLady)) break;
      // The guess is compared before the attempts are, so a right guess on the last attempt still
      // wins.
      if (mGuess == mRow->rightNumber) {
        Win();
      } else if (mAttemptsLeft == 0) {
        Lose();
      } else {
        mScene.Start(Scene::kSeriousReaction);
        mScene.Start(Scene::kUncleReaction);
        mScene.Start(Scene::kHappyReaction);
        mState = 15;
      }
      break;
    case 15: {
      struct Back {
        Scene::Figure judge;
        int cel;
      };
      // The cel of each reaction at which the judge throws the plate back; it must match the
      // reaction tables in ContestScene.cpp.
      static constexpr Back kBack[3] = {{Scene::kSeriousLady, 9}, {Scene::kUncle, 6}, {Scene::kHappyLady, 8}};
      for (int i = 0; i < 3; ++i) {
        Animation* a = mScene.GetCurrent(kBack[i].judge);
        if (a && a->TakeNewCel() == kBack[i].cel) ThrowPlate(i, false);
      }
      if (mPlates[0].state != kAtBlender || mPlates[1].state != kAtBlender) break;
      mState = kVerdict;
      if (mGuess < mRow->rightNumber) {
        mScene.Start(Scene::kUncleTooWeak);
        mVerdict = 1;
      } else {
        mScene.Start(Scene::kUncleTooStrong);
        mVerdict = -1;
      }
      break;
    }
    case kVerdict:
      if (mScene.HasAnimation(Scene::kUncle)) break;
      mScene.SetHeroineFront(true);
      AskForScoops(mVerdict);
      break;
    case kWon:
      if (mScene.HasAnimation(Scene::kUncle)) break;
      {
        InfoBalloon* balloon = MakeBalloon(18, 2, 454, 177);
        // The warmer praise needs two attempts left. Strawberry starts with 5, so a win on the
        // third try leaves 2 and earns it, while the fourth leaves 1 and does not.
        balloon->AddPage(mAttemptsLeft >= 2 ? L"Congratulations, Pemi!\n\nYou will never stop surprising me with your ice "
                                              L"cream talent!"
                                            : L"Congratulations, dear Pemi!\n\nI had my doubts, I'll admit! But you've "
                                              L"managed to make the perfect mix!");
        balloon->AddPage(L"When you return to your ice cream bar you will be able to serve this new and wonderful flavor!");
        balloon->AddPage(L"I wish you the best of luck and hope to see you here again soon!");
        balloon->SetYesText(L"Thanks");
        balloon->LayoutPage();
        SetBalloon(balloon);
      }
      mApp.PlaySound(SOUND_FLAVOR_CONTEST_SUCCEDED);
      mState = kWinTalk;
      break;
    case kWinTalk:
      if (mBalloon) {
        Talk(Scene::kUncle);
        break;
      }
      mScene.Start(Scene::kUncleGesture);
      mScene.Start(Scene::kHappyCheering);
      mScene.Start(Scene::kSeriousCheering);
      mState = 19;
      break;
    case 19:
      if (mScene.HasAnimation(Scene::kUncle)) break;
      mScene.Start(Scene::kHeroineJoy);
      mScene.SetHeroineFront(true);
      mCounter = 0;
      mState = kClosing;
      break;
    case kLossTalk:
      if (mBalloon) {
        Talk(Scene::kUncle);
        break;
      }
      mScene.Start(Scene::kHeroineSad);
      mScene.SetHeroineFront(true);
      mCounter = 0;
      mState = kClosing;
      break;
    case kClosing:
      // Testing for equality makes the call once, though the counter runs on while the screen is
      // leaving.
      if (++mCounter == kClosingWait) Leave();
      break;
    default:
      break;
  }
}

// Works out the final colour before the blender starts, because DrawBlender and later the plates
// read mMixed. mMixing at 0 makes the contents start out white.
void FlavorContest::MixColour() {
  MixedColour(*mRow, mGuess, mMixed);
  mMixing = 0.0f;
  mBlenderCel = 1;
  mBlenderCountdown = 10;
  mBlenderState = 2;
  mApp.PlaySound(SOUND_FLAVOR_CONTEST_BLENDER);
}

// Sets up the flight and leaves the moving to UpdatePlates. All plates fly out from the lowest
// pile place, where the serving happens, but each flies back to its own place in the pile.
void FlavorContest::ThrowPlate(int i, bool out) {
  Plate& p = mPlates[i];
  p.state = out ? kFlyingOut : kFlyingBack;
  const int* from = out ? kPlateStart[0] : kJudgePlace[i];
  const int* to = out ? kJudgePlace[i] : kPlateStart[i];
  p.flight.SetStart(static_cast<float>(from[0]), static_cast<float>(from[1]));
  p.flight.SetEnd(static_cast<float>(to[0]), static_cast<float>(to[1]));
  p.flight.ComputeDirection();
  p.flight.SetProgress(0.0f);
  mApp.PlaySound(SOUND_FLAVOR_CONTEST_THROW);
}

void FlavorContest::ServePlates() {
  Animation* a = mScene.GetCurrent(Scene::kHeroine);
  if (a && mScene.IsRunning(Scene::kHeroine, Scene::kHeroineServing) && a->TakeNewCel() == 4) {
    // Each throwing cel sends off the first plate still at the blender, in the order 2, 1, 0; the
    // break keeps it to one. The blender is emptied with the last plate.
    for (int i : {2, 1, 0}) {
      if (mPlates[i].state != kAtBlender) continue;
      mPlates[i].portions = 4;
      ThrowPlate(i, true);
      if (i == 0) mBlenderState = 0;
      break;
    }
  }
  // Tasting begins when all three plates have landed, not when the last one is thrown.
  for (const Plate& p : mPlates)
    if (p.state != kAtJudge) return;
  mScene.SetHeroineTarget(176);
  mScene.SetHeroineFront(true);
  mState = kTasting;
  for (Plate& p : mPlates) {
    p.portions = 4;
    p.bitePending = false;
    p.state = kAtJudge;
  }
}

void FlavorContest::Taste() {
  static constexpr Scene::Figure kJudges[3] = {Scene::kSeriousLady, Scene::kUncle, Scene::kHappyLady};
  static constexpr Scene::Role kTasting[3] = {Scene::kSeriousTasting, Scene::kUncleTasting, Scene::kHappyTasting};
  // Holds addresses, so a sound's number is read when it is played and not when this table is set
  // up.
  static const int* const kSpoons[3] = {&SOUND_CUSTOMER_EAT_SPOON_1, &SOUND_CUSTOMER_EAT_SPOON_2,
                                        &SOUND_CUSTOMER_EAT_SPOON_3};
  for (int i = 0; i < 3; ++i) {
    Plate& p = mPlates[i];
    // A judge eats one portion per run of the tasting animation, so four portions take four runs.
    // An idle animation already under way is allowed to finish first.
    if (p.portions > 0 && !mScene.HasAnimation(kJudges[i])) {
      mScene.Start(kTasting[i]);
      p.bitePending = true;
    }
    Animation* a = mScene.GetCurrent(kJudges[i]);
    // bitePending limits a run to one bite. Cel 1 is shown for many updates, and twice in the
    // happy lady's and the uncle's tables, so without it one run would empty the plate.
    if (p.bitePending && a && a->GetCurrentCel() == 1) {
      --p.portions;
      p.bitePending = false;
      mApp.PlaySound(*kSpoons[Rand() % 3]);
    }
  }
  // Plates differ in pace, so the discussion waits until all are empty and the last spoonful has
  // been played to its end.
  for (int i = 0; i < 3; ++i)
    if (mPlates[i].portions > 0 || mScene.HasAnimation(kJudges[i])) return;
  mScene.Start(Scene::kSeriousDiscussing);
  mScene.Start(Scene::kHappyDiscussing);
  mScene.SetHeroineFront(false);
  mState = 13;
}

void FlavorContest::Win() {
  mState = kWon;
  mScene.Start(Scene::kUncleGesture);
  mScene.SetHeroineFront(false);
  // The flavour is counted as soon as the contest is won, so leaving during the uncle's speech
  // does not lose it. mRow was fixed in the constructor and still names the flavour just won.
  if (PlayerProfile* profile = mApp.GetCurrentProfile()) profile->SetFlavorCount(profile->GetFlavorCount() + 1);
}

// The balloon must be set up along with the state, because kLossTalk takes a missing balloon as
// already answered.
void FlavorContest::Lose() {
  mState = kLossTalk;
  InfoBalloon* balloon = MakeBalloon(18, 2, 454, 177);
  balloon->AddPage(
      L"I'm sorry, dear Pemi!\n\nIce cream is all about perfection, and you don't seem to be ready for this flavor "
      L"yet!");
  balloon->AddPage(L"Keep up the good work, and I'm sure I'll see you here again soon!");
  balloon->SetYesText(L"OK");
  balloon->LayoutPage();
  SetBalloon(balloon);
  mApp.PlaySound(SOUND_FLAVOR_CONTEST_FAILED);
}

void FlavorContest::UpdateBlender() {
  if (mBlenderState != 2) return;
  // The blades alternate between cels 1 and 3 every 10 updates. Each has its uncoloured overlay in
  // the cel after it, which DrawBlender puts on top.
  if (--mBlenderCountdown <= 0) {
    mBlenderCountdown = 10;
    mBlenderCel = mBlenderCel == 1 ? 3 : 1;
  }
  if (mMixing < 1.0f) {
    // The colour needs about 200 updates to come in fully; state 3 then lets StepState begin the
    // serving.
    mMixing += 0.005f;
    if (mMixing > 1.0f) {
      mMixing = 1.0f;
      mBlenderState = 3;
    }
  }
}

void FlavorContest::UpdatePlates() {
  for (Plate& p : mPlates) {
    if (p.state != kFlyingOut && p.state != kFlyingBack) continue;
    // The position is still copied in the update that ends the flight, so the plate comes to rest
    // where the flight stopped.
    if (p.flight.Advance(kPlateSpeed)) p.state = p.state == kFlyingOut ? kAtJudge : kAtBlender;
    p.x = static_cast<int>(p.flight.GetCurrentX());
    p.y = static_cast<int>(p.flight.GetCurrentY());
  }
}

void FlavorContest::DrawBlender(Graphics* g) {
  Image* blender = IMAGE_FLAVOR_CONTEST_BLENDER;
  if (!blender) return;
  constexpr int x = 333, y = 352;
  const Color white(255, 255, 255);
  switch (mBlenderState) {
    case 0:
      g->DrawImageCell(blender, x, y, 0);
      break;
    case 1:
      for (int cel : {5, 1, 2}) g->DrawImageCell(blender, x, y, cel);
      break;
    case 2: {
      g->DrawImageCell(blender, x, y, 5);
      int c[3];
      // Blends from white to the mixed colour: with red 242 and mMixing at 0.5 this gives 121 +
      // 127.5, cut to 248.
      for (int i = 0; i < 3; ++i) c[i] = static_cast<int>(mMixed[i] * mMixing + 255.0f * (1.0f - mMixing));
      g->SetColorizeImages(true);
      g->SetColor(Color(c[0], c[1], c[2]));
      g->DrawImageCell(blender, x, y, mBlenderCel);
      // Colouring is switched off and white restored before the overlay, which would otherwise be
      // tinted as well.
      g->SetColorizeImages(false);
      g->SetColor(white);
      g->DrawImageCell(blender, x, y, mBlenderCel + 1);
      break;
    }
    default:
      g->DrawImageCell(blender, x, y, 5);
      g->SetColorizeImages(true);
      g->SetColor(Color(mMixed[0], mMixed[1], mMixed[2]));
      g->DrawImageCell(blender, x, y, 1);
      g->SetColorizeImages(false);
      g->SetColor(white);
      g->DrawImageCell(blender, x, y, 2);
      break;
  }
}

void FlavorContest::Draw(Graphics* g) {
  const Color white(255, 255, 255);
  g->SetColor(white);
  DrawImageIf(g, IMAGE_FLAVOR_CONTEST, 0, 0);
  if (mRow) {
    g->SetColorizeImages(true);
    g->SetColor(Color(mRow->r, mRow->g, mRow->b));
    DrawImageIf(g, IMAGE_FLAVOR_CONTEST_BALL_1, 621, 75);
    DrawImageIf(g, IMAGE_FLAVOR_CONTEST_BALL_2, 600, 93);
    DrawImageIf(g, IMAGE_FLAVOR_CONTEST_BALL_3, 638, 99);
    g->SetColorizeImages(false);
    g->SetColor(white);
  }
  mScene.DrawOthers(g);
  if (Image* plate = IMAGE_FLAVOR_CONTEST_PLATE) {
    for (const Plate& p : mPlates) {
      // The plate itself is drawn uncoloured, then the ice cream in the mixed colour. Four
      // portions use cel 1, one portion cel 4, and an empty plate stops at cel 0.
      g->DrawImageCell(plate, p.x, p.y, 0);
      if (p.portions <= 0) continue;
      g->SetColorizeImages(true);
      g->SetColor(Color(mMixed[0], mMixed[1], mMixed[2]));
      g->DrawImageCell(plate, p.x, p.y, 5 - p.portions);
      g->SetColorizeImages(false);
      g->SetColor(white);
    }
  }
  DrawBlender(g);
  // The fewer attempts are left, the higher the cel: 5 left shows cel 4, none left shows cel 9.
  if (IMAGE_FLAVOR_CONTEST_ICECREAM) g->DrawImageCell(IMAGE_FLAVOR_CONTEST_ICECREAM, 447, 408, 9 - mAttemptsLeft);
  if (mRow && IMAGE_FLAVOR_CONTEST_FLAVORS) g->DrawImageCell(IMAGE_FLAVOR_CONTEST_FLAVORS, 230, 430, mRow->cardCel);
  DrawButtons(g);
  // She is drawn after the plates, blender and buttons and so stands in front of them. The balloon
  // covers her, and the fade and the pause shade lie over everything.
  mScene.DrawHeroine(g);
  if (mBalloon) mBalloon->Draw(*g);
  mApp.DrawFade(g);
  if (mPauseCount > 0) {
    g->SetColor(Color(0, 0, 0, 64));
    g->FillRect(0, 0, mWidth, mHeight);
  }
}

bool FlavorContest::IgnoresMouse() const { return mPauseCount > 0 || mApp.GetFadeState() == 2; }

void FlavorContest::MouseMove(int x, int y) {
  if (IgnoresMouse()) return;
  // A move the balloon has taken is not passed on, so the button behind it does not react.
  if (mBalloon && mBalloon->MouseMove(x, y, false)) return;
  ScreenFrame::MouseMove(x, y);
}

void FlavorContest::MouseDown(int x, int y, int clickCount) {
  if (IgnoresMouse()) return;
  if (mBalloon) mBalloon->MouseDown();
  ScreenFrame::MouseDown(x, y, clickCount);
}

void FlavorContest::MouseDrag(int x, int y) {
  if (IgnoresMouse()) return;
  if (mBalloon) mBalloon->MouseDrag(x, y);
  ScreenFrame::MouseDrag(x, y);
}

void FlavorContest::MouseUpAt(int x, int y) {
  mApp.SetCursor(0);
  if (IgnoresMouse()) return;
  // The balloon is deleted in OnBalloonAnswer after its own MouseUp has returned, so it is not
  // destroyed in the middle of its call.
  if (mBalloon) OnBalloonAnswer(mBalloon->MouseUp(x, y));
  // Exit counts when the button was both pressed and released with the mouse on it; dragging off
  // cancels it.
  if (mPressed && mPressed == mHovered && mPressed->GetId() == kExit) Leave();
  mPressed = nullptr;
}

void FlavorContest::KeyChar(wchar_t ch) {
  if (!mBalloon) return;
  OnBalloonAnswer(mBalloon->KeyDown(ch));
  // Answered while paused too, when no update marks the screen.
  MarkDirty();
}

}  // namespace Plix
