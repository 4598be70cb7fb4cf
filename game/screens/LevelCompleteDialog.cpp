/*
 * Plays out an end-of-day tally as a chain of phases held in mPhase. Update first moves the glow,
 * ribbon, wobble and markers, then, once the report has stopped sliding, runs the one counter that
 * belongs to the phase; the counter itself sets the next phase when its number is complete. The
 * counters write the shown numbers and the reached flags, and the drawing methods read them, so
 * counting and painting meet only in member state. SkipCountUp writes the same end state in one
 * go. CloseAction needs nothing from the count: it judges the day by the takings alone.
 */
#include "game/screens/LevelCompleteDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/platform/CRand.h"
#include "framework/sound/MusicInterface.h"
#include "framework/widget/ButtonWidget.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/app/Particle.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"

namespace Plix {

namespace {

constexpr int kLeftInset = 97;
constexpr int kRightInset = 97;
constexpr int kBottomInset = 64;
constexpr int kSparklesOnGoal = 32;
// The middle of the ribbon in the report's own coordinates, not its corner: GetRibbonRect
// subtracts half the scaled size, and BurstRibbon scatters its stars around the same point.
constexpr int kRibbonX = 442;
constexpr int kRibbonY = 412;
constexpr int kSongId = 1;
constexpr int kGoalResult = 1;
constexpr int kMissedResult = 2;

int WidthOf(Image* image) { return image ? image->GetWidth() : 0; }
int HeightOf(Image* image) { return image ? image->GetHeight() : 0; }
int CelHeightOf(Image* image) { return image ? image->GetCellHeight() : 0; }

int Trunc(float v) { return static_cast<int>(v); }

// The sign goes before the dollar mark, so -5 reads "-$5". Widening before the negation keeps the
// lowest int from overflowing.
std::wstring Dollars(int amount) {
  return amount >= 0 ? L"$" + std::to_wstring(amount) : L"-$" + std::to_wstring(-static_cast<long long>(amount));
}

void DrawCelIf(Graphics* g, Image* image, int x, int y, int cel) {
  if (image) g->DrawImageCell(image, x, y, cel);
}

// Right-aligned to x, or left from it, at baseline y.
void WriteRight(Graphics* g, const std::wstring& text, int x, int y) { g->WriteString(text, x, y, 0, 1); }
void WriteCentred(Graphics* g, const std::wstring& text, int x, int y) { g->WriteString(text, x, y, 0, 0); }

}  // namespace

// The members are initialised in the order the header declares them, so mChartMax has to stay
// declared before the three marks that divide by it. With takings 120, goal 100, expert 150 and
// top score 130 the chart maximum is 150, the marks fall at 170, 256 and 221, the groceries are
// 80, the share 20 and the earned cash 20. Groceries and share add up to the goal, whatever the
// division by 5 drops.
LevelCompleteDialog::LevelCompleteDialog(GameApp& app, GameScreen* board, int takings, int tips, int goal, int expert,
                                         int topScore)
    : GameDialog(app, kDialogId, IMAGE_DIALOG_STANDARD),
      mBoard(board),
      mTakings(takings),
      mTips(tips),
      mGoal(goal),
      mExpert(expert),
      mTopScore(topScore),
      // A day without takings, targets or top score would divide by zero.
      mChartMax(std::max({expert, takings, topScore, 1})),
      mGoalMark(Trunc(static_cast<float>(goal) * kMarkSpan / static_cast<float>(mChartMax))),
      mExpertMark(Trunc(static_cast<float>(expert) * kMarkSpan / static_cast<float>(mChartMax))),
      mTopMark(Trunc(static_cast<float>(topScore) * kMarkSpan / static_cast<float>(mChartMax))),
      mGroceries(goal - goal / 5),
      mShare(goal / 5),
      mEarned(takings - goal) {
  // Only the curve's x is read: it gives the amount counted so far as mT goes from 0 to 1. The y
  // values stay 0.
  mCountCurve.SetStart(0, 0);
  mCountCurve.SetControl(static_cast<float>(takings), 0);
  mCountCurve.SetEnd(static_cast<float>(takings), 0);
  mContinue = MakeButton(kContinue, IMAGE_DIALOG_BUTTON_LARGE_2, L"Continue", IMAGE_DIALOG_BUTTON_LARGE_1);
  SetVeil(0, true);
  // Pairs of cel and duration. Cel 2 means open eyes, for which Draw paints nothing over the
  // portrait. Three blinks of 4 + 6 + 4 updates are set between uneven rests, and one loop lasts
  // 692 updates.
  const int blink[][2] = {{2, 200}, {0, 4}, {1, 6}, {0, 4}, {2, 300}, {0, 4}, {1, 6},
                          {0, 4},   {2, 50}, {0, 4}, {1, 6}, {0, 4}, {2, 100}};
  for (const auto& frame : blink) mBlink.AddFrame(frame[0], frame[1]);
  mBlink.SetLooping();
  mBlink.Reset();
}

void LevelCompleteDialog::OnAddedToManager(WidgetManager* manager) {
  GameDialog::OnAddedToManager(manager);
  // The particles belong to the app, and Draw paints whatever it holds, so leftovers from the shop
  // would otherwise show up on the report.
  mApp.ClearParticles();
}

// The button is placed from the x and y passed in, while the bar's position is kept relative to
// the report's corner, because the drawing methods paint from there.
void LevelCompleteDialog::PlaceControls(int x, int y, int width, int height) {
  const int cw = mContinue->mWidth, ch = mContinue->mHeight;
  mContinue->Resize(x + (width - cw) / 2, y + height - kBottomInset - ch, cw, ch);
  mBarX = kLeftInset;
  mBarY = height - 230;
}

// ------------------------------------------------------------------ counting

void LevelCompleteDialog::Update() {
  Dialog::Update();
  mBlink.Update();
  // A step of 0 means the glow has not been started yet. Once set to 4, the alpha climbs to 255 in
  // 64 updates, falls back to 0 in another 64, and repeats.
  if (mGlowStep > 0) {
    mGlowAlpha += mGlowStep;
    if (mGlowAlpha > 254) {
      mGlowAlpha = 255;
      mGlowStep = -4;
    }
  } else if (mGlowStep < 0) {
    mGlowAlpha += mGlowStep;
    if (mGlowAlpha < 1) {
      mGlowAlpha = 0;
      mGlowStep = 4;
    }
  }
  // From 0.2 the wobble dies out in about 67 updates. The clamp to 0 lets DrawUncle go back to
  // plain, unscaled drawing.
  if (mWobbleAmplitude > 0) {
    mWobbleAmplitude -= 0.003f;
    mWobblePhase += 0.1f;
    if (mWobbleAmplitude <= 0) mWobbleAmplitude = 0;
  }
  // The marker sinks one pixel an update, up to 10, and on average one small sparkle appears in 20
  // updates. This stands before the phase switch, so it carries on after the count is done.
  if (mGoalReached) {
    mGoalDrop = std::min(mGoalDrop + 1, 10);
    if (Rand() % 20 == 0) SpawnHeaderSparkle(true);
  }
  if (mExpertReached) {
    mExpertDrop = std::min(mExpertDrop + 1, 10);
    // The ribbon shrinks from double size in about 25 updates. Setting the scale to exactly 1 on
    // landing makes this test fail from then on, so the sound and the burst come once. The alpha
    // needs 64 updates, so the ribbon lands while still partly transparent.
    if (mRibbonScale > 1.0f) {
      mRibbonScale -= 0.04f;
      if (mRibbonScale <= 1.0f) {
        mRibbonScale = 1.0f;
        mApp.PlaySound(SOUND_FLAVOR_CONTEST_SUCCEDED);
        BurstRibbon();
      }
    }
    mRibbonAlpha = std::min(mRibbonAlpha + 4, 255);
  }
  if (mTopBeaten) mTopDrop = std::min(mTopDrop + 1, 10);

  // The count waits until the report has come to rest.
  if (mSliding) {
    // The return also skips UpdateParticles below, so sparkles do not move on from here during the
    // slide.
    SlideStep();
    return;
  }
  switch (mPhase) {
    case kTakings: CountTakings(); break;
    case kGroceries: CountCost(mShownGroceries, mGroceries, kShare); break;
    case kShare: CountCost(mShownShare, mShare, kEarned); break;
    case kEarned: CountEarned(); break;
    default: break;
  }
  mApp.UpdateParticles();
  MarkDirty();
}

void LevelCompleteDialog::CountTakings() {
  if (mT >= 1.0f) return;
  // Takings x 2.5 updates; nothing to count ends the count at once.
  if (mTakings <= 0)
    mT = 1.0f;
  else
    mT += 1.0f / (static_cast<float>(mTakings) * 2.5f);
  // The clamp comes before the curve is read, so the last value is taken at the curve's end and a
  // goal equal to the takings is still passed. A missed goal is mourned here already, ahead of the
  // costs.
  if (mT >= 1.0f) {
    mT = 1.0f;
    mPhase = kGroceries;
    mPhaseDelay = kPhasePause;
    if (mTakings < mGoal) MournFailure();
  }
  const int v = Trunc(mCountCurve.GetX(mT));
  // Each flag is raised once and then blocks its own test, so the jingle and the ribbon are not
  // started again on later updates.
  if (v >= mTopScore && !mTopBeaten) mTopBeaten = true;
  if (v >= mGoal && !mGoalReached) {
    mGoalReached = true;
    CelebrateGoal();
  }
  if (v >= mExpert && !mExpertReached) {
    mExpertReached = true;
    StartRibbon();
  }
  // Sales first, the tips on top.
  const int sales = mTakings - mTips;
  // With takings 100 and tips 20, a count of 50 shows sales 50 and tips 0, and a count of 90 shows
  // sales 80 and tips 10. The old total is kept for the sound test below.
  int old;
  if (v <= sales) {
    old = mShownSales;
    mShownSales = v;
  } else {
    old = mShownSales + mShownTips;
    mShownSales = sales;
    mShownTips = v - sales;
  }
  // Sounds when the total enters another group of five: 9 to 10 does, 10 to 14 does not. A jump
  // over several groups still gives one sound.
  if (v / 5 != old / 5) mApp.PlaySound(SOUND_SCORE_COUNT);
}

// Works on whichever shown number the phase passes in by reference. The delay enters at
// kPhasePause, so 99 updates pass idle and the 100th counts the first dollar. From then on the
// delay is reset to 1, which the next decrement uses up, giving one dollar an update. A full
// amount of 0 moves on as soon as the pause is over.
void LevelCompleteDialog::CountCost(int& shown, int full, int next) {
  if (--mPhaseDelay > 0) return;
  mPhaseDelay = 1;
  if (shown < full) ++shown;
  if (shown >= full) {
    mPhase = next;
    mPhaseDelay = kPhasePause;
  }
}

// Waits out the same pause, then counts up or down by one towards mEarned. A loss of 3 shows -1,
// -2, -3 and ends on the last of these; an even result ends at once. The pay sound comes at the
// start of a gain and shares its flag with SkipCountUp, so it is heard once.
void LevelCompleteDialog::CountEarned() {
  if (--mPhaseDelay > 0) return;
  if (!mPaySoundPlayed && mEarned > 0) {
    mApp.PlaySound(SOUND_PAY);
    mPaySoundPlayed = true;
  }
  mPhaseDelay = 1;
  if (mEarned < 0) {
    if (mShownEarned > mEarned) --mShownEarned;
    if (mShownEarned <= mEarned) mPhase = kDone;
  } else if (mShownEarned < mEarned) {
    if (++mShownEarned == mEarned) {
      mUncleCel = 1;
      mPhase = kDone;
    }
  } else {
    mPhase = kDone;
  }
}

// Holds no guard against a second call. CountTakings tests mGoalReached first, and SkipCountUp
// compares with the flag's value from before the jump.
void LevelCompleteDialog::CelebrateGoal() {
  mGlowStep = 4;
  if (mApp.Music()) mApp.Music()->FadeOut(kSongId, true, 0.02);
  mApp.PlaySound(SOUND_LEVEL_COMPLETE);
  for (int i = 0; i < kSparklesOnGoal; ++i) SpawnHeaderSparkle(false);
  mUncleCel = 1;
}

void LevelCompleteDialog::MournFailure() {
  // Selects the failed header, and keeps SkipCountUp from playing the sad jingle again if the
  // takings count had already ended.
  mFailed = true;
  mGlowStep = 4;
  if (mApp.Music()) mApp.Music()->FadeOut(kSongId, true, 0.02);
  mApp.PlaySound(SOUND_GAME_OVER);
}

// Sets the starting values that Update then works down. The wobble started here moves the uncle's
// portrait, not the ribbon.
void LevelCompleteDialog::StartRibbon() {
  mWobbleAmplitude = 0.2f;
  mRibbonAlpha = 0;
  mRibbonScale = 2.0f;
}

// Safe to press at any point of the count: effects that have already run are held back by their
// flags. Since Update animates glow, markers and ribbon apart from the phase, they still play
// after the jump to kDone.
void LevelCompleteDialog::SkipCountUp() {
  // Has to be read before the flags below change, or a goal passed just now could not be told from
  // one already celebrated.
  const bool goalBefore = mGoalReached;
  // Also fills the bar to its end, because GetFillOffset works from mT.
  mT = 1.0f;
  mShownTips = mTips;
  mShownSales = mTakings - mTips;
  mShownGroceries = mGroceries;
  mShownShare = mShare;
  mShownEarned = mEarned;
  mPhase = kDone;
  if (mTakings >= mTopScore) mTopBeaten = true;
  if (mTakings >= mGoal) mGoalReached = true;
  if (mTakings >= mExpert && !mExpertReached) {
    StartRibbon();
    mExpertReached = true;
  }
  mGlowStep = 4;
  if (mGoalReached) {
    if (!goalBefore) CelebrateGoal();
    if (!mPaySoundPlayed && mEarned > 0) {
      mApp.PlaySound(SOUND_PAY);
      mPaySoundPlayed = true;
    }
  } else if (!mFailed) {
    MournFailure();
  }
}

void LevelCompleteDialog::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  if (id != kContinue) return;
  if (mPhase == kDone)
    StartClosing(kContinue);
  else
    SkipCountUp();
}

