/*
 * Puts friend signs and the friend indicator on a test scene and checks what they show: name,
 * distance, crown, picture, reward and the burst when a friend is beaten. The tests build a friend
 * with user(); the sign tests then hand it to staged(), which adds a sign to the scene and calls
 * displayFriends, while the indicator takes it through setUser. Checks read the getters, or the
 * sprites of the sign's effects batch by tag. Picture tests must also run the loop, because a
 * download finishes later than the call that starts it. Expected positions are design points times
 * s, the scale read in SetUp.
 */
#include "Scenes/FriendSign/FriendSign.h"

#include "../Cells/SocialFixture.h"
#include "App/BGameManager.h"
#include "Economy/ItemsManager.h"
#include "Scenes/FriendSign/IndicatorFriend.h"
#include "Economy/Suit.h"
#include "Social/UsersManager.h"
#include "core/GameManager.h"
#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Scene.h"
#include "support/TempDir.h"
#include "world/ParticleManager.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Signs and the indicator on the social stage: real pictures from the
// loopback host, the sheet and font from the content assets.
class FriendSignTest : public gametest::SocialFixture {
protected:
    // The added search paths are how the sheet, the font and the default picture are found; the
    // test that replaces them gets none of the three.
    void SetUp() override
    {
        SocialFixture::SetUp();
        pf::FileUtils::shared()->addSearchPath("assets/data/ld");
        pf::FileUtils::shared()->addSearchPath("assets");
        s = vantelo_mzk::GameManager::sharedManager()->getScale();
    }

    // Leaving out id and url gives a friend with no picture to look for. Ranks and the beaten flag
    // are not set here, so a test that needs them sets them before staging.
    static UserDataPtr user(const std::string& name, int best, const std::string& id = "", const std::string& url = "")
    {
        auto made = std::make_shared<UserData>();
        made->setName(name);
        made->setMaxDistance(best);
        made->setFacebookId(id);
        made->setPictureUrl(url);
        return made;
    }

    // A test may call this several times: the signs stay on the same scene side by side, and none
    // is removed between cases.
    FriendSign* staged(const UserDataPtr& shown)
    {
        FriendSign* sign = FriendSign::createFriendSign();
        scene->addChild(sign);
        sign->displayFriends(shown);
        return sign;
    }

    // Gives null both for an unused tag and for a child that is not a sprite, so a test can also
    // check that an effect is absent. The sign must have its batch, which it lacks when the sheet
    // was not found.
    static pf::Sprite* effect(FriendSign* sign, int tag)
    {
        return dynamic_cast<pf::Sprite*>(sign->getEffectsBatch()->getChildByTag(tag));
    }

    float s = 1.0f;
};

TEST_F(FriendSignTest, AFreshSignShowsItsFriendOnTheBoard)
{
    FriendSign* sign = staged(user("Rex", 500));
    EXPECT_FALSE(sign->isBeaten());
    EXPECT_EQ(sign->getRocketDuration(), 0.5f);
    ASSERT_NE(sign->getNameLabel(), nullptr);
    EXPECT_EQ(sign->getNameLabel()->getString(), "Rex");
    EXPECT_EQ(sign->getNameLabel()->getPosition(), pf::Point(40 * s, 25 * s));
    EXPECT_EQ(sign->getNameLabel()->getFntFile(), "friendSign.fnt");
    // The leading space is part of the text: 500 is shown as " 500m".
    EXPECT_EQ(sign->getDistanceLabel()->getString(), " 500m");
    EXPECT_EQ(sign->getDistanceLabel()->getPosition(), pf::Point(40 * s, 10 * s));
    EXPECT_EQ(sign->getChildByTag(FriendSign::kTagDistance)->getZOrder(), 30);

    ASSERT_NE(sign->getEffectsBatch(), nullptr);
    pf::Sprite* fireworks = effect(sign, FriendSign::kTagFireworks);
    ASSERT_NE(fireworks, nullptr);
    EXPECT_EQ(fireworks->getFrameName(), "beat_friend-fireworks.png");
    EXPECT_EQ(fireworks->getPosition(), pf::Point(-10 * s, 14 * s));
    EXPECT_EQ(effect(sign, FriendSign::kTagBoard)->getFrameName(), "beat_friend-sign.png");

    EXPECT_TRUE(spriteShows(sign->getPicture(), FriendSign::kDefaultPicture));
    EXPECT_EQ(sign->getPicture()->getPosition(), pf::Point(23 * s, 20 * s));
    EXPECT_EQ(sign->getPicture()->getScale(), 0.8f * s);
    // This friend has neither id nor address, so nothing is being fetched behind the default
    // picture.
    EXPECT_EQ(sign->getDownloader(), nullptr);
}

