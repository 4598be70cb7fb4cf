/*
 * Checks the Windows-style time functions against a fake clock installed for a scope, then against
 * the real one. Sleeping on the fake clock just moves its time forward.
 */
#include "framework/platform/Clock.h"

#include <gtest/gtest.h>

namespace Plix::clock_test {

TEST(Clock, FakeClockSleepAdvancesTime) {
  FakeClock clock(100);
  ScopedClock use(clock);
  EXPECT_EQ(timeGetTime(), 100u);
  Sleep(10);
  EXPECT_EQ(GetTickCount(), 110u);
  EXPECT_EQ(clock.SleepCount(), 1u);
  int64_t counter = 0, freq = 0;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&freq);
  EXPECT_EQ(counter * 1000 / freq, 110);
}

TEST(Clock, MillisecondsWrapAtTwoToThe32) {
  FakeClock clock(0xFFFFFFF0u);
  ScopedClock use(clock);
  uint32_t before = timeGetTime();
  // 0xFFFFFFF0 + 32 is 0x100000010, which leaves 0x10 in 32 bits.
  Sleep(32);
  uint32_t after = timeGetTime();
  EXPECT_EQ(after, 0x10u);
  // Differences stay right across the wrap, as callers compute them.
  EXPECT_EQ(after - before, 32u);
}

TEST(Clock, RealClockMovesForward) {
  // With no ScopedClock in place, this sleep really waits.
  uint32_t a = timeGetTime();
  Sleep(2);
  EXPECT_GE(static_cast<uint32_t>(timeGetTime() - a), 1u);
}

}  // namespace Plix::clock_test
