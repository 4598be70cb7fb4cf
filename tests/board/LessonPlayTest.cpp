// Lessons and the uncle played through the widget manager: day 1's first
// ice cream from the first balloon to the demo customer served, the trash
// and napkin hints once their conditions arise, and a trophy grade earned
// by serving that brings the uncle; the profile file read back after each.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "framework/platform/CRand.h"
#include "framework/graphics/Image.h"
#include "framework/sound/MusicInterface.h"
#include "game/app/GameResources.h"
#include "game/app/ProfileManager.h"
#include "game/board/ArrivalSchedule.h"
#include "game/board/ItemHolder.h"
#include "game/board/StationButtons.h"
#include "game/board/Tutorial.h"
#include "game/board/Uncle.h"
#include "game/characters/Customer.h"
#include "game/characters/CustomerManager.h"
#include "game/characters/Girl.h"
#include "game/characters/Monkey.h"
#include "tests/board/DayPlaySupport.h"
#include "tests/board/PlaySupport.h"

namespace Plix::lesson_play_test {
namespace {

class RecordingMusic : public MusicInterface {
public:
  void SetSongVolume(int song, double volume) override {
    mCalls.push_back("volume " + std::to_string(song) + " " + std::to_string(volume));
  }
  void FadeIn(int song, int offset, double speed, bool noLoop) override {
    mCalls.push_back("fade in " + std::to_string(song) + " " + std::to_string(offset) + " " + std::to_string(speed));
  }
  std::vector<std::string> mCalls;
};

class StoryPlay : public Testing::PlayFixture {
protected:
  // A story day in the widget manager, laid out as its set-up leaves it,
  // but with only the customers the test brings in: the day's timetable
  // brings nobody, over a day long enough for any test.
  Board& OpenDay(int day) {
    Board& board = Open(0, day);
    SRand(2024);
    board.mArrivalSchedule = std::make_unique<ArrivalSchedule>();
    ArrivalOrder nobody;
    nobody.SetGroupCode(4);
    board.mArrivalSchedule->AddOrder(nobody);
    board.mArrivalSchedule->SpreadOverDay(100000);
    if (!board.mWalkNodes[0]) {
      const LevelRecord& level = *mGame->GetLevel(day);
      board.mLevelModeWord = level.customerMode;
      EXPECT_TRUE(board.LoadEnvironment(level.environmentFile));
      IceCreamBox& vanilla = board.mIceCreamBoxes[0];
      AlphaButton* box = board.mIceCreamBoxButtons[0].get();
      vanilla = {kItemVanilla, static_cast<float>(box->GetX() + box->GetWidth() / 2), board.GetIceCreamBatchSize()};
      board.UpdateIceCreamBoxButton(0);
    }
    const int counter = board.GetMonkey()->GetFrameCounter();
    RunFor(100);
    mStandIn = board.GetMonkey()->GetFrameCounter() == counter;
    return board;
  }

  void Tick() override {
    RunFor(10);
    Board* board = Current();
    if (!mStandIn || !board || board->IsPaused() || mGame->GetFadeState() == Fade::kFadingOut) return;
    board->GetCustomerManager()->Update();
    ObjectListIterator it;
    for (it.Begin(board->GetTables()); !it.AtEnd(); it.Next()) static_cast<Table*>(it.Get())->UpdateDishes();
    if (board->mUncle->IsIdle()) board->GetMonkey()->UpdateIdle();
  }

  // As RunUntil, but `done` is asked after every step of the main loop
  // that updated, without the stand-in's work.
  bool RunUpdatesUntil(const std::function<bool()>& done, int seconds) {
    const uint32_t end = mClock.Milliseconds() + static_cast<uint32_t>(seconds) * 1000;
    for (int32_t ticks = mGame->mTicksDone; !done(); ticks = mGame->mTicksDone) {
      while (mGame->mTicksDone == ticks) {
        if (static_cast<int32_t>(mClock.Milliseconds() - end) >= 0) return false;
        mGame->MainLoopStep(nullptr);
      }
    }
    return true;
  }

  // Queues the lesson the board's logic queues on its trigger, unless it
  // has done so.
  void QueueHint(Board& board, int id, Table* table) {
    if (board.mTutorial && board.mTutorial->GetId() == id) return;
    ObjectListIterator it;
    for (it.Begin(board.mQueuedTutorials); !it.AtEnd(); it.Next())
      if (static_cast<Tutorial*>(it.Get())->GetId() == id) return;
    board.mQueuedTutorials.PushBack(MakeTutorial(&board, id, 0, table));
    if (id == kLessonTrash) board.mTrashTutorialTable = nullptr;
    if (id == kLessonNapkin) board.mNapkinTutorialTable = nullptr;
  }

