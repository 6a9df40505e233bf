// The social-network manager: login and logout with their follow-ups,
// invitations capped at fifty, the costume-help answer, shares with their
// tracked source, the beaten-friend request and notification, the network
// check, and the social stories built and queued for the cloud service.

#include "Social/FacebookManager.h"

#include "Services/BCloudConnector.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "KZStringUtils.h"
#include "Social/InviteFriendsManager.h"
#include "Economy/ItemsManager.h"
#include "Progression/Milestone.h"
#include "Progression/MilestonesManager.h"
#include "Social/UserData.h"
#include "cloud/KZCloudConnectorSettings.h"
#include "cloud/KZCloudRequestQueue.h"
#include "facebook/KZFacebookConnector.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "insights/KZInsightsEventQueue.h"
#include "network/KZHTTPClient.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "pf/events/NotificationCenter.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "support/TempDir.h"
#include "support/server/CloudService.h"
#include "support/server/HttpSettle.h"
#include "support/server/ScriptedServer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using pf::test::BridgePeer;
using Lines = std::vector<std::string>;

// Given to both the connector's settings and the loopback service, which have to agree on it.
const char* const kSigning = "TestSigningConstantNotTheService0123456789";

using gametest::parse;

// Empty ids and names are accepted here; the tests use them to build friends that an invitation or
// a story has to refuse.
UserDataPtr user(const std::string& facebookId, const std::string& name = "Friend")
{
    auto made = std::make_shared<UserData>();
    made->setFacebookId(facebookId);
    made->setName(name);
    return made;
}

// Writes down each callback as one word, so that a test can compare the order and the number of
// calls in a single check.
class Recorder : public FacebookManager::Listener {
public:
    void FacebookManager_onLoginSuccess() override { calls.push_back("success"); }
    void FacebookManager_onLoginFail() override { calls.push_back("fail"); }
    void FacebookManager_onLogout() override { calls.push_back("logout"); }
    Lines calls;
};