void LevelCompleteDialog::KeyChar(wchar_t ch) {
  // Going through ButtonReleased gives the keys the same two steps as the button: first the final
  // numbers, then closing.
  if (ch == 27 || ch == 13) ButtonReleased(kContinue);
}

void LevelCompleteDialog::CloseAction() {
  // The result and both pointers are taken into locals because the dialog may be gone after
  // CloseDialogObject. No member may be used below that call.
  const int result = mTakings < mGoal ? kMissedResult : kGoalResult;
  GameApp& app = mApp;
  GameScreen* board = mBoard;
  app.ClearParticles();
  app.CloseDialogObject(this);
  app.ResumeBoard();
  if (board) board->ExitLevel(result);
}

// ------------------------------------------------------------------ particles

const Animation* LevelCompleteDialog::StarAnimation(bool big) const {
  // A null board fails the cast as well, and both callers then create no particle.
  auto* board = dynamic_cast<Board*>(mBoard);
  if (!board) return nullptr;
  return big ? &board->mBigStar : &board->mSmallStar;
}

void LevelCompleteDialog::SpawnHeaderSparkle(bool smallOnly) {
  // At least 1, so that the modulo below does not divide by zero when the header picture is
  // missing.
  const int hw = std::max(WidthOf(IMAGE_DIALOG_HEADER_1), 1), hh = std::max(HeightOf(IMAGE_DIALOG_HEADER_1), 1);
  const float x = static_cast<float>(Rand() % hw + (mWidth - hw) / 2);
  const float y = static_cast<float>(Rand() % hh + 8);
  const bool big = Rand() % 2 == 0 && !smallOnly;
  const int delay = big ? Rand() % 100 : 0;
  // Both parts are 0 or more, so the sparkles drift right and down, from 0.25 of the direction to
  // a standstill.
  float dx = static_cast<float>(Rand() % 100);
  float dy = static_cast<float>(Rand() % 100);
  NormalizeVector(dx, dy);
  const int blue = 200 + Rand() % 56;
  const Animation* star = StarAnimation(big);
  if (!star) return;
  auto* particle = new MovingAnimationParticle(x, y, *star);
  particle->SetDelay(delay);
  particle->SetVelocity(0.25f * dx, 0.25f * dy);
  particle->SetEndVelocity(0, 0);
  particle->SetColor(255, 255, blue, 255);
  mApp.AddParticle(particle);
}

