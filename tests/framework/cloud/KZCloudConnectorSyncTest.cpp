/*
 * Checks how the connector brings the local save and the cloud's save together: a status check
 * decides between pushing, pulling, doing nothing and a conflict, which a rule, a delegate or the
 * player then settles. The first tests run whole synchronisations against the fixture's service
 * and compare the methods it received. The later ones report the network down and hand reply texts
 * to the callbacks themselves, so queued requests stay where they can be inspected. For a conflict
 * the status reply has to come first, as it opens the conflict that the pull reply lets the
 * connector settle.
 */
#include "cloud/KZCloudConnector.h"

#include "CloudConnectorFixture.h"
#include "KZSecureJSONDocument.h"
#include "cloud/KZCloudConflictPopup.h"
#include "cloud/KZCloudRequestQueue.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "initializer/KZSharedInfos.h"
#include "support/RunningScene.h"
#include "pf/events/NotificationCenter.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cloudtest::CloudConnectorFixture;
using kz::KZCloudConnector;

class KZCloudConnectorSyncTest : public CloudConnectorFixture {
protected:
    kz::KZCloudUserDataDocument* document() { return connector->getUserDataDocument(); }

    // save(false) writes the document without raising the version: after localSave(0, 4, 12) the
    // status check carries Vl 4.
    void localSave(int uniqueID, int version, int coins)
    {
        document()->setCloudUniqueID(uniqueID);
        document()->setCloudVersion(version);
        document()->getDocument()["userData"]["coins"] = coins;
        document()->save(false);
    }

    // Files a save under device-1, the identity the fixture starts with. A test that skips this
    // has no save in the cloud, and the service then asks for a push.
    void cloudSave(int uniqueID, int version, int coins)
    {
        bimtest::CloudService::Save save;
        save.exists = true;
        save.uniqueID = uniqueID;
        save.version = version;
        save.data["coins"] = coins;
        cloud.setSave("device-1", save);
    }

    std::vector<bimtest::ServerRequest> statusChecks() const
    {
        std::vector<bimtest::ServerRequest> found;
        for (const bimtest::ServerRequest& r : requestsTo("call"))
            if (r.form("method") == "checkSaveStatus") found.push_back(r);
        return found;
    }

    // The popup in the running scene, allowed; no designer file needed.
    kz::KZCloudConflictPopup* allowPopup()
    {
        // A scene has to be running, because it is the popup's parent when no display target is
        // set.
        scene = bimtest::runScene();
        auto* popup = new kz::KZCloudConflictPopup();
        popup->init();
        connector->setConflictPopup(popup);
        // Gives up the creating reference; the returned pointer stays usable as long as the
        // connector keeps the popup.
        popup->release();
        connector->setCanShowConflictPopup(true);
        return popup;
    }

    pf::Scene* scene = nullptr;
};

TEST_F(KZCloudConnectorSyncTest, PushUploadsTheLocalSaveAndStoresTheServiceIds)
{
    localSave(0, 4, 12);
    connector->synchronize(false);
    EXPECT_EQ(KZCloudConnector::kSyncStateSynchronizing, connector->getSyncState());
    ASSERT_TRUE(runUntilIdle());

    EXPECT_EQ((std::vector<std::string>{"auth", "checkSaveStatus", "pushData"}), cloud.methods());
    ASSERT_EQ(1u, statusChecks().size());
    EXPECT_EQ("0", statusChecks()[0].form("UIl"));
    EXPECT_EQ("4", statusChecks()[0].form("Vl"));
    const bimtest::CloudService::Save stored = cloud.save("device-1");
    EXPECT_EQ(12, stored.data["coins"].asInt());
    // The service chooses the unique id on a first push, so the test reads it back from the stored
    // save instead of expecting a particular number.
    EXPECT_EQ(stored.uniqueID, document()->getCloudUniqueID());
    // Storing the service's ids is no new local version.
    EXPECT_EQ(4, document()->getCloudVersion());
    EXPECT_EQ(KZCloudConnector::kSyncStateIdle, connector->getSyncState());
    EXPECT_FALSE(connector->getIsSynchronizationQueued());
    // 0 is synchronizing and 2 is idle; 1, offline, must not appear in between.
    EXPECT_EQ((std::vector<int>{0, 2}), syncStates);
}