  int Step(Board& board, int id) {
    return board.mTutorial && board.mTutorial->GetId() == id ? board.mTutorial->GetCurrentStep() : -1;
  }

  // The lesson once it runs: other lessons before it are read through.
  bool Reach(Board& board, int id, int seconds = 30) {
    return RunUntil(
        [&] {
          if (board.mTutorial && board.mTutorial->GetId() != id && board.GetBalloon()) ReadBalloon();
          return board.mTutorial && board.mTutorial->GetId() == id;
        },
        seconds);
  }

  // Reads the balloons of the lessons the day's set-up queued until none
  // is left.
  // Lessons on and every one seen but `unseen`, on the first story day.
  void SeenAllLessonsBut(std::initializer_list<int> unseen) {
    Player().SetShowTutorials(true);
    for (int flag = 0; flag <= kLessonLast; ++flag)
      Player().SetFlag(flag, std::find(unseen.begin(), unseen.end(), flag) == unseen.end());
    Player().SetStoryDays(1);
  }

  bool ReadLessonsOut(Board& board) {
    return RunUntil(
        [&] {
          if (board.mTutorial && board.GetBalloon()) ReadBalloon();
          return board.mTutorial == nullptr && board.mQueuedTutorials.IsEmpty();
        },
        120);
  }

  // Leaves the day as the game menu's quit does and reads the players back
  // from the profile file the map's switch writes.
  std::unique_ptr<ProfileManager> LeaveAndReadBack(Board& board) {
    board.ExitLevel(4);
    EXPECT_TRUE(RunUntilBoardLeaves());
    mGame->mFileWriter->Wait();  // The file writer has the last save on disk first.
    auto profiles = std::make_unique<ProfileManager>();
    profiles->LoadProfiles(mGame->GetLevels());
    return profiles;
  }

