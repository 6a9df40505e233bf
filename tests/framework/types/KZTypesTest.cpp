/*
 * Checks that the small geometry structs keep their fields in order when built and when converted
 * to engine types and back. The numbers within a struct differ, so a swapped pair of fields cannot
 * pass unseen.
 */
#include "types/KZTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(KZTypes, BuildersAndEngineConversionsKeepFieldOrder)
{
    // These values are exact in binary floating point, so plain equality is enough after the round
    // trip.
    const kz::KZRect rect = kz::KZRectMake(1.5f, -2.0f, 30.0f, 40.25f);
    const kz::KZRect rect2 = kz::KZRectMake2(1.5f, -2.0f, 30.0f, 40.25f);
    const pf::Rect engine = kz::toEngine(rect);
    EXPECT_EQ(engine, pf::Rect(1.5f, -2.0f, 30.0f, 40.25f));
    EXPECT_EQ(kz::toEngine(rect2), engine);
    const kz::KZRect back = kz::fromEngine(engine);
    EXPECT_EQ(back.origin.x, 1.5f);
    EXPECT_EQ(back.origin.y, -2.0f);
    EXPECT_EQ(back.size.width, 30.0f);
    EXPECT_EQ(back.size.height, 40.25f);

    EXPECT_EQ(kz::toEngine(kz::KZPointMake(3.0f, 4.0f)), pf::Point(3.0f, 4.0f));
    EXPECT_EQ(kz::toEngine(kz::KZSizeMake(5.0f, 6.0f)), pf::Size(5.0f, 6.0f));
    EXPECT_EQ(kz::fromEngine(pf::Size(7.0f, 8.0f)).height, 8.0f);

    // Both builders must fill the segment alike: the first two numbers are the first point, the
    // last two the second.
    for (const kz::KZSegment& s : {kz::KZSegmenMake(1, 2, 3, 4), kz::KZSegmenMake2(1, 2, 3, 4)}) {
        EXPECT_EQ(s.first.x, 1.0f);
        EXPECT_EQ(s.first.y, 2.0f);
        EXPECT_EQ(s.second.x, 3.0f);
        EXPECT_EQ(s.second.y, 4.0f);
    }
}

} // namespace
