/*
 * Carries items along a fixed polyline from a waiting list to the board's serving monkey. AddItem
 * queues an item, Update admits at most one per call into a container at the left end and ramps
 * the speed, and Move shifts everything by speed times dt. Whatever reaches the right end is
 * offered to the board; if refused, it stays and the containers behind close up to it. The lists
 * own their contents, while mLastAdded and mHighlighted only borrow, so code that deletes a
 * container must also clear or renew them. Speed is signed, and reverse motion needs both
 * mReversing and a speed below 0.
 */
#include "game/board/Conveyor.h"

#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/CRand.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/IceCream.h"
#include "game/board/Tutorial.h"
#include "game/characters/Girl.h"

namespace Plix {

namespace {

// The x values rise from point to point, so one x names one place on the belt and SeekToX can be
// used to position containers. The first and last x equal kStartX and kEndX.
constexpr float kBelt[11][2] = {{41, 458},  {76, 447},  {116, 436}, {154, 427}, {198, 418}, {244, 411},
                                {292, 407}, {352, 404}, {417, 403}, {457, 405}, {466, 407}};

// The program's container count: serial numbers never repeat in a run.
int gNextSerial = 1;

// Bonus items start their lesson once they have come this far and the
// heroine is not standing right by them.
constexpr float kLessonX = 87.0f;
constexpr float kLessonNearX = 32.0f;

constexpr float kFastSpeed = 4.0f;
// The sign gives the direction; Move takes the backward path only once the speed is really below
// 0.
constexpr float kReverseSpeed = -2.0f;
constexpr float kAfterReverseSpeed = 0.25f;
// Counted from standstill: the ticks spent slowing down are not part of it.
constexpr int kPauseTicks = 500;
constexpr float kPauseRamp = 100.0f;

float BaseSpeed(const Board& board) {
  // Any mode other than 0 ignores the day.
  if (board.GetMode() != 0) return 0.31f;
  // The early days run a hair faster than 0.336 itself.
  return board.GetDay() >= 3 ? 0.28f : std::nextafter(0.336f, 1.0f);
}

int HalfWidth(const IceCream& item) { return item.GetWidth() / 2; }

// The click area of an item riding at (cx, cy).
bool HitBoxHolds(const IceCream& item, int yOffset, float cx, float cy, int x, int y) {
  // For example, width 50 at cx 100 gives half 37, so x runs from 63 up to but not including 137.
  // With cy 410, offset 3, depth 5 and height 40 the bottom is 418 and y runs from 366 to 430,
  // both included.
  const int half = HalfWidth(item) + 12;
  const float bottom = cy + static_cast<float>(yOffset + item.GetDepth());
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  return cx - static_cast<float>(half) <= fx && fx < cx + static_cast<float>(half) &&
         bottom - static_cast<float>(item.GetHeight() + 12) <= fy && fy <= bottom + 12.0f;
}

}  // namespace

// ---------------------------------------------------------------- container

ConveyorContainer::ConveyorContainer(IceCream* item) : mItem(item), mSerial(gNextSerial++) {
  const int kind = item->GetKind();
  // Draw and the hit tests both add this offset, so the picture and its click area stay together.
  // The item is dereferenced here and must not be null.
  mYOffset = kind == kItemCone ? 3 : kind == kItemCup ? 4 : 0;
}

// The item goes with its container, so pointers to either must be dropped before this runs.
ConveyorContainer::~ConveyorContainer() { delete mItem; }

int ConveyorContainer::PeekNextSerial() { return gNextSerial; }

bool ConveyorContainer::HitTest(int x, int y) const {
  return HitBoxHolds(*mItem, mYOffset, mCursor.GetX(), mCursor.GetY(), x, y);
}

bool ConveyorContainer::HitTestShown(int x, int y) const { return HitBoxHolds(*mItem, mYOffset, mShownX, mShownY, x, y); }

// ------------------------------------------------------------------ the belt

Conveyor::Conveyor(Board* board) : mBoard(board) {
  // Worked out once, here: Reset goes back to this value and does not ask the board again.
  mBaseSpeed = BaseSpeed(*board);
  mSpeed = mTargetSpeed = mBaseSpeed;
  for (const auto& p : kBelt) mBelt.AddPoint(p[0], p[1]);
  // The points must be in place before the belt starts, and the dirt cursors below start on the
  // finished belt.
  mBelt.Start();
  for (int i = 0; i < kDirtCount; ++i) {
    mDirt[i].mCel = i % 3;
    mDirt[i].mCursor.Start(mBelt);
    // For a non-negative Rand() this gives 41 to 465, which lies within the belt.
    mDirt[i].mCursor.SeekToX(mBelt, static_cast<float>(Rand() % 425 + 41));
  }
}

Conveyor::~Conveyor() { DeleteAll(); }

void Conveyor::DeleteAll() {
  // The lists hand back untyped pointers, so each needs the cast to its own type for the right
  // destructor to run: containers in one, bare items in the other.
  void* item = nullptr;
  while (mContainers.PopFront(item)) delete static_cast<ConveyorContainer*>(item);
  while (mPending.PopFront(item)) delete static_cast<IceCream*>(item);
  mLastAdded = nullptr;
  mHighlighted = nullptr;
}

void Conveyor::Reset() {
  DeleteAll();
  mSpeed = mTargetSpeed = mBaseSpeed;
  mJammed = false;
  mReversing = false;
  mFastForward = false;
  mPauseCountdown = 0;
}

void Conveyor::AddItem(int kind, bool atFront) {
  auto* item = new IceCream(IceCream::CreateOfKind(kind));
  // Update looks at the first waiting item only, so an item put at the front enters before all the
  // others, and one that may not enter holds up those behind it.
  if (atFront)
    mPending.PushFront(item);
  else
    mPending.PushBack(item);
}

bool Conveyor::CanAddContainer(const IceCream& item) const {
  const int kind = item.GetKind();
  // While that button action is queued, only the kinds from kItemSpecialCup to kItemCake may still
  // enter.
  if ((kind < kItemSpecialCup || kind > kItemCake) && mBoard->IsFFButtonActionQueued()) return false;
  if (mFastForward) return false;
  // Tested before mReversing: with no last container there is nothing to keep clear of, so an item
  // may enter even then.
  if (!mLastAdded) return true;
  if (mReversing) return false;
  // Half of each width is the distance between centres at which the two would touch, and mGap is
  // added to it. Two items 60 wide need 60 + 24 = 84, so the last one must have reached x 125.
  const int needed = (mLastAdded->GetItem()->GetWidth() + item.GetWidth()) / 2;
  return mLastAdded->GetX() - kStartX >= static_cast<float>(needed) + mGap;
}

void Conveyor::EnterFirstPending() {
  // An empty belt, or one whose queue reaches its last container, goes back to base speed at once,
  // without a ramp.
  if (mContainers.IsEmpty() || mJammed) {
    SetSpeedNow(mBaseSpeed);
    mFastForward = false;
  }
  void* pending = nullptr;
  mPending.PopFront(pending);
  auto* container = new ConveyorContainer(static_cast<IceCream*>(pending));
  container->mCursor.Start(mBelt);
  // Until the first Move these would still be 0, and a hit test on the shown place would look in
  // the wrong spot.
  container->mShownX = container->GetX();
  container->mShownY = container->GetY();
  mBoard->mApp.PlaySound(SOUND_CONTAINER_ADDED_TO_CONVEYER);
  mContainers.PushBack(container);
  mLastAdded = container;
  const int kind = container->mItem->GetKind();
  // The station's badge for this click goes down as the holder enters.
  if (IceCream::IsBasicKind(kind)) mBoard->DecrementGirlPendingClicks(kind + 1, nullptr);
}

void Conveyor::Update() {
  if (!mPending.IsEmpty() && CanAddContainer(*static_cast<IceCream*>(mPending.GetAt(0)))) EnterFirstPending();

  // The countdown waits for the speed to reach exactly 0, which the clamping below guarantees at
  // the end of the slowdown. The belt then picks up the speed saved by Pause.
  if (mPauseCountdown != 0 && mSpeed == 0.0f) {
    if (--mPauseCountdown == 0) SetSpeed(mSavedSpeed, static_cast<int>(mPauseRamp));
  }

  if (mTargetSpeed > mSpeed) {
    // mStep carries its own sign, so both branches add it; the clamp removes overshoot and
    // rounding, leaving the speed exactly equal to its target.
    mSpeed += mStep;
    if (mSpeed > mTargetSpeed) mSpeed = mTargetSpeed;
  } else if (mTargetSpeed < mSpeed) {
    mSpeed += mStep;
    if (mSpeed < mTargetSpeed) mSpeed = mTargetSpeed;
  }

  if (mFastForward) {
    // Fast-forward lasts until the last container has come to rest in the queue. With no last
    // container it ends once the ramp is complete.
    const bool over = mLastAdded ? mLastAdded->mStoppedAtEnd : mSpeed == mTargetSpeed;
    if (over) {
      mFastForward = false;
      SetSpeed(mBaseSpeed, 10);
    }
  }
}

void Conveyor::SetSpeed(float speed, int frames) {
  // Zero frames would divide by zero below; mStep may stay stale because Update ignores it while
  // speed and target are equal.
  if (frames == 0) {
    mSpeed = mTargetSpeed = speed;
    return;
  }
  mTargetSpeed = speed;
  mStep = (speed - mSpeed) / static_cast<float>(frames);
}

void Conveyor::SetSpeedNow(float speed) { mSpeed = mTargetSpeed = speed; }

void Conveyor::FastForward() {
  mPauseCountdown = 0;
  mReversing = false;
  SetSpeed(kFastSpeed, 100);
  mFastForward = true;
  mBoard->mApp.PlaySound(SOUND_CONVEYER_FAST_FORWARD);
}

void Conveyor::StartReverse() {
  if (mContainers.IsEmpty()) return;
  mPauseCountdown = 0;
  mFastForward = false;
  // The belt keeps going forward while it slows. From 0.28 the step is -0.0228, so the speed first
  // drops below 0 on the 13th tick.
  SetSpeed(kReverseSpeed, 100);
  mReversing = true;
  ObjectListIterator it;
  // Marks left from an earlier reversal would make MoveBackward treat these containers as already
  // parked.
  for (it.Begin(mContainers); !it.AtEnd(); it.Next()) static_cast<ConveyorContainer*>(it.Get())->mStoppedAtStart = false;
}

void Conveyor::Pause() {
  // A second pause during a running one only restarts the countdown; saving again would store the
  // target 0 and the belt would never pick up its speed.
  if (mPauseCountdown == 0) mSavedSpeed = mTargetSpeed;
  mFastForward = false;
  mReversing = false;
  mPauseRamp = kPauseRamp;
  mPauseCountdown = kPauseTicks;
  SetSpeed(0.0f, 100);
}

void Conveyor::Move(float dt) {
  ObjectListIterator it;
  for (it.Begin(mContainers); !it.AtEnd(); it.Next()) {
    auto* c = static_cast<ConveyorContainer*>(it.Get());
    // Must come before any movement, as ItemShownAt compares the mouse with these old places too.
    c->mShownX = c->GetX();
    c->mShownY = c->GetY();
  }
  const float distance = mSpeed * dt;
  if (mReversing && mSpeed < 0.0f)
    MoveBackward(distance);
  else
    MoveForward(distance);
}

// Walks from the furthest container back. Once one is stuck, limit is the furthest x the right
// edge of the next may reach. A front item 60 wide at 466 gives 466 - 30 - 24 = 412, so the next
// of that width rests with its centre at 382. A container with room to spare moves on and lifts
// the block for those behind it.
void Conveyor::MoveForward(float distance) {
  bool blocked = false;
  bool taken = false;
  float limit = 0;
  ObjectListIterator it;
  for (it.Begin(mContainers); !it.AtEnd(); it.Next()) {
    auto* c = static_cast<ConveyorContainer*>(it.Get());
    const float half = static_cast<float>(HalfWidth(*c->mItem));
    if (!blocked) {
      if (c->mCursor.Advance(mBelt, distance, false)) {
        if (mBoard->OfferToServingMonkey(c->mItem, static_cast<int>(c->GetX()), static_cast<int>(c->GetY()),
                                         c->mSerial)) {
          taken = true;
          // Flagged containers are not tested for room again, so the whole queue must be released
          // to move up.
          if (c->mStoppedAtEnd) ClearStoppedAtEnd();
        } else {
          c->mStoppedAtEnd = true;
          blocked = true;
          limit = c->GetX() - half - mGap;
        }
      } else {
        CheckBonusLesson(*c);
      }
      continue;
    }
    if (!c->mStoppedAtEnd && c->GetX() + half <= limit) {
      c->mCursor.Advance(mBelt, distance, false);
      blocked = false;
      continue;
    }
    if (!c->mStoppedAtEnd) {
      // The last step may have carried it past the limit, so it is set exactly on its place.
      c->mCursor.SeekToX(mBelt, limit - half);
      c->mStoppedAtEnd = true;
    }
    limit = c->GetX() - half - mGap;
  }
  // True only if the block lasts to the end of the list; one container with room behind the queue
  // and nothing stuck after it leaves this false.
  mJammed = blocked;
  if (taken) {
    void* front = nullptr;
    // Removal waits until the walk is over, so the list does not change under the iterator. The
    // checks below read the item and must come before the delete, which destroys it too.
    mContainers.PopFront(front);
    auto* c = static_cast<ConveyorContainer*>(front);
    if (c == mLastAdded) mLastAdded = nullptr;
    if (c->mItem == mHighlighted) mHighlighted = nullptr;
    if (c->mItem->GetDecoration() == kItemSparkler) mBoard->OnSparklerRemoved();
    delete c;
  }
  for (ConveyorDirt& dirt : mDirt) dirt.mCursor.Advance(mBelt, distance, true);
}

// Walks from the newest container, nearest the start, to the oldest. Parked ones set the limit for
// the left edge of the next: an item 60 wide at 41 gives 41 + 30 + 24 = 95, so a neighbour of that
// width parks at 125, the same spacing of 84 as on entry.
void Conveyor::MoveBackward(float distance) {
  // The speed is below 0: walk back by its size.
  const float back = -distance;
  float limit = 0;
  bool haveLimit = false;
  bool allAtStart = true;
  for (int i = mContainers.GetCount() - 1; i >= 0; --i) {
    auto* c = static_cast<ConveyorContainer*>(mContainers.GetAt(i));
    const float half = static_cast<float>(HalfWidth(*c->mItem));
    if (!c->mStoppedAtStart) {
      if (c->mCursor.AdvanceBackward(mBelt, back)) {
        c->mStoppedAtStart = true;
      } else if (haveLimit && c->GetX() - half < limit) {
        c->mCursor.SeekToX(mBelt, limit + half);
        c->mStoppedAtStart = true;
      } else {
        allAtStart = false;
        continue;
      }
    }
    limit = c->GetX() + half + mGap;
    haveLimit = true;
  }
  // Also true for a belt that has been emptied meanwhile, so the reversal cannot hang. The belt
  // then starts from rest and gains 0.00125 a tick until it runs at 0.25.
  if (allAtStart) {
    mReversing = false;
    SetSpeedNow(0.0f);
    SetSpeed(kAfterReverseSpeed, 200);
  }
}

// Called for a container that has just moved without reaching the end. If the heroine is too near,
// nothing is recorded and the next move simply tests again. Without a profile the lesson counts as
// not yet learned.
void Conveyor::CheckBonusLesson(ConveyorContainer& container) {
  const int kind = container.mItem->GetKind();
  if (!IceCream::IsBonusKindCode(kind)) return;
  if (mBoard->GetTutorial() || !mBoard->mQueuedTutorials.IsEmpty()) return;
  if (container.GetX() < kLessonX) return;
  Girl* girl = mBoard->GetGirl();
  if (girl && std::fabs(girl->GetX() - container.GetX()) <= kLessonNearX) return;
  PlayerProfile* profile = mBoard->mApp.GetCurrentProfile();
  if (kind == kItemGolden) {
    if (!profile || !profile->GetFlag(kLessonGoldenIceCream)) mBoard->StartGoldenIceCreamTutorial();
  } else if (!profile || !profile->GetFlag(kLessonBonus)) {
    mBoard->StartBonusTutorial(static_cast<int>(container.GetX()), static_cast<int>(container.GetY()));
  }
}

// ------------------------------------------------------------------ queries

bool Conveyor::HasItemOnBelt(const IceCream* item) const { return FindContainerOfItem(item) != nullptr; }

ConveyorContainer* Conveyor::FindContainerOfItem(const IceCream* item) const {
  if (!item) return nullptr;
  ObjectListIterator it;
  for (it.Begin(mContainers); !it.AtEnd(); it.Next()) {
    auto* c = static_cast<ConveyorContainer*>(it.Get());
    if (c->mItem == item) return c;
  }
  return nullptr;
}

ConveyorContainer* Conveyor::FindContainerBySerial(int serial) const {
  ObjectListIterator it;
  for (it.Begin(mContainers); !it.AtEnd(); it.Next()) {
    auto* c = static_cast<ConveyorContainer*>(it.Get());
    if (c->mSerial == serial) return c;
  }
  return nullptr;
}

IceCream* Conveyor::FindItemOfKind12() const {
  ObjectListIterator it;
  for (it.Begin(mContainers); !it.AtEnd(); it.Next()) {
    auto* c = static_cast<ConveyorContainer*>(it.Get());
    if (c->mItem->GetKind() == kItemGolden) return c->mItem;
  }
  return nullptr;
}

IceCream* Conveyor::ItemAt(int x, int y) {
  IceCream* found = nullptr;
  ObjectListIterator it;
  for (it.Begin(mContainers); !it.AtEnd(); it.Next()) {
    auto* c = static_cast<ConveyorContainer*>(it.Get());
    // No early exit: Draw paints in this same order, so where boxes overlap the later item lies on
    // top and wins.
    if (c->HitTest(x, y)) found = c->mItem;
  }
  return found;
}

IceCream* Conveyor::ItemShownAt(int x, int y) {
  IceCream* painted = nullptr;
  IceCream* boxed = nullptr;
  ObjectListIterator it;
  for (it.Begin(mContainers); !it.AtEnd(); it.Next()) {
    auto* c = static_cast<ConveyorContainer*>(it.Get());
    // A decoration reaches above the hit box, and the outline of a hovered
    // item is drawn lifted: the picture counts first.
    if (PicturePaints(*c, c->GetX(), c->GetY(), x, y) || PicturePaints(*c, c->mShownX, c->mShownY, x, y))
      painted = c->mItem;
    if (c->HitTest(x, y) || c->HitTestShown(x, y)) boxed = c->mItem;
  }
  return painted ? painted : boxed;
}

bool Conveyor::PicturePaints(const ConveyorContainer& c, float x, float y, int px, int py) const {
  // Only the point is drawn: a canvas of one pixel, the picture moved onto
  // it. The outline pictures are the plain one or a little larger, in place
  // and lifted as the hover draws them; unlike the plain sparkler they draw
  // no sparks, whose first drawing takes random numbers.
  MemoryImage canvas;
  canvas.Create(1, 1);
  Graphics g(&canvas);
  // Coordinates are cut to whole pixels before the subtraction, as in Draw, so both hit the same
  // pixel. For an item at (200, 418) with offset 3 and the point (205, 400), the shift is (-5,
  // 21), which brings the tested pixel to (0, 0).
  const int dx = static_cast<int>(x) - px;
  const int dy = static_cast<int>(y) + c.mYOffset - py;
  for (int lift : {0, 3}) {
    g.Translate(dx, dy - lift);
    c.mItem->DrawSelected(g);
    g.Translate(-dx, lift - dy);
  }
  // The top byte is the alpha: any opacity at all, even a faint edge, counts as painted.
  return (canvas.GetBits()[0] & 0xFF000000u) != 0;
}

int Conveyor::CountWaiting(int kind) const {
  int n = 0;
  for (int i = 0; i < mPending.GetCount(); ++i) n += static_cast<const IceCream*>(mPending.GetAt(i))->GetKind() == kind;
  return n;
}

void Conveyor::RemoveItemFromBelt(IceCream* item) {
  ConveyorContainer* c = FindContainerOfItem(item);
  if (!c) return;
  mContainers.Remove(c);
  // Cleared before the delete, which also frees the item and leaves the caller's pointer dangling.
  if (mHighlighted == item) mHighlighted = nullptr;
  delete c;
  // The removed container may have been the last one; the room for the next item is then measured
  // from the new tail.
  mLastAdded = mContainers.IsEmpty() ? nullptr
                                     : static_cast<ConveyorContainer*>(mContainers.GetAt(mContainers.GetCount() - 1));
}

void Conveyor::ForEachItem() {
  ObjectListIterator it;
  // Items still waiting in mPending are not touched.
  for (it.Begin(mContainers); !it.AtEnd(); it.Next()) static_cast<ConveyorContainer*>(it.Get())->mItem->ClearPending();
}

void Conveyor::ClearStoppedAtEnd() {
  ObjectListIterator it;
  for (it.Begin(mContainers); !it.AtEnd(); it.Next()) static_cast<ConveyorContainer*>(it.Get())->mStoppedAtEnd = false;
}

// ------------------------------------------------------------------ drawing

void Conveyor::Draw(Graphics& g) {
  if (IMAGE_CONVEYER_DIRT) {
    // Keeps the tint and the fading colour from carrying over to the containers drawn afterwards.
    g.PushState();
    g.SetImageTinting(true);
    for (const ConveyorDirt& dirt : mDirt) {
      const int x = static_cast<int>(dirt.mCursor.GetX());
      const int y = static_cast<int>(dirt.mCursor.GetY());
      // The spots fade in and out at the belt's ends.
      float a = 1.0f;
      // At x 57 this gives 16 / 32 = 0.5, an alpha of 127. The clamp below covers places beyond
      // either end.
      if (x < 73)
        a = static_cast<float>(x - 41) / 32.0f;
      else if (x >= 435)
        a = static_cast<float>(466 - x) / 32.0f;
      a = a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a;
      g.SetColor(Color(255, 255, 255, static_cast<int>(255.0f * a)));
      g.DrawImageCell(IMAGE_CONVEYER_DIRT, x - 8, y - 8, dirt.mCel);
    }
    g.PopState();
  }
  ObjectListIterator it;
  for (it.Begin(mContainers); !it.AtEnd(); it.Next()) {
    auto* c = static_cast<ConveyorContainer*>(it.Get());
    const int dx = static_cast<int>(c->GetX());
    const int dy = static_cast<int>(c->GetY()) + c->mYOffset;
    g.Translate(dx, dy);
    const int kind = c->mItem->GetKind();
    // Kinds from kItemSpecialCup to kItemCake look the same highlighted or not. A basic kind gets
    // its outline lifted by 3 with the plain picture over it, and for the rest the outline picture
    // replaces the plain one.
    if (c->mItem != mHighlighted || (kind >= kItemSpecialCup && kind <= kItemCake)) {
      c->mItem->Draw(g);
    } else if (IceCream::IsBasicKind(kind)) {
      g.Translate(0, -3);
      c->mItem->DrawSelected(g);
      g.Translate(0, 3);
      c->mItem->Draw(g);
    } else {
      c->mItem->DrawSelected(g);
    }
    // Undoes the shift, as the next container counts from the same origin.
    g.Translate(-dx, -dy);
  }
}

}  // namespace Plix
