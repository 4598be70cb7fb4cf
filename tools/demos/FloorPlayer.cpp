/*
 * Plays the game's board through the mouse: it reads the board's state, decides what the two
 * helpers should do next and turns that into presses of a FloorHand. Step is the entry, one call
 * per tick; it deals with balloons and lessons first, then refreshes the jobs, refills empty plans
 * and makes at most one click per interval. A job ties a guest's wish to the container ordered for
 * it: OrderContainer creates it, WatchBelt gives it the container's serial, NextAddition tells
 * what is still lacking and TrackJobs drops it. PlanPemi works from these jobs, while PlanVurez
 * works from the guests, the counter and the tables.
 */
#include "tools/demos/FloorPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "game/app/AlphaButton.h"
#include "game/app/Fade.h"
#include "game/app/GameApp.h"
#include "game/app/InfoBalloon.h"
#include "game/app/PlayerProfile.h"
#include "game/board/ArrivalSchedule.h"
#include "game/board/Board.h"
#include "game/board/Conveyor.h"
#include "game/board/StationButtons.h"
#include "game/board/Table.h"
#include "game/board/Tutorial.h"
#include "game/board/Uncle.h"
#include "game/characters/Customer.h"
#include "game/characters/CustomerManager.h"
#include "game/characters/Girl.h"
#include "game/characters/GirlAction.h"
#include "game/characters/Monkey.h"
#include "game/characters/MonkeyAction.h"
#include "game/characters/ServingMonkey.h"

