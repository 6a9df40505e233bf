/*
 * Checks that the clock functions follow the system until a test pins them, then move by exactly
 * the steps given, and that a reset lets them go again.
 */
#include "pf/system/Clock.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(Clock, PassesThroughUntilPinned)
{
    std::time_t real = ::time(nullptr);
    std::time_t seen = 0;
    EXPECT_LE(pf::sys::time(&seen) - real, 1);
    EXPECT_EQ(seen, pf::sys::time(nullptr));
    std::int64_t a = pf::sys::monotonicMillis();
    std::int64_t b = pf::sys::monotonicMillis();
    EXPECT_GE(b, a);
}

TEST(Clock, PinnedClocksMoveOnlyWhenTold)
{
    pf::test::Clock::set(1387756800); // 2013-12-23 00:00:00 UTC
    pf::test::Clock::setMonotonicMs(2147483000);
    // advance moves both clocks, advanceMonotonicMs just the monotonic one, which ends at
    // 2147483000 + 1250 + 5 = 2147484255 ms: 2147484 s and 255000000 ns. That is past the signed
    // 32-bit limit of 2147483647.
    pf::test::Clock::advance(1.25);
    pf::test::Clock::advanceMonotonicMs(5);

    struct timeval tv;
    ASSERT_EQ(pf::sys::gettimeofday(&tv), 0);
    EXPECT_EQ(tv.tv_sec, 1387756801);
    EXPECT_EQ(tv.tv_usec, 250000);
    EXPECT_EQ(pf::sys::time(nullptr), 1387756801);
    EXPECT_EQ(pf::sys::monotonicMillis(), 2147483000LL + 1250 + 5);
    struct timespec ts;
    ASSERT_EQ(pf::sys::clockGettimeMonotonic(&ts), 0);
    EXPECT_EQ(ts.tv_sec, 2147484);
    EXPECT_EQ(ts.tv_nsec, 255000000);

    // A negative step goes back in time (a clock changed by the user).
    pf::test::Clock::advance(-2.0);
    // 1387756801.25 less 2 is 1387756799.25, and time drops the fraction.
    EXPECT_EQ(pf::sys::time(nullptr), 1387756799);

    pf::test::resetAll();
    EXPECT_LE(pf::sys::time(nullptr) - ::time(nullptr), 1);
    EXPECT_LT(pf::sys::monotonicMillis(), 2147483000LL - 1000000); // the real one, unless the box is up for weeks
}