// Throws up to 20 small stars outwards from the ribbon's middle. Each starts within 31 pixels of
// it, along its own direction, and its velocity eases from 1 to 1.99 times that direction down to
// the direction itself.
void LevelCompleteDialog::BurstRibbon() {
  for (int i = 0; i < 20; ++i) {
    float ux = static_cast<float>(Rand() % 200 - 100);
    float uy = static_cast<float>(Rand() % 200 - 100);
    NormalizeVector(ux, uy);
    const float x = kRibbonX + static_cast<float>(Rand() % 32) * ux;
    const float y = kRibbonY + static_cast<float>(Rand() % 32) * uy;
    const float speed = 1.0f + static_cast<float>(Rand() % 100) * 0.01f;
    const float blend = static_cast<float>(Rand() % 100) * 0.0001f;
    const float k1 = 1.0f + static_cast<float>(Rand() % 100) * 0.01f;
    const float k2 = 1.0f + static_cast<float>(Rand() % 100) * 0.01f;
    const Animation* star = StarAnimation(false);
    if (!star) continue;
    auto* particle = new MovingAnimationParticle(x, y, *star);
    particle->SetSpeed(speed);
    particle->SetBlendStep(blend);
    particle->SetVelocity(k1 * ux, k2 * uy);
    particle->SetEndVelocity(ux, uy);
    particle->SetColor(255, 255, 64, 255);
    mApp.AddParticle(particle);
  }
}

