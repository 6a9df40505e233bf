/*
 * Checks how UsersManager keeps the player, his friends and the world ranking in step with cloud
 * replies, the game's own state and the save. Many tests hand parsed replies straight to
 * setFriends and setWorld, while others queue an answer and run the cloud until it is idle. Both
 * ways end in the same user records, which replies update in place and which produce a list of
 * updates for the best distances and the world rank that changed. A listener counts the friends
 * and ranking announcements, and several tests set its counter back to zero to leave out what
 * earlier calls announced.
 */
#include "Social/UsersManager.h"

#include "Services/BCloudConnector.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/CloudGameFixture.h"
#include "Social/FriendPicture.h"
#include "pf/system/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gametest::parseJson;

// Empty indentation writes the value on one line, and JsonCpp keeps object members sorted by name,
// so the result can be compared with a literal string.
std::string text(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

class CountingObserver : public UsersManager::Listener {
public:
    void UsersManager_getFriendsCallback() override { ++friends; }
    void UsersManager_getRankingCallback() override { ++rankings; }
    int friends = 0;
    int rankings = 0;
};

class UsersManagerTest : public gametest::CloudGameFixture {
protected:
    void SetUp() override
    {
        CloudGameFixture::SetUp();
        users = UsersManager::sharedManager();
        users->addListener(&observer);
    }
    void TearDown() override
    {
        // The observer is a member of the fixture, so it must be taken off the manager's listeners
        // before it is destroyed.
        users->removeListener(&observer);
        CloudGameFixture::TearDown();
    }

    // Gives the manager's own record, so a change made through it, such as setIsBeaten, is seen by
    // the manager. The result is null for an unknown id, and most callers use it unchecked, so
    // they must ask for an id that the last reply contained.
    UserDataPtr friendById(const std::string& id) const
    {
        for (const UserDataPtr& user : users->getFriends())
            if (user->getFacebookId() == id) return user;
        return nullptr;
    }

    UsersManager* users = nullptr;
    CountingObserver observer;
};

TEST_F(UsersManagerTest, FriendsReplyNamesAndPicturesEachFriendOnce)
{
    logIn("900");
    // This gives the player the social id 900 from the login, by which his own entry in the reply
    // is recognised.
    users->refreshPlayer();
    observer.friends = 0;
    // Of the nine entries five become friends. The player's own entry is left out, and so are the
    // ones with a numeric nid, with a plain string for "facebook" and with no "facebook" at all.
    // The last two have odd ids but are still friends.
    users->setFriends(parseJson(R"([
        {"facebook": {"nid": "900", "firstname": "Me"}},
        {"facebook": {"nid": "1"}, "data": {"auid": 42}},
        {"facebook": {"nid": "2", "lastname": "Dupont"}},
        {"facebook": {"nid": "3", "firstname": "Ana", "lastname": "Lima"}, "data": {"auid": 7, "maxDistance": 300}},
        {"facebook": {"nid": 4, "firstname": "Number"}},
        {"facebook": "5"},
        {"data": {"auid": 6}},
        {"facebook": {"nid": "../../x", "firstname": "Sly"}},
        {"facebook": {"nid": "a/b?c", "firstname": "Query"}}
    ])"));

    const std::vector<UserDataPtr> friends = users->getFriends();
    ASSERT_EQ(friends.size(), 5u);
    // A friend without names is called "user-" and his auid. Otherwise the name is first name,
    // space, last name, so a missing first name leaves the leading space seen in " Dupont".
    EXPECT_EQ(friends[0]->getName(), "user-42");
    EXPECT_EQ(friends[1]->getName(), " Dupont");
    EXPECT_EQ(friends[2]->getName(), "Ana Lima");
    EXPECT_EQ(friends[2]->getAuid(), 7);
    EXPECT_EQ(friends[0]->getPictureUrl(), FriendPicture::getPictureHost() + "/1/picture?width=37&height=37");
    // Ids that are not plain keep their friend but give no picture.
    EXPECT_EQ(friends[3]->getName(), "Sly");
    EXPECT_EQ(friends[3]->getPictureUrl(), "");
    EXPECT_EQ(friends[4]->getPictureUrl(), "");
    EXPECT_EQ(FriendPicture::fileName("../../x"), "");
    // The whole reply is announced once, however many friends it holds.
    EXPECT_EQ(observer.friends, 1);

    // Only the friends who play rank, after the player.
    const std::vector<UserDataPtr> rank = users->getFriendsRank();
    // An auid marks a friend who plays, so friends 1 and 3 follow the player and make three.
    // Friend 2 and the two with odd ids have none and form the three non-players; two and three
    // add up to the five friends.
    ASSERT_EQ(rank.size(), 3u);
    EXPECT_EQ(rank[0], users->getPlayer());
    EXPECT_EQ(users->getNonPlayerFriends().size(), 3u);
}

TEST_F(UsersManagerTest, BestDistanceChangesBecomeUpdates)
{
    // A best of 1000 lies between the friends' 800 and the later 1200, so one friend can pass the
    // player while another improves and stays behind.
    BGameManager::sharedBManager()->setMaxDistance(1000);
    users->setFriends(parseJson(R"([
        {"facebook": {"nid": "1"}, "data": {"auid": 1, "maxDistance": 800}},
        {"facebook": {"nid": "2"}, "data": {"auid": 2, "maxDistance": 800}},
        {"facebook": {"nid": "3"}, "data": {"auid": 3, "maxDistance": 800}},
        {"facebook": {"nid": "4"}, "data": {"auid": 4}}
    ])"));
    // A first reply reports every friend with a best.
    EXPECT_EQ(users->getUpdates().size(), 3u);
    // Updates pile up until they are cleared; without this the three from the first reply would
    // mix with those checked below.
    users->clearUpdates();
    for (const char* id : {"1", "2", "3"})
        friendById(id)->setIsBeaten(true);

    // These entries carry no auid and are matched to the known records by nid. Friend 1 goes from
    // 800 to 1200, past the player's 1000, and is reported as ahead. Friend 2 goes from 800 to 900
    // and has only improved. Friend 3 stays at 800 and gives no update, and the 1e300 of friend 4
    // is no usable distance, so his stays 0.
    users->setFriends(parseJson(R"([
        {"facebook": {"nid": "1"}, "data": {"maxDistance": 1200}},
        {"facebook": {"nid": "2"}, "data": {"maxDistance": 900}},
        {"facebook": {"nid": "3"}, "data": {"maxDistance": 800, "currentLevel": "9", "timestamp": 4102444800}},
        {"facebook": {"nid": "4"}, "data": {"maxDistance": 1e300}}
    ])"));
    const std::vector<UsersManager::Update> updates = users->getUpdates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].user, friendById("1"));
    EXPECT_EQ(updates[0].kind, UsersManager::Update::kFriendAhead);
    EXPECT_EQ(updates[0].value, 1200);
    EXPECT_EQ(updates[1].user, friendById("2"));
    EXPECT_EQ(updates[1].kind, UsersManager::Update::kFriendImproved);
    EXPECT_EQ(updates[1].value, 900);
    // Passing the player takes the beaten mark off friend 1, while friend 3, whose best did not
    // change, keeps it.
    EXPECT_FALSE(friendById("1")->getIsBeaten());
    EXPECT_TRUE(friendById("3")->getIsBeaten());
    // A time past 2038 reads whole; members of another kind are skipped.
    EXPECT_EQ(friendById("3")->getTimestamp(), 4102444800LL);
    // The level came as the string "9", so it is skipped and logged, and the level stays 0 while
    // the rest of the entry is read.
    EXPECT_EQ(friendById("3")->getCurrentLevel(), 0);
    EXPECT_EQ(friendById("4")->getMaxDistance(), 0);
    EXPECT_TRUE(logged("\"currentLevel\" is not a 32-bit integer"));
}

