/*
 * Checks the static identity store: its values begin as empty strings, setters keep their own
 * copies, and the test harness can put the store back to empty. The state is shared by the whole
 * process, so the checks for empty values rely on no earlier test leaving anything behind.
 */
#include "initializer/KZSharedInfos.h"

#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <string>

using kz::KZSharedInfos;

TEST(KZSharedInfos, StartsEmptyAndKeepsCopiesOfWhatItIsGiven)
{
    EXPECT_EQ(KZSharedInfos::getAUID(), "");
    EXPECT_EQ(KZSharedInfos::getNID(), "");
    EXPECT_EQ(KZSharedInfos::getDevice(), "");
    EXPECT_EQ(KZSharedInfos::getPreviousFBID(), "");
    EXPECT_EQ(KZSharedInfos::getPreviousDevice(), "");

    {
        std::string nid = "100004217";
        KZSharedInfos::setNID(nid);
        KZSharedInfos::setDevice("facebook");
        KZSharedInfos::setAUID("auid-7");
        KZSharedInfos::setPreviousFBID("100001");
        KZSharedInfos::setPreviousDevice("android");
        // Changes the source string after it was handed over; the getter must still return
        // 100004217, also once the string is out of scope.
        nid = "changed";
    }
    EXPECT_EQ(KZSharedInfos::getNID(), "100004217");
    EXPECT_EQ(KZSharedInfos::getDevice(), "facebook");
    EXPECT_EQ(KZSharedInfos::getAUID(), "auid-7");
    EXPECT_EQ(KZSharedInfos::getPreviousFBID(), "100001");
    EXPECT_EQ(KZSharedInfos::getPreviousDevice(), "android");
}

TEST(KZSharedInfos, EachTestStartsFromAnEmptyIdentity)
{
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(KZSharedInfos::getNID(), "");
        KZSharedInfos::setNID("dev-42");
        EXPECT_EQ(KZSharedInfos::getNID(), "dev-42");
        // The reset at the end of the first round is what makes the empty check at the start of
        // the second one pass.
        pf::test::resetAll();
    }
}