// ------------------------------------------------------------------ drawing

int LevelCompleteDialog::GetFillOffset() const {
  // With 120 counted and a chart maximum of 150 this gives 224 of the 280 pixels.
  return Trunc(mCountCurve.GetX(mT) * kFillTravel / static_cast<float>(mChartMax));
}

// The day number stays up until the count has decided the outcome. The level index starts at 0, so
// index 0 reads "Day 1", as does a report without a board.
std::wstring LevelCompleteDialog::GetHeaderWord() const {
  if (mGoalReached) return L"Completed";
  if (mFailed) {
    PlayerProfile* profile = mApp.GetCurrentProfile();
    return profile && profile->GetLives() == 0 ? L"Game Over" : L"Failed";
  }
  return L"Day " + std::to_wstring((mBoard ? mBoard->GetLevelIndex() : 0) + 1);
}

// Paints from back to front: the lower Pemi picture goes behind the panel, while the upper one and
// the eyes come last, over the particles. Both reach out to the left of the report, hence the
// negative x.
void LevelCompleteDialog::Draw(Graphics* g) {
  DrawVeil(g, mVeilAlpha);
  DrawImageIf(g, IMAGE_DIALOG_PEMI_BOTTOM, -194, HeightOf(IMAGE_DIALOG_PEMI_TOP) + 12);
  DrawImageIf(g, IMAGE_DIALOG_STANDARD, 0, 0);
  if (IMAGE_DIALOG_HEADER_1) DrawImageIf(g, IMAGE_DIALOG_HEADER_1, (mWidth - IMAGE_DIALOG_HEADER_1->GetWidth()) / 2, 8);

  if (FONT_RAVIE_16) {
    g->SetFont(FONT_RAVIE_16);
    const std::wstring word = GetHeaderWord();
    Color colour = DialogTitleColor();
    // Stays -1 while the outcome is open, which skips the second, additive pass of the word. At
    // full pulse the pass has alpha 63 for a success and 102 for a failure.
    int glow = -1;
    if (mGoalReached) {
      colour = Color(64, 200, 32);
      glow = Trunc(static_cast<float>(mGlowAlpha) * 0.25f);
    } else if (mFailed) {
      colour = Color(200, 32, 64);
      glow = Trunc(static_cast<float>(mGlowAlpha) * 0.4f);
    }
    g->SetColor(colour);
    WriteCentred(g, word, mWidth / 2, 49);
    if (glow >= 0) {
      g->SetDrawMode(DRAWMODE_ADDITIVE);
      g->SetColor(Color(colour.mRed, colour.mGreen, colour.mBlue, glow));
      WriteCentred(g, word, mWidth / 2, 49);
      g->SetDrawMode(DRAWMODE_NORMAL);
    }
  }
  DrawBar(g);
  DrawUncle(g);
  DrawMarkers(g);
  if (mExpertReached && IMAGE_EXPERT_RIBBON) {
    const Rect r = GetRibbonRect();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, mRibbonAlpha));
    g->DrawImageStretched(IMAGE_EXPERT_RIBBON, r.mX, r.mY, r.mWidth, r.mHeight);
    g->SetColorizeImages(false);
    g->SetColor(Color(255, 255, 255));
  }
  DrawAccount(g);
  mApp.DrawParticles(g);
  g->SetColor(Color(255, 255, 255));
  DrawImageIf(g, IMAGE_DIALOG_PEMI_TOP, -194, 12);
  const int eyes = mBlink.GetCurrentCel();
  if (eyes != 2) DrawCelIf(g, IMAGE_DIALOG_PEMI_BLINKING, -91, 109, eyes);
}