TEST_F(UsersManagerTest, AFriendLeftOutOfAReplyGoesButHisRecordStaysValid)
{
    users->setFriends(parseJson(R"([{"facebook": {"nid": "1", "firstname": "Kept"}},
                                    {"facebook": {"nid": "2", "firstname": "Gone"}}])"));
    // Taken before the next reply drops friend 2, to show that a record someone still holds
    // outlives its place in the list.
    UserDataPtr held = friendById("2");
    users->setFriends(parseJson(R"([{"facebook": {"nid": "1", "firstname": "Kept"}}])"));
    EXPECT_EQ(users->getFriends().size(), 1u);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getName(), "Gone");

    // A reply without a list changes nothing and tells no one.
    observer.friends = 0;
    // An object is not an empty list: it counts as no reply at all, so the known friend must stay.
    users->setFriends(parseJson(R"({"results": []})"));
    EXPECT_EQ(users->getFriends().size(), 1u);
    EXPECT_EQ(observer.friends, 0);
    // A list with nothing usable empties the friends and is announced.
    users->setFriends(parseJson(R"([{"facebook": {}}])"));
    EXPECT_TRUE(users->getFriends().empty());
    EXPECT_EQ(observer.friends, 1);
}

TEST_F(UsersManagerTest, WorldReplyKeepsThePlayerOutAndFollowsHisRank)
{
    // Called directly to make 77 the player's id before the ranking arrives; otherwise his entry
    // would be listed like anyone else's.
    users->BGameSaveDocument_onAUIDChange("77");
    users->setWorld(parseJson(R"([
        {"position": 8, "data": {"auid": 77}},
        {"position": 7, "data": {"auid": 5, "leaderboardFbID": "55", "leaderboardName": "Zed", "maxDistance": 950}},
        {"position": 9, "data": {"auid": 6, "leaderboardFbID": "../6", "maxDistance": 20}},
        {"position": 1, "data": {"auid": "8"}}
    ])"));
    // The first position ever known is no change.
    EXPECT_TRUE(users->getUpdates().empty());
    EXPECT_EQ(users->getPlayer()->getRank(UserData::kRankingWorld), 8);
    const std::vector<UserDataPtr> world = users->getWorldRank();
    // The player's entry only sets his rank, and the one with the string auid "8" is dropped.
    // Users 5 and 6 remain, and the player is placed in front of them even though his position 8
    // is behind Zed's 7.
    ASSERT_EQ(world.size(), 3u);
    EXPECT_EQ(world[0], users->getPlayer());
    EXPECT_EQ(world[1]->getName(), "Zed");
    EXPECT_EQ(world[1]->getRank(UserData::kRankingWorld), 7);
    EXPECT_EQ(world[1]->getPictureUrl(), FriendPicture::getPictureHost() + "/55/picture?width=37&height=37");
    EXPECT_EQ(world[2]->getName(), "user-6");
    // User 6 stays in the ranking, but his social id "../6" is not plain and so gives no picture
    // address.
    EXPECT_EQ(world[2]->getPictureUrl(), "");
    EXPECT_EQ(observer.rankings, 1);

    users->setWorld(parseJson(R"([{"position": 5, "data": {"auid": 77}},
                                  {"position": 6, "data": {"auid": 5, "maxDistance": 1000}}])"));
    const std::vector<UsersManager::Update> updates = users->getUpdates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].user, users->getPlayer());
    EXPECT_EQ(updates[0].kind, UsersManager::Update::kWorldRankChanged);
    // The value is the number of places gained: from position 8 to 5 makes 3. User 5 also went
    // from 950 to 1000, but bests in the world ranking give no update.
    EXPECT_EQ(updates[0].value, 3);
    // User 6 is missing from the second reply and leaves the ranking, so the player and user 5
    // remain.
    EXPECT_EQ(users->getWorldRank().size(), 2u);
}