// The game as the boot sets it up: the framework started, the game's cloud
// connector against the loopback cloud service with the save document as its
// user document, the sample default data loaded.
class FacebookManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        peer = BridgePeer::shared();
        // Set before the document is loaded, so that the save file lands in the temporary folder,
        // where the tests read it back.
        pf::FileUtils::shared()->setWritablePath(folder.slashPath());
        cloud.addRoutes(server);
        // The server is started before its address is read for the connector's settings. If it
        // does not start, ASSERT_TRUE leaves SetUp at once and the lines below do not run.
        ASSERT_TRUE(server.start());
        kz::KZCloudConnectorSettings::setBaseAddress(kz::KZCloudConnector::kArchDevelopment, server.baseUrl());
        kz::KZCloudConnectorSettings::setSigningConstant(kSigning);
        kz::KZHTTPClient::getInstance().setTimeoutsForTesting(1000, 1500);
        gametest::startFramework();
        BCloudConnector::setPlatform(BCloudConnector::kPlatformDevelopment);
        connector = BCloudConnector::sharedConnector();
        document = BGameSaveDocument::sharedDocument();
        // The save document doubles as the cloud's user document. That is why the login test finds
        // the leaderboard name from the social identity in the same JSON that goes to the save
        // file.
        connector->setUserDataDocument(document);
        gametest::installSampleContainer();
        document->load();
        game = BGameManager::sharedBManager();
        manager = FacebookManager::sharedFacebookManager();
        // The manager is handed the address of a fixture member, so TearDown has to take it out
        // again before the fixture goes.
        FacebookManager::addListener(&recorder);
        // Turns each post into one line, the name, a space and the payload. A String gives its
        // text and an Integer its decimal digits, so 50 becomes "50". With another object or null
        // the payload is empty but the space stays, and postsOf relies on that space.
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
            std::string payload;
            if (auto* text = dynamic_cast<pf::String*>(object)) payload = text->getString();
            if (auto* number = dynamic_cast<pf::Integer*>(object)) payload = std::to_string(number->getValue());
            posts.push_back(name + " " + payload);
        });
    }

    void TearDown() override
    {
        // The spy and the recorder point into this fixture, so both are detached first. The HTTP
        // traffic is settled while the server still exists, because the members are destroyed only
        // after TearDown returns.
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        FacebookManager::removeListener(&recorder);
        EXPECT_TRUE(bimtest::settleHttp());
        EXPECT_TRUE(peer->unreleasedDictionaries().empty());
    }

    void step() { pf::test::step(gametest::kFrame); }

    // Replies as the platform's network check would and runs one frame to deliver the answer.
    // SetUp does not call this, so a test starts offline and has to ask for the network itself.
    void online(bool connected)
    {
        peer->reply(kz::KZNetworkManager::kUpdateCallback,
                    connected ? R"({"isConnectedToNetwork":true})" : R"({"isConnectedToNetwork":false})");
        step();
    }

    // The Java side opens the session and the connector hands the answer on.
    void logIn(const std::string& id = "1001")
    {
        // The first reply opens the session with token-1 and names the manager's callback to run
        // next. The second brings the identity as JSON text inside a JSON string, hence the
        // escaped quotes. Both are handed in before the first frame runs.
        peer->reply(
            "KZFacebookConnector::loginCallback",
            R"({"isSessionOpen":true,"accessToken":"token-1","successCallback":"FacebookManager::onLoginSuccess"})");
        peer->reply("KZFacebookConnector::requestMeCallback",
                    R"({"result":"{\"id\":\")" + id + R"(\",\"name\":\"Rex Dog\"}"})");
        // Two frames, because the answer passes through the connector before it comes to the
        // manager. A reply addressed straight to a manager callback gets a single frame in the
        // tests below.
        step();
        step();
    }

    // The connector's answer of an invitation or share, handed on to ours.
    void answer(const char* connectorCallback, const std::string& json)
    {
        // The connector's prefix is added here, so callers pass the bare callback name. The
        // manager's own callback is named inside the JSON, under "callback", and runs once the
        // connector hands the answer on.
        peer->reply(std::string("KZFacebookConnector::") + connectorCallback, json);
        step();
        step();
    }

    std::vector<kz::KZInsightsEvent> events() const
    {
        return kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents();
    }
    // EID and value text of the events added since `from`.
    Lines eventsSince(std::size_t from) const
    {
        // Starts at index `from`, so a test takes events().size() before the action and gets the
        // events added after it. An event with a null value gives its EID alone, with no trailing
        // space; one with a value gives, for example, the EID followed by " 50".
        Lines lines;
        const auto all = events();
        for (std::size_t i = from; i < all.size(); ++i)
            lines.push_back(std::to_string(all[i].getEID()) +
                            (all[i].getEV().isNull() ? std::string() : " " + all[i].getEV().asString()));
        return lines;
    }

    // The queued calls of a method, their parameters in order.
    std::vector<Json::Value> queued(const std::string& method) const
    {
        // Reads the client's side of the cloud traffic. Offline calls stay here, while an answered
        // call is dropped, so online tests ask the service through serviceGot instead.
        std::vector<Json::Value> found;
        for (const kz::KZCloudRequest& request : connector->getqueue()->getRequests())
            for (const kz::KZCloudCall& call : request.getCalls())
                if (call.getMethod() == method) found.push_back(call.getParams());
        return found;
    }

    bool serviceGot(const std::string& method) { return gametest::serviceGot(cloud, method); }

    Lines postsOf(const std::string& name) const
    {
        Lines found;
        // rfind with position 0 is a prefix test. The space in the searched text keeps a longer
        // name with the same beginning from matching, and substr then cuts off the name and the
        // space, which leaves "50" of a post with payload 50.
        for (const std::string& post : posts)
            if (post.rfind(name + " ", 0) == 0) found.push_back(post.substr(name.size() + 1));
        return found;
    }

    BridgePeer* peer = nullptr;
    bimtest::TempDir folder;
    bimtest::ScriptedServer server;
    // Built with the same signing constant, development key and app path that the connector works
    // with. SetUp selects that same platform; change one end and the other has to follow.
    bimtest::CloudService cloud{kSigning, BCloudConnector::apiKeyFor(BCloudConnector::kPlatformDevelopment),
                                BCloudConnector::kAppPath};
    BCloudConnector* connector = nullptr;
    BGameSaveDocument* document = nullptr;
    BGameManager* game = nullptr;
    FacebookManager* manager = nullptr;
    Recorder recorder;
    Lines posts;
};

} // namespace