void LevelCompleteDialog::DrawBar(Graphics* g) {
  if (FONT_RAVIE_14) g->SetFont(FONT_RAVIE_14);
  g->SetColor(DialogTextColor());
  Image* bar = IMAGE_DIALOG_PROGRESSBAR;
  if (!bar) return;
  DrawCelIf(g, bar, mBarX, mBarY, 0);
  // The fill is a full-width cel that slides in from the left: at offset 0 it lies 280 pixels
  // back, at 280 it is in place. The clip hides the part that has not entered the bar yet.
  g->SetClipRect(mBarX + 6, mBarY, bar->GetCellWidth() - 6, bar->GetCellHeight());
  DrawCelIf(g, bar, mBarX + GetFillOffset() - kFillTravel, mBarY, 1);
  g->ClearClipRect();
  DrawCelIf(g, bar, mBarX, mBarY, 2);
}

Rect LevelCompleteDialog::GetRibbonRect() const {
  Image* ribbon = IMAGE_EXPERT_RIBBON;
  if (!ribbon) return Rect();
  const int w = Trunc(static_cast<float>(ribbon->GetWidth()) * mRibbonScale);
  const int h = Trunc(static_cast<float>(ribbon->GetHeight()) * mRibbonScale);
  return Rect(kRibbonX - w / 2, kRibbonY - h / 2, w, h);
}