TEST_F(FriendSignTest, TheBestOfBothRanksGivesTheCrown)
{
    struct Case {
        int friends; // -1: no such rank
        int world;
        const char* crown;
    };
    // A rank of 0 earns no crown by itself, but the two ranks treat it differently. Friends 0 with
    // world 2 still gives the second crown, while friends 3 with world 0 gives none. Otherwise the
    // lower number wins, as in 4 and 2, and a best rank beyond third, such as 4 and 7, gives none.
    const Case cases[] = {
        {1, -1, "beat_friend-crown-first.png"},
        {4, 2, "beat_friend-crown-second.png"},
        {0, 2, "beat_friend-crown-second.png"},
        {3, 0, ""},
        {4, 7, ""},
        {-1, 3, "beat_friend-crown-third.png"},
        {-1, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.friends << "/" << c.world);
        UserDataPtr ranked = user("R", 100);
        // A case of -1 skips the call, so the rank is truly absent and not stored as a number.
        // That keeps it distinct from a stored 0.
        if (c.friends >= 0) ranked->setRank(UserData::kRankingFriends, c.friends);
        if (c.world >= 0) ranked->setRank(UserData::kRankingWorld, c.world);
        FriendSign* sign = staged(ranked);
        EXPECT_EQ(sign->getCrownFrame(), c.crown);
        // Counting the crown sprites shows a duplicate or a leftover that the frame name alone
        // would not reveal.
        int crowns = 0;
        for (pf::Node* child : sign->getEffectsBatch()->getChildren()) {
            auto* sprite = dynamic_cast<pf::Sprite*>(child);
            if (sprite && sprite->getFrameName().find("crown") != std::string::npos) {
                ++crowns;
                EXPECT_EQ(sprite->getPosition(), pf::Point(10 * s, 10 * s));
            }
        }
        // The first character of an empty name is the terminating zero, so those cases expect no
        // crown sprite at all.
        EXPECT_EQ(crowns, *c.crown ? 1 : 0);
    }
}