// Follows one login from the request to its effects, then calls the success handler a second time
// to show which effects are tied to the gift and which repeat.
TEST_F(FacebookManagerTest, TheFirstLoginGivesTheGiftOnceAndTellsEveryone)
{
    std::vector<std::pair<std::string, std::string>> ours;
    for (const auto& r : peer->registered())
        if (r.first == FacebookManager::kCallbackGroup) ours.push_back(r);
    // Pins how many bridge callbacks the manager registers under its own group; adding or removing
    // one means changing this number.
    EXPECT_EQ(ours.size(), 7u);

    // This only sends the request. No listener is told until logIn below plays the Java side's
    // answer, which carries the name of the success callback back.
    manager->login();
    const auto sent = peer->sent("facebook", "loginWithUI");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params["successCallback"].asString(), "FacebookManager::onLoginSuccess");
    EXPECT_EQ(sent[0].params["failcallback"].asString(), "FacebookManager::onLoginFail");

    // Bones and events are counted before the login, so that the checks below measure what the
    // login adds and do not depend on the sample data's starting values.
    const int bones = game->getBoneCount();
    const std::size_t before = events().size();
    logIn();
    EXPECT_EQ(recorder.calls, Lines{"success"});
    EXPECT_EQ(game->getBoneCount(), bones + 20);
    EXPECT_TRUE(game->getIsFacebookConnectionGiftEarned());
    // A reference into the live document, not a copy: the later check of leaderboardFbID sees what
    // the second call writes.
    const Json::Value& userData = document->getDocument()["userData"];
    // The name the social identity gave the cloud's user document.
    EXPECT_EQ(userData["leaderboardName"].asString(), "Rex Dog");
    // The gift is earned through the game rules, with their earn event and story.
    const Lines added = eventsSince(before);
    // Two events in a fixed order: the earn event, whose EID is kEarn plus 1 and whose value is
    // the 20 bones of the gift, and then the social connection event.
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0], std::to_string(kz::KZInsightsEventFactory::kEarn + 1) + " 20");
    EXPECT_EQ(events().back().getEID(), kz::KZInsightsEventFactory::kSocialConnectionFacebook);
    const auto stories = queued("sendOpenGraph");
    // The story can be read from the queue because this test never reports a network, so the call
    // is not sent.
    ASSERT_EQ(stories.size(), 1u);
    EXPECT_EQ(stories[0]["action"].asString(), "earn");
    EXPECT_EQ(stories[0]["object"].asString(), "bones");
    EXPECT_TRUE(pf::LogCapture::androidContains("Connected to Facebook"));

    // Called again by a screen: no second gift; the id known by now is saved.
    manager->onSuccessfulLogin();
    // The earned flag set by the first login holds the gift back, so the count stays at the
    // starting value plus 20. The listeners are told again all the same, as the two "success"
    // entries show.
    EXPECT_EQ(game->getBoneCount(), bones + 20);
    EXPECT_EQ(userData["leaderboardFbID"].asString(), "1001");
    std::string saved;
    bool suspect = false;
    // Read back from the file and not from memory, so the id must have been saved by the call
    // itself, without a later save.
    ASSERT_TRUE(gametest::readSave(folder.file(BGameSaveDocument::kDataDocumentFilename), saved, suspect));
    EXPECT_EQ(parse(saved)["userData"]["leaderboardFbID"].asString(), "1001") << "written to the file";
    EXPECT_EQ(recorder.calls, (Lines{"success", "success"}));
}

TEST_F(FacebookManagerTest, AFailedLoginAndALogoutOnlyReachTheObservers)
{
    // The connector hands a refused login on to the fail answer.
    peer->reply(FacebookManager::kFacebookManagerOnLoginFailSignature, "{}");
    // The reply is addressed to the manager's own callback, so one frame delivers it.
    step();
    EXPECT_EQ(recorder.calls, Lines{"fail"});
    // A refused login leaves the gift open, so a later successful login can still earn it.
    EXPECT_FALSE(game->getIsFacebookConnectionGiftEarned());

    logIn();
    manager->logout();
    const auto sent = peer->sent("facebook", "logout");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params["callback"].asString(), "FacebookManager::onLogout");
    // The connector gets back the callback name that the logout request carried and passes the
    // answer on to the manager, hence the two frames.
    peer->reply("KZFacebookConnector::logoutCallback", R"({"callback":"FacebookManager::onLogout"})");
    step();
    step();
    // One list for the whole test: it checks the order as well, and that no step told the recorder
    // twice.
    EXPECT_EQ(recorder.calls, (Lines{"fail", "success", "logout"}));
}

// An observer that leaves while it is told (a screen closing on login)
// does not keep the others from hearing it.
TEST_F(FacebookManagerTest, AnObserverMayLeaveWhileItIsTold)
{
    // Removes itself inside the callback, so the manager's listeners change while it is still
    // going through them.
    struct Leaving : FacebookManager::Listener {
        void FacebookManager_onLoginFail() override
        {
            FacebookManager::removeListener(this);
            ++told;
        }
        int told = 0;
    };
    Leaving leaving;
    // Taken out and added again so that it stands after the leaving observer. That is the position
    // a loop could skip when the entry before it is erased.
    FacebookManager::removeListener(&recorder);
    FacebookManager::addListener(&leaving);
    FacebookManager::addListener(&recorder);
    FacebookManager::addListener(&leaving); // twice: both go
    manager->onLoginFail();
    manager->onLoginFail();
    // The first failure tells the leaving observer once, and its removal covers both
    // registrations, so neither the second one nor the second failure reaches it. The recorder
    // hears both failures. The observer is a local object, so it has to be out of the list before
    // the test ends.
    EXPECT_EQ(leaving.told, 1);
    EXPECT_EQ(recorder.calls, (Lines{"fail", "fail"}));
}