Rect LevelCompleteDialog::GetUncleRect() const {
  Image* uncle = IMAGE_DIALOG_UNCLE;
  if (!uncle) return Rect();
  const int cw = uncle->GetCellWidth(), ch = uncle->GetCellHeight();
  return Rect(mWidth - kRightInset - cw + 16, mBarY + (CelHeightOf(IMAGE_DIALOG_PROGRESSBAR) - ch) / 2, cw, ch);
}

void LevelCompleteDialog::DrawUncle(Graphics* g) {
  Image* uncle = IMAGE_DIALOG_UNCLE;
  if (!uncle) return;
  const Rect r = GetUncleRect();
  const int x = r.mX, y = r.mY, cw = r.mWidth, ch = r.mHeight;
  if (mWobbleAmplitude > 0) {
    const float scale = 1.0f + std::fabs(std::sin(mWobblePhase)) * mWobbleAmplitude;
    g->PushState();
    // Scaling about the middle of the bottom edge keeps the portrait standing on its spot. The
    // absolute sine means it only grows, by at most a fifth.
    g->SetScale(scale, scale, static_cast<float>(x + cw / 2), static_cast<float>(y + ch));
    g->DrawImageCell(uncle, x, y, mUncleCel);
    g->PopState();
  } else {
    g->DrawImageCell(uncle, x, y, mUncleCel);
  }
}

