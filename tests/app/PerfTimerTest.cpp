/*
 * Checks the stopwatch and the section profiler against a fake clock, so that time passes only
 * where a test advances it. The timer is read directly in milliseconds. The profiler is driven
 * through one run, from Start over its sections to Stop, and judged by the text GetResults
 * returns.
 */
#include "framework/app/PerfTimer.h"

#include <gtest/gtest.h>

#include "framework/platform/Clock.h"

namespace Plix::perf_timer_test {

TEST(PerfTimer, MeasuresWhileRunningAndFreezesOnStop) {
  FakeClock clock(1000);
  ScopedClock scoped(clock);
  PerfTimer timer;
  EXPECT_EQ(timer.GetDuration(), 0.0);
  timer.Start();
  clock.AdvanceMicros(2500);
  EXPECT_DOUBLE_EQ(timer.GetDuration(), 2.5);
  clock.Advance(10);
  EXPECT_DOUBLE_EQ(timer.GetDuration(), 12.5);
  timer.Stop();
  clock.Advance(100);
  EXPECT_DOUBLE_EQ(timer.GetDuration(), 12.5);
  timer.Stop();  // stopping again changes nothing
  EXPECT_DOUBLE_EQ(timer.GetDuration(), 12.5);
}

// The first call comes before the fake clock is in place; otherwise both answers would come from
// the same clock and prove nothing.
TEST(PerfTimer, CPUSpeedIsAskedOnce) {
  int64_t first = GetCPUSpeed();
  EXPECT_GT(first, 0);
  FakeClock clock;  // a clock of another rate does not change the answer
  ScopedClock scoped(clock);
  EXPECT_EQ(GetCPUSpeed(), first);
}

TEST(SectionProfiler, RunWithoutSectionsIsOneLine) {
  FakeClock clock;
  ScopedClock scoped(clock);
  SectionProfiler::Start();
  EXPECT_TRUE(SectionProfiler::IsRunning());
  clock.Advance(20);
  SectionProfiler::Stop();
  EXPECT_FALSE(SectionProfiler::IsRunning());
  // The speed may be that of another clock, so 20 fake milliseconds need not print as 20.00.
  double ms = 20000.0 * 1000.0 / static_cast<double>(GetCPUSpeed());  // 20000 fake ticks
  char expected[64];
  std::snprintf(expected, sizeof expected, "Total Time: %.2f\n", ms);
  EXPECT_EQ(SectionProfiler::GetResults(), expected);
}

TEST(SectionProfiler, NestedBeginsCountEveryCallButTimeTheOutermost) {
  FakeClock clock;
  ScopedClock scoped(clock);
  SectionProfiler::Begin("Ignored");  // before the run: not counted
  SectionProfiler::Start();
  {
    ProfileSection outer("Draw");
    clock.AdvanceMicros(100);
    {
      // Raises the call count to 2, but its 50 ticks already lie within the outer span of 100 + 50
      // + 50.
      ProfileSection inner("Draw");
      clock.AdvanceMicros(50);
    }
    clock.AdvanceMicros(50);
  }
  {
    ProfileSection again("Draw");
    clock.AdvanceMicros(400);
  }
  SectionProfiler::End("Nothing");  // an end without a begin does nothing
  SectionProfiler::Stop();
  std::string results = SectionProfiler::GetResults();
  double speed = static_cast<double>(GetCPUSpeed());
  double total = 600 * 1000.0 / speed;  // the 200 + 400 ticks of the two outermost spans
  double longest = 400 * 1000.0 / speed;
  char line[256];
  // No time passes outside the sections, hence 100 percent; the average divides 600 ticks by all 3
  // calls, nested one included.
  std::snprintf(line, sizeof line, "Draw (3 calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", 100.0, total,
                total / 3, longest);
  EXPECT_NE(results.find(line), std::string::npos) << results;
  EXPECT_EQ(results.find("Ignored"), std::string::npos);
  EXPECT_EQ(results.find("Nothing"), std::string::npos);
}

}  // namespace Plix::perf_timer_test
