/*
 * Runs one check through a small helper: passing, failing under a guard that turns the failure
 * into an exception, and failing by default.
 */
#include "KZConsistency.h"

#include "support/ConsistencyGuard.h"

#include <gtest/gtest.h>

namespace {

int checkedIndex(int index)
{
    KZ_CONSISTENCY_CHECK(index < 1000, "index %d out of range", index);
    return index;
}

} // namespace

TEST(KZConsistency, PassingCheckDoesNothing)
{
    kz::test::ConsistencyGuard guard;
    EXPECT_EQ(checkedIndex(999), 999);
}

TEST(KZConsistency, FailedCheckReachesTheHandlerWithItsCondition)
{
    kz::test::ConsistencyGuard guard;
    try {
        checkedIndex(1000);
        FAIL() << "the check did not fire";
    } catch (const kz::test::ConsistencyError& e) {
        EXPECT_STREQ(e.what(), "index < 1000");
    }
}

TEST(KZConsistencyDeathTest, FailedCheckStopsTheProcessByDefault)
{
    // Without a guard the call dies in a child process, whose error output must match.
    EXPECT_DEATH(checkedIndex(1000), "consistency check failed: index < 1000");
}
