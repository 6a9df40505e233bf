/*
 * Checks date and clock helpers against fixed values: Julian day numbers, the UTC week label, and
 * a 32-bit millisecond count driven by the test clock.
 */
#include "KZTime.h"

#include "pf/system/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(KZTime, JulianDay)
{
    struct Case {
        unsigned int day, month, year;
        int expected;
    };
    // Neighbouring days across a year's end and after a leap day must differ by exactly one.
    const Case cases[] = {
        {1, 1, 2000, 2451545}, {31, 12, 1999, 2451544}, {29, 2, 2000, 2451604},
        {1, 3, 2000, 2451605}, {9, 3, 2014, 2456726},   {1, 1, 1970, 2440588},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kz::getJulianDay(c.day, c.month, c.year), c.expected) << c.day << "/" << c.month << "/" << c.year;
}

TEST(KZTime, CohorteIdIsTheUtcWeekLabel)
{
    struct Case {
        std::time_t time;
        const char* expected;
    };
    // Weeks start on Sunday, and days before the year's first Sunday are week 00, as for Thursday
    // 1 January 1970. 2012 began on a Sunday, so its last day reaches week 53.
    const Case cases[] = {
        {0, "1970-M01-W00-D001"},
        {1394323200, "2014-M03-W10-D068"}, // 9 March 2014, a Sunday: a new week starts
        {1394323199, "2014-M03-W09-D067"},
        {1388534399, "2013-M12-W52-D365"},
        {1356912000, "2012-M12-W53-D366"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kz::getCohorteId(&c.time), c.expected) << c.time;
    EXPECT_EQ(kz::getCohorteId(nullptr), "");
}

TEST(KZTime, MillisFollowTheMonotonicClockAndWrap)
{
    pf::test::Clock::setMonotonicMs(5000);
    const std::int32_t start = kz::getTimeMillis();
    EXPECT_EQ(start, 5000);
    pf::test::Clock::advanceMonotonicMs(7);
    EXPECT_EQ(kz::getTimeMillis() - start, 7);

    // Past 2^31 ms the count goes negative; differences taken modulo 2^32 hold.
    pf::test::Clock::setMonotonicMs((std::int64_t(1) << 31) - 3);
    const std::int32_t before = kz::getTimeMillis();
    pf::test::Clock::advanceMonotonicMs(10);
    const std::int32_t after = kz::getTimeMillis();
    EXPECT_LT(after, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(after) - static_cast<std::uint32_t>(before), 10u);
}

} // namespace