  bool mStandIn = false;
};

// Day 1 with lessons on: the first lesson runs to its end by the player's
// clicks, and its demo customer gets his cup of vanilla.
TEST_F(StoryPlay, DayOnesFirstIceCreamLessonRunsToItsEndByClicks) {
  Player().SetShowTutorials(true);
  Board& board = OpenDay(0);
  // The set-up queues it on day 1.
  if (!board.mTutorial || board.mTutorial->GetId() != kLessonFirstIceCream)
    QueueHint(board, kLessonFirstIceCream, nullptr);
  ASSERT_TRUE(Reach(board, kLessonFirstIceCream));
  auto* lesson = static_cast<FirstIceCreamTutorial*>(board.mTutorial);

  ASSERT_TRUE(ReadBalloon());  // "Alright, this is our first day at work! ..."
  // The demo customer comes, sits and chooses.
  ASSERT_TRUE(RunUntil([&] { return Step(board, kLessonFirstIceCream) == 4; }, 30));
  Customer* demo = lesson->GetAwaitedCustomer();
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(lesson->GetTargetTable(), demo->GetTable());
  EXPECT_EQ(demo->GetState(), Customer::kWaiting);

  // Only the station the lesson points at takes the click.
  EXPECT_FALSE(Click(board.mIceCreamBoxButtons[0].get()));
  ASSERT_TRUE(Click(board.mCupMachineButton.get()));
  ASSERT_TRUE(RunUntil([&] { return Step(board, kLessonFirstIceCream) == 6; }, 10));
  ASSERT_TRUE(Click(board.mIceCreamBoxButtons[0].get()));
  ASSERT_TRUE(RunUntil([&] { return Step(board, kLessonFirstIceCream) == 8; }, 20));
  ConveyorContainer* cup = Newest(board);
  ASSERT_NE(cup, nullptr);
  ASSERT_TRUE(ClickOnBelt(cup));
  // Her scoop goes in, the belt brings the cup to the counter.
  ASSERT_TRUE(RunUntil([&] { return Step(board, kLessonFirstIceCream) == 12; }, 60));
  EXPECT_TRUE(board.GetCounter()->ContainsMatch(demo->GetOrder()));
  ASSERT_TRUE(Click(board.mDishButton.get()));
  ASSERT_TRUE(RunUntil([&] { return Step(board, kLessonFirstIceCream) == 15; }, 60));
  ASSERT_TRUE(ClickTable(demo->GetTable()));
  ASSERT_TRUE(RunUntil([&] { return Step(board, kLessonFirstIceCream) == 17; }, 60));
  EXPECT_EQ(demo->GetState(), Customer::kEating);
  EXPECT_GT(demo->GetPrice(), 0);
  ASSERT_TRUE(ReadBalloon());  // "Excellent! ..."
  ASSERT_TRUE(RunUntil([&] { return Step(board, kLessonFirstIceCream) == 19; }, 30));
  EXPECT_TRUE(lesson->IsPointerShown());  // at the day's clock
  ASSERT_TRUE(ReadBalloon());  // the cake shaped clock
  ASSERT_TRUE(RunUntil([&] { return board.mTutorial == nullptr; }, 5));
  EXPECT_TRUE(Player().GetFlag(kLessonFirstIceCream));

  auto profiles = LeaveAndReadBack(board);
  ASSERT_NE(profiles->GetProfile(0), nullptr);
  EXPECT_TRUE(profiles->GetProfile(0)->GetFlag(kLessonFirstIceCream));
}

// The trash hint: a customer leaves his dish behind; the hint's lesson
// has Vurez clear the table. The napkin hint: a customer asks for a
// napkin; the lesson has Vurez fetch one and bring it to the table.
TEST_F(StoryPlay, TrashAndNapkinHintsComeWhenTheirConditionsArise) {
  SeenAllLessonsBut({kLessonTrash, kLessonNapkin});  // the two hints
  Board& board = OpenDay(1);
  board.mLevelModeWord = 2;  // a hot day: napkins asked for often
  ASSERT_TRUE(ReadLessonsOut(board));
  CustomerManager& customers = *board.GetCustomerManager();

  Table* table = nullptr;
  ASSERT_NO_FATAL_FAILURE(ServePlateAtSideTable(board, table));
  EXPECT_EQ(board.mTrashTutorialTable, nullptr);
  ASSERT_TRUE(RunUntil([&] { return board.mTrashTutorialTable != nullptr; }, 60));
  EXPECT_EQ(board.mTrashTutorialTable, table);
  EXPECT_EQ(table->CountItems(), 1);

  QueueHint(board, kLessonTrash, table);
  ASSERT_TRUE(Reach(board, kLessonTrash));
  ASSERT_TRUE(RunUntil([&] { return board.mTutorial->GetStepType() == TutorialStep::kTable; }, 30));
  ASSERT_TRUE(ClickTable(table));
  ASSERT_TRUE(RunUntil([&] { return board.mTutorial->GetStepType() == TutorialStep::kBalloon; }, 60));
  EXPECT_EQ(table->CountItems(), 0);
  ASSERT_TRUE(ReadBalloon());
  ASSERT_TRUE(RunUntil([&] { return board.mTutorial == nullptr; }, 5));
  EXPECT_TRUE(Player().GetFlag(kLessonTrash));

  // Customers eat on a hot day until one asks for a napkin.
  board.mLevelModeWord = 2;
  IceCream cup = IceCream::CreateOfKind(kItemCup);
  cup.AddScoop(kItemVanilla);
  Customer* wanting = nullptr;
  for (int visit = 0; visit < 20 && !wanting; ++visit) {
    Customer* c = customers.SpawnCustomerOfKind(0, cup);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(RunUntil([&] { return c->GetState() == Customer::kWaiting; }, 30));
    const int needs = board.mNapkinNeeds;
    c->ReceiveItem(&cup);
    ASSERT_TRUE(RunUntil([&] { return c->GetState() != Customer::kEating || c->WantsNapkin(); }, 60));
    if (c->WantsNapkin()) {
      wanting = c;
      EXPECT_EQ(board.mNapkinNeeds, needs + 1);
    } else {
      ASSERT_TRUE(RunUntil([&] { return customers.Count() == 0; }, 60));
    }
  }
  ASSERT_NE(wanting, nullptr) << "no napkin asked for";
  EXPECT_EQ(board.mNapkinTutorialTable, wanting->GetTable());

  QueueHint(board, kLessonNapkin, wanting->GetTable());
  ASSERT_TRUE(Reach(board, kLessonNapkin));
  ASSERT_TRUE(RunUntil([&] { return board.mTutorial->GetStepType() == TutorialStep::kButton; }, 30));
  ASSERT_TRUE(Click(board.mNapkinsButton.get()));
  ASSERT_TRUE(RunUntil([&] { return board.mTutorial->GetStepType() == TutorialStep::kTable; }, 60));
  ASSERT_TRUE(ClickTable(wanting->GetTable()));
  ASSERT_TRUE(RunUntil([&] { return board.mTutorial == nullptr; }, 60));
  ASSERT_TRUE(RunUntil([&] { return !wanting->WantsNapkin(); }, 60));
  EXPECT_EQ(wanting->GetNapkins(), 1);
  EXPECT_TRUE(Player().GetFlag(kLessonNapkin));

  auto profiles = LeaveAndReadBack(board);
  ASSERT_NE(profiles->GetProfile(0), nullptr);
  EXPECT_TRUE(profiles->GetProfile(0)->GetFlag(kLessonTrash));
  EXPECT_TRUE(profiles->GetProfile(0)->GetFlag(kLessonNapkin));
}

// A customer served fast gives a player with 49 fast deliveries the bronze
// Fast Delivery Trophy: the uncle comes with his balloon, sparkles round
// the trophy, lifts it and leaves; the music dips and comes back.
TEST_F(StoryPlay, ATrophyGradeEarnedByServingBringsTheUncle) {
  Player().SetShowTutorials(false);
  for (int i = 0; i < 49; ++i) Player().CountFastDeliveries();
  Player().SetStoryDays(4);  // day 5 is the newest: its trophies count
  Board& board = OpenDay(4);
  auto* music = new RecordingMusic();
  mGame->ReplaceMusic(music);
  ASSERT_TRUE(ReadLessonsOut(board));

  IceCream cup = IceCream::CreateOfKind(kItemCup);
  cup.AddScoop(kItemVanilla);
  Customer* guest = board.GetCustomerManager()->SpawnCustomerOfKind(0, cup);
  ASSERT_NE(guest, nullptr);
  ASSERT_TRUE(RunUntil([&] { return guest->GetState() == Customer::kWaiting; }, 30));
  ASSERT_TRUE(Click(board.mCupMachineButton.get()));
  ConveyorContainer* container = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (container = Newest(board)) != nullptr; }, 10));
  ASSERT_TRUE(Click(board.mIceCreamBoxButtons[0].get()));
  ASSERT_TRUE(RunUntil([&] { return board.GetGirl()->GetCarryCode() == kItemVanilla; }, 20));
  ASSERT_TRUE(ClickOnBelt(container));
  ASSERT_TRUE(RunUntil([&] { return board.GetCounter()->ContainsMatch(cup); }, 60));
  ASSERT_TRUE(Click(board.mDishButton.get()));
  ASSERT_TRUE(ClickTable(guest->GetTable()));

  Uncle& uncle = *board.mUncle;
  ASSERT_TRUE(RunUntil([&] { return !uncle.IsIdle(); }, 60));
  EXPECT_EQ(guest->GetState(), Customer::kEating);
  EXPECT_EQ(uncle.GetTrophy(), 9);
  EXPECT_EQ(uncle.GetGrade(), 0);
  EXPECT_EQ(music->mCalls, std::vector<std::string>{"volume 1 0.000000"});
  ASSERT_TRUE(RunUntil([&] { return board.GetBalloon() != nullptr; }, 5));
  EXPECT_EQ(board.mBalloonSpeaker, 1);
  const int particles = mGame->GetParticleCount();
  RunFor(3000);
  EXPECT_EQ(uncle.GetState(), Uncle::kTalking);  // until the player has read him
  // Sparkles come off the trophy now and then while he talks.
  EXPECT_TRUE(RunUntil([&] { return mGame->GetParticleCount() > particles; }, 30));
  ASSERT_TRUE(ReadBalloon());
  bool burst = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        burst = burst || uncle.GetState() == Uncle::kBurst;
        return uncle.IsIdle();
      },
      10));
  EXPECT_TRUE(burst);
  EXPECT_EQ(music->mCalls, (std::vector<std::string>{"volume 1 0.000000", "fade in 1 -1 0.002000"}));

  auto profiles = LeaveAndReadBack(board);
  ASSERT_NE(profiles->GetProfile(0), nullptr);
  EXPECT_EQ(profiles->GetProfile(0)->GetTrophyGrade(9), 1);
}