TEST_F(KZCloudConnectorSyncTest, StatusCheckCarriesTheLocalIdsOrMinusOneWhenForced)
{
    localSave(5, 12, 1);
    // Equal ids on both sides keep the first run from changing the document, so the second check
    // differs from the first just by being forced.
    cloudSave(5, 12, 1);
    connector->synchronize(false);
    ASSERT_TRUE(runUntilIdle());
    connector->synchronize(true);
    ASSERT_TRUE(runUntilIdle());
    const std::vector<bimtest::ServerRequest> checks = statusChecks();
    ASSERT_EQ(2u, checks.size());
    EXPECT_EQ("5", checks[0].form("UIl"));
    EXPECT_EQ("12", checks[0].form("Vl"));
    EXPECT_EQ("-1", checks[1].form("UIl"));
    EXPECT_EQ("-1", checks[1].form("Vl"));
}

// Equal ids at both ends, 5 and 12, end the synchronisation after the status check; neither a push
// nor a pull follows.
TEST_F(KZCloudConnectorSyncTest, SyncStatusChangesNothing)
{
    localSave(5, 12, 1);
    cloudSave(5, 12, 1);
    connector->synchronize(false);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"auth", "checkSaveStatus"}), cloud.methods());
    EXPECT_EQ(KZCloudConnector::kSyncStateIdle, connector->getSyncState());
    EXPECT_FALSE(connector->getIsSynchronizationQueued());
    EXPECT_EQ(0, posted(KZCloudConnector::kUserDataDidPullNotification));
}

TEST_F(KZCloudConnectorSyncTest, PullReplacesTheLocalSave)
{
    // Same unique id, but version 3 here against 12 in the cloud, so the cloud's save is newer and
    // gets pulled.
    localSave(5, 3, 1);
    cloudSave(5, 12, 99);
    connector->synchronize(false);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"auth", "checkSaveStatus", "pullData"}), cloud.methods());
    EXPECT_EQ(99, document()->getDocument()["userData"]["coins"].asInt());
    EXPECT_EQ(5, document()->getCloudUniqueID());
    EXPECT_EQ(12, document()->getCloudVersion());
    EXPECT_EQ(1, posted(KZCloudConnector::kUserDataDidPullNotification));
    EXPECT_EQ(KZCloudConnector::kSyncStateIdle, connector->getSyncState());
    const Json::Value& pulled = connector->getLastPulledCloudResultsDocument();
    EXPECT_EQ(99, pulled["data"]["coins"].asInt());
    EXPECT_EQ(5, pulled["UI"].asInt());
    EXPECT_EQ(12, pulled["V"].asInt());

    // The file holds the pulled save.
    kz::KZSecureJSONDocument onDisk(cloudtest::kSaveFile, dir.slashPath(), cloudtest::kSaveKey);
    // A second document reads the same file with the same key, so the values below come from disk
    // and not from the connector's memory.
    ASSERT_TRUE(onDisk.load());
    EXPECT_EQ(99, onDisk.getDocument()["userData"]["coins"].asInt());
    EXPECT_EQ(12, onDisk.getDocument()["cloudVersion"].asInt());
}

