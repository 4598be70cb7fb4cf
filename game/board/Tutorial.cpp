// The lessons' step machine and their arrows.
#include "game/board/Tutorial.h"

#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/AlphaButton.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/app/InfoBalloon.h"
#include "game/board/Board.h"
#include "game/board/Conveyor.h"
#include "game/board/Table.h"
#include "game/characters/Girl.h"
#include "game/characters/GirlAction.h"

namespace Plix {

// Walks the player through an ordered list of steps, with mCurrent as the index of the one in
// play. StartStep calls the lesson's OnEvent hook, then shows the step's balloon and sets off its
// wait or walk; NextStep moves the index on and calls StartStep again. RetryStep adds a second
// state, mRewound, in which the index already names the step to return to while the getters hide
// it. DrawArrows reads the step through those getters, so the arrows follow the same state.
TutorialStep::~TutorialStep() { delete mBalloon; }

void TutorialStep::SetBalloon(InfoBalloon* balloon) {
  // Handing in the balloon the step already holds must not delete it, or the stored pointer would
  // dangle.
  if (mBalloon != balloon) delete mBalloon;
  mBalloon = balloon;
}

Tutorial::~Tutorial() {
  void* item = nullptr;
  while (mSteps.PopFront(item)) delete static_cast<TutorialStep*>(item);
}

TutorialStep* Tutorial::GetStep(int index) const {
  // mCurrent equals the step count once the last step is done, so callers here test for the null
  // this gives.
  if (index < 0 || index >= mSteps.GetCount()) return nullptr;
  return static_cast<TutorialStep*>(mSteps.GetAt(index));
}

const TutorialStep* Tutorial::Current() const { return mRewound ? nullptr : GetStep(mCurrent); }

// A step's index is its place in the order of these calls. Retry steps and OnEvent overrides use
// that number, so a step inserted in a script shifts them.
TutorialStep* Tutorial::AddStep(int type) {
  auto* step = new TutorialStep(type);
  mSteps.PushBack(step);
  return step;
}

TutorialStep* Tutorial::AddWalk(int event, int x) {
  TutorialStep* step = AddStep(TutorialStep::kGirlEvent);
  step->SetEvent(event);
  step->SetArgument(x);
  return step;
}

TutorialStep* Tutorial::AddTalk(int type, std::initializer_list<const wchar_t*> pages, const wchar_t* yes, int style) {
  TutorialStep* step = AddStep(type);
  auto* balloon = new InfoBalloon(0, style);
  for (const wchar_t* page : pages) balloon->AddPage(page);
  if (yes) balloon->SetYesText(yes);
  step->SetBalloon(balloon);
  return step;
}

void Tutorial::SetPointer(int x, int y) {
  mPointerShown = true;
  mPointerX = x;
  mPointerY = y;
}

void Tutorial::PointAt(const AlphaButton* button, int dx, int dy) {
  // The x is the button's middle: a button at 100 that is 41 wide gives 120. A null button leaves
  // the arrow as it was.
  if (button) SetPointer(button->GetX() + button->GetWidth() / 2 + dx, button->GetY() + dy);
}

int Tutorial::GetStepType() const {
  // mCurrent is already the retry step here, but its type must not show before the text is read.
  // The other getters go through Current and give null or 0 meanwhile.
  if (mRewound) return TutorialStep::kBalloon;
  const TutorialStep* step = Current();
  return step ? step->GetType() : 0;
}

AlphaButton* Tutorial::GetStepTarget() const {
  const TutorialStep* step = Current();
  return step ? step->GetTarget() : nullptr;
}

int Tutorial::GetStepEvent() const {
  const TutorialStep* step = Current();
  return step ? step->GetEvent() : 0;
}

int Tutorial::GetStepArgument() const {
  const TutorialStep* step = Current();
  return step ? step->GetArgument() : 0;
}

void Tutorial::StartStep() {
  // The hook comes before the step is fetched because it may change mCurrent. A step it jumps to
  // is started below without a hook call of its own.
  OnEvent(mCurrent);
  TutorialStep* step = GetStep(mCurrent);
  if (!step) return;
  if (InfoBalloon* balloon = step->GetBalloon()) {
    balloon->GoToFirstPage();
    mBoard->ShowBalloon(0, balloon, false, step->IsBalloonHigh());
  }
  switch (step->GetType()) {
    case TutorialStep::kTimedWait:
      mBoard->ResetTutorialWait();
      break;
    case TutorialStep::kGirlEvent: {
      Girl* girl = mBoard->GetGirl();
      const int x = step->GetArgument();
      // An errand step keeps argument 0: it only waits, and no walk is queued.
      if (!girl || x == 0) break;
      if (step->GetEvent() == kGirlWalkByBench)
        girl->EnqueueWalkByBench(x);
      else if (step->GetEvent() == kGirlWalkByCounter)
        girl->EnqueueWalkByCounter(x);
      break;
    }
    default:
      // Hover highlights follow the new step at once.
      mBoard->MouseMove(mBoard->mMouseX, mBoard->mMouseY);
      break;
  }
}

bool Tutorial::NextStep() {
  // After a retry text mCurrent is already right. Failing step 8 with retry step 4 sets it to 4,
  // and this call starts 4; adding one would skip to 5.
  if (mRewound)
    mRewound = false;
  else
    ++mCurrent;
  if (mCurrent >= mSteps.GetCount()) {
    mBoard->MarkProfileFlag(mId);
    return false;
  }
  StartStep();
  return true;
}

void Tutorial::RetryStep() {
  mBoard->CloseBalloon();
  const TutorialStep* step = GetStep(mCurrent);
  // No step owns this balloon and no member keeps it. It goes to the board with true, where
  // StartStep passes false for a balloon that its step will delete.
  auto* balloon = new InfoBalloon(0, 0);
  balloon->AddPage(step ? step->GetRetryText() : std::wstring());
  balloon->SetYesText(L"OK");
  mBoard->ShowBalloon(0, balloon, true, false);
  mCurrent = step ? step->GetRetryStep() : 0;
  mRewound = true;
}

// ------------------------------------------------------------------ arrows

namespace {

struct ArrowFrame {
  Graphics& g;
  bool software;
  float s;
  float b;
  int w;  // the squashed size of this frame
  int h;

