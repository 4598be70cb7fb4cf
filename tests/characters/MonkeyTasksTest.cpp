// Vurez's errands from click to end: dishes, the counter tray, the trash
// station, napkins, lemonade and cookies, juggling and the barrel organ,
// each with the badge its click raised given back.
#include <gtest/gtest.h>

#include "game/app/GameResources.h"
#include "game/app/Lessons.h"
#include "game/characters/ServingMonkey.h"
#include "tests/characters/MonkeyTestSupport.h"

namespace Plix::monkey_tasks_test {
namespace {

using Testing::MonkeyFixture;

// The helpers skip the mouse: a test raises a badge with IncrementPending, queues the errand
// itself and ticks until the task list is empty. Raising the badge first matters, because a badge
// of zero afterwards then shows that the errand gave the click back.
class MonkeyTasks : public MonkeyFixture {
protected:
  // Plate eaters fill every seat and go, leaving their plates behind.
  int LeavePlates() {
    // Spawns until the manager returns null because nobody else can be seated, so the number of
    // plates follows from the floor. Callers assert the count of 3 before they build on it.
    int plates = 0;
    while (Customer* c = Manager().SpawnCustomerOfKind(0, IceCream::CreateOfKind(kItemPlate))) {
      c->GetTable()->PlaceDish(c);
      c->GetTable()->RemoveCustomer(c);
      ++plates;
    }
    // Drops the spawned customers from the manager while their plates stay on the tables, so no
    // guest takes part in the clearing that follows.
    Manager().Clear();
    return plates;
  }
  int TablePlates() { return TableAt(0)->CountItems() + TableAt(1)->CountItems(); }
  // A failed ASSERT in here only leaves this helper, not the calling test. The test runs on and
  // fails again at its own checks.
  void ClickTable(Table* table) {
    table->IncrementPending();
    ASSERT_TRUE(mMonkey->EnqueueToTable(table));
  }
  TrashStationButton* Trash() { return mBoard->GetTrashStationButton(); }
};

TEST_F(MonkeyTasks, DishesOfSeveralTablesGoOnOneStackAndIntoTheTrash) {
  StandardFloor();
  ASSERT_EQ(LeavePlates(), 3);
  // Both clicks are queued before the first tick, so one run covers both tables in click order.
  // That is why he ends at the second table with all three plates on one stack.
  ClickTable(TableAt(0));
  ClickTable(TableAt(1));
  ASSERT_TRUE(TickUntilDone());
  EXPECT_EQ(TablePlates(), 0);
  EXPECT_EQ(mMonkey->GetCarryKind(), Monkey::kCarryDishes);
  EXPECT_EQ(mMonkey->GetDishCount(), 3);
  EXPECT_EQ(TableAt(0)->GetPendingClicks() + TableAt(1)->GetPendingClicks(), 0);
  EXPECT_EQ(mMonkey->GetNode(), Node(kTable2));

  Trash()->IncrementPending();
  ASSERT_TRUE(mMonkey->EnqueueToTrashStation());
  // Read before the trip starts, so that the difference further down counts only what the trash
  // visit adds.
  const int particles = mGame->GetParticleCount();
  ASSERT_TRUE(TickUntilDone());
  EXPECT_TRUE(mMonkey->HasEmptyHands());
  EXPECT_EQ(mMonkey->GetDishCount(), 0);
  EXPECT_EQ(Sounds(SOUND_GARBAGE_LARGE), 1);
  EXPECT_EQ(mGame->GetParticleCount() - particles, 6);  // the puff
  EXPECT_EQ(mBoard->GetTrashStationButton()->GetLoad(), 0);  // dishes do not stack up there
  EXPECT_EQ(Trash()->GetPending(), 0);
}

// A stack of sixteen is full: what does not fit stays on the table.
TEST_F(MonkeyTasks, AFullStackLeavesTheRestOnTheTable) {
  StandardFloor();
  ASSERT_EQ(LeavePlates(), 3);
  // Fourteen cakes leave room for two dishes. Three plates wait on the tables, so two complete the
  // stack of sixteen and one stays behind.
  for (int i = 0; i < Monkey::kMaxDishes - 2; ++i) ASSERT_TRUE(mMonkey->AddDish(kItemCake));
  ClickTable(TableAt(0));
  ClickTable(TableAt(1));
  ASSERT_TRUE(TickUntilDone());
  EXPECT_EQ(mMonkey->GetDishCount(), Monkey::kMaxDishes);
  EXPECT_EQ(TablePlates(), 1);
  EXPECT_FALSE(mMonkey->AddDish(kItemPlate));
  // The top place, index 15, holds a plate and not a cake: the cleared plates went on above the
  // cakes, and the refused AddDish changed nothing.
  EXPECT_EQ(mMonkey->GetDish(Monkey::kMaxDishes - 1), kItemPlate);
  // After a trip to the trash the last plate is fetched.
  ASSERT_TRUE(mMonkey->EnqueueToTrashStation());
  // The trash errand is queued ahead of these clicks, so his hands are empty when he reaches the
  // tables. Clicking both tables spares the test from knowing which one kept the plate.
  ClickTable(TableAt(0));
  ClickTable(TableAt(1));
  ASSERT_TRUE(TickUntilDone());
  EXPECT_EQ(TablePlates(), 0);
  EXPECT_EQ(mMonkey->GetDishCount(), 1);
}

// One load and the sound it must make. A row sets either carry or dishes and leaves the other at
// 0. The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct TrashCase {
  const char* name;
  int carry;
  int dishes;
  const int* sound;  // bound only once the test runs
};

class Throwing : public MonkeyTasks, public ::testing::WithParamInterface<TrashCase> {};

TEST_P(Throwing, SoundsByWhatHeHolds) {
  const TrashCase& c = GetParam();
  StandardFloor();
  for (int i = 0; i < c.dishes; ++i) mMonkey->AddDish(kItemPlate);
  // A carry of 0 means the row is about dishes, and PickUp is then skipped so that the stack just
  // built is left alone.
  if (c.carry) mMonkey->PickUp(c.carry);
  Trash()->IncrementPending();
  ASSERT_TRUE(mMonkey->EnqueueToTrashStation());
  ASSERT_TRUE(TickUntilDone());
  EXPECT_EQ(mMonkey->GetNode(), Node(kTrash));
  EXPECT_TRUE(mMonkey->HasEmptyHands());
  EXPECT_EQ(Sounds(*c.sound), 1);
  // Together with the check above, this proves the other sound stayed silent: one expected sound
  // plus none of the other makes 1.
  EXPECT_EQ(Sounds(SOUND_GARBAGE_LARGE) + Sounds(SOUND_GARBAGE_MEDIUM), 1);
  EXPECT_EQ(Trash()->GetPending(), 0);
}

// Three dishes and two dishes sit on either side of the change from the large sound to the medium
// one. The napkin and the cookie show that a single held thing also gets the medium sound.
INSTANTIATE_TEST_SUITE_P(Loads, Throwing,
                         ::testing::Values(TrashCase{"ThreeDishes", 0, 3, &SOUND_GARBAGE_LARGE},
                                           TrashCase{"TwoDishes", 0, 2, &SOUND_GARBAGE_MEDIUM},
                                           TrashCase{"Napkin", Monkey::kCarryNapkin, 0, &SOUND_GARBAGE_MEDIUM},
                                           TrashCase{"Cookie", Monkey::kCarryCookie + 2, 0, &SOUND_GARBAGE_MEDIUM}),
                         [](const ::testing::TestParamInfo<TrashCase>& info) { return std::string(info.param.name); });

// ---- The counter tray ----

TEST_F(MonkeyTasks, TheTrayIsServedAndTheEmptyTrayGoesToTheTrash) {
  StandardFloor();
  Customer* c = Waiting(Cup(kItemVanilla));
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetState(), Customer::kWaiting);
  ASSERT_TRUE(mBoard->GetCounter()->Add(Cup(kItemVanilla)));
  mBoard->mDishButton->IncrementPending();
  ASSERT_TRUE(mMonkey->EnqueueToCounterDish());
  // Only the counter and the table are queued. The walk to the trash with the empty tray is
  // something he adds himself once nothing is left on it.
  ClickTable(c->GetTable());
  const int particles = mGame->GetParticleCount();
  ASSERT_TRUE(TickUntilDone());
  EXPECT_EQ(c->GetState(), Customer::kEating);
  EXPECT_EQ(Sounds(SOUND_PICK_UP_TRAY), 2);  // taken, then thrown away
  EXPECT_EQ(Trash()->GetLoad(), 1);
  EXPECT_EQ(mGame->GetParticleCount(), particles);  // an empty tray makes no smoke
  EXPECT_TRUE(mMonkey->HasEmptyHands());
  EXPECT_EQ(mMonkey->GetNode(), Node(kTrash));
  EXPECT_EQ(mBoard->mDishButton->GetPending(), 0);
  EXPECT_EQ(c->GetTable()->GetPendingClicks(), 0);
}