TEST_F(KZCloudConnectorSyncTest, ConflictAskedOfTheDelegateOnAFreshDevice)
{
    cloudtest::FixedDelegate delegate;
    delegate.answer = 1;
    connector->setDelegate(&delegate);
    // Different unique ids, 5 and 7, make a conflict although the local version 12 is above the
    // cloud's 3. The delegate's answer 1 takes the cloud's copy.
    localSave(5, 12, 1);
    cloudSave(7, 3, 42);
    connector->synchronize(false);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"auth", "checkSaveStatus", "pullData"}), cloud.methods());
    EXPECT_EQ(1, delegate.asked);
    EXPECT_EQ(42, document()->getDocument()["userData"]["coins"].asInt());
    EXPECT_EQ(7, document()->getCloudUniqueID());
    EXPECT_FALSE(connector->getIsInConflict());
    EXPECT_EQ(KZCloudConnector::kSyncStateIdle, connector->getSyncState());
}

TEST_F(KZCloudConnectorSyncTest, ConflictSolvedLocallyPushesTheLocalSave)
{
    cloudtest::FixedDelegate delegate;
    delegate.answer = 0;
    connector->setDelegate(&delegate);
    localSave(5, 12, 1);
    cloudSave(7, 3, 42);
    connector->synchronize(false);
    ASSERT_TRUE(runUntilIdle());
    // The cloud's copy is pulled whichever side wins, so pullData appears here even though the
    // local save is kept and pushed.
    EXPECT_EQ((std::vector<std::string>{"auth", "checkSaveStatus", "pullData", "pushData"}), cloud.methods());
    EXPECT_EQ(1, cloud.save("device-1").data["coins"].asInt());
    EXPECT_EQ(1, document()->getDocument()["userData"]["coins"].asInt());
}

// The second call finds the first one's check still queued and adds none.
TEST_F(KZCloudConnectorSyncTest, TwoQuickSynchronisationsCheckOnce)
{
    connector->synchronize(false);
    connector->synchronize(false);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(1u, statusChecks().size());
}

TEST_F(KZCloudConnectorSyncTest, OfflineThenBackFinishesTheSynchronisation)
{
    cloudtest::reportNetwork(false);
    syncStates.clear();
    connector->synchronize(false);
    pf::test::runFrames(30, cloudtest::kFrame);
    EXPECT_EQ(KZCloudConnector::kSyncStateOffline, connector->getSyncState());
    EXPECT_EQ(0u, server.requestCount());
    // While queued, the network report alone does not change the state.
    cloudtest::reportNetwork(true);
    ASSERT_TRUE(runUntilIdle());
    // Synchronizing at the call, offline because nothing can be sent, synchronizing again once the
    // network is back, then idle.
    EXPECT_EQ((std::vector<int>{0, 1, 0, 2}), syncStates);
}

TEST_F(KZCloudConnectorSyncTest, FacebookOnlySyncWaitsForAFacebookIdentity)
{
    // The last argument restricts synchronisation to a Facebook identity. A queue file of its own
    // keeps this connector's requests apart from those of the fixture's connector.
    auto* facebookOnly =
        new kz::KZCloudConnector("140", cloudtest::kApiKey, "2", KZCloudConnector::kArchProduction,
                                 KZCloudConnector::kDefaultAppPath, "other.data", cloudtest::kQueueKey, true);
    auto* doc = new kz::KZCloudUserDataDocument(cloudtest::kSaveFile, cloudtest::kSaveKey);
    doc->load();
    facebookOnly->setUserDataDocument(doc);
    facebookOnly->synchronize(false);
    EXPECT_EQ(0, facebookOnly->getqueue()->getSize());
    EXPECT_FALSE(facebookOnly->getIsSynchronizationQueued());
    kz::KZSharedInfos::setDevice("facebook");
    facebookOnly->synchronize(false);
    EXPECT_TRUE(facebookOnly->getIsSynchronizationQueued());
    EXPECT_EQ("checkSaveStatus", facebookOnly->getqueue()->getRequests().back().getCalls().front().getMethod());
    // Dropped before anything leaves.
    facebookOnly->getqueue()->markVolatileCallsAsDone();
    // Marking comes first, since a request is removed here just when none of its calls is active
    // any more. The status check is a volatile call and so was marked.
    facebookOnly->getqueue()->removeAllRequestsWithoutActiveCalls();
    facebookOnly->release();
}

