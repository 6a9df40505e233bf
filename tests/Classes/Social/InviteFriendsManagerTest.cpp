/*
 * Checks the reward for invited friends: invitations are recorded with a time, a friends reply
 * then settles which of them were accepted, and enough accepted ones give the Musketeer costume
 * without costing coins. A test records invitations on InviteFriendsManager, sets a canned cloud
 * answer and refreshes UsersManager, which makes the invitations be counted. The results are read
 * from the manager, the suit, the coin balance and the listener's counter. The last test needs no
 * reply: it follows the invitations into the save file and back through load().
 */
#include "Social/InviteFriendsManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/CloudGameFixture.h"
#include "Economy/CrmManager.h"
#include "Classes/GameTestSupport.h"
#include "Economy/ItemsManager.h"
#include "Economy/Suit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gametest::parseJson;

class CountingObserver : public InviteFriendsManager::Listener {
public:
    void InviteFriendsManager_onNbFriendsUpdated() override { ++told; }
    int told = 0;
};

// One friends reply entry: a friend who plays, known to the service since `ts`.
std::string joined(const char* id, long long ts)
{
    // The auid is the digit 1 put before the id, so id "2" with ts 2000 gives nid "2", auid 12 and
    // timestamp 2000. The id goes into the auid without quotes, so it must be digits for the entry
    // to stay valid JSON.
    return std::string(R"({"facebook": {"nid": ")") + id + R"("}, "data": {"auid": 1)" + id + R"(, "timestamp": )" +
           std::to_string(ts) + "}}";
}

class InviteFriendsManagerTest : public gametest::CloudGameFixture {
protected:
    void SetUp() override
    {
        CloudGameFixture::SetUp();
        ItemsManager::sharedItemsManager()->init();
        invites = InviteFriendsManager::sharedManager();
        invites->init();
        InviteFriendsManager::addListener(&observer);
        suit = ItemsManager::sharedItemsManager()->getSuitList().at(Suit::kSuitMusketeer);
        // With coins in hand, a costume that was paid for would show as a drop in the balance.
        BGameManager::sharedBManager()->addCoins(100);
    }
    void TearDown() override
    {
        // The observer dies with the fixture, while the listener list is reached through static
        // calls and is not owned by the test, so the observer has to leave it first.
        InviteFriendsManager::removeListener(&observer);
        CloudGameFixture::TearDown();
    }

    // The friends reply arrives from the cloud after the player logged in.
    void friendsReply(const std::vector<std::string>& entries)
    {
        // The length check puts a comma before every entry but the first: at that point the text
        // is just "[", of length 1.
        std::string results = "[";
        for (const std::string& entry : entries)
            results += (results.size() > 1 ? "," : "") + entry;
        // The answer is set before the refresh that asks for it. The test must have logged in by
        // then, because a refresh while logged out sends no request.
        answer("getFriends", results + "]");
        UsersManager::sharedManager()->refreshFriends(true);
        // A failed ASSERT leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(runUntilIdle());
    }

    InviteFriendsManager* invites = nullptr;
    CountingObserver observer;
    Suit* suit = nullptr;
};

TEST_F(InviteFriendsManagerTest, ThreeJoinedFriendsGiveTheCostumeOnce)
{
    logIn("900");
    for (const char* id : {"1", "2", "3", "4"})
        invites->addInviteFriends(id, 1000);
    // Both baselines are read before the reply, so that the gift's effect on coins and on the
    // bought items can be told apart from the setup.
    const int coins = BGameManager::sharedBManager()->getCoinCount();
    const int itemsBought = CrmManager::getInstance()->getItemsDelta();
    ASSERT_FALSE(suit->getIsBought());

    // All four were invited at 1000. Friend 3 has played since 900, before his invitation, so he
    // does not count; 1, 2 and 4 joined at 2000 and make the three that earn the costume.
    friendsReply({joined("1", 2000), joined("2", 2000), joined("3", 900), joined("4", 2000)});
    EXPECT_EQ(invites->getFriendsAcceptedList(), (std::vector<std::string>{"1", "2", "4"}));
    EXPECT_EQ(invites->getNbFriendsInviteAccept(), 3);
    EXPECT_TRUE(suit->getIsBought());
    EXPECT_FALSE(suit->getIsLock());
    // The listener is told once for the reply, not once for each of the three accepted friends.
    EXPECT_EQ(observer.told, 1);
    EXPECT_EQ(BGameManager::sharedBManager()->getCoinCount(), coins);
    EXPECT_EQ(ItemsManager::sharedItemsManager()->getCurrentItemState(suit), 1);

    // Every later reply finds the costume owned: nothing is bought again.
    const int itemsAfterGift = CrmManager::getInstance()->getItemsDelta();
    // The gift may add one to the items delta or leave it alone; more than one would mean it was
    // counted twice.
    EXPECT_LE(itemsAfterGift - itemsBought, 1);
    friendsReply({joined("1", 2000), joined("2", 2000), joined("4", 2000)});
    friendsReply({joined("1", 2000), joined("2", 2000), joined("4", 2000)});
    // One call for the first reply and one for each of the two repeats: listeners hear of a reply
    // even when it gives nothing new.
    EXPECT_EQ(observer.told, 3);
    EXPECT_EQ(CrmManager::getInstance()->getItemsDelta(), itemsAfterGift);
    EXPECT_EQ(BGameManager::sharedBManager()->getCoinCount(), coins);
    EXPECT_EQ(ItemsManager::sharedItemsManager()->getCurrentItemState(suit), 1);
}

TEST_F(InviteFriendsManagerTest, FriendsWhoJoinedBeforeTheInvitationDoNotCount)
{
    logIn("900");
    invites->addInviteFriends("1", 1000);
    invites->addInviteFriends("2", 1000);
    invites->addInviteFriends("3", 5000);
    // Invited again later: the first time stays.
    invites->addInviteFriends("2", 9000);
    ASSERT_EQ(invites->getInvitedFriends().size(), 3u);

    // Friends 1 and 2 joined at 2000, after their invitations at 1000. If the second invitation
    // had moved friend 2 to 9000, he would drop out and the count would be 1. Friend 3 joined at
    // exactly his invitation time, 5000, which is not later and does not count. Friend 4 was never
    // invited and has no play data.
    friendsReply({joined("1", 2000), joined("2", 2000), joined("3", 5000), R"({"facebook": {"nid": "4"}})"});
    EXPECT_EQ(invites->getNbFriendsInviteAccept(), 2);
    EXPECT_FALSE(suit->getIsBought());
    EXPECT_EQ(observer.told, 1);
}

TEST_F(InviteFriendsManagerTest, InvitationsSurviveTheSaveAndBadEntriesAreSkipped)
{
    invites->addInviteFriends("7", 1700000000);
    invites->addInviteFriends("8", 1700000100);
    // The game's progress save writes them into the file.
    BGameManager::sharedBManager()->save();
    std::string text;
    // Starting from true makes the check below fail unless readSave itself clears the flag.
    bool suspect = true;
    ASSERT_TRUE(gametest::readSave(dir.file(BGameSaveDocument::kDataDocumentFilename), text, suspect));
    EXPECT_FALSE(suspect);
    const Json::Value file = parseJson(text);
    EXPECT_EQ(file["userData"]["inviteFriends"],
              parseJson(R"([{"id": "7", "ts": 1700000000}, {"id": "8", "ts": 1700000100}])"));
    EXPECT_TRUE(file["users"].isObject());

    BGameSaveDocument::sharedDocument()->getDocument()["userData"]["inviteFriends"] = parseJson(
        R"([{"id": "7", "ts": 5}, {"id": 9, "ts": 1}, {"id": "10", "ts": "soon"}, "11", {"id": "12", "ts": 1e12},
            {"id": "13", "ts": 42}])");
    // Loading merges into the invitations already held. Id 7 keeps 1700000000 rather than the
    // saved 5, and id 8 stays although the saved list lacks it. Of the new entries only 13 is
    // taken; the numeric id, the time "soon", the bare string and the time 1e12 are skipped, which
    // leaves 7, 8 and 13.
    invites->load();
    const std::vector<InviteFriend> invited = invites->getInvitedFriends();
    ASSERT_EQ(invited.size(), 3u);
    EXPECT_EQ(invited[0].ts, 1700000000);
    EXPECT_EQ(invited[2].id, "13");
    EXPECT_TRUE(logged("a saved invitation without a readable id and time"));

    BGameSaveDocument::sharedDocument()->getDocument()["userData"]["inviteFriends"] = parseJson(R"({"id": "14"})");
    // An object in place of the list adds nothing and leaves the three known invitations as they
    // were.
    invites->load();
    EXPECT_EQ(invites->getInvitedFriends().size(), 3u);
}

} // namespace