TEST_F(MonkeyTasks, LeftoversSomeoneElseWantsStayOnTheTray) {
  StandardFloor();
  Customer* a = Waiting(Cup(kItemVanilla));
  Customer* b = Waiting(Cup(15));
  ASSERT_TRUE(a && b);
  ASSERT_NE(a->GetTable(), b->GetTable());
  ASSERT_TRUE(mBoard->GetCounter()->Add(Cup(kItemVanilla)));
  ASSERT_TRUE(mBoard->GetCounter()->Add(Cup(15)));
  // Puts the tray in his hands without the walk. PickUp reads the counter, so it has to run before
  // the counter is cleared.
  mMonkey->PickUp(Monkey::kCarryTray, mBoard->GetCounter());
  mBoard->GetCounter()->Clear();
  // Only the first guest's table is clicked. Her cup is served and the other cup stays on the
  // tray, so he keeps holding it instead of going to the trash.
  ClickTable(a->GetTable());
  ASSERT_TRUE(TickUntilDone());
  EXPECT_EQ(a->GetState(), Customer::kEating);
  EXPECT_EQ(b->GetState(), Customer::kWaiting);
  EXPECT_EQ(mMonkey->GetCarryKind(), Monkey::kCarryTray);
  // The second guest's cup is now on the tray and no longer on the counter, and the order still
  // counts as ready.
  EXPECT_TRUE(b->GetReadyMark());
  // The counter, napkins and organ clicks are dropped while he holds it.
  for (AlphaButton* button : {static_cast<AlphaButton*>(mBoard->mDishButton.get()), mBoard->mNapkinsButton.get(),
                              mBoard->mOrganButton.get()})
    button->IncrementPending();
  // Queueing succeeds even though he cannot do these errands with the tray in his hands. They are
  // turned down only when their turn comes, and a single tick gets through all three without a
  // step taken.
  ASSERT_TRUE(mMonkey->EnqueueToCounterDish());
  ASSERT_TRUE(mMonkey->EnqueueToNapkins());
  ASSERT_TRUE(mMonkey->EnqueueToBarrelOrgan());
  BarMovementNode* here = mMonkey->GetNode();
  Tick();
  EXPECT_EQ(mMonkey->GetTaskCount(), 0);
  EXPECT_EQ(mMonkey->GetNode(), here);
  EXPECT_EQ(mBoard->mDishButton->GetPending() + mBoard->mNapkinsButton->GetPending() +
                mBoard->mOrganButton->GetPending(),
            0);
  EXPECT_EQ(mMonkey->GetCarryKind(), Monkey::kCarryTray);
}