// The napkin lesson comes due while Vurez holds a tray that a guest waits
// for. It keeps the floor once it runs, so it waits until he has served
// the tray; then its napkin errand is run and the lesson ends.
TEST_F(StoryPlay, TheNapkinLessonWaitsWhileVurezHoldsAWantedTray) {
  SeenAllLessonsBut({kLessonNapkin});
  Board& board = OpenDay(1);
  ASSERT_TRUE(ReadLessonsOut(board));
  CustomerManager& customers = *board.GetCustomerManager();
  board.mLevelModeWord = -1;  // nobody asks for napkins on their own

  IceCream cup = IceCream::CreateOfKind(kItemCup);
  cup.AddScoop(kItemVanilla);
  Customer* guest = customers.SpawnCustomerOfKind(0, cup);
  ASSERT_NE(guest, nullptr);
  ASSERT_TRUE(RunUntil([&] { return guest->GetState() == Customer::kWaiting; }, 30));
  ASSERT_TRUE(board.GetCounter()->Add(cup));
  Monkey& vurez = *board.GetMonkey();
  ASSERT_TRUE(Click(board.mDishButton.get()));
  ASSERT_TRUE(RunUntil([&] { return vurez.GetCarryKind() == Monkey::kCarryTray && vurez.GetTaskCount() == 0; }, 30));

  QueueHint(board, kLessonNapkin, guest->GetTable());
  RunFor(3000);
  EXPECT_EQ(board.mTutorial, nullptr);  // she is idle, but he holds the tray
  ASSERT_TRUE(ClickTable(guest->GetTable()));
  ASSERT_TRUE(RunUntil([&] { return guest->GetState() != Customer::kWaiting; }, 60));

  ASSERT_TRUE(Reach(board, kLessonNapkin, 60));
  ASSERT_TRUE(RunUntil([&] { return board.mTutorial->GetStepType() == TutorialStep::kButton; }, 30));
  ASSERT_TRUE(Click(board.mNapkinsButton.get()));
  ASSERT_TRUE(RunUntil([&] { return board.mTutorial->GetStepType() == TutorialStep::kTable; }, 60));
  EXPECT_EQ(vurez.GetCarryKind(), Monkey::kCarryNapkin);
  ASSERT_TRUE(ClickTable(guest->GetTable()));
  ASSERT_TRUE(RunUntil([&] { return board.mTutorial == nullptr; }, 60));
  EXPECT_TRUE(Player().GetFlag(kLessonNapkin));
}