// --- Conflicts, driven through the replies without the network ---

std::string reply(const Json::Value& results)
{
    // Builds the envelope the callbacks require. Without type "call" a reply is ignored, as the
    // NotACall row further down shows.
    Json::Value root(Json::objectValue);
    root["type"] = "call";
    root["results"] = results;
    std::string text;
    kz::KZSecureJSONDocument::getValueAsString(root, text, false);
    return text;
}

std::string pulledReply(int coins)
{
    Json::Value results(Json::objectValue);
    // The data and both ids must be present; a pull reply that lacks the data or has text for an
    // id is ignored.
    results["data"]["coins"] = coins;
    results["UI"] = 7;
    results["V"] = 3;
    return reply(results);
}

enum class Outcome { Local, Distant, Popup, StaysOpen };

struct StrategyCase {
    const char* name;
    const char* device;         // shared device kind
    const char* previousDevice; // shared previous device kind
    const char* previousFBID;
    const char* nid;
    bool withDelegate;
    // 0 keeps the local save, 1 takes the cloud's, 2 passes the question to the player; another
    // number decides nothing.
    int answer;
    bool delegateAsked;
    Outcome outcome;
};

class ConflictStrategy : public KZCloudConnectorSyncTest, public testing::WithParamInterface<StrategyCase> {};

TEST_P(ConflictStrategy, RuleDelegateAndPlayer)
{
    const StrategyCase& c = GetParam();
    // With the network down, the requests made below stay in the queue, where the test looks for
    // the push.
    cloudtest::reportNetwork(false);
    kz::KZCloudConflictPopup* popup = allowPopup();
    cloudtest::FixedDelegate delegate;
    delegate.answer = c.answer;
    if (c.withDelegate) connector->setDelegate(&delegate);
    localSave(5, 12, 1);
    kz::KZSharedInfos::setDevice(c.device);
    kz::KZSharedInfos::setPreviousDevice(c.previousDevice);
    kz::KZSharedInfos::setPreviousFBID(c.previousFBID);
    kz::KZSharedInfos::setNID(c.nid);

    connector->synchronize(false);
    std::string status = reply(Json::Value("CONFLICT"));
    connector->checkSaveStatusCallback(&status);
    EXPECT_TRUE(connector->getIsInConflict());
    std::string pulled = pulledReply(42);
    connector->pullDataCallback(&pulled);

    EXPECT_EQ(c.delegateAsked ? 1 : 0, delegate.asked);
    std::vector<std::string> queued;
    // Finished calls can still sit in a request, so just the ones not yet done count as queued.
    for (const kz::KZCloudRequest& r : connector->getqueue()->getRequests())
        for (const kz::KZCloudCall& call : r.getCalls())
            if (!call.getIsDone()) queued.push_back(call.getMethod());
    const bool pushed = std::find(queued.begin(), queued.end(), "pushData") != queued.end();
    const int coins = document()->getDocument()["userData"]["coins"].asInt();
    switch (c.outcome) {
    // The state turns idle as soon as the conflict is settled; the push itself is still waiting in
    // the queue for the network.
    case Outcome::Local:
        EXPECT_TRUE(pushed);
        EXPECT_EQ(1, coins);
        EXPECT_FALSE(connector->getIsInConflict());
        EXPECT_EQ(KZCloudConnector::kSyncStateIdle, connector->getSyncState());
        break;
    case Outcome::Distant:
        EXPECT_FALSE(pushed);
        EXPECT_EQ(42, coins);
        EXPECT_EQ(1, posted(KZCloudConnector::kUserDataDidPullNotification));
        EXPECT_FALSE(connector->getIsInConflict());
        EXPECT_EQ(KZCloudConnector::kSyncStateIdle, connector->getSyncState());
        break;
    case Outcome::Popup:
        EXPECT_EQ(scene, popup->getParent());
        EXPECT_TRUE(kz::KZCloudConflictPopup::getIsPopupDisplayed());
        EXPECT_TRUE(connector->getIsInConflict());
        break;
    // Nobody has decided, so the local save is untouched and the synchronisation remains queued
    // for a later try.
    case Outcome::StaysOpen:
        EXPECT_EQ(nullptr, popup->getParent());
        EXPECT_FALSE(pushed);
        EXPECT_EQ(1, coins);
        EXPECT_TRUE(connector->getIsInConflict());
        EXPECT_TRUE(connector->getIsSynchronizationQueued());
        break;
    }
    // The displayed mark is asked of the class and not of the object, so a popup left in the scene
    // could still count as displayed in the next row.
    if (popup->getParent()) popup->removeFromParentAndCleanup(true);
}