// Sends more friends than one request takes and then answers it, once for the invite screen and
// once for another source, because the source decides which virality event is recorded.
TEST_F(FacebookManagerTest, AnInvitationTakesTheFirstFiftyFriendsAndReportsThem)
{
    // Without a reported network inviteFriends returns false and sends nothing, as the offline
    // test shows.
    online(true);
    std::vector<UserDataPtr> friends;
    // Ids run from 1001 to 1073. The first fifty are therefore 1001 to 1050, which the front and
    // back checks below rely on.
    for (int i = 1; i <= 73; ++i)
        friends.push_back(user(std::to_string(1000 + i)));

    struct Case {
        const char* source;
        // Offset added to kVirality to form the expected EID: 2 for the invite screen, 0 for
        // "ranking".
        int viralityType;
    };
    const Case cases[] = {{"invite_screen", 2}, {"ranking", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Drops the records of the previous case, so that the checks for exactly one message count
        // this case alone.
        peer->clear();
        posts.clear();
        ASSERT_TRUE(manager->inviteFriends(friends, c.source));
        const auto sent = peer->sent("facebook", "invite");
        ASSERT_EQ(sent.size(), 1u);
        // All receivers travel in one "to" text, separated by commas, and keep the order of the
        // list.
        const Lines ids = kz::split(sent[0].params["to"].asString(), ',');
        ASSERT_EQ(ids.size(), 50u);
        EXPECT_EQ(ids.front(), "1001");
        EXPECT_EQ(ids.back(), "1050");
        EXPECT_EQ(sent[0].params["title"].asString(), "FACEBOOK_NOTIF_INVITE_TITLE");
        EXPECT_EQ(sent[0].params["message"].asString(), "REQUEST_DESCRIPTION_OG");
        EXPECT_EQ(manager->getInvitedCount(), 50);

        const std::size_t before = events().size();
        // The answer carries no count. The 50 in the notification, the tracked target and the
        // event's value therefore comes from what the manager remembered when it sent the request.
        answer("inviteCallback", R"({"callback":"FacebookManager::inviteFriendsCallback"})");
        EXPECT_EQ(postsOf(FacebookManager::kInviteFriendsNotification), Lines{"50"});
        const auto social = peer->sent("googleanalytics", "sendSocial");
        ASSERT_EQ(social.size(), 1u);
        EXPECT_EQ(social[0].params["action"].asString(), "invit_friends");
        EXPECT_EQ(social[0].params["target"].asString(), "50");
        EXPECT_EQ(eventsSince(before),
                  Lines{std::to_string(kz::KZInsightsEventFactory::kVirality + c.viralityType) + " 50"});
    }

    // Nobody to invite: nothing sent.
    peer->clear();
    EXPECT_FALSE(manager->inviteFriends({}, "invite_screen"));
    // A friend with an empty id is left out, so this list ends up as empty as the one above and
    // the call returns false.
    EXPECT_FALSE(manager->inviteFriends({user("")}, "invite_screen"));
    EXPECT_TRUE(peer->sent("facebook").empty());
}

// Compares the save file before and after two answers: one without a dictionary, which must change
// nothing, and one with a repeated id, which must be recorded without the repeat.
TEST_F(FacebookManagerTest, TheCostumeHelpAnswerRecordsEachInvitedFriendOnce)
{
    online(true);
    ASSERT_TRUE(manager->inviteHelpSuitFriends({user("12"), user("34")}, "suit_shop"));
    const auto sent = peer->sent("facebook", "invite");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params["message"].asString(), "FBREQUEST_UNLOCK_FBCOSTUME");
    // The source is kept on the manager after the request is out, because the answer arrives later
    // and does not name it.
    EXPECT_EQ(manager->getInviteSource(), "suit_shop");

    // Without an answer dictionary: nothing recorded, nothing saved.
    const std::string path = folder.file(BGameSaveDocument::kDataDocumentFilename);
    std::string before;
    bool suspect = false;
    // The file as it stands before the answers. The empty answer must leave it equal to this text,
    // and the real one must change it.
    ASSERT_TRUE(gametest::readSave(path, before, suspect));
    // Null in place of the JSON, sent straight to the manager's callback, so the connector takes
    // no part and one frame is enough.
    peer->reply("FacebookManager::inviteHelpSuitFriendsCallback", nullptr);
    step();
    std::string after;
    ASSERT_TRUE(gametest::readSave(path, after, suspect));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(InviteFriendsManager::sharedManager()->getInvitedFriends().empty());

    const std::size_t events0 = events().size();
    // The answer lists three ids, "12,34,12", but friend 12 counts once. That leaves two records
    // in the order of first appearance, 12 and then 34, and an event value of 2. The EID offset
    // for costume help is 3.
    answer("inviteCallback", R"({"callback":"FacebookManager::inviteHelpSuitFriendsCallback","to":"12,34,12"})");
    const auto invited = InviteFriendsManager::sharedManager()->getInvitedFriends();
    ASSERT_EQ(invited.size(), 2u);
    EXPECT_EQ(invited[0].id, "12");
    EXPECT_EQ(invited[1].id, "34");
    ASSERT_TRUE(gametest::readSave(path, after, suspect));
    EXPECT_NE(after, before) << "saved";
    EXPECT_EQ(eventsSince(events0), Lines{std::to_string(kz::KZInsightsEventFactory::kVirality + 3) + " 2"});
}

