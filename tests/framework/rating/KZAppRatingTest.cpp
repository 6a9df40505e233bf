/*
 * Checks that the shared rating object sends its events with the given flag as a JSON boolean and
 * its prompt without one, in call order, and that it registers no callback, since it expects no
 * answer.
 */
#include "rating/KZAppRating.h"

#include "pf/test/BridgePeer.h"

#include <gtest/gtest.h>

TEST(KZAppRating, EventsAndPromptsAreSentWithTheirFlag)
{
    kz::KZAppRating* rating = kz::KZAppRating::getInstance();
    EXPECT_EQ(rating, kz::KZAppRating::getInstance());
    rating->logEvent(false);
    rating->logEvent(true);
    rating->promptForRating();

    const auto sent = pf::test::BridgePeer::shared()->sent("rating");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].raw, R"({"method":"logEvent","deferPrompt":false})");
    EXPECT_EQ(sent[1].raw, R"({"method":"logEvent","deferPrompt":true})");
    EXPECT_EQ(sent[2].raw, R"({"method":"promptForRating"})");
    EXPECT_TRUE(pf::test::BridgePeer::shared()->registered().empty());
}