TEST_F(UsersManagerTest, WorldRankingIsAskedAtMostOnceADayUnlessForced)
{
    // A fixed clock lets the time of the last update be compared exactly and lets the test step
    // over a day.
    pf::test::Clock::set(2000000000);
    answer("getRanking", "[]");
    // The manager's construction asked once already, before any reply merged.
    ASSERT_TRUE(runUntilIdle());
    // Counted only after the queue has run dry, so the request from the construction falls into
    // the baseline and not into the differences below.
    const std::size_t before = callsOf("getRanking").size();
    users->refreshWorld(true);
    ASSERT_TRUE(runUntilIdle());
    ASSERT_EQ(callsOf("getRanking").size(), before + 1);
    EXPECT_EQ(users->getLastWorldUpdate(), 2000000000);

    pf::test::Clock::advance(3600);
    // One hour after the last update an unforced refresh sends nothing.
    users->refreshWorld(false);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(callsOf("getRanking").size(), before + 1);
    // Together with the hour before, 90000 seconds have now passed since the last update, more
    // than the 86400 of a day, so the unforced refresh asks again.
    pf::test::Clock::advance(86400);
    users->refreshWorld(false);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(callsOf("getRanking").size(), before + 2);
}

TEST_F(UsersManagerTest, LoggedOutRefreshClearsFriendsQuietly)
{
    users->setFriends(parseJson(R"([{"facebook": {"nid": "1"}}])"));
    observer.friends = 0;
    // Nobody is logged in. An unforced refresh leaves the list alone, while the forced one below
    // empties it, tells no listener and sends no request.
    users->refreshFriends(false);
    EXPECT_EQ(users->getFriends().size(), 1u);
    users->refreshFriends(true);
    EXPECT_TRUE(users->getFriends().empty());
    EXPECT_EQ(observer.friends, 0);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_TRUE(callsOf("getFriends").empty());
}