void LevelCompleteDialog::DrawMarkers(Graphics* g) {
  Image* arrows = IMAGE_DIALOG_PROGRESSBAR_ARROWS;
  DrawCelIf(g, arrows, mBarX + mGoalMark + 10, mBarY + 44 + mGoalDrop, 0);
  DrawCelIf(g, arrows, mBarX + mExpertMark + 10, mBarY + 44 + mExpertDrop, 0);
  DrawCelIf(g, arrows, mBarX + mTopMark + 10, mBarY - mTopDrop + 5, 1);
  if (!FONT_DEFAULT) return;
  g->SetFont(FONT_DEFAULT);
  const int goalX = mBarX + mGoalMark + 22, expertX = mBarX + mExpertMark + 22;
  const int goalY = mBarY + 82 + mGoalDrop, expertY = mBarY + 82 + mExpertDrop;
  // Half of both widths plus 4 is the least distance at which the centred labels stay clear of
  // each other: widths of 30 and 42 need 40 pixels. When closer, "Goal" ends at its mark and
  // "Expert" begins at its own.
  const int apart = (FONT_DEFAULT->StringWidth(L"Goal") + FONT_DEFAULT->StringWidth(L"Expert")) / 2 + 4;
  if (expertX - goalX < apart) {
    WriteRight(g, L"Goal", goalX, goalY);
    g->WriteString(L"Expert", expertX, expertY);
  } else {
    WriteCentred(g, L"Goal", goalX, goalY);
    WriteCentred(g, L"Expert", expertX, expertY);
  }
  WriteCentred(g, L"Top", mBarX + mTopMark + 22, mBarY - mTopDrop);
}

void LevelCompleteDialog::DrawAccount(Graphics* g) {
  Font* font = FONT_RAVIE_14;
  if (!font) return;
  g->SetFont(font);
  const Color heading = DialogTextColor(), label(170, 120, 80), plus(64, 200, 32), minus(200, 32, 64);
  const int h = font->GetHeight();
  const int valueX = mWidth - kRightInset;
  int y = 99;
  // Takes y by reference, so a row lands wherever y stands at the call, and y must be moved on
  // first. For a font height of 20 the rows fall at 99, 119, 137, 162, 182, 200 and 225.
  auto line = [&](const wchar_t* text, int amount, const Color& valueColour) {
    g->SetColor(label);
    g->WriteString(text, kLeftInset, y);
    g->SetColor(valueColour);
    WriteRight(g, Dollars(amount), valueX, y);
  };
  g->SetColor(heading);
  g->WriteString(L"In", kLeftInset, y);
  y += h;
  line(L"Zev Urore Sales", mShownSales, plus);
  y += h - 2;
  line(L"Customer Tips", mShownTips, plus);
  y = Trunc(static_cast<float>(y) + static_cast<float>(h) * 1.25f);
  g->SetColor(heading);
  g->WriteString(L"Out", kLeftInset, y);
  y += h;
  line(L"Groceries & Inventory", mShownGroceries, minus);
  y += h - 2;
  line(L"Uncle's share", mShownShare, minus);
  y = Trunc(static_cast<float>(y) + static_cast<float>(h) * 1.25f);
  g->SetColor(heading);
  g->WriteString(L"Earned Cash", kLeftInset, y);
  g->SetColor(mShownEarned < 0 ? minus : mShownEarned > 0 ? plus : heading);
  WriteRight(g, Dollars(mShownEarned), valueX, y);
}

}  // namespace Plix
