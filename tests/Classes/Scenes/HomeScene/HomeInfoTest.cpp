// The home info banner: its line by kind and value, a translation with the
// wrong conversions shown unformatted, and the picture: placeholder, cached
// file, download (whose transfer keeps a removed banner alive), and unsafe ids that
// never reach the cache or the network.

#include "Scenes/HomeScene/HomeInfo.h"

#include "Classes/GameTestSupport.h"
#include "../Cells/SocialFixture.h"
#include "imagedownloader/KZImageDownloader.h"

#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/Scene.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

namespace {

UserDataPtr user(const std::string& id, const std::string& name, const std::string& pictureUrl = "")
{
    auto data = std::make_shared<UserData>();
    data->setFacebookId(id);
    data->setName(name);
    data->setPictureUrl(pictureUrl);
    return data;
}

// Builds the record by hand, so a test can use kinds and values that the users manager might not
// produce itself.
UsersManager::Update record(const UserDataPtr& who, int kind, int value)
{
    UsersManager::Update update;
    update.user = who;
    update.kind = kind;
    update.value = value;
    return update;
}

class HomeInfoTest : public gametest::SocialFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the translations are written into its dir.
        SocialFixture::SetUp();
        gametest::installTranslations(dir, {{"LEADERBOARD_NOTIF_FRIENDSCORE", " %s did better"},
                                            {"LEADERBOARD_NOTIF_FRIENDBEATYOU", " %s beat you with %dm"},
                                            {"LEADERBOARD_NOTIF_WOLRDPOSITIONUP", " up %d"},
                                            {"LEADERBOARD_NOTIF_WOLRDPOSITIONDOWN", " down %d"}});
    }

    HomeInfo* banner(const UsersManager::Update& update)
    {
        HomeInfo* made = HomeInfo::create(update);
        // The scene holds the banner from here on, so a test that removes it and still wants to
        // read it must retain it first.
        if (made) scene->addChild(made);
        return made;
    }
};

TEST_F(HomeInfoTest, LineByKindAndValue)
{
    const UserDataPtr ann = user("11", "Ann");
    struct Case {
        int kind;
        int value;
        const char* text;
    };
    // For kind 3 the sign picks the text: above zero is up, zero and below is down with the sign
    // dropped, so -4 reads "down 4". INT_MIN has no positive int counterpart and is shown as
    // 2147483647. Kinds 0 and 4 still make a banner, with an empty line.
    const Case cases[] = {
        {1, 700, " Ann did better"}, {2, 812, " Ann beat you with 812m"}, {3, 5, " up 5"}, {3, 0, " down 0"},
        {3, -4, " down 4"},          {3, INT_MIN, " down 2147483647"},    {0, 3, ""},      {4, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.value);
        HomeInfo* shown = banner(record(ann, c.kind, c.value));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getText()->getString(), c.text);
        EXPECT_EQ(shown->getText()->getFontName(), "data/fonts/KomikaAxisUniversal.ttf");
    }
}

// The first text has its two conversions swapped and the second takes a string where an integer is
// passed. Formatting either would read an argument as the wrong type, so the raw text is expected
// back.
TEST_F(HomeInfoTest, ACatalogueTextWithOtherConversionsIsShownUnformatted)
{
    gametest::installTranslations(dir, {{"LEADERBOARD_NOTIF_FRIENDBEATYOU", " %d beat you with %s"},
                                        {"LEADERBOARD_NOTIF_WOLRDPOSITIONUP", " up %s"}});
    const UserDataPtr ann = user("11", "Ann");
    EXPECT_EQ(HomeInfo::textFor(record(ann, 2, 10)), " %d beat you with %s");
    EXPECT_EQ(HomeInfo::textFor(record(ann, 3, 2)), " up %s");
}

TEST_F(HomeInfoTest, PictureFromPlaceholderCacheOrDownload)
{
    // No address: the placeholder, nothing fetched.
    HomeInfo* plain = banner(record(user("21", "A"), 1, 1));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(spriteShows(plain->getPicture(), HomeInfo::kPlaceholder));
    EXPECT_EQ(plain->getDownload(), nullptr);

    // Cached under "fb-<id>.jpg": shown at once, nothing fetched.
    cachePicture("22", 33);
    // The user does have an address here, so the missing download is due to the cached file. The
    // width of 33 tells that picture from the 29 of the served one.
    const UserDataPtr cached = user("22", "B", images->url("22.jpg"));
    HomeInfo* fromFile = banner(record(cached, 1, 1));
    EXPECT_EQ(textureWidth(fromFile->getPicture()), 33);
    EXPECT_EQ(fromFile->getDownload(), nullptr);

    // Neither: a download, which keeps the banner alive after the overlay drops it.
    const UserDataPtr fetched = user("23", "C");
    servePicture(fetched, 29);
    HomeInfo* downloading = banner(record(fetched, 2, 50));
    ASSERT_NE(downloading->getDownload(), nullptr);
    // The test's own reference keeps the pointer valid after the transfer has finished and let go
    // of the banner.
    downloading->retain();
    downloading->removeFromParent();
    EXPECT_EQ(downloading->getDownload(), nullptr) << "only the transfer holds the banner now";
    ASSERT_TRUE(runUntil([&] { return textureWidth(downloading->getPicture()) == 29; }));
    EXPECT_TRUE(std::filesystem::exists(cachePath("23")));
    downloading->release();
    // One request for the three banners together: the first two cost none.
    EXPECT_EQ(pictureRequests(), 1u);
}

// Ids with dots, slashes or query characters, and the empty id, must not become part of a path or
// an address. Each user has a picture address, so the id alone is what stops the download.
TEST_F(HomeInfoTest, UnsafeSocialIdsKeepThePlaceholderAndFetchNothing)
{
    // A real cached picture for "24", so an id such as "../24" that found its way to it would show
    // in the sprite check.
    cachePicture("24", 31);
    const char* ids[] = {"../24", "24/../24", "a.b", "x?y=1", ""};
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        const UserDataPtr odd = user(id, "D", images->url("24.jpg"));
        HomeInfo* shown = banner(record(odd, 1, 1));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(spriteShows(shown->getPicture(), HomeInfo::kPlaceholder));
        EXPECT_EQ(shown->getDownload(), nullptr);
    }
    // Lets pending work finish before counting, or a request still under way could be missed.
    runUntilIdle();
    EXPECT_EQ(pictureRequests(), 0u);
}

} // namespace