// Sends a share for three sources and answers each. The source shapes the link and the picture's
// name, and comes back in the notification and the tracking after the answer.
TEST_F(FacebookManagerTest, ASharePointsAtTheGameWithItsSourceAndReportsIt)
{
    online(true);
    struct Case {
        const char* source;
        const char* content;
        // Kept as text so that null can mean no event; std::stoi turns it into the offset on
        // kVirality, so "5" expects kVirality + 5.
        const char* virality; // null: no event
    };
    const Case cases[] = {
        {"level_up", "LEVEL_UP", "1"},
        {"best_score", "BEST_SCORE", "5"},
        {"rank_first", "RANK_FIRST", nullptr},
    };
    // Both hosts are static settings of the manager. They are set before the first share because
    // the expected link and picture are built from them.
    FacebookManager::setCanvasHost("https://canvas.test");
    FacebookManager::setDataHost("https://data.test");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        peer->clear();
        posts.clear();
        // The first text becomes the share's name. The second may be null and then gives an empty
        // description.
        ASSERT_TRUE(manager->shareMessage(pf::String::create("I ran far"), nullptr, c.source));
        const auto sent = peer->sent("facebook", "share");
        ASSERT_EQ(sent.size(), 1u);
        // The link carries the source in upper case while the picture's file name keeps it as
        // given: "level_up" becomes utm_content=LEVEL_UP and share_level_up.png.
        EXPECT_EQ(sent[0].params["link"].asString(),
                  std::string("https://canvas.test/tundrabolt/?utm_source=inapp&utm_medium=share&utm_campaign=virality"
                              "&utm_content=") +
                      c.content);
        EXPECT_EQ(sent[0].params["picture"].asString(),
                  std::string("https://data.test/game/bimhophop/share/share_") + c.source + ".png");
        EXPECT_EQ(sent[0].params["name"].asString(), "I ran far");
        EXPECT_EQ(sent[0].params["description"].asString(), "");

        const std::size_t before = events().size();
        answer("shareCallback", R"({"callback":"FacebookManager::publishFeedCallback"})");
        // The answer does not name the source, so the one announced here was remembered from the
        // request.
        EXPECT_EQ(postsOf(FacebookManager::kShareMessageSucceededNotification), Lines{c.source});
        const auto social = peer->sent("googleanalytics", "sendSocial");
        ASSERT_EQ(social.size(), 1u);
        EXPECT_EQ(social[0].params["target"].asString(), c.source);
        // "rank_first" is sent, announced and tracked like the others, but it adds no event to the
        // insights queue.
        if (c.virality)
            EXPECT_EQ(eventsSince(before),
                      Lines{std::to_string(kz::KZInsightsEventFactory::kVirality + std::stoi(c.virality)) + " 1"});
        else
            EXPECT_TRUE(eventsSince(before).empty());
    }
}

TEST_F(FacebookManagerTest, TheBeatenFriendIsAskedAndNotified)
{
    online(true);
    // Goes out through the same "invite" message as an invitation, but to one friend and with the
    // caller's own title.
    ASSERT_TRUE(manager->requestFriendBeaten("Bim", "I beat you", "1007"));
    const auto sent = peer->sent("facebook", "invite");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params["to"].asString(), "1007");
    EXPECT_EQ(sent[0].params["title"].asString(), "Bim");
    const std::size_t before = events().size();
    // The answer posts the same notification as a share, with the fixed payload "friend_beaten".
    // Its event, offset 4, has no value, so eventsSince gives the bare EID.
    answer("inviteCallback", R"({"callback":"FacebookManager::requestFriendBeatenCallback"})");
    EXPECT_EQ(postsOf(FacebookManager::kShareMessageSucceededNotification), Lines{"friend_beaten"});
    EXPECT_EQ(eventsSince(before), Lines{std::to_string(kz::KZInsightsEventFactory::kVirality + 4)});

    // The web service notifies him; its answer is announced the same way.
    posts.clear();
    // An empty id queues nothing. This call returns no result, so the queue is where a refusal can
    // be seen.
    manager->shareAndNotifyFriend("", pf::String::create("ignored"));
    EXPECT_TRUE(queued("sendFacebookNotification").empty());
    manager->shareAndNotifyFriend("1007", pf::String::create("Beaten!"));
    EXPECT_TRUE(serviceGot("sendFacebookNotification"));
}