TEST_F(UsersManagerTest, CacheWritesWhatIsKnownAndReadsBackSafely)
{
    users->setFriends(parseJson(R"([{"facebook": {"nid": "1"}},
                                    {"facebook": {"nid": "2", "firstname": "Bo"},
                                     "data": {"auid": 3, "maxDistance": 40, "timestamp": 3000000000}}])"));
    users->setWorld(parseJson(R"([{"position": 4, "data": {"auid": 9, "leaderboardName": "W"}}])"));
    users->save();
    // A reference into the live document, not a copy, so these checks must come before "users" is
    // replaced further down.
    const Json::Value& cache = BGameSaveDocument::sharedDocument()->getDocument()["users"];
    // What is not known is left out instead of being written as zero or empty: friend 1 has no
    // name, auid or distance here. The beaten mark and the timestamp are written even at their
    // defaults.
    EXPECT_EQ(text(cache["friends"][0]), R"({"facebookId":"1","isBeaten":false,"timestamp":0})");
    // 3000000000 is above the 32-bit signed limit of 2147483647, so the time has to be written and
    // read with a wider type.
    EXPECT_EQ(cache["friends"][1]["timestamp"].asUInt64(), 3000000000ULL);
    EXPECT_EQ(text(cache["world"][0]), R"({"auid":9,"isBeaten":false,"name":"W","rank":4,"timestamp":0})");

    UserData nameless;
    Json::Value written;
    UsersManager::convertUserDataToJson(nameless, written);
    EXPECT_EQ(text(written), R"({"isBeaten":false,"timestamp":0})");

    users->load();
    ASSERT_EQ(users->getFriends().size(), 2u);
    EXPECT_EQ(users->getFriends()[1]->getTimestamp(), 3000000000LL);
    EXPECT_EQ(users->getFriends()[1]->getMaxDistance(), 40);
    // Index 1 is the first ranked user, as the player takes index 0.
    EXPECT_EQ(users->getWorldRank()[1]->getRank(UserData::kRankingWorld), 4);

    // A tampered cache: wrong kinds are left out, nothing throws.
    BGameSaveDocument::sharedDocument()->getDocument()["users"] = parseJson(R"({
        "friends": [{"facebookId": 12, "name": "N", "auid": "3", "isBeaten": "yes", "timestamp": -5},
                    "not a user"],
        "world": {"auid": 1},
        "lastWorldUpdate": "today"})");
    users->load();
    // The string entry is dropped whole, but the object keeps its readable members: the name and
    // the time -5 are taken, while the numeric id and the string auid stay at their defaults.
    ASSERT_EQ(users->getFriends().size(), 1u);
    EXPECT_EQ(users->getFriends()[0]->getName(), "N");
    EXPECT_EQ(users->getFriends()[0]->getFacebookId(), "");
    EXPECT_EQ(users->getFriends()[0]->getAuid(), 0);
    EXPECT_EQ(users->getFriends()[0]->getTimestamp(), -5);
    // Only the player is left. Unlike a reply that is not a list, a cached "world" of the wrong
    // kind does not keep the ranking held before.
    EXPECT_EQ(users->getWorldRank().size(), 1u);
}