TEST_F(FriendSignTest, OnlyAPlainIdWithAnAddressLooksForAPicture)
{
    struct Case {
        const char* id;
        bool withAddress;
        bool downloads;
    };
    const Case cases[] = {
        {"", true, false},         // no social id
        {"42", false, false},      // no picture address
        {"../etc/x", true, false}, // an id that would leave the writable folder
        {"a/b", true, false},      {"42", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The request counter keeps running through the loop, so each case compares against its
        // own starting value.
        const std::size_t before = pictureRequests();
        UserDataPtr shown = user("P", 100, c.id, c.withAddress ? server.baseUrl() + "/images/none.jpg" : "");
        FriendSign* sign = staged(shown);
        // This has to be read before the loop runs, since a finished download leaves no downloader
        // on the sign.
        EXPECT_EQ(sign->getDownloader() != nullptr, c.downloads);
        // Waiting until idle gives a started request time to reach the server; counting straight
        // away could miss it.
        ASSERT_TRUE(runUntilIdle());
        EXPECT_EQ(pictureRequests() - before, c.downloads ? 1u : 0u);
        // A failed download leaves the default picture.
        EXPECT_TRUE(spriteShows(sign->getPicture(), FriendSign::kDefaultPicture));
    }
}

TEST_F(FriendSignTest, CachedAndDownloadedPicturesTakeTheirPlaces)
{
    // The pictures are told apart by width alone: 24 is the cached file and 30 the one served
    // below.
    cachePicture("7", 24);
    // The .invalid domain never resolves, so a width of 24 can only come from the cached file.
    FriendSign* cached = staged(user("C", 100, "7", "http://unused.invalid/7.jpg"));
    EXPECT_EQ(textureWidth(cached->getPicture()), 24);
    EXPECT_EQ(cached->getDownloader(), nullptr);
    EXPECT_EQ(cached->getPicture()->getPosition(), pf::Point(23 * s, 20 * s));
    EXPECT_EQ(cached->getPicture()->getAnchorPoint(), pf::Point(0.5f, 0.5f));

    UserDataPtr far = user("D", 100, "8");
    // The friend was made without an address, and without one no download starts, so this has to
    // come before staging.
    servePicture(far, 30);
    FriendSign* downloaded = staged(far);
    ASSERT_NE(downloaded->getDownloader(), nullptr);
    ASSERT_TRUE(runUntil([&] { return textureWidth(downloaded->getPicture()) == 30; }, 5.0f));
    EXPECT_EQ(downloaded->getDownloader(), nullptr);
    // A downloaded picture is placed by its lower left corner at (5.5, 3.75), a cached one by its
    // centre at (23, 20). A layout change has to consider both.
    EXPECT_EQ(downloaded->getPicture()->getAnchorPoint(), pf::Point(0, 0));
    EXPECT_EQ(downloaded->getPicture()->getPosition(), pf::Point(5.5f * s, 3.75f * s));
    // The downloader kept a copy: the next sign reads the file.
    FriendSign* again = staged(far);
    EXPECT_EQ(again->getDownloader(), nullptr);
    EXPECT_EQ(textureWidth(again->getPicture()), 30);
}

TEST_F(FriendSignTest, BeatingBurstsOnceAndABeatenRecordStartsBeaten)
{
    int posts = 0;
    // The spy counts into a local variable, so it is taken off again at the end of the test,
    // before that variable goes away.
    pf::NotificationCenter::shared()->setPostSpy([&posts](const std::string& name, pf::Ref*) {
        if (name == vantelo_mzk::GameManager::kBeatNewFriendNotification) ++posts;
    });
    // The content's particle models, as the world loads them.
    Json::Value particles;
    std::ifstream file(bimtest::sourceDir() + "/content/data/particles.json");
    ASSERT_TRUE(Json::Reader().parse(file, particles));
    // The models must be loaded before beat(), which looks up "rockets" and only logs a message
    // when it is missing.
    vantelo_mzk::ParticleManager::sharedManager()->load(particles);
    FriendSign* sign = staged(user("B", 100));
    sign->beat();
    EXPECT_TRUE(sign->isBeaten());
    EXPECT_EQ(posts, 1);
    // The fireworks sprite keeps its tag and changes its frame, so the same lookup now finds the
    // explosion.
    EXPECT_EQ(effect(sign, FriendSign::kTagFireworks)->getFrameName(), "beat_friend-explosion-1.png");
    EXPECT_EQ(effect(sign, FriendSign::kTagTube)->getFrameName(), "beat_friend-tube.png");
    // Indexed by tag minus 2: the rocket with tag 4 has rotation 90, and it is the one followed in
    // flight below.
    const float rotations[] = {80, 100, 90, 135};
    for (int tag = 2; tag <= 5; ++tag) {
        pf::Sprite* rocket = effect(sign, tag);
        ASSERT_NE(rocket, nullptr) << tag;
        EXPECT_EQ(rocket->getRotation(), rotations[tag - 2]);
        EXPECT_EQ(rocket->getPosition(), pf::Point(50 * s, 20 * s));
    }
    // The particle systems count their tags up from 0 on the sign itself.
    std::vector<int> tags;
    // Labels and other nodes are children of the sign too, so only the particle systems are
    // collected, in child order.
    for (pf::Node* child : sign->getChildren())
        if (dynamic_cast<pf::ParticleSystem*>(child)) tags.push_back(child->getTag());
    // With no systems the loop below would pass without checking anything.
    ASSERT_FALSE(tags.empty());
    for (std::size_t i = 0; i < tags.size(); ++i)
        EXPECT_EQ(tags[i], static_cast<int>(i));

    // The tube rises 10 points, the rockets fly and fade in half a second.
    pf::Sprite* tube = effect(sign, FriendSign::kTagTube);
    pf::Sprite* rocket = effect(sign, 4);
    // The limit of one second is twice the rocket duration, which leaves room for the frame steps.
    ASSERT_TRUE(runUntil([&] { return rocket->getOpacity() == 0; }, 1.0f));
    EXPECT_EQ(tube->getPosition(), pf::Point(-10 * s, 23 * s));
    EXPECT_NEAR(rocket->getPositionY(), 320 * s, 0.01f);

    // A second beat on the same sign must not announce the friend again, so the count stays at 1.
    sign->beat();
    EXPECT_EQ(posts, 1);

    UserDataPtr old = user("Old", 100);
    // Set before staging, because the sign takes its beaten state from the friend it is given. It
    // then starts without a fireworks sprite, and beat() posts nothing.
    old->setIsBeaten(true);
    FriendSign* beaten = staged(old);
    EXPECT_TRUE(beaten->isBeaten());
    EXPECT_EQ(effect(beaten, FriendSign::kTagFireworks), nullptr);
    beaten->beat();
    EXPECT_EQ(posts, 1);
    pf::NotificationCenter::shared()->setPostSpy(nullptr);
}

TEST_F(FriendSignTest, TheRewardIsTheMusketeerUntilItsCostumeIsOwned)
{
    BGameManager* game = BGameManager::sharedBManager();
    // The suit list is filled by init and then load; the musketeer is looked up only after both.
    ItemsManager::sharedItemsManager()->init();
    ItemsManager::sharedItemsManager()->load();
    // Checked first because at() throws for a missing key, which would hide the plain reason for
    // the failure.
    ASSERT_EQ(ItemsManager::sharedItemsManager()->getSuitList().count(Suit::kSuitMusketeer), 1u);
    Suit* musketeer = ItemsManager::sharedItemsManager()->getSuitList().at(Suit::kSuitMusketeer);
    ASSERT_NE(musketeer, nullptr);
    struct Case {
        int best;
        bool bought;
        bool locked;
        const char* reward;
    };
    // The musketeer needs three things at once: a best above the player's own, a suit not bought
    // and a suit still locked. With the player at 250, a friend at 300 passes and one at exactly
    // 250 does not. The last two rows each break one of the suit conditions.
    const Case cases[] = {
        {300, false, true, FriendSign::kRewardMusketeer},
        {250, false, true, FriendSign::kRewardSausage}, // his best is the player's own
        {300, true, true, FriendSign::kRewardSausage},
        {300, false, false, FriendSign::kRewardSausage},
    };
    game->setMaxDistance(250);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        // The cases share one suit object, so both flags are written every time and nothing
        // carries over from the row before.
        musketeer->setIsBought(c.bought);
        musketeer->setIsLock(c.locked);
        EXPECT_EQ(staged(user("M", c.best))->chooseReward(), c.reward);
    }
}