// Who decides follows from the identity. A Facebook login with no earlier account, or with the
// same one (fb-1 and fb-1), asks the delegate, while fb-0 followed by fb-1 goes straight to the
// player. Coming back from Facebook to android keeps the local save even though the delegate would
// answer 1. For a plain device the previous kind matters: an empty one asks the delegate,
// "android" asks the player. Where the delegate would be asked but none is set, the player is
// asked.
const StrategyCase kStrategyCases[] = {
    {"FirstFacebookLoginDelegateKeepsLocal", "facebook", "android", "", "fb-1", true, 0, true, Outcome::Local},
    {"FirstFacebookLoginDelegateTakesCloud", "facebook", "android", "", "fb-1", true, 1, true, Outcome::Distant},
    {"FirstFacebookLoginDelegateAsksPlayer", "facebook", "android", "", "fb-1", true, 2, true, Outcome::Popup},
    {"FirstFacebookLoginWithoutDelegateAsksPlayer", "facebook", "android", "", "fb-1", false, 0, false, Outcome::Popup},
    {"AfterLogoutLocalWins", "android", "facebook", "fb-1", "device-1", true, 1, false, Outcome::Local},
    {"SameFacebookAccountAsksDelegate", "facebook", "facebook", "fb-1", "fb-1", true, 1, true, Outcome::Distant},
    {"OtherFacebookAccountAsksPlayer", "facebook", "android", "fb-0", "fb-1", true, 0, false, Outcome::Popup},
    {"FreshDeviceIdentityAsksDelegate", "android", "", "", "device-1", true, 0, true, Outcome::Local},
    {"DeviceThatHadAnotherKindAsksPlayer", "android", "android", "", "device-1", true, 0, false, Outcome::Popup},
    {"UnknownDelegateAnswerLeavesItOpen", "android", "", "", "device-1", true, 7, true, Outcome::StaysOpen},
};

INSTANTIATE_TEST_SUITE_P(KZCloudConnector, ConflictStrategy, testing::ValuesIn(kStrategyCases),
                         [](const testing::TestParamInfo<StrategyCase>& info) { return info.param.name; });

TEST_F(KZCloudConnectorSyncTest, ClosingThePopupEndsTheSynchronisationButNotTheConflict)
{
    cloudtest::reportNetwork(false);
    kz::KZCloudConflictPopup* popup = allowPopup();
    kz::KZSharedInfos::setPreviousFBID("fb-0");
    kz::KZSharedInfos::setDevice("facebook");
    connector->synchronize(false);
    std::string status = reply(Json::Value("CONFLICT"));
    connector->checkSaveStatusCallback(&status);
    std::string pulled = pulledReply(42);
    connector->pullDataCallback(&pulled);
    ASSERT_EQ(scene, popup->getParent());

    // Closing is no decision: the synchronisation ends, but the conflict and the pulled copy
    // remain.
    popup->closePopup();
    EXPECT_EQ(nullptr, popup->getParent());
    EXPECT_FALSE(kz::KZCloudConflictPopup::getIsPopupDisplayed());
    EXPECT_EQ(KZCloudConnector::kSyncStateIdle, connector->getSyncState());
    EXPECT_TRUE(connector->getIsInConflict());

    // While the conflict is open, synchronize shows the popup again and queues no new status
    // check.
    const int queuedBefore = connector->getqueue()->getSize();
    connector->synchronize(false);
    EXPECT_EQ(scene, popup->getParent());
    EXPECT_EQ(queuedBefore, connector->getqueue()->getSize());

    // Choosing the cloud's copy from the popup installs it.
    popup->useDistant();
    EXPECT_EQ(42, document()->getDocument()["userData"]["coins"].asInt());
    EXPECT_FALSE(connector->getIsInConflict());
    EXPECT_EQ(nullptr, popup->getParent());
}