TEST_F(MonkeyTasks, AnEmptyCounterWithNothingComingEndsTheErrand) {
  StandardFloor();
  mBoard->mDishButton->IncrementPending();
  ASSERT_TRUE(mMonkey->EnqueueToCounterDish());
  // He still walks to the counter and finds out there that it is empty. The errand ends at that
  // node, with no tray taken and the badge given back.
  ASSERT_TRUE(TickUntilDone());
  EXPECT_EQ(mMonkey->GetNode(), Node(kCounter));
  EXPECT_TRUE(mMonkey->HasEmptyHands());
  EXPECT_EQ(mBoard->mDishButton->GetPending(), 0);
}

// While Rudav brings a cone to the counter, Vurez waits there and then
// takes everything at once.
TEST_F(MonkeyTasks, TheCounterErrandWaitsForWhatIsComing) {
  StandardFloor();
  ServingMonkey* rudav = mBoard->GetServingMonkey();
  ASSERT_TRUE(mBoard->GetCounter()->Add(Cup(kItemVanilla)));
  rudav->TakeItemToState4(Cup(15), 7);
  // One cup already stands on the counter, yet the tray cannot be taken while another is on its
  // way. This is the state that makes him wait.
  ASSERT_FALSE(mBoard->CanTakeCounterTray());
  mBoard->mDishButton->IncrementPending();
  ASSERT_TRUE(mMonkey->EnqueueToCounterDish());
  int waited = 0;
  // The tick limit turns an errand that never ends into a failed check below instead of a hanging
  // test. Both monkeys must be stepped, or the awaited cup would never arrive.
  for (int i = 0; i < 6000 && mMonkey->GetTaskCount() > 0; ++i) {
    rudav->Update();
    Tick();
    // Being at the counter with a task still open means he has arrived but not finished, which is
    // the wait to be counted. His hands must stay empty all through it.
    const bool atCounter = mMonkey->GetNode() == Node(kCounter) && mMonkey->GetTaskCount() > 0;
    if (atCounter && !mBoard->CanTakeCounterTray()) {
      ++waited;
      EXPECT_TRUE(mMonkey->HasEmptyHands());
    }
  }
  ASSERT_EQ(mMonkey->GetTaskCount(), 0);
  EXPECT_GT(waited, 0);
  EXPECT_EQ(mMonkey->GetCarryKind(), Monkey::kCarryTray);
  int held = 0;
  // IsOccupied adds 1 for each filled place. The expected 2 are the vanilla cup that stood there
  // and the cup brought while he waited.
  for (int place = 0; place < ItemHolder::kPlaces; ++place) held += mMonkey->GetCarriedItems()->IsOccupied(place);
  EXPECT_EQ(held, 2);
  EXPECT_TRUE(mBoard->GetCounter()->IsEmpty());
  EXPECT_EQ(mBoard->mDishButton->GetPending(), 0);
}