TEST_F(FriendSignTest, WithoutItsSheetFontAndPictureASignStillStandsAndBeats)
{
    // This replaces the whole list, including the paths added in SetUp, so the sign's assets can
    // no longer be found.
    pf::FileUtils::shared()->setSearchPaths({"layouts"});
    UserDataPtr shown = user("Bare", 100);
    // Rank 1 would normally earn the first crown; without the sheet the crown frame has to stay
    // empty.
    shown->setRank(UserData::kRankingFriends, 1);
    FriendSign* sign = staged(shown);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->getNameLabel(), nullptr);
    EXPECT_EQ(sign->getEffectsBatch(), nullptr);
    EXPECT_EQ(sign->getPicture(), nullptr);
    EXPECT_EQ(sign->getCrownFrame(), "");
    EXPECT_TRUE(logged("font friendSign.fnt missing"));
    EXPECT_TRUE(logged("sheet beat_friend.plist missing"));
    EXPECT_TRUE(logged("picture picture-friend.png missing"));
    // Beating must not depend on the effects batch, which is null here: the state still changes,
    // and the particle model is still asked for.
    sign->beat();
    EXPECT_TRUE(sign->isBeaten());
    EXPECT_TRUE(logged("no particle model \"rockets\""));
}

TEST_F(FriendSignTest, TheIndicatorShowsItsFriendsPictureAndMetresLeftInWhite)
{
    cachePicture("9", 20);
    IndicatorFriend* indicator = IndicatorFriend::createIndicatorFriend();
    ASSERT_NE(indicator, nullptr);
    ASSERT_NE(indicator->getImgFriend(), nullptr);
    ASSERT_NE(indicator->getChildByTag(IndicatorFriend::kTagLayer), nullptr);
    ASSERT_NE(indicator->getChildByTag(IndicatorFriend::kTagSprite), nullptr);
    scene->addChild(indicator);
    EXPECT_EQ(indicator->getTypeIndicator(), 1);

    // The address cannot be reached, so the width of 20 proves that the cached picture was used.
    indicator->setUser(user("I", 120, "9", "http://unused.invalid/9.jpg"));
    EXPECT_EQ(textureWidth(indicator->getImgFriend()), 20);
    EXPECT_EQ(indicator->getDownloader(), nullptr);
    ASSERT_NE(indicator->getDistanceLabel(), nullptr);
    EXPECT_EQ(indicator->getDistanceLabel()->getPosition(), pf::Point(5 * s, 5 * s));
    EXPECT_EQ(indicator->getDistanceLabel()->getScale(), 1.2f * s);
    // The label shows the friend's best minus the distance run: 120 - 20 gives 100. At 500 the
    // difference would be -380, and it is held at 0.
    indicator->updateDistance(pf::Integer::create(20));
    EXPECT_EQ(indicator->getDistanceLabel()->getString(), " 100m");
    indicator->updateDistance(pf::Integer::create(500));
    EXPECT_EQ(indicator->getDistanceLabel()->getString(), " 0m");

    // An unsafe id keeps the designer's picture and fetches nothing.
    const std::size_t before = pictureRequests();
    // The same indicator gets a second friend here. The id ".." is refused although the address is
    // a real one on the local server, so the request count must not move.
    indicator->setUser(user("U", 120, "..", server.baseUrl() + "/images/x.jpg"));
    EXPECT_EQ(indicator->getDownloader(), nullptr);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(pictureRequests(), before);
}

} // namespace