TEST_F(KZCloudConnectorSyncTest, PopupGoesToTheDisplayTargetWhenOneIsSet)
{
    cloudtest::reportNetwork(false);
    kz::KZCloudConflictPopup* popup = allowPopup();
    pf::Node* target = pf::Node::create();
    scene->addChild(target);
    // Takes precedence over the running scene, which is where the popup goes otherwise.
    connector->setPopupDisplayTarget(target);
    kz::KZSharedInfos::setPreviousFBID("fb-0");
    kz::KZSharedInfos::setDevice("facebook");
    std::string status = reply(Json::Value("CONFLICT"));
    connector->checkSaveStatusCallback(&status);
    std::string pulled = pulledReply(42);
    connector->pullDataCallback(&pulled);
    EXPECT_EQ(target, popup->getParent());
    popup->useLocal();
    EXPECT_FALSE(connector->getIsInConflict());
    connector->setPopupDisplayTarget(nullptr);
}

TEST_F(KZCloudConnectorSyncTest, ConflictThatCannotBeShownStaysOpen)
{
    cloudtest::reportNetwork(false);
    kz::KZCloudConflictPopup* popup = allowPopup();
    connector->setCanShowConflictPopup(false);
    kz::KZSharedInfos::setPreviousFBID("fb-0");
    kz::KZSharedInfos::setDevice("facebook");
    connector->synchronize(false);
    std::string status = reply(Json::Value("CONFLICT"));
    connector->checkSaveStatusCallback(&status);
    std::string pulled = pulledReply(42);
    connector->pullDataCallback(&pulled);
    EXPECT_EQ(nullptr, popup->getParent());
    EXPECT_TRUE(connector->getIsInConflict());
    EXPECT_TRUE(connector->getIsSynchronizationQueued());
    connector->setCanShowConflictPopup(true);
    // No reply is played again here: the copy pulled earlier is still held, so the popup can
    // appear from this call alone.
    connector->synchronize(false);
    EXPECT_EQ(scene, popup->getParent());
    popup->removeFromParentAndCleanup(true);
}

TEST_F(KZCloudConnectorSyncTest, UsingTheCloudCopyBeforeItArrivedKeepsTheLocalSave)
{
    cloudtest::reportNetwork(false);
    localSave(5, 12, 1);
    std::string status = reply(Json::Value("CONFLICT"));
    connector->checkSaveStatusCallback(&status);
    // Announces the player's choice with the status reply in but no pull reply, so there is no
    // cloud copy to install yet.
    pf::NotificationCenter::shared()->postNotification(kz::KZCloudConflictPopup::kUseDistantDataNotification);
    EXPECT_EQ(1, document()->getDocument()["userData"]["coins"].asInt());
    EXPECT_TRUE(connector->getIsInConflict());
}

struct BadReplyCase {
    const char* name;
    const char* status; // JSON reply text for the status check
};

class BadStatusReply : public KZCloudConnectorSyncTest, public testing::WithParamInterface<BadReplyCase> {};

TEST_P(BadStatusReply, LeavesTheSynchronisationQueued)
{
    cloudtest::reportNetwork(false);
    connector->synchronize(false);
    // Counted after synchronize, so its own status check is included and a difference can come
    // just from the reply. An accepted "PUSH" would add a pushData request.
    const int queued = connector->getqueue()->getSize();
    std::string text = GetParam().status;
    connector->checkSaveStatusCallback(&text);
    EXPECT_TRUE(connector->getIsSynchronizationQueued());
    EXPECT_FALSE(connector->getIsInConflict());
    EXPECT_EQ(queued, connector->getqueue()->getSize());
}