// ---- Napkins, lemonade, cookies ----

TEST_F(MonkeyTasks, LemonadeWithEveryStockEmptyEndsWhereHeStands) {
  StandardFloor();
  for (auto& bottle : mBoard->mLemonadeButtons) bottle->IncrementPending();
  ASSERT_TRUE(mMonkey->EnqueueToLemonade());
  // One tick is enough, since with no stock there is nowhere to go and he never leaves the stage.
  // The one errand lowers the badge on every bottle, not just on one.
  Tick();
  EXPECT_EQ(mMonkey->GetTaskCount(), 0);
  EXPECT_EQ(mMonkey->GetNode(), Node(kStage));
  for (auto& bottle : mBoard->mLemonadeButtons) EXPECT_EQ(bottle->GetPending(), 0);
}

TEST_F(MonkeyTasks, AStandEmptiedOnTheWayGivesNothing) {
  StandardFloor();
  mBoard->mCookies[0] = 1;
  mBoard->mCookiesButton->IncrementPending();
  ASSERT_TRUE(mMonkey->EnqueueToCookies());
  Tick(5);
  ASSERT_TRUE(mMonkey->IsRunning());
  // Takes the only cookie while he is already on his way. He walks on to the stand, finds it empty
  // on arrival and ends there with nothing in his hands.
  EXPECT_EQ(mBoard->TakeCookie(), 7);
  ASSERT_TRUE(TickUntilDone());
  EXPECT_EQ(mMonkey->GetNode(), Node(kCookies));
  EXPECT_TRUE(mMonkey->HasEmptyHands());
  EXPECT_EQ(mBoard->mCookiesButton->GetPending(), 0);
}

TEST_F(MonkeyTasks, TheCookieIsFromTheLastStockAndGoesToTheTable) {
  StandardFloor();
  mBoard->mCookies[0] = 2;
  mBoard->mCookies[2] = 1;
  ASSERT_TRUE(mMonkey->EnqueueToCookies());
  ASSERT_TRUE(TickUntilDone());
  // Stocks 0 and 2 both have cookies, and the one with the highest index is used first. The kind
  // he carries is kCarryCookie plus that index, and of the three cookies two remain.
  EXPECT_EQ(mMonkey->GetCarryKind(), Monkey::kCarryCookie + 2);
  EXPECT_EQ(mBoard->GetCookieCount(), 2);
  EXPECT_EQ(Sounds(SOUND_PICK_UP_COOKIE), 1);
  Customer* c = Waiting(Cup(kItemVanilla));
  ASSERT_NE(c, nullptr);
  ClickTable(c->GetTable());
  ASSERT_TRUE(TickUntilDone());
  EXPECT_TRUE(mMonkey->HasEmptyHands());
  EXPECT_EQ(c->GetCookies(), 1);
}