// SetUp reports no network, so each of the five calls below must stop before the bridge or the
// cloud queue and show its own alert.
TEST_F(FacebookManagerTest, OfflineNothingLeavesAndTheNetworkAlertShows)
{
    // Drops what the start of the game has already sent, so the alert count covers these calls
    // alone.
    peer->clear();
    EXPECT_FALSE(manager->inviteFriends({user("1")}, "invite_screen"));
    EXPECT_FALSE(manager->inviteHelpSuitFriends({user("1")}, "suit"));
    EXPECT_FALSE(manager->shareMessage(pf::String::create("x"), nullptr, "level_up"));
    EXPECT_FALSE(manager->requestFriendBeaten("t", "m", "1"));
    manager->shareAndNotifyFriend("1", pf::String::create("m"));
    EXPECT_TRUE(peer->sent("facebook").empty());
    EXPECT_TRUE(queued("sendFacebookNotification").empty());
    const auto alerts = peer->sent("utils", "showAlert");
    // One alert for each refused call. For shareAndNotifyFriend, which returns nothing, the alert
    // is the only sign the caller gets.
    ASSERT_EQ(alerts.size(), 5u);
    // A key without a translation is shown as it is, so title and description both read as the
    // key.
    EXPECT_EQ(alerts[0].params["title"].asString(), "ERROR_NETWORK");
    EXPECT_EQ(alerts[0].params["description"].asString(), "ERROR_NETWORK");
    EXPECT_EQ(alerts[0].params["buttonTitle"].asString(), "OK");
    EXPECT_EQ(manager->getShareSource(), "") << "an offline share records no source";
}

// Stories: built offline, so each stays in the cloud queue to be read.
TEST_F(FacebookManagerTest, StoriesAreSentOnlyWithAnOpenLoginAndTheirPayload)
{
    // The play story needs no payload, so the closed login is the one thing that can hold it back
    // here.
    manager->sendOpenGraph(kOpenGraphStoryPlay, nullptr);
    EXPECT_TRUE(queued("sendOpenGraph").empty()) << "no login, no story";

    // The gift's own story belongs to the gift's test.
    game->setIsFacebookConnectionGiftEarned(true);
    logIn();
    const int distance = 350;
    UserDataPtr nameless = user("1002", "");
    UserDataPtr withoutId = user("", "Max");
    const struct {
        OpenGraphStory story;
        // An untyped pointer: the story decides how it is read. Beaten-friend stories take a
        // UserData, the distance, level and record stories an int, item stories an ItemData and
        // the milestone story a Milestone. The compiler does not notice a mismatch, so each row
        // has to pair them correctly.
        const void* payload;
    } silent[] = {
        {kOpenGraphStoryBeatFriend, withoutId.get()},
        {kOpenGraphStoryBeatFriend, nameless.get()},
        {kOpenGraphStoryBeatFriend, nullptr},
        {kOpenGraphStoryBuyBooster, nullptr},
        {kOpenGraphStoryLevelUp, nullptr},
        {kOpenGraphStoryNewRecord, nullptr},
        {kOpenGraphStoryDistance, nullptr},
        {kOpenGraphStoryUseItem, nullptr},
        {kOpenGraphStoryMilestone, nullptr},
    };
    for (const auto& s : silent)
        manager->sendOpenGraph(s.story, s.payload);
    // Checked once after the loop: a single row that got through would leave a call in the queue.
    // A beaten friend needs both an id and a name, and the other stories here need their payload.
    EXPECT_TRUE(queued("sendOpenGraph").empty());

    manager->sendOpenGraph(kOpenGraphStoryDistance, &distance);
    const auto sent = queued("sendOpenGraph");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["accessToken"].asString(), "token-1");
    EXPECT_EQ(sent[0]["action"].asString(), "score");
    EXPECT_EQ(sent[0]["object"].asString(), "score");
    // The options belong to the beaten-friend story; the table in the next test checks the same
    // rule for the other stories.
    EXPECT_FALSE(sent[0].isMember("options"));
    // The styled writer's form.
    EXPECT_EQ(sent[0]["data"].asString(),
              "{\n   \"description\" : \"DIST_OG_DESCRIPTION\",\n   \"image\" : \"og_score.png\",\n   \"title\" : "
              "\"DIST_OG_TITLE\"\n}\n");
}