TEST_F(UsersManagerTest, ThePlayerFollowsTheGameAndHisIdentity)
{
    users->refreshPlayer();
    // The record is fetched once and held; the checks below show it following the game's best and
    // level without another refreshPlayer().
    const UserDataPtr player = users->getPlayer();
    EXPECT_EQ(player->getAuid(), std::stoi(cloud.auidOf("device-1")));
    // No social id: no picture address at all.
    EXPECT_EQ(player->getPictureUrl(), "");
    EXPECT_EQ(player->getName(), "user-" + cloud.auidOf("device-1"));
    BGameManager::sharedBManager()->setMaxDistance(321);
    EXPECT_EQ(player->getMaxDistance(), 321);
    BGameManager::sharedBManager()->setLevel(4);
    EXPECT_EQ(player->getCurrentLevel(), 4);

    users->setWorld(parseJson(R"([{"data": {"auid": 1}}, {"data": {"auid": 2}}])"));
    users->BGameSaveDocument_onAUIDChange("2");
    // Id 2 has become the player's own, so that entry leaves the ranking, and the player and user
    // 1 make two. Without this he would be listed twice.
    EXPECT_EQ(users->getWorldRank().size(), 2u);
    EXPECT_EQ(player, users->getPlayer());
}

TEST_F(UsersManagerTest, FriendsAndRankingsArriveFromTheCloud)
{
    // The answer must be in place before the login callback below sets off the request.
    answer("getFriends", R"([{"facebook": {"nid": "11", "firstname": "Rex"},
                              "data": {"auid": 501, "maxDistance": 700, "currentLevel": 3, "timestamp": 1700000000}},
                             {"facebook": {"nid": "12", "firstname": "Fifi"}}])");
    logIn("900", "T7");
    users->FacebookManager_onLoginSuccess();
    ASSERT_TRUE(runUntilIdle());
    // The friends are asked for with the session's token.
    std::vector<Json::Value> asked = callsOf("getFriends");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["accessToken"].asString(), "T7");
    EXPECT_EQ(asked[0]["fields"].asString(), BCloudConnector::kFriendsFields);
    EXPECT_EQ(users->getPlayer()->getFacebookId(), "900");
    ASSERT_EQ(users->getFriends().size(), 2u);
    EXPECT_EQ(users->getFriends()[0]->getName(), "Rex");
    EXPECT_EQ(users->getFriends()[0]->getTimestamp(), 1700000000);
    // At least one, because the number of announcements during a login is not fixed here; the same
    // holds for the rankings below.
    EXPECT_GE(observer.friends, 1);

    // The player's own entry in the world ranking sets his rank only.
    BGameManager::sharedBManager()->setMaxDistance(640);
    // The cloud chose this id, so the reply has to be built around it for its first entry to be
    // recognised as the player's.
    const std::string auid = BGameSaveDocument::sharedDocument()->getAUID();
    answer("getRanking", R"([{"position": 12, "data": {"auid": )" + auid +
                             R"(, "maxDistance": 640}},
                            {"position": 11, "data": {"auid": 4242, "leaderboardName": "Top", "maxDistance": 700}}])");
    users->refreshWorld(true);
    ASSERT_TRUE(runUntilIdle());
    asked = callsOf("getRanking");
    ASSERT_FALSE(asked.empty());
    // The last call is the one made by this refresh; earlier ranking requests may come before it
    // in the list.
    EXPECT_EQ(asked.back()["bestscore"].asString(), "640");
    EXPECT_EQ(asked.back()["fields"].asString(), BCloudConnector::kWorldFields);
    EXPECT_EQ(users->getPlayer()->getRank(UserData::kRankingWorld), 12);
    const std::vector<UserDataPtr> world = users->getWorldRank();
    // The player and "Top" make two: his own entry set the rank 12 and was not added as a second
    // user.
    ASSERT_EQ(world.size(), 2u);
    EXPECT_EQ(world[1]->getName(), "Top");
    EXPECT_GE(observer.rankings, 1);
}

} // namespace