TEST_F(MonkeyTasks, ANapkinWhileHoldingLemonadeGoesByTheTrash) {
  StandardFloor();
  mMonkey->PickUp(Monkey::kCarryLemonade);
  mBoard->mNapkinsButton->IncrementPending();
  ASSERT_TRUE(mMonkey->EnqueueToNapkins());
  bool visitedTrash = false;
  // Ticked one at a time because the trash is only a stop on the way: at the end he stands
  // elsewhere, and the visit would go unseen.
  for (int i = 0; i < 6000 && mMonkey->GetTaskCount() > 0; ++i) {
    Tick();
    visitedTrash = visitedTrash || mMonkey->GetNode() == Node(kTrash);
  }
  EXPECT_TRUE(visitedTrash);
  EXPECT_EQ(Sounds(SOUND_GARBAGE_MEDIUM), 1);
  EXPECT_EQ(mMonkey->GetCarryKind(), Monkey::kCarryNapkin);
  EXPECT_EQ(mBoard->mNapkinsButton->GetPending(), 0);
}

TEST_F(MonkeyTasks, ANapkinReachesTheGuestWhoWantsOne) {
  StandardFloor();
  mBoard->mLevelModeWord = 2;
  Customer* wisher = nullptr;
  // Not every guest asks for a napkin, so guests are tried one after another, up to fifty, until
  // one does.
  for (int round = 0; round < 50 && !wisher; ++round) {
    Customer* c = Waiting(Cup(kItemVanilla));
    ASSERT_NE(c, nullptr);
    IceCream cup = c->GetOrder();
    c->ReceiveItem(&cup);
    // Only this guest is updated, until the meal is over or the wish for a napkin appears.
    for (int i = 0; i < 5000 && c->GetState() == Customer::kEating && !c->WantsNapkin(); ++i) c->Update();
    if (c->WantsNapkin()) {
      wisher = c;
    } else {
      // A guest who did not ask is taken from the table and cleared from the manager, so that each
      // round starts with free seats.
      c->GetTable()->RemoveCustomer(c);
      Manager().Clear();
    }
  }
  ASSERT_NE(wisher, nullptr) << "nobody asked for a napkin";
  // Asked at a table where nobody wants one, he keeps it.
  Table* other = wisher->GetTable() == TableAt(0) ? TableAt(1) : TableAt(0);
  ASSERT_TRUE(mMonkey->EnqueueToNapkins());
  // The first trip goes to the table without a wish and must leave the napkin in his hands. The
  // second trip then needs no new napkin.
  ClickTable(other);
  ASSERT_TRUE(TickUntilDone());
  EXPECT_EQ(mMonkey->GetCarryKind(), Monkey::kCarryNapkin);
  ClickTable(wisher->GetTable());
  ASSERT_TRUE(TickUntilDone());
  EXPECT_TRUE(mMonkey->HasEmptyHands());
  EXPECT_EQ(wisher->GetNapkins(), 1);
  EXPECT_FALSE(wisher->WantsNapkin());
  EXPECT_TRUE(Player().GetFlag(kLessonNapkin));  // the napkin hint is seen
}

// ---- Entertainment ----

TEST_F(MonkeyTasks, JugglingFetchesTheBallsPerformsAndBringsThemBack) {
  StandardFloor(30);  // the day allows two levels of the player's three
  ASSERT_EQ(mBoard->mJugglingLevel, 2);
  AlphaButton* balls = mBoard->mJugglingButton.get();
  Customer* c = Waiting(Cup(kItemVanilla), 2);
  ASSERT_NE(c, nullptr);
  balls->IncrementPending();
  // A single queued errand covers the whole show: fetching the balls, performing on the stage and
  // carrying them back.
  ASSERT_TRUE(mMonkey->EnqueueToJugglingBalls());
  // These states are over by the time the errand ends, so they are noted tick by tick and checked
  // afterwards.
  bool hidden = false, fourBalls = false, onStage = false;
  for (int i = 0; i < 6000 && mMonkey->GetTaskCount() > 0; ++i) {
    Tick();
    if (!balls->IsVisible()) {
      hidden = true;
      EXPECT_EQ(balls->GetState(), 3);
    }
    if (mMonkey->IsPlaying(Monkey::kJuggleFour)) {
      fourBalls = true;
      // Assigned anew on every juggling tick, so the value left over is from the last tick of the
      // act.
      onStage = mMonkey->GetNode() == Node(kStage);
    }
  }
  ASSERT_EQ(mMonkey->GetTaskCount(), 0);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(fourBalls);  // the player's level three
  EXPECT_TRUE(onStage);
  EXPECT_TRUE(balls->IsVisible());
  EXPECT_NE(balls->GetState(), 3);
  EXPECT_EQ(balls->GetPending(), 0);
  EXPECT_EQ(c->GetJugglingShows(), 1);
  EXPECT_EQ(Sounds(SOUND_MONKEY_JUGGLING), 1);
  // He finishes where the balls belong and not on the stage, which shows that he brought them
  // back.
  EXPECT_EQ(mMonkey->GetNode(), Node(kBalls));
  EXPECT_TRUE(mMonkey->HasEmptyHands());
}