// The trash lesson comes due while Vurez is on an errand. It keeps the
// floor once it runs (Rudav stands still meanwhile), so it waits until the
// errand is done; then its table trip is run and the lesson ends.
TEST_F(StoryPlay, TheTrashLessonWaitsUntilVurezHasRunHisErrands) {
  SeenAllLessonsBut({kLessonTrash});
  Board& board = OpenDay(1);
  ASSERT_TRUE(ReadLessonsOut(board));
  Monkey& vurez = *board.GetMonkey();
  auto* table = static_cast<Table*>(board.GetTables().GetAt(0));
  ASSERT_TRUE(Click(board.mNapkinsButton.get()));
  ASSERT_GT(vurez.GetTaskCount(), 0);

  QueueHint(board, kLessonTrash, table);
  // The lesson starts in the update after his last errand ends: asked after
  // each of the test's ticks (a frame, one update or two), it may have done
  // both already.
  ASSERT_TRUE(RunUpdatesUntil([&] { return board.mTutorial != nullptr || vurez.GetTaskCount() == 0; }, 60));
  EXPECT_EQ(board.mTutorial, nullptr);  // not while he was on his way
  ASSERT_TRUE(Reach(board, kLessonTrash));
  ASSERT_TRUE(RunUntil([&] { return board.mTutorial->GetStepType() == TutorialStep::kTable; }, 30));
  ASSERT_TRUE(ClickTable(table));
  ASSERT_TRUE(RunUntil([&] { return board.mTutorial->GetStepType() == TutorialStep::kBalloon; }, 60));
  ASSERT_TRUE(ReadBalloon());
  ASSERT_TRUE(RunUntil([&] { return board.mTutorial == nullptr; }, 5));
  EXPECT_TRUE(Player().GetFlag(kLessonTrash));
}

// A dish left on a table re-arms the trash hint after 20 s; a payment
// brings the uncle a second and a half before that, the heroine standing
// beyond the table, where the lesson's balloon opens at once, or on the
// counter's side, where it walks her round first. While he is on the floor
// the day stands still: no lesson starts and his balloon stays until the
// player has read it. Once he has gone the hint comes, its lesson is played
// as it asks, and the day is played on to its report; the file holds the
// trophy and the lesson seen.
class UncleAndLessonDay : public Testing::DayPlay, public ::testing::WithParamInterface<bool> {};

