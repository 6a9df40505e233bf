/*
 * Checks that one rule about social ids decides everything derived from them: an id that passes
 * gets both a file name and a picture address, while a refused id gets an empty string for each.
 */
#include "FriendPicture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FriendPicture, OnlyPlainSocialIdsReachAnAddressOrAFile)
{
    struct Case {
        const char* id;
        bool safe;
    };
    const Case cases[] = {
        {"100004567890123", true}, {"Ab_c-9", true},  {"", false},
        {"../../x", false},        {"a/b?c", false},  {"a.b", false},
        {"id with space", false},  {"%2e%2e", false}, {"caf\xc3\xa9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(FriendPicture::isSafeSocialId(c.id), c.safe);
        EXPECT_EQ(FriendPicture::fileName(c.id).empty(), !c.safe);
        EXPECT_EQ(FriendPicture::pictureAddress(c.id, 37).empty(), !c.safe);
    }
    // The 65 characters are all permitted digits, so only the length can refuse this id.
    EXPECT_FALSE(FriendPicture::isSafeSocialId(std::string(65, '1')));
    EXPECT_EQ(FriendPicture::fileName("42"), "fb-42.jpg");

    FriendPicture::setPictureHost("http://127.0.0.1:9");
    EXPECT_EQ(FriendPicture::pictureAddress("42", 74), "http://127.0.0.1:9/42/picture?width=74&height=74");
}

} // namespace