TEST_F(FacebookManagerTest, EachStoryTellsItsActionObjectAndTexts)
{
    // Formats of different shapes, so that a wrong argument or a wrong order shows in the text.
    // Keys left out here come back unchanged, which is why the table expects texts such as
    // GAME_TITLE. Image names are looked up the same way, so the booster's og_mushroom.png becomes
    // og_mushroom_en.png.
    gametest::installTranslations(folder, {
                                              {"ENDSCREEN_BEATFRIENDS_DESCRIPTION_OG", "I beat %s!"},
                                              {"SHARE_OWNRECORD", "%d m by %s"},
                                              {"DIST_OG_DESCRIPTION", "%s ran %d m"},
                                              {"DIST_OG_TITLE", "%d metres"},
                                              {"NEWLEVEL_DESCRIPTION_OG", "%s reached level %d"},
                                              {"LEVEL_OG_TITLE", "Level %s"}, // does not fit: shown as it is
                                              {"MILESTONE_TITLE_OG", "%05d m"},
                                              {"RECORD_OG_BREAK", "Record %d"},
                                              {"ITEM_UBER_TITLE_OG", "Super Bim"},
                                              {"og_mushroom.png", "og_mushroom_en.png"},
                                          });
    // The gift's own story belongs to the gift's test.
    game->setIsFacebookConnectionGiftEarned(true);
    logIn(); // the social identity names the player "Rex Dog"
    ItemsManager* items = ItemsManager::sharedItemsManager();
    items->init();
    ItemData* uber = items->getByName("uber");
    ItemData* magnet = items->getByName("magnet");
    ASSERT_NE(uber, nullptr);
    ASSERT_NE(magnet, nullptr);
    // Differs from the run's 420 on purpose. The record story takes its title from the stored
    // best, "Record 1234", and its description from the payload, "420 m by Rex Dog", so a mix-up
    // of the two would show.
    game->setMaxDistance(1234);
    const int distance = 420;
    const int level = 6;
    UserDataPtr beaten = user("1003", "Max Power");
    // The distance of 750 passes through "%05d m" and has to appear as "00750 m", padded to five
    // digits.
    Json::Value milestoneJson = parse(R"([{"id":3,"distance":750,"multiplier":1.5,"reward":[]}])");
    MilestonesManager::sharedManager()->load(milestoneJson);
    const Milestone* milestone = MilestonesManager::sharedManager()->getById(3);
    ASSERT_NE(milestone, nullptr);

    struct Case {
        OpenGraphStory story;
        const void* payload;
        const char* action;
        const char* object;
        const char* title;
        const char* description;
        const char* image;
    };
    // The beaten-friend row has to stay first, because the options are read from the front of the
    // queue after the loop.
    const Case cases[] = {
        {kOpenGraphStoryBeatFriend, beaten.get(), "beat", "profile", "Max Power", "I beat Max Power!", "og_friend.png"},
        {kOpenGraphStoryBuyBones, nullptr, "buy", "bones", "CREDITS_MONEY2", "CREDITS2_OG_BUY", "og_bone.png"},
        {kOpenGraphStoryBuyBooster, magnet, "buy", "booster", "ITEM_MAGNET_TITLE", "ITEM_MAGNET_DESCRIPTION_OG",
         "og_mushroom_en.png"},
        {kOpenGraphStoryBuyCoins, nullptr, "buy", "credit", "CREDITS_MONEY1", "CREDITS1_OG_BUY", "og_credit.png"},
        {kOpenGraphStoryEarnBones, nullptr, "earn", "bones", "CREDITS_MONEY2", "CREDITS2_OG_EARN", "og_bone.png"},
        {kOpenGraphStoryEarnCoins, nullptr, "earn", "credit", "CREDITS_MONEY1", "CREDITS1_OG_EARN", "og_credit.png"},
        {kOpenGraphStoryLevelUp, &level, "reach", "level", "Level %s", "Rex Dog reached level 6", "og_levelup.png"},
        {kOpenGraphStoryPlay, nullptr, "play", "game", "GAME_TITLE", "PLAYGAME_DESCRIPTION_OG", "og_play_game.png"},
        {kOpenGraphStoryNewRecord, &distance, "reach", "highscore", "Record 1234", "420 m by Rex Dog",
         "og_highscore.png"},
        {kOpenGraphStoryDistance, &distance, "score", "score", "420 metres", "Rex Dog ran 420 m", "og_score.png"},
        {kOpenGraphStoryUpgradeBonus, magnet, "upgrade", "bonus", "ITEM_MAGNET_TITLE_OG", "ITEM_MAGNET_DESCRIPTION_OG",
         "og_magnet.png"},
        {kOpenGraphStoryUpgradeItem, magnet, "upgrade", "item", "ITEM_MAGNET_TITLE_OG", "ITEM_MAGNET_DESCRIPTION_OG",
         "og_magnet.png"},
        {kOpenGraphStoryUseItem, magnet, "use", "item", "ITEM_MAGNET_TITLE_OG", "ITEMUSE_MAGNET_DESCRIPTION_OG",
         "og_magnet.png"},
        {kOpenGraphStoryUnlockCostume, magnet, "unlock", "costume", "ITEM_MAGNET_TITLE_OG",
         "ITEM_MAGNET_DESCRIPTION_OG", "og_magnet.png"},
        {kOpenGraphStoryMilestone, milestone, "reach", "milestone", "00750 m", "MILESTONE_DESCRIPTION_OG",
         "og_milestone.png"},
        {kOpenGraphStoryDailyChallenge, nullptr, "complete", "dailychallenge", "DAILY_CHALLENGE_TITLE_OG",
         "DAILY_CHALLENGE_DESCRIPTION_OG", "og_dailychallenge.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.story));
        manager->sendOpenGraph(c.story, c.payload);
        // The test is offline, so the queue keeps growing and its last call is the one this row
        // has just added.
        const auto sent = queued("sendOpenGraph");
        ASSERT_FALSE(sent.empty());
        const Json::Value& call = sent.back();
        EXPECT_EQ(call["action"].asString(), c.action);
        EXPECT_EQ(call["object"].asString(), c.object);
        // The story's data is JSON text inside the call's parameters, so it is parsed a second
        // time here.
        const Json::Value data = parse(call["data"].asString());
        EXPECT_EQ(data["title"].asString(), c.title);
        EXPECT_EQ(data["description"].asString(), c.description);
        EXPECT_EQ(data["image"].asString(), c.image);
        EXPECT_EQ(call.isMember("options"), c.story == kOpenGraphStoryBeatFriend);
    }
    // "Level %s" asks for text, but the story passes the level number. The format is then shown
    // unfilled, as the level row expects, and the mismatch is logged.
    EXPECT_TRUE(pf::LogCapture::androidContains("\"Level %s\" does not fit its arguments"));

    const auto all = queued("sendOpenGraph");
    // The front call is the table's first row, so these options name the beaten friend, 1003, Max
    // Power.
    const Json::Value options = parse(all.front()["options"].asString());
    EXPECT_EQ(options["profile_id"].asString(), "1003");
    EXPECT_EQ(options["firstname"].asString(), "Max Power");

    // The super state starts: the "uber" entry's use story.
    pf::NotificationCenter::shared()->postNotification(vantelo_mzk::GameManager::kUbberStartNotification);
    // The story is already in the queue when the post returns; no frame has run in between.
    const Json::Value used = queued("sendOpenGraph").back();
    EXPECT_EQ(used["action"].asString(), "use");
    const Json::Value data = parse(used["data"].asString());
    EXPECT_EQ(data["title"].asString(), "Super Bim");
    // The key differs in form from the magnet's use story, which reads
    // ITEMUSE_MAGNET_DESCRIPTION_OG.
    EXPECT_EQ(data["description"].asString(), "ITEM_UBER_DESCRIPTION");
    EXPECT_EQ(data["image"].asString(), "og_uber.png");

    // A beaten friend on the track: the beat story about him.
    const std::size_t before = queued("sendOpenGraph").size();
    // Calls the manager's callback directly, without a run. The count has to grow by exactly one,
    // so the friend is not reported twice.
    manager->FriendsDistanceManager_friendBeaten(user("1004", "Lou"));
    ASSERT_EQ(queued("sendOpenGraph").size(), before + 1);
    EXPECT_EQ(queued("sendOpenGraph").back()["action"].asString(), "beat");
}

// The one story test with a network: it follows a call out of the queue to the service and waits
// for the answer that removes it.
TEST_F(FacebookManagerTest, AStoryReachesTheCloudService)
{
    // The gift's own story belongs to the gift's test.
    game->setIsFacebookConnectionGiftEarned(true);
    logIn();
    online(true);
    // Lets the traffic started by the login and the new connection finish before the story is
    // sent.
    ASSERT_TRUE(bimtest::settleHttp());
    manager->sendOpenGraph(kOpenGraphStoryDailyChallenge, nullptr);
    EXPECT_TRUE(serviceGot("sendOpenGraph"));
    // The service has the call; its answer may still be on the way back.
    ASSERT_TRUE(bimtest::settleHttp());
    // A call stays in the queue until it is answered, so checking before the traffic has settled
    // could still find it there.
    EXPECT_TRUE(queued("sendOpenGraph").empty()) << "answered and dropped";
}
