/*
 * Checks how a day's arrival orders are shuffled, given their seconds and handed out by a clock.
 * Orders are added first, then SpreadOverDay sets the day length, the list order and the times,
 * and each NextDue call moves the clock on by one second and returns at most one order. Postpone
 * puts an order already handed out back into the same list, so list order, clock and current order
 * have to stay in step. The helpers read the planned times from the list and the real ones from
 * the running clock, and several tests compare the two.
 */
#include "game/board/ArrivalSchedule.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/platform/CRand.h"

namespace Plix::arrival_schedule_test {
namespace {

// All four members get the same value and differ only in kind. The tests vary the group code: 0 is
// a single, while 4 and 5 are entries no one comes from.
ArrivalOrder Party(int code, int value) {
  ArrivalOrder o;
  o.SetGroupCode(code);
  for (int m = 0; m < 4; ++m) {
    o.SetMemberKind(m, m);
    o.SetMemberValue(m, value);
  }
  return o;
}

// Reads the times in list order without sorting, so a comparison also checks that the list itself
// is in time order.
std::vector<int> Times(const ArrivalSchedule& s) {
  std::vector<int> times;
  ObjectListIterator it;
  for (it.Begin(s.GetOrders()); !it.AtEnd(); it.Next()) times.push_back(static_cast<ArrivalOrder*>(it.Get())->GetTime());
  return times;
}

// Seconds at which NextDue hands out each order, until the day ends.
std::vector<int> DueSeconds(ArrivalSchedule& s) {
  // Uses up the schedule: it starts at the clock's present second and leaves the clock at the
  // day's end. The guard ends the loop should the clock ever stand still.
  std::vector<int> seconds;
  for (int guard = 0; guard < 100000 && !s.IsOver(); ++guard)
    if (s.NextDue()) seconds.push_back(s.GetSecond());
  return seconds;
}

TEST(ArrivalSchedule, NewOrderIsZero) {
  ArrivalOrder o;
  EXPECT_EQ(o.GetTime(), 0);
  EXPECT_EQ(o.GetGroupCode(), 0);
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(o.GetMemberKind(m), 0);
    EXPECT_EQ(o.GetMemberValue(m), 0);
  }
  EXPECT_FALSE(o.IsTaken());
}

TEST(ArrivalSchedule, OneSingleComesAtSecondTwo) {
  ArrivalSchedule s;
  s.AddOrder(Party(0, 1));
  s.SpreadOverDay(300);
  EXPECT_EQ(Times(s), std::vector<int>{2});
  EXPECT_EQ(DueSeconds(s), std::vector<int>{2});
  EXPECT_EQ(s.GetSecond(), 300);
  EXPECT_EQ(s.NextDue(), nullptr);  // the clock stops at the day's end
  EXPECT_EQ(s.GetSecond(), 300);
}

TEST(ArrivalSchedule, TwoSinglesSpreadOverTheDay) {
  ArrivalSchedule s;
  s.AddOrder(Party(0, 1));
  s.AddOrder(Party(0, 1));
  // The 298 seconds after second 2 are split in two shares of 149, so the second order falls on 2
  // + 149 = 151.
  s.SpreadOverDay(300);
  EXPECT_EQ(Times(s), (std::vector<int>{2, 151}));
  EXPECT_EQ(s.GetDayLength(), 300);
}

TEST(ArrivalSchedule, LateOrdersArePulledTowardsTheBusyPart) {
  // Spread: 2, 26, 51, 75; the pull towards second 60 moves the last one
  // forward and the earlier ones back with a falling weight.
  ArrivalSchedule s;
  for (int i = 0; i < 4; ++i) s.AddOrder(Party(0, 1));
  // Each share is (100 - 2) / 4 = 24.5 seconds, which gives the starting times above. Only the
  // last, 75, lies beyond second 60.
  s.SpreadOverDay(100);
  EXPECT_EQ(Times(s), (std::vector<int>{2, 32, 55, 68}));
}

TEST(ArrivalSchedule, ShuffleDrawsWithTheGameGenerator) {
  SRand(7);
  ArrivalSchedule s;
  for (int code = 0; code < 4; ++code) s.AddOrder(Party(code, 1));
  s.SpreadOverDay(300);
  std::vector<int> codes;
  ObjectListIterator it;
  for (it.Begin(s.GetOrders()); !it.AtEnd(); it.Next())
    codes.push_back(static_cast<ArrivalOrder*>(it.Get())->GetGroupCode());

  // The same draws by hand.
  SRand(7);
  // Erasing keeps the remaining codes in order, which matters: filling the gap with the last one
  // would let the same draws pick other codes. The fourth pick has one code left but still takes a
  // draw.
  std::vector<int> left{0, 1, 2, 3}, expected;
  for (int i = 0; i < 4; ++i) {
    int r = Rand() % static_cast<int>(left.size());
    expected.push_back(left[r]);
    left.erase(left.begin() + r);
  }
  EXPECT_EQ(codes, expected);
}

TEST(ArrivalSchedule, EntryNoOneComesFromTakesNoTime) {
  ArrivalSchedule s;
  s.AddOrder(Party(4, 1));
  s.AddOrder(Party(0, 1));
  s.SpreadOverDay(300);
  // Drawn first, the empty entry starts where the single does; drawn last,
  // it starts after the single's share and both are then pulled towards
  // second 180.
  std::vector<int> times = Times(s);
  // The shuffle decides which case occurs, so both are accepted. In the second the single's share
  // is the whole 298 seconds, which puts the empty entry at 300 before the pull.
  EXPECT_TRUE(times == (std::vector<int>{2, 2}) || times == (std::vector<int>{82, 246})) << times[0] << " " << times[1];
  EXPECT_EQ(DueSeconds(s).size(), 2u);  // the empty entry is handed out like the others
}

TEST(ArrivalSchedule, OnlyEmptyEntriesStillSpread) {
  ArrivalSchedule s;
  s.AddOrder(Party(5, 1));
  s.SpreadOverDay(50);
  // With no one coming there are no shares to divide the day by, yet the order still needs a valid
  // time.
  EXPECT_EQ(Times(s), std::vector<int>{2});
}

TEST(ArrivalSchedule, OneOrderPerSecond) {
  ArrivalSchedule s;
  ArrivalOrder a = Party(4, 0), b = Party(4, 0);
  s.AddOrder(a);
  s.AddOrder(b);
  s.SpreadOverDay(40);  // both empty entries are due at second 2
  // A NextDue call returns one order at most, so the second order waits for the next second
  // instead of being lost.
  EXPECT_EQ(DueSeconds(s), (std::vector<int>{2, 3}));
}

TEST(ArrivalSchedule, PostponeMakesTheOrderDueLater) {
  ArrivalSchedule s;
  s.AddOrder(Party(0, 1));
  s.SpreadOverDay(300);
  ArrivalOrder* order = nullptr;
  while (!order) order = s.NextDue();
  EXPECT_TRUE(order->IsTaken());
  // The only order has been handed out, so none is left to wait for.
  EXPECT_EQ(s.GetCurrent(), nullptr);
  while (s.GetSecond() < 50) s.NextDue();
  s.Postpone(order, 5);
  // The delay counts from the clock, not from the order's old time: 50 + 5 = 55.
  EXPECT_EQ(order->GetTime(), 55);
  EXPECT_FALSE(order->IsTaken());
  // Postponing after the last order was handed out has to make it current again, or the clock
  // would run past it.
  EXPECT_EQ(s.GetCurrent(), order);
  EXPECT_FALSE(s.IsDone());
  std::vector<int> due = DueSeconds(s);
  EXPECT_EQ(due, std::vector<int>{55});
}

TEST(ArrivalSchedule, PostponedOrderGoesBackInTimeOrder) {
  ArrivalSchedule s;
  for (int i = 0; i < 3; ++i) s.AddOrder(Party(0, 1));
  s.SpreadOverDay(300);
  std::vector<int> times = Times(s);
  ArrivalOrder* first = nullptr;
  while (!first) first = s.NextDue();
  ASSERT_EQ(s.GetSecond(), times[0]);
  // Due after the second order and before the third.
  s.Postpone(first, times[1] + 1 - s.GetSecond());
  // The clock's second cancels out of the delay, so the new time is times[1] + 1 and the order
  // moves from first to second place.
  EXPECT_EQ(Times(s), (std::vector<int>{times[1], times[1] + 1, times[2]}));
  // The current order is now the head of the list. If it had kept its old index, the former second
  // order would be skipped.
  EXPECT_EQ(s.GetCurrent(), static_cast<ArrivalOrder*>(s.GetOrders().GetAt(0)));
  EXPECT_EQ(DueSeconds(s), (std::vector<int>{times[1], times[1] + 1, times[2]}));
}

TEST(ArrivalSchedule, EmptyScheduleIsOverFromTheStart) {
  ArrivalSchedule s;
  s.SpreadOverDay(300);
  // The 300 passed in is not kept when there are no orders. With a length of 0 the day counts as
  // over, and the fraction is a plain 1 instead of 0 divided by 0.
  EXPECT_EQ(s.GetDayLength(), 0);
  EXPECT_TRUE(s.IsOver());
  EXPECT_EQ(s.NextDue(), nullptr);
  EXPECT_EQ(s.GetCurrent(), nullptr);
  EXPECT_EQ(s.GetDayFraction(), 1.0f);
}

TEST(ArrivalSchedule, ClockAnswers) {
  ArrivalSchedule s;
  s.AddOrder(Party(0, 1));
  s.SpreadOverDay(200);
  // Each call is one second, whether or not it hands out an order, so the clock stands at 50 of
  // 200: 150 left and a quarter gone.
  for (int i = 0; i < 50; ++i) s.NextDue();
  EXPECT_EQ(s.GetSecondsLeft(), 150);
  EXPECT_FLOAT_EQ(s.GetDayFraction(), 0.25f);
  EXPECT_FALSE(s.IsOver());
  s.Clear();
  EXPECT_TRUE(s.GetOrders().IsEmpty());
}

}  // namespace
}  // namespace Plix::arrival_schedule_test