TEST_P(UncleAndLessonDay, AHintDueDuringTheUnclesVisitWaitsUntilHeHasGone) {
  constexpr int kDay = 1;
  constexpr int kLead = 150;  // ticks between his arrival and the hint's re-arm
  constexpr int kRead = 300;  // ticks he is on the floor before the player reads him
  const bool farSide = GetParam();
  PrepareMorning(kDay);
  PlayerProfile& p = Player();
  p.SetShowTutorials(true);
  for (int flag = 0; flag <= kLessonLast; ++flag) p.SetFlag(flag, true);  // every lesson seen, the trash hint too
  p.SetHintCounter(1, 0);  // the trash hint may come again
  p.SetHintCounter(2, 2);  // the napkin hint may not
  // The plate's guest served fast counts one more; the next earns the bronze.
  while (p.GetTrophyCounter(17) < 48) p.CountFastDeliveries();
  ASSERT_TRUE(mGame->SaveProfiles());
  Board& board = StartDay(kDay, farSide ? 61 : 60);
  ASSERT_EQ(board.GetDay(), kDay);
  Girl& pemi = *board.GetGirl();

  Table* table = nullptr;
  ASSERT_NO_FATAL_FAILURE(ServePlateAtSideTable(board, table));
  ASSERT_TRUE(RunUntil([&] { return table->GetDirtyTicks() > 0; }, 60));

  // She takes her place meanwhile: where the lesson would walk her to
  // the table first, or already where its balloon opens.
  const int centre = table->GetX() + table->GetWidth() / 2;
  const int reach = IMAGE_BALLOON_SMALL ? IMAGE_BALLOON_SMALL->GetWidth() : 0;
  const int x = centre < 400 ? (farSide ? centre + reach + 20 : centre) : (farSide ? centre - reach - 20 : centre);
  ASSERT_TRUE(pemi.EnqueueWalkByCounter(x));
  ASSERT_TRUE(RunUntil([&] { return pemi.IsIdle(); }, 30));
  const int standsAt = static_cast<int>(pemi.GetX());
  EXPECT_EQ(farSide, centre < 400 ? standsAt >= centre + reach : standsAt <= centre - reach)
      << "she stands at " << standsAt << ", the table at " << centre << ", the balloon " << reach << " wide";

  // A fast delivery brings him just before the hint is due.
  ASSERT_TRUE(RunUntil([&] { return table->GetDirtyTicks() >= 2000 - kLead; }, 60));
  ASSERT_EQ(board.mTutorial, nullptr);
  ASSERT_FALSE(board.mTrashHintRearmedToday);
  board.CheckFastDeliveryTrophy(5);
  Uncle& uncle = *board.mUncle;
  ASSERT_FALSE(uncle.IsIdle());
  int onFloor = 0;
  bool read = false;
  while (!uncle.IsIdle()) {
    ASSERT_LT(++onFloor, 3000) << "he never leaves";
    ASSERT_EQ(board.mTutorial, nullptr) << "a lesson started while he was on the floor, tick " << onFloor;
    if (uncle.GetState() == Uncle::kTalking) {
      ASSERT_NE(board.GetBalloon(), nullptr) << "his balloon went, tick " << onFloor;
      ASSERT_EQ(board.mBalloonSpeaker, 1) << "his balloon was replaced, tick " << onFloor;
      if (onFloor >= kRead && !read) {
        ASSERT_TRUE(ReadBalloon());
        read = true;
      }
    }
    Tick();
  }
  EXPECT_TRUE(read);

  // Once he has gone the hint comes and its lesson is played; the day
  // goes on to its end.
  ASSERT_TRUE(RunUntil([&] { return board.mTutorial && board.mTutorial->GetId() == kLessonTrash; }, 60));
  Testing::ScriptedPlayer player(Widgets());
  ASSERT_TRUE(PlayToReport(player, mGame->GetLevel(kDay)->arrivalSpan + 900));
  EXPECT_TRUE(p.GetFlag(kLessonTrash));
  ASSERT_TRUE(PressContinue());
  auto stored = ReadBack();
  PlayerProfile* back = stored->GetProfile(0);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->GetFlag(kLessonTrash));
  EXPECT_GE(back->GetTrophyGrade(9), 1);
  EXPECT_EQ(back->GetLevelTries(kDay), 1);
}

INSTANTIATE_TEST_SUITE_P(Sides, UncleAndLessonDay, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "BeyondTheTable" : "OnTheCountersSide");
                         });

}  // namespace
}  // namespace Plix::lesson_play_test
