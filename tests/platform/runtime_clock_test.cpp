/*
 * Checks the clock functions against the real clocks, where only ranges and order can be tested,
 * and then under a fake clock that replaces them for as long as it lives.
 */
#include "platform/runtime/clock.h"
#include "platform/runtime/fakeclock.h"

#include <gtest/gtest.h>

TEST(Clock, RealClocksAreInRange)
{
    const float t = secondsSinceMidnight();
    EXPECT_GE(t, 0.0f);
    EXPECT_LT(t, 86400.0f);
    const qint64 a = monotonicMs();
    EXPECT_GE(monotonicMs(), a);
}

TEST(Clock, FakeClockAdvancesOnSleepAndWrapsAtMidnight)
{
    FakeClock clock(86399.0);
    EXPECT_FLOAT_EQ(secondsSinceMidnight(), 86399.0f);
    const qint64 start = monotonicMs();
    sleepMs(10);
    sleepMs(990);
    EXPECT_EQ(clock.sleepCalls(), 2);
    EXPECT_EQ(clock.totalSleptMs(), 1000);
    EXPECT_EQ(monotonicMs() - start, 1000);
    // 86399 s plus the 1000 ms slept makes 86400, which is 0 again, while the monotonic clock
    // simply runs on.
    EXPECT_FLOAT_EQ(secondsSinceMidnight(), 0.0f); // past midnight
    clock.advanceMs(1500);
    EXPECT_FLOAT_EQ(secondsSinceMidnight(), 1.5f);
    clock.advanceMs(-5000); // ignored: time does not run back
    EXPECT_EQ(monotonicMs() - start, 2500);
}

TEST(Clock, FakeClocksNest)
{
    FakeClock outer(100.0);
    {
        FakeClock inner(200.0);
        EXPECT_FLOAT_EQ(secondsSinceMidnight(), 200.0f);
    }
    // Destroying the inner clock brings the outer one back, not the real time.
    EXPECT_FLOAT_EQ(secondsSinceMidnight(), 100.0f);
}