// Each row spoils one thing about an otherwise usable reply: the word, the type, the key, the kind
// of value, the outer object or the JSON itself.
const BadReplyCase kBadStatusCases[] = {
    {"UnknownText", R"({"type":"call","results":"MERGE"})"},
    {"NotACall", R"({"type":"other","results":"PUSH"})"},
    {"NoResults", R"({"type":"call"})"},
    {"ResultsNotText", R"({"type":"call","results":["PUSH"]})"},
    {"NotAnObject", R"("PUSH")"},
    {"NotJson", R"({"type":)"},
};

INSTANTIATE_TEST_SUITE_P(KZCloudConnector, BadStatusReply, testing::ValuesIn(kBadStatusCases),
                         [](const testing::TestParamInfo<BadReplyCase>& info) { return info.param.name; });

TEST_F(KZCloudConnectorSyncTest, PullReplyWithoutTheSaveIsIgnored)
{
    cloudtest::reportNetwork(false);
    localSave(5, 12, 1);
    connector->synchronize(false);
    // No data, data that is text, and an id that is text. In the third reply the data itself is
    // well formed, but the bad id is enough to keep it from replacing the local coins.
    for (const char* text :
         {R"({"type":"call","results":{"UI":1,"V":2}})", R"({"type":"call","results":{"data":"x","UI":1,"V":2}})",
          R"({"type":"call","results":{"data":{},"UI":"1","V":2}})"}) {
        std::string pulled = text;
        connector->pullDataCallback(&pulled);
    }
    EXPECT_EQ(1, document()->getDocument()["userData"]["coins"].asInt());
    EXPECT_TRUE(connector->getIsSynchronizationQueued());
    EXPECT_EQ(KZCloudConnector::kSyncStateOffline, connector->getSyncState());
    EXPECT_EQ(0, posted(KZCloudConnector::kUserDataDidPullNotification));
}

TEST_F(KZCloudConnectorSyncTest, PushReplyWithoutIdsStillEndsTheSynchronisation)
{
    cloudtest::reportNetwork(false);
    localSave(5, 12, 1);
    connector->synchronize(false);
    // A push reply means the upload is over, so missing ids leave the local 5 and 12 in place
    // instead of holding the synchronisation open.
    std::string pushed = R"({"type":"call","results":{}})";
    connector->pushDataCallback(&pushed);
    EXPECT_EQ(5, document()->getCloudUniqueID());
    EXPECT_EQ(12, document()->getCloudVersion());
    EXPECT_FALSE(connector->getIsSynchronizationQueued());
    EXPECT_EQ(KZCloudConnector::kSyncStateIdle, connector->getSyncState());
}

TEST_F(KZCloudConnectorSyncTest, PushedDataIsTheUserDataAsCompactJson)
{
    cloudtest::reportNetwork(false);
    localSave(5, 12, 1);
    connector->doPush();
    const kz::KZCloudRequest& request = connector->getqueue()->getRequests().back();
    ASSERT_EQ(1u, request.getCalls().size());
    const kz::KZCloudCall& call = request.getCalls().front();
    EXPECT_EQ("pushData", call.getMethod());
    std::string expected;
    kz::KZSecureJSONDocument::getValueAsString(document()->getDocument()["userData"], expected, false);
    EXPECT_EQ(expected, call.getParams()["data"].asString());
    // The serializer ends compact text with a line break, and that goes out as part of the data.
    EXPECT_EQ('\n', expected.back());
    EXPECT_EQ(12, call.getParams()["Vl"].asInt());
    // Not being volatile, a push is not dropped by a change of identity.
    EXPECT_FALSE(call.getIsVolatile());
    EXPECT_EQ(1, request.getProcessDelay());
}

} // namespace