namespace Plix::Demos {

namespace {

// Rudav's states in which he carries an ice cream to the counter.
bool BringsToCounter(const ServingMonkey& rudav) {
  const int state = rudav.GetState();
  return rudav.GetItem().GetKind() != kItemNone && (state == 4 || state == 5 || state == 8);
}

// The cast to T is unchecked, so the caller must name the type the list really holds. The
// const_cast is there because the iterator takes a list that is not const.
template <class T, class F>
void ForEach(const ObjectList& list, F f) {
  ObjectListIterator it;
  for (it.Begin(const_cast<ObjectList&>(list)); !it.AtEnd(); it.Next()) f(static_cast<T*>(it.Get()));
}

// The pointers still belong to the board, so the result is for use within the current look only.
// Without a manager it is empty.
std::vector<Customer*> Customers(Board& board) {
  std::vector<Customer*> all;
  if (CustomerManager* manager = board.GetCustomerManager()) ForEach<Customer>(manager->GetCustomers(), [&](Customer* c) {
      all.push_back(c);
    });
  return all;
}

// A guest whose cloud shows a wish.
bool ShowsWish(const Customer* c) { return c->GetState() == Customer::kWaiting && !c->WantsNapkin(); }

// Empty places are skipped, so an index in the result is not a place number of the holder.
std::vector<IceCream> Items(const ItemHolder& holder) {
  std::vector<IceCream> items;
  for (int i = 0; i < ItemHolder::kPlaces; ++i)
    if (holder.IsOccupied(i)) items.push_back(holder.GetItem(i));
  return items;
}

bool Usable(const AlphaButton* button) { return button && button->IsVisible() && !button->IsDisabled(); }

// Expects a topping code; any code but the first two gives the sauce button.
AlphaButton* ToppingStation(Board& board, int topping) {
  switch (topping) {
    case kItemFirstTopping: return board.mCherriesButton.get();
    case kItemFirstTopping + 1: return board.mSprinklesButton.get();
    default: return board.mChocolateSauceButton.get();
  }
}

AlphaButton* DecorationStation(Board& board, int decoration) {
  switch (decoration) {
    case kItemUmbrella: return board.mUmbrellaButton.get();
    case kItemCocktailStick: return board.mCocktailStickButton.get();
    case kItemStraw: return board.mStrawButton.get();
    default: return board.mSparklerButton.get();
  }
}

// Has to tell the kinds apart just as DecorationStation does, since NextAddition asks both about
// the same code and takes the answers as a pair.
int DecorationStock(Board& board, int decoration) {
  switch (decoration) {
    case kItemUmbrella: return board.GetUmbrellaStock();
    case kItemCocktailStick: return board.GetCocktailStickStock();
    case kItemStraw: return board.GetStrawStock();
    default: return board.GetSparklerStock();
  }
}

// The freezer lid of a special dish.
AlphaButton* Freezer(Board& board, int kind) {
  switch (kind) {
    case kItemSpecialCup: return board.mFreezerButtons[0].get();
    case kItemBananaSplit: return board.mFreezerButtons[1].get();
    case kItemSpecialPlate: return board.mFreezerButtons[2].get();
    default: return board.mFreezerButtons[3].get();
  }
}

// Meant for basic kinds only: the default would give the plate machine for a special dish, so
// OrderContainer checks the kind first.
AlphaButton* HolderMachine(Board& board, int kind) {
  switch (kind) {
    case kItemCone: return board.mConeMachineButton.get();
    case kItemCup: return board.mCupMachineButton.get();
    default: return board.mPlateMachineButton.get();
  }
}

// A kind 1 with flavors 11 and 12 and topping 20 reads "[1:11,12 t20]". A topping or decoration of
// 0 is left out.
std::string Text(const IceCream& item) {
  std::ostringstream out;
  out << "[" << item.GetKind();
  for (int i = 0; i < item.GetScoopCount(); ++i) out << (i ? "," : ":") << item.GetFlavor(i);
  if (item.GetTopping()) out << " t" << item.GetTopping();
  if (item.GetDecoration()) out << " d" << item.GetDecoration();
  return out.str() + "]";
}

}  // namespace

FloorPlayer::FloorPlayer(FloorHand& hand, Options options) : mHand(hand), mOptions(options) {}

// ------------------------------------------------------------ the mouse

bool FloorHand::ScanButton(const AlphaButton& button, int& x, int& y, const Lit& lit) {
  // A size of at least 1 keeps the remainders below from dividing by zero.
  const int w = std::max(button.GetWidth(), 1), h = std::max(button.GetHeight(), 1);
  for (int dy = 0; dy < h; dy += 3) {
    for (int dx = 0; dx < w; dx += 3) {
      // The scan starts in the middle and wraps round: for a width of 40 the offsets run 20, 23,
      // up to 38, then 1, 4 and on. The centre is thus tried first, and the edges are still
      // covered when it is hidden.
      x = button.GetX() + (w / 2 + dx) % w;
      y = button.GetY() + (h / 2 + dy) % h;
      if (lit(x, y)) return true;
    }
  }
  return false;
}

bool FloorHand::ScanTable(const Table& table, int& x, int& y, const Lit& lit) {
  const int cx = table.GetX() + table.GetWidth() / 2, cy = table.GetY() + table.GetHeight() / 2;
  // Tries square rings around the middle of the table, from the centre out to 116 pixels, so the
  // first hit lies on the innermost ring that has one.
  for (int r = 0; r < 120; r += 4) {
    for (int dy = -r; dy <= r; dy += 4) {
      for (int dx = -r; dx <= r; dx += 4) {
        // Keeps only the outline of the square. At r = 8 the point (4, 4) is skipped, because the
        // ring of r = 4 has already tried it.
        if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
        x = cx + dx, y = cy + dy;
        if (lit(x, y)) return true;
      }
    }
  }
  return false;
}

// When the hand finds no point for the button, nothing is pressed or counted, and the false lets
// the caller turn to something else.
bool FloorPlayer::PressButton(Board& board, AlphaButton* button, bool right) {
  int x = 0, y = 0;
  if (!mHand.ButtonPoint(board, button, x, y)) return false;
  mHand.Press(x, y, right);
  ++mClicks;
  // The count goes up here for a container asked for and down in WatchBelt when a basic one first
  // shows on the belt.
  const int id = button->GetId();
  if (id >= 4 && id <= 6) ++mContainersOrdered;  // cone, cup and plate machines
  return true;
}

bool FloorPlayer::PressTable(Board& board, Table* table) {
  int x = 0, y = 0;
  if (!mHand.TablePoint(board, table, x, y)) return false;
  mHand.Press(x, y, false);
  ++mClicks;
  return true;
}

// Only moves the mouse. The press comes in a later Step through PressBeltIfHovered, and a
// mBeltSerial other than 0 marks it as outstanding.
void FloorPlayer::MoveToBelt(Board& board, int serial) {
  ConveyorContainer* container = board.GetConveyor()->FindContainerBySerial(serial);
  if (!container) return;
  const IceCream* item = container->GetItem();
  // Aims at the middle of the ice cream's height: y 300, offset 10, depth 4 and height 60 give 300
  // + 10 + 4 - 30 = 284. WatchBelt records its positions with the same sum, so the two must change
  // together.
  mHand.Move(static_cast<int>(container->GetX()),
             static_cast<int>(container->GetY()) + container->GetYOffset() + item->GetDepth() - item->GetHeight() / 2);
  mBeltSerial = serial;
}

bool FloorPlayer::PressBeltAsSeen(Board& board, int serial) {
  auto seen = mBeltSeen.find(serial);
  // The track must be full before its front is old enough to act on; until then nothing is
  // clicked.
  if (seen == mBeltSeen.end() || static_cast<int>(seen->second.size()) <= mOptions.reactionTicks) return false;
  mHand.Click(seen->second.front().x, seen->second.front().y);
  ++mClicks;
  const Girl& pemi = *board.GetGirl();
  // The click goes where the ice cream was, so it can miss. Whether it hit is read from the girl's
  // newest errand, which must be a walk to this very container. A miss is counted, but the result
  // is still true because a click was made.
  const int n = pemi.GetActionCount();
  GirlAction* last = n > 0 ? pemi.GetAction(n - 1) : nullptr;
  if (!last || last->GetKind() != kGirlToIceCream || static_cast<GirlToIceCreamAction*>(last)->GetContainerId() != serial)
    ++mBeltMisses;
  return true;
}

void FloorPlayer::PressBeltIfHovered(Board& board) {
  // Cleared at once, and set again only by MoveToBelt below. Step relies on this: 0 after the call
  // means the attempt is over, whether pressed, gone or given up.
  const int serial = mBeltSerial;
  mBeltSerial = 0;
  ConveyorContainer* container = board.GetConveyor()->FindContainerBySerial(serial);
  if (!container) return;
  if (board.GetHoverConveyorItem() == container->GetItem()) {
    mHand.PressHere(board);
    ++mClicks;
    mBeltTries = 0;
    return;
  }
  // It rode on under the mouse: once more where it is now.
  if (++mBeltTries < 5) {
    // After a miss the mouse is moved again up to four times; the fifth miss in a row gives up,
    // and a later plan has to choose the container anew.
    MoveToBelt(board, serial);
  } else {
    mBeltTries = 0;
  }
}

// True means the click was made or is under way, and ends Step's search for this tick. False means
// it cannot be done, and Step goes on to the next click of the plan.
bool FloorPlayer::Press(Board& board, const Click& click) {
  switch (click.target) {
    case Target::kButton: return PressButton(board, click.button, click.right);
    case Target::kTable: return PressTable(board, click.table);
    case Target::kBelt:
      if (!board.GetConveyor()->FindContainerBySerial(click.serial)) return false;
      if (mOptions.reactionTicks > 0) {
        // Not seen long enough yet: it waits at the front of her plan.
        if (!PressBeltAsSeen(board, click.serial)) mPemiPlan.push_front(click);
        // Must be true even when the click was put back: on false, the loop in Step would take the
        // same click out again without end.
        return true;
      }
      MoveToBelt(board, click.serial);
      return true;
  }
  return false;
}

// ------------------------------------------------------------- one look

void FloorPlayer::Step(Board& board) {
  // Counting, ageing and belt watching come before the returns below, so they go on through pauses
  // and fades, and the tracks gain a position per tick.
  ++mTick;
  for (Job& job : mJobs) ++job.age;
  WatchBelt(board);
  if (mOptions.idle || board.IsPaused()) return;
  const int fade = board.mApp.GetFadeState();
  if (fade == Fade::kFadingOut || fade == Fade::kFadedOut) return;
  // An outstanding belt press goes ahead of everything else and does not wait for the click
  // interval, because the container keeps moving. The interval starts when the attempt is over.
  if (mBeltSerial) {
    PressBeltIfHovered(board);
    if (!mBeltSerial) mNextClick = mTick + mOptions.clickInterval;
    return;
  }
  if (mTick < mNextClick) return;
  if (AnswerBalloonOrLesson(board)) {
    mNextClick = mTick + mOptions.clickInterval;
    ++mLessonClicks;
    return;
  }
  // Reached when there was nothing to answer yet, for instance while a balloon's reaction time
  // runs. Plans wait until lesson, uncle and balloon are all out of the way.
  if (board.GetTutorial() || !board.mUncle->IsIdle() || board.GetBalloon()) return;

  // Has to run before the planning: it drops jobs whose container has left the belt, and PlanPemi
  // uses the containers of the remaining ones without a null check.
  TrackJobs(board);
  Monkey* vurez = board.GetMonkey();
  // A negative servesUntil means no limit. With 120, Pemi's plan is dropped and no containers are
  // ordered from second 120 on, while Vurez goes on with his work.
  const bool serving = mOptions.servesUntil < 0 || board.mSeconds < mOptions.servesUntil;
  if (!serving) mPemiPlan.clear();
  // A plan is made only when the old one is used up and the helper has nothing to do, because it
  // is read off the board as it stands at that moment.
  if (serving && mPemiPlan.empty() && board.GetGirl()->IsIdle()) PlanPemi(board);
  if (mVurezPlan.empty() && vurez && vurez->GetTaskCount() == 0 && !vurez->IsRunning()) PlanVurez(board);

  // One hand for both helpers and the machines: turn by turn.
  for (int tries = 0; tries < 3; ++tries) {
    // The first two tries are the two helpers' plans and the third is the machines. After a
    // helper's click the other helper comes first next time, and three tries without a click also
    // leave the order swapped.
    mPemiTurn = !mPemiTurn;
    bool clicked = false;
    if (tries == 2) {
      clicked = serving && OrderContainer(board);
    } else {
      std::deque<Click>& plan = mPemiTurn ? mPemiPlan : mVurezPlan;
      while (!plan.empty() && !clicked) {
        // A copy, since the entry is removed before Press runs and Press may put the click back
        // into the same queue.
        const Click click = plan.front();
        plan.pop_front();
        clicked = Press(board, click);
      }
    }
    if (clicked) {
      // When only the mouse was moved towards the belt, the interval is left to start after the
      // press itself.
      if (!mBeltSerial) mNextClick = mTick + mOptions.clickInterval;
      return;
    }
  }
}

bool FloorPlayer::AnswerBalloonOrLesson(Board& board) {
  if (InfoBalloon* balloon = board.GetBalloon()) {
    // The serial tells a new balloon from the one already waiting, so the reaction time starts
    // afresh for each. Until it has passed the result is false, and the check in Step holds back
    // all other clicks.
    if (balloon->GetSerial() != mBalloonSerial) {
      mBalloonSerial = balloon->GetSerial();
      mBalloonSince = mTick;
    }
    if (mTick - mBalloonSince < mOptions.reactionTicks) return false;
    // Yes is taken before next. A balloon with neither button falls through to the lesson.
    AlphaButton* button = balloon->GetSlot(InfoBalloon::kYes) ? balloon->GetSlot(InfoBalloon::kYes)
                                                              : balloon->GetSlot(InfoBalloon::kNext);
    if (button) {
      mHand.Click(button->GetX() + button->GetWidth() / 2, button->GetY() + button->GetHeight() / 2);
      ++mClicks;
      return true;
    }
  }
  Tutorial* lesson = board.GetTutorial();
  if (!lesson) return false;
  switch (lesson->GetStepType()) {
    case TutorialStep::kButton:
      return PressButton(board, lesson->GetStepTarget(), false);
    case TutorialStep::kTable:
      return PressTable(board, lesson->GetTargetTable());
    case TutorialStep::kConveyor: {
      // The ice cream she can put what she holds into, nearest the end.
      const int carry = board.GetGirl()->GetCarryCode();
      ConveyorContainer* best = nullptr;
      ForEach<ConveyorContainer>(board.GetConveyor()->GetContainers(), [&](ConveyorContainer* c) {
        const int kind = c->GetItem()->GetKind();
        if (kind >= kItemSpecialCup && kind <= kItemCake) return;
        // The first candidate is kept until one comes up that can take what she carries, and that
        // one then stays. If none fits, the first is still clicked; an empty best means there is
        // no basic ice cream on the belt.
        if (!best || (c->GetItem()->CanAdd(carry) && !best->GetItem()->CanAdd(carry))) best = c;
      });
      if (!best) return false;
      // False here until the container has been watched long enough, so the step is tried again on
      // a later tick.
      if (mOptions.reactionTicks > 0) return PressBeltAsSeen(board, best->GetSerial());
      MoveToBelt(board, best->GetSerial());
      return true;
    }
    default:
      return false;
  }
}

// ------------------------------------------------------------- the jobs

std::vector<IceCream> FloorPlayer::UnservedWishes(Board& board) const {
  std::vector<Customer*> waiting;
  for (Customer* c : Customers(board))
    if (ShowsWish(c)) waiting.push_back(c);
  // The longest waiting first.
  std::stable_sort(waiting.begin(), waiting.end(),
                   [](const Customer* a, const Customer* b) { return a->GetWaited() > b->GetWaited(); });
  std::vector<IceCream> wishes;
  for (Customer* c : waiting) wishes.push_back(c->GetOrder());

  // Whatever is already made or under way counts as supply: the counter, the tray, what Rudav
  // brings, and open jobs by their wish rather than by what is in the container so far.
  std::vector<IceCream> supply = Items(*board.GetCounter());
  Monkey* vurez = board.GetMonkey();
  if (vurez && vurez->GetCarryKind() == Monkey::kCarryTray) {
    for (const IceCream& item : Items(*vurez->GetCarriedItems())) supply.push_back(item);
  }
  if (BringsToCounter(*board.GetServingMonkey())) supply.push_back(board.GetServingMonkey()->GetItem());
  for (const Job& job : mJobs) supply.push_back(job.wish);
  for (const IceCream& item : supply) {
    // One piece of supply cancels one wish: with two guests wanting the same cone and one on the
    // counter, one wish remains. The first match is the longest waiting guest's, so that guest is
    // taken as served.
    auto it = std::find_if(wishes.begin(), wishes.end(),
                           [&](const IceCream& wish) { return IceCream::MatchesWishAnyOrder(&wish, &item); });
    if (it != wishes.end()) wishes.erase(it);
  }
  return wishes;
}

void FloorPlayer::WatchBelt(Board& board) {
  // The map is built anew from the belt and the old tracks are moved over, so containers that have
  // left fall out by themselves.
  if (mOptions.reactionTicks > 0) {
    // What this tick shows, where MoveToBelt aims.
    std::map<int, std::deque<Seen>> seen;
    ForEach<ConveyorContainer>(board.GetConveyor()->GetContainers(), [&](ConveyorContainer* c) {
      std::deque<Seen>& track = seen[c->GetSerial()];
      if (auto old = mBeltSeen.find(c->GetSerial()); old != mBeltSeen.end()) track = std::move(old->second);
      const IceCream* item = c->GetItem();
      track.push_back({static_cast<int>(c->GetX()),
                       static_cast<int>(c->GetY()) + c->GetYOffset() + item->GetDepth() - item->GetHeight() / 2});
      // Keeps one position more than the reaction time: with 10 ticks there are 11 entries, and
      // the front one is where the ice cream was 10 ticks ago.
      if (static_cast<int>(track.size()) > mOptions.reactionTicks + 1) track.pop_front();
    });
    mBeltSeen = std::move(seen);
  }
  ForEach<ConveyorContainer>(board.GetConveyor()->GetContainers(), [&](ConveyorContainer* c) {
    // The insert succeeds only for a serial not met before, so a container is counted and given to
    // a job a single time.
    if (!mSeenSerials.insert(c->GetSerial()).second) return;
    const int kind = c->GetItem()->GetKind();
    if (IceCream::IsBasicKind(kind)) --mContainersOrdered;
    for (Job& job : mJobs) {
      // Only the kind is compared, since scoops and toppings are added later. The oldest job
      // without a container gets it, and the break keeps one container from serving two jobs.
      if (job.serial == 0 && job.wish.GetKind() == kind) {
        job.serial = c->GetSerial();
        break;
      }
    }
  });
}

void FloorPlayer::TrackJobs(Board& board) {
  Conveyor& belt = *board.GetConveyor();
  // A dropped job no longer counts as supply in UnservedWishes, so its guest's wish can be ordered
  // again.
  std::erase_if(mJobs, [&](const Job& job) {
    if (job.serial == 0) return job.age > 6000;  // never came: ordered again when still wished for
    ConveyorContainer* c = belt.FindContainerBySerial(job.serial);
    if (!c) return true;
    // A wrong scoop or topping spoils it: it goes to the trash at the end.
    const IceCream& item = *c->GetItem();
    if (!IceCream::IsBasicKind(item.GetKind())) return false;
    // Counts the wished scoops by flavor and takes off those present. A wish of two vanilla with
    // one vanilla and one other flavor in the container brings the other count to -1, and the job
    // is dropped.
    int wanted[6] = {};
    for (int i = 0; i < job.wish.GetScoopCount(); ++i) ++wanted[job.wish.GetFlavor(i) - kItemVanilla];
    for (int i = 0; i < item.GetScoopCount(); ++i)
      if (--wanted[item.GetFlavor(i) - kItemVanilla] < 0) return true;
    return item.GetTopping() != 0 && item.GetTopping() != job.wish.GetTopping();
  });
}

// Gives the item code of the next thing to add: scoops first, then the topping, then the
// decoration. The result is 0 when the job is complete, is a special dish, or has no container on
// the belt.
int FloorPlayer::NextAddition(Board& board, const Job& job) const {
  ConveyorContainer* c = board.GetConveyor()->FindContainerBySerial(job.serial);
  if (!c || !IceCream::IsBasicKind(job.wish.GetKind())) return 0;
  const IceCream& item = *c->GetItem();
  int have[6] = {};
  for (int i = 0; i < item.GetScoopCount(); ++i) ++have[item.GetFlavor(i) - kItemVanilla];
  for (int i = 0; i < job.wish.GetScoopCount(); ++i) {
    const int flavor = job.wish.GetFlavor(i);
    // Uses up the scoops present one by one, whatever their order. For a wish of two vanilla and
    // one vanilla in place, the first takes the count from 1 to 0 and the second finds 0 and is
    // returned as missing.
    if (have[flavor - kItemVanilla]-- <= 0) return flavor;
  }
  if (job.wish.GetTopping() != 0 && item.GetTopping() == 0) return job.wish.GetTopping();
  // Only a decoration already chosen by PlanPemi is above 0. Stock and button are asked again, as
  // they may have changed since the choice.
  if (job.decoration > 0 && item.GetDecoration() == 0 && DecorationStock(board, job.decoration) > 0 &&
      Usable(DecorationStation(board, job.decoration)))
    return job.decoration;
  return 0;
}

bool FloorPlayer::OrderContainer(Board& board) {
  int open = 0;
  // A job is open while its container has not appeared or still lacks something. Finished ones
  // waiting on the belt do not count against the limit.
  for (const Job& job : mJobs)
    if (job.serial == 0 || NextAddition(board, job) != 0) ++open;
  if (open >= mOptions.openJobs) return false;
  for (const IceCream& wish : UnservedWishes(board)) {
    const int kind = wish.GetKind();
    if (IceCream::IsBasicKind(kind)) {
      if (!PressButton(board, HolderMachine(board, kind), false)) continue;
    } else {
      // A special is her errand: she fetches it from the freezer and puts
      // it on the belt herself.
      if (!mPemiPlan.empty() || !board.GetGirl()->IsIdle()) continue;
      if (!PressButton(board, Freezer(board, kind), false)) continue;
    }
    // Entered only after the press went through. From then on the job cancels its wish in
    // UnservedWishes, so the same guest's order is not placed twice.
    mJobs.push_back(Job{wish});
    return true;
  }
  return false;
}

// Plans one or two clicks and returns, so the next choice is made from the board as those clicks
// left it. An empty plan means that she waits.
void FloorPlayer::PlanPemi(Board& board) {
  Girl& pemi = *board.GetGirl();
  const int carry = pemi.GetCarryCode();
  const int machine = board.GetIceCreamMachineState();
  auto button = [](AlphaButton* b, bool right = false) { return Click{Target::kButton, b, right}; };
  auto belt = [](int serial) { return Click{Target::kBelt, nullptr, false, serial}; };

  if (carry == kItemIceCreamBox) {
    const IceCreamBox& held = pemi.GetCarriedBox();
    const int slot = held.mFlavor - kItemVanilla;
    // A full box goes back to the slot of its flavor; the range check guards the array of six. A
    // box with less goes to the machine if that is in state 0 or 3, and otherwise she keeps
    // holding it.
    if (held.mPortions >= board.GetIceCreamBatchSize() && slot >= 0 && slot < 6) {
      mPemiPlan.push_back(button(board.mIceCreamBoxButtons[slot].get()));
    } else if (machine == 0 || machine == 3) {
      mPemiPlan.push_back(button(board.GetMachineButton()));
      ++mRefills;
    }
    return;
  }
  // In state 3 the machine comes before any job.
  if (machine == 3) {
    mPemiPlan.push_back(button(board.GetMachineButton()));
    return;
  }

  // The ice cream nearest the end of the belt first.
  std::vector<Job*> riding;
  for (Job& job : mJobs)
    if (job.serial) riding.push_back(&job);
  Conveyor& conveyor = *board.GetConveyor();
  // A larger x is nearer the end, so the container with the least time left is served first.
  std::sort(riding.begin(), riding.end(), [&](const Job* a, const Job* b) {
    return conveyor.FindContainerBySerial(a->serial)->GetX() > conveyor.FindContainerBySerial(b->serial)->GetX();
  });
  for (Job* job : riding) {
    int next = NextAddition(board, *job);
    if (next == 0 && mOptions.decorations && job->decoration == 0 && IceCream::IsBasicKind(job->wish.GetKind())) {
      // Done as wished: the decoration that pays best, while there is one.
      job->decoration = -1;
      // The list is in order of preference, and the first kind in stock with a usable button wins.
      // The -1 set above stays when there is none, so the question is asked once per job.
      for (int d : {kItemSparkler, kItemUmbrella, kItemCocktailStick, kItemStraw}) {
        if (DecorationStock(board, d) > 0 && Usable(DecorationStation(board, d))) {
          job->decoration = d;
          break;
        }
      }
      next = NextAddition(board, *job);
    }
    if (next == 0) continue;
    // She already holds what is missing, so one click on the container is enough.
    if (carry == next) {
      mPemiPlan.push_back(belt(job->serial));
      return;
    }
    if (next >= kItemVanilla && next <= kItemLastScoop) {
      const int slot = next - kItemVanilla;
      const IceCreamBox& box = board.mIceCreamBoxes[slot];
      AlphaButton* boxButton = board.mIceCreamBoxButtons[slot].get();
      // The box click comes first and the container second; the queue keeps that order, and the
      // second click waits for its turn.
      if (box.mFlavor == next && box.mPortions > 0) {
        mPemiPlan.push_back(button(boxButton));
        mPemiPlan.push_back(belt(job->serial));
        return;
      }
      if (box.mFlavor == next && machine == 0) {
        mPemiPlan.push_back(button(boxButton));  // an empty box is lifted for the machine
        return;
      }
      // Goes on to the next job instead of waiting, as that one may need another flavor or a
      // topping.
      continue;  // the box is being refilled
    }
    AlphaButton* station = IceCream::IsToppingItem(next) ? ToppingStation(board, next) : DecorationStation(board, next);
    if (!Usable(station)) continue;
    mPemiPlan.push_back(button(station));
    mPemiPlan.push_back(belt(job->serial));
    return;
  }

  // Nothing to add: an empty box goes to the machine before it is needed.
  if (machine == 0) {
    for (int slot = 0; slot < 6; ++slot) {
      const IceCreamBox& box = board.mIceCreamBoxes[slot];
      if (box.mFlavor != 0 && box.mPortions == 0 && Usable(board.mIceCreamBoxButtons[slot].get())) {
        mPemiPlan.push_back(button(board.mIceCreamBoxButtons[slot].get()));
        return;
      }
    }
  }

  // Everything on the belt is ready: speed it to Rudav.
  if (!mOptions.fastForward || conveyor.GetContainers().IsEmpty() || conveyor.IsFastForward()) return;
  // Only jobs with a container on the belt are asked. One thing still to add holds the fast
  // forward back, because the container could pass her before it is finished.
  bool ready = true;
  for (const Job& job : mJobs)
    if (job.serial && NextAddition(board, job) != 0) ready = false;
  ConveyorContainer* last = conveyor.GetLastAdded();
  if (ready && last && !last->IsStoppedAtEnd() && Usable(board.mFastForwardButton.get())) {
    mPemiPlan.push_back(button(board.mFastForwardButton.get()));
    ++mFastForwards;
  }
}

// What he carries decides first, since his hands must be emptied before a new errand. With empty
// hands the order is ice creams for waiting guests, a napkin, dirty tables, and last an unwanted
// counter.
void FloorPlayer::PlanVurez(Board& board) {
  Monkey& vurez = *board.GetMonkey();
  const int carry = vurez.GetCarryKind();
  std::vector<Customer*> guests = Customers(board);
  std::vector<Table*> tables;
  ForEach<Table>(board.GetTables(), [&](Table* t) { tables.push_back(t); });
  auto button = [](AlphaButton* b) { return Click{Target::kButton, b}; };
  auto table = [](Table* t) { return Click{Target::kTable, nullptr, false, 0, t}; };
  AlphaButton* trash = board.GetTrashStationButton();

  // The tables where someone waits for one of these ice creams.
  auto tablesWanting = [&](const std::vector<IceCream>& items) {
    std::vector<Table*> found;
    for (Customer* c : guests) {
      if (!ShowsWish(c)) continue;
      const bool wants = std::any_of(items.begin(), items.end(), [&](const IceCream& i) { return c->MatchesOrder(&i); });
      // A table goes in once however many of its guests are waiting, so it gets a single click.
      if (wants && std::find(found.begin(), found.end(), c->GetTable()) == found.end()) found.push_back(c->GetTable());
    }
    return found;
  };
  auto napkinTable = [&]() -> Table* {
    for (Customer* c : guests)
      if (c->WantsNapkin()) return c->GetTable();
    return nullptr;
  };
  auto dirtyTables = [&] {
    std::vector<Table*> dirty;
    for (Table* t : tables)
      if (t->CountItems() > 0) dirty.push_back(t);
    return dirty;
  };

  switch (carry) {
    case Monkey::kCarryTray: {
      // With several tables all are queued in turn. If no guest wants anything on the tray, it
      // goes to the trash, which frees his hands for the next plan.
      std::vector<Table*> to = tablesWanting(Items(*vurez.GetCarriedItems()));
      for (Table* t : to) mVurezPlan.push_back(table(t));
      if (to.empty()) mVurezPlan.push_back(button(trash));
      return;
    }
    case Monkey::kCarryDishes:
      // The remaining dirty tables are visited before the trash, so one walk there serves them
      // all.
      for (Table* t : dirtyTables()) mVurezPlan.push_back(table(t));
      mVurezPlan.push_back(button(trash));
      return;
    case Monkey::kCarryNapkin:
      if (Table* t = napkinTable())
        mVurezPlan.push_back(table(t));
      else
        mVurezPlan.push_back(button(trash));
      return;
    case Monkey::kCarryNothing:
      break;
    default:
      mVurezPlan.push_back(button(trash));
      return;
  }

  std::vector<IceCream> coming = Items(*board.GetCounter());
  const ServingMonkey& rudav = *board.GetServingMonkey();
  // Counting what Rudav is still bringing lets Vurez set out before it stands on the counter.
  if (BringsToCounter(rudav)) coming.push_back(rudav.GetItem());
  std::vector<Table*> to = tablesWanting(coming);
  if (!to.empty()) {
    // The dish button has to come before the tables, since it fetches what they are to be given.
    mVurezPlan.push_back(button(board.mDishButton.get()));
    for (Table* t : to) mVurezPlan.push_back(table(t));
    return;
  }
  if (Table* t = napkinTable()) {
    mVurezPlan.push_back(button(board.mNapkinsButton.get()));
    mVurezPlan.push_back(table(t));
    return;
  }
  std::vector<Table*> dirty = dirtyTables();
  if (!dirty.empty()) {
    for (Table* t : dirty) mVurezPlan.push_back(table(t));
    mVurezPlan.push_back(button(trash));
    return;
  }
  // What nobody waits for only takes room on the counter.
  if (!board.GetCounter()->IsEmpty()) {
    mVurezPlan.push_back(button(board.mDishButton.get()));
    mVurezPlan.push_back(button(trash));
  }
}

// --------------------------------------------------------------- report

std::string FloorPlayer::Describe(Board& board) const {
  // Only reads the board, so it can be called at any point of a run without changing how it goes
  // on.
  std::ostringstream out;
  out << "day " << board.GetDay() + 1 << " second " << board.mSeconds << " money " << board.mMoney << " goal "
      << board.mGoal << " expert " << board.mExpertGoal;
  if (board.mArrivalSchedule) out << (board.mArrivalSchedule->IsOver() ? " (schedule over)" : " (schedule running)");
  out << " paused " << board.mPauseDepth << "\n";
  if (Tutorial* lesson = board.GetTutorial())
    out << "lesson " << lesson->GetId() << " step " << lesson->GetCurrentStep() << " of type "
        << lesson->GetStepType() << " event " << lesson->GetStepEvent() << "\n";
  out << "queued lessons " << board.mQueuedTutorials.GetCount() << ", balloon " << (board.GetBalloon() ? "shown" : "none")
      << ", uncle " << (board.mUncle->IsIdle() ? "idle" : "visiting") << "\n";
  for (Customer* c : Customers(board))
    out << "customer kind " << c->GetKindCode() << " state " << c->GetState() << " wish " << Text(c->GetOrder())
        << " napkin " << c->WantsNapkin() << " mood " << c->GetMood() << "\n";
  out << "belt:";
  ForEach<ConveyorContainer>(board.GetConveyor()->GetContainers(), [&](ConveyorContainer* c) {
    // Reads "#12@340[...]": the serial, the x position cut to a whole number, then the ice cream.
    out << " #" << c->GetSerial() << "@" << static_cast<int>(c->GetX()) << Text(*c->GetItem());
  });
  out << " pending " << board.GetConveyor()->GetPendingCount() << "\ncounter:";
  for (const IceCream& item : Items(*board.GetCounter())) out << " " << Text(item);
  const Girl& pemi = *board.GetGirl();
  out << "\nPemi carries " << pemi.GetCarryCode() << ", errands " << pemi.GetActionCount() << " front kind "
      << pemi.FrontActionKind() << (pemi.IsRunning() ? " running" : "") << "\n";
  if (const Monkey* vurez = board.GetMonkey()) {
    out << "Vurez carries " << vurez->GetCarryKind() << ", tasks " << vurez->GetTaskCount()
        << (vurez->IsRunning() ? " running" : "") << " of kinds";
    for (int i = 0; i < vurez->GetTaskCount(); ++i) out << " " << vurez->GetTask(i)->GetKind();
    out << "\n";
  }
  out << "Rudav state " << board.GetServingMonkey()->GetState() << "; machine " << board.GetIceCreamMachineState()
      << "; boxes:";
  for (const IceCreamBox& box : board.mIceCreamBoxes) out << " " << box.mFlavor << "x" << box.mPortions;
  out << "\njobs:";
  // A job shown with #0 is still waiting for its container to appear on the belt.
  for (const Job& job : mJobs) out << " " << Text(job.wish) << "#" << job.serial;
  out << "\ntables with dishes:";
  ForEach<Table>(board.GetTables(), [&](Table* t) { out << " " << t->CountItems(); });
  out << "\nclicks " << mClicks << "\n";
  return out.str();
}

}  // namespace Plix::Demos
