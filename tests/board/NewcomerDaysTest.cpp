// A newcomer's first three days: a new profile with the lessons on, played
// through the widget manager by a player who is slow to react. Every press
// lands where the thing was drawn 300 ms of game time before (an ice cream
// on the belt has ridden on since), and a balloon is pressed only once it
// has been shown that long; otherwise the player makes no mistake. Each
// day is won, and the profile file read back books all three.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/app/Lessons.h"
#include "game/app/LevelTable.h"
#include "tests/board/DayPlaySupport.h"

namespace Plix::newcomer_days_test {
namespace {

// Game ticks in 300 ms.
constexpr int kReactionTicks = 30;

class NewcomerDays : public Testing::DayPlay {};

TEST_F(NewcomerDays, ASlowNewcomerWinsTheFirstThreeDaysWithTheLessonsOn) {
  PrepareMorning(0);
  ASSERT_TRUE(Player().GetShowTutorials());
  Testing::ScriptedPlayer player(Widgets(), {.reactionTicks = kReactionTicks});
  int won[3] = {}, goals[3] = {};
  for (int day = 0; day < 3; ++day) {
    SCOPED_TRACE("day " + std::to_string(day + 1));
    Board& board = StartDay(-1, 3000 + day);
    ASSERT_EQ(board.GetDay(), day);
    ASSERT_TRUE(PlayToReport(player, mGame->GetLevel(day)->arrivalSpan + 900));
    won[day] = board.mMoney;
    goals[day] = board.mGoal;
    EXPECT_GE(board.mMoney, board.mGoal) << player.Describe(board);
    // Every press on an ice cream as it was drawn sent her to it.
    EXPECT_EQ(player.GetBeltMisses(), 0);
    std::printf("day %d goal %d played %d clicks %d lesson clicks %d belt misses %d\n", day + 1, board.mGoal,
                board.mMoney, player.GetClicks(), player.GetLessonClicks(), player.GetBeltMisses());
    ExpectTidy(board, player);
    ASSERT_TRUE(PressContinue());
  }
  auto stored = ReadBack();
  PlayerProfile* back = stored->GetProfile(0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetStoryDays(), 3);
  for (int day = 0; day < 3; ++day) {
    EXPECT_EQ(back->GetLevelScore(day), won[day]) << "day " << day + 1;
    EXPECT_GE(back->GetLevelScore(day), goals[day]) << "day " << day + 1;
  }
  EXPECT_TRUE(back->GetFlag(kLessonFirstIceCream)) << "the first ice cream's lesson was not played through";
}

}  // namespace
}  // namespace Plix::newcomer_days_test