  // Half of the sine's period is a hop, half a squash: from 0 up the picture is drawn full size at
  // the lifted place, below 0 it is stretched to w by h at the rest place. Size and place agree at
  // 0, so the change doesn't jump.
  void Draw(Image* image, int restX, int restY, int liftedX, int liftedY) const {
    if (!image) return;
    if (s >= 0.0f) {
      g.DrawImage(image, liftedX, liftedY);
      return;
    }
    const bool fast = g.mFastStretch, linear = g.mLinearBlend;
    if (software) {
      g.SetFastStretch(false);
      g.SetLinearBlend(true);
    }
    g.DrawImageStretched(image, restX, restY, w, h);
    if (software) {
      g.SetFastStretch(fast);
      g.SetLinearBlend(linear);
    }
  }
  int Lift() const { return static_cast<int>(b * 16.0f); }
};

}  // namespace

void Tutorial::DrawArrows(Graphics& g) {
  Image* down = IMAGE_TUTORIAL_ARROW;
  Image* picture = mPointerSideways ? IMAGE_TUTORIAL_ARROW_RIGHT : down;
  if (!down || !picture) return;
  const float s = std::sin(mBoard->mTutorialClock);
  ArrowFrame arrow{g, !mBoard->mApp.IsHardwareDrawing(), s, std::fabs(s), 0, 0};
  if (mPointerSideways) {
    arrow.w = static_cast<int>((1.0f + 0.15f * s) * static_cast<float>(picture->GetWidth()));
    arrow.h = static_cast<int>((1.0f - 0.1f * s) * static_cast<float>(picture->GetHeight()));
  } else {
    // At s = -1 an arrow 32 wide and 40 high is drawn 36 wide and 30 high.
    arrow.h = static_cast<int>((1.0f + 0.25f * s) * static_cast<float>(picture->GetHeight()));
    arrow.w = static_cast<int>((1.0f - 0.125f * s) * static_cast<float>(picture->GetWidth()));
  }
  const int width = down->GetWidth(), height = down->GetHeight();

  switch (GetStepType()) {
    case TutorialStep::kTable:
      if (Table* table = mTargetTable) {
        const int cel = table->GetWidth();
        arrow.Draw(down, table->GetX() + (cel - arrow.w) / 2, table->GetY() - 16 - arrow.h,
                   table->GetX() + (cel - width) / 2, table->GetY() - 16 - arrow.Lift() - height);
      }
      break;
    case TutorialStep::kButton:
      if (AlphaButton* button = GetStepTarget()) {
        // s * 16 equals Lift() wherever it is used, since Draw takes the lifted place only for s
        // of 0 or more.
        arrow.Draw(down, button->GetX() + (button->GetWidth() - arrow.w) / 2 + 1, button->GetY() - arrow.h,
                   button->GetX() + (button->GetWidth() - width) / 2 + 1,
                   button->GetY() - static_cast<int>(s * 16.0f) - height);
      }
      break;
    default:
      break;
  }
  Conveyor* belt = mBoard->GetConveyor();
  auto overItem = [&](const ConveyorContainer* item, int above) {
    const int x = static_cast<int>(item->GetX());
    const int y = static_cast<int>(item->GetY() + static_cast<float>(item->GetYOffset()));
    arrow.Draw(down, x - arrow.w / 2 + 2, y - arrow.h - above, x - width / 2 + 2, y - arrow.Lift() - height - above);
  };
  if (belt && GetStepType() == TutorialStep::kConveyor && !belt->GetContainers().IsEmpty())
    overItem(static_cast<const ConveyorContainer*>(belt->GetContainers().GetAt(0)), 24);
  // The golden lesson's only step is a balloon, so this arrow goes by the lesson's id and not by
  // the step type.
  if (belt && mId == kLessonGoldenIceCream) {
    if (IceCream* golden = belt->FindItemOfKind12())
      if (const ConveyorContainer* item = belt->FindContainerOfItem(golden)) overItem(item, 48);
  }

  if (!mPointerShown) return;
  if (mPointerSideways) {
    Image* right = IMAGE_TUTORIAL_ARROW_RIGHT;
    arrow.Draw(right, mPointerX - 7 - arrow.w, mPointerY - arrow.h / 2,
               mPointerX - 7 - arrow.Lift() - right->GetWidth(), mPointerY - right->GetHeight() / 2);
  } else {
    arrow.Draw(down, mPointerX - arrow.w / 2, mPointerY - arrow.h, mPointerX - width / 2,
               mPointerY - arrow.Lift() - height);
  }
}

}  // namespace Plix