// Without a way between the balls and the stage the errand used to fetch,
// throw away and fetch the balls for ever, lowering the badge each time.
struct NoRouteCase {
  const char* name;
  int unlinked;
};

class JugglingWithoutRoute : public MonkeyTasks, public ::testing::WithParamInterface<NoRouteCase> {};

TEST_P(JugglingWithoutRoute, GivesTheClickBackOnceAndGivesUp) {
  std::vector<bool> linked(10, true);
  // The index is the node's number on the test floor. Leaving that one node unlinked takes away
  // every way to it while the rest of the floor stays connected.
  linked[GetParam().unlinked] = false;
  Floor(StandardNodes(), 40, linked);
  AlphaButton* balls = mBoard->mJugglingButton.get();
  // With the stage cut off he must start at the balls, or he could not reach them at all and the
  // case would be the same as the other one.
  if (GetParam().unlinked == kStage) mMonkey->StandAtNode(Node(kBalls));
  balls->IncrementPending();
  balls->IncrementPending();  // a second click, still waiting
  ASSERT_TRUE(mMonkey->EnqueueToJugglingBalls());
  ASSERT_TRUE(TickUntilDone());
  // Two clicks are on the badge but one errand was queued, so exactly one is given back: 2 - 1 =
  // 1. An errand that started over would lower it further.
  EXPECT_EQ(balls->GetPending(), 1);
  EXPECT_TRUE(balls->IsVisible());
  EXPECT_TRUE(mMonkey->HasEmptyHands());
  EXPECT_EQ(Sounds(SOUND_GARBAGE_MEDIUM), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, JugglingWithoutRoute,
                         ::testing::Values(NoRouteCase{"NoWayToTheStage", MonkeyFixture::kStage},
                                           NoRouteCase{"NoWayToTheBalls", MonkeyFixture::kBalls}),
                         [](const ::testing::TestParamInfo<NoRouteCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(MonkeyTasks, TheOrganPlaysWhileEveryoneListens) {
  StandardFloor(20);  // level one of the player's three
  ASSERT_EQ(mBoard->mOrganLevel, 1);
  AlphaButton* organ = mBoard->mOrganButton.get();
  Customer* c = Waiting(Cup(kItemVanilla), 0);
  ASSERT_NE(c, nullptr);
  organ->IncrementPending();
  ASSERT_TRUE(mMonkey->EnqueueToBarrelOrgan());
  bool hidden = false;
  int playing = 0;
  for (int i = 0; i < 6000 && mMonkey->GetTaskCount() > 0; ++i) {
    Tick();
    hidden = hidden || !organ->IsVisible();
    // Counts ticks, not performances: 19 frames of 10 ticks make 190. A tune cut short or played
    // twice would give another number.
    if (mMonkey->IsPlaying(Monkey::kBarrelOrgan)) ++playing;
  }
  ASSERT_EQ(mMonkey->GetTaskCount(), 0);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(playing, 19 * 10);  // nineteen frames of ten ticks
  EXPECT_TRUE(organ->IsVisible());
  EXPECT_EQ(organ->GetPending(), 0);
  EXPECT_EQ(c->GetOrganTunes(), 1);
  EXPECT_EQ(Sounds(SOUND_BARREL_ORGAN_1), 1);
  EXPECT_EQ(mMonkey->GetNode(), Node(kOrgan));
}

}  // namespace
}  // namespace Plix::monkey_tasks_test
