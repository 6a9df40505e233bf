// The cloud sample scene against the scripted cloud service: its buttons
// pressed through touches, the calls that reach the service, the test key in
// the save, the connection box and the social-login button's states.

#include "cloud/sample/KZCloudSampleScene.h"

#include "SampleSceneControls.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "device/KZDevice.h"
#include "framework/cloud/CloudConnectorFixture.h"
#include "pf/base/Log.h"
#include "pf/nodes/MenuItem.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/Scene.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "support/ShownNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using kz::KZCloudSampleScene;
using pf::test::BridgePeer;
using Lines = std::vector<std::string>;

// The labels are compared as whole strings, so the line breaks inside them have to match the
// scene's text exactly. The layout test also relies on "Sync" being the first button placed and
// "Invite" the last.
const char* const kButtons[] = {
    "Sync",          "Reset Cloud", "Force Push", "Force Pull", "Save Game", "Facebook\nLogin", "Facebook\nLogout",
    "Perform Tests", "Get Friends", "Share",      "Invite"};

// Adds the sample scene to the connector fixture, which supplies the connector, the scripted cloud
// service and runUntilIdle(). Tests call show() first, then press buttons and compare what reached
// the service, the Java side or the log.
class KZCloudSampleSceneTest : public cloudtest::CloudConnectorFixture {
protected:
    void SetUp() override
    {
        CloudConnectorFixture::SetUp();
        // Lets the requests of the start-up finish before both records are cleared. A request
        // still under way would otherwise turn up later among the calls a test compares.
        ASSERT_TRUE(runUntilIdle());
        cloud.clearLog();
        BridgePeer::shared()->clear();
    }
    void TearDown() override
    {
        // Leaves the sample scene while the connector still exists, and gives the change a frame
        // to happen. The base class takes its own objects down only after that.
        pf::Director::shared()->replaceScene(pf::Scene::create());
        pf::test::step(cloudtest::kFrame);
        CloudConnectorFixture::TearDown();
    }

    // Puts the scene on screen and returns its first child, the sample layer, or null if that
    // child is of another type. A null connector is allowed and is the case of the last test. The
    // frame stepped here lets the scene be entered before a test looks at it.
    KZCloudSampleScene* show(kz::KZCloudConnector* with)
    {
        scene = KZCloudSampleScene::scene(with);
        pf::Director::shared()->replaceScene(scene);
        pf::test::step(cloudtest::kFrame);
        return dynamic_cast<KZCloudSampleScene*>(scene->getChildren().front());
    }
    // Looks for a colour box among the direct children first, then at the node itself. Black
    // stands for no box found, and since the tests expect red (200, 0, 0) or green (0, 200, 0), a
    // missing box fails the comparison.
    static pf::Color3B colourOf(pf::Node* node)
    {
        for (pf::Node* child : node->getChildren())
            if (auto* box = dynamic_cast<pf::LayerColor*>(child)) return box->getColor();
        if (auto* box = dynamic_cast<pf::LayerColor*>(node)) return box->getColor();
        return pf::Color3B(0, 0, 0);
    }
    // Plays the Java side's answer to a token check, with the session open or closed. The answer
    // names the scene's own callback, so it travels in two hops: the connector handles it and then
    // hands it on a frame later, hence the two steps.
    void validated(bool open)
    {
        BridgePeer::shared()->reply("KZFacebookConnector::validateTokenCallback",
                                    open ? R"({"isValidationDone":true,"isValid":true,"accessToken":"T",)"
                                           R"("callback":"KZCloudSampleScene::checkFBStatus"})"
                                         : R"({"isValidationDone":true,"isValid":false,)"
                                           R"("callback":"KZCloudSampleScene::checkFBStatus"})");
        pf::test::step(cloudtest::kFrame);
        pf::test::step(cloudtest::kFrame);
    }

    // The service's calls, the session's own requests left out.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> methods;
        // The order of arrival is kept, so the tests can compare the whole sequence and not just
        // which calls were made.
        for (const std::string& method : cloud.methods())
            if (method != "auth") methods.push_back(method);
        return methods;
    }

    pf::Scene* scene = nullptr;
};

} // namespace

TEST_F(KZCloudSampleSceneTest, EnteringLaysOutTheButtonsAndAsksForTheSocialSession)
{
    KZCloudSampleScene* layer = show(connector);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getConnector(), connector);
    for (const char* label : kButtons) {
        SCOPED_TRACE(label);
        pf::MenuItem* button = sampletest::findButton(scene, label);
        ASSERT_NE(button, nullptr);
        EXPECT_FLOAT_EQ(button->getContentSize().width, 90.0f * kz::KZDevice::getGLScale());
    }
    // The first row starts at the top-left corner.
    const pf::Point sync = sampletest::findButton(scene, "Sync")->convertToWorldSpace(pf::Point(0.0f, 50.0f));
    EXPECT_FLOAT_EQ(sync.x, 5.0f);
    EXPECT_FLOAT_EQ(sync.y, pf::Director::shared()->getWinSize().height - 5.0f);
    // The connection box takes the slot after the last button, in the same row while it fits.
    const float scale = kz::KZDevice::getGLScale();
    const float width = 90.0f * scale;
    const float height = 50.0f * scale;
    const float gap = 5.0f * scale;
    pf::MenuItem* last = sampletest::findButton(scene, "Invite");
    pf::Point slot = last->convertToWorldSpace(pf::Point(0.0f, height)) + pf::Point(width + gap, 0.0f);
    // Wraps to a new row when the box would pass the right edge. For instance, at scale 1 in a
    // window 480 wide, a last button at x 290 gives a slot at 385, and 385 + 90 = 475 fits. One at
    // x 385 gives 480, which does not fit, so the box moves to x 5 and 55 lower.
    if (slot.x + width > pf::Director::shared()->getWinSize().width) slot = pf::Point(gap, slot.y - height - gap);
    const bimtest::ShownNodes shown(layer);
    const std::optional<bimtest::ShownNode> status = shown.find(layer->getConnectionStatusBox());
    ASSERT_TRUE(status) << shown;
    EXPECT_EQ(status->size, pf::Size(width, height));
    // The slot was computed as a top-left corner while the box reports its bottom-left one, so the
    // height is added before the two are compared.
    EXPECT_EQ(status->world + pf::Point(0.0f, height), slot) << shown;
    EXPECT_TRUE(shown.withText("Connection\nstatus").one());

    EXPECT_TRUE(connector->getCanShowConflictPopup());
    const auto validate = BridgePeer::shared()->sent("facebook", "validateToken");
    // Entering the scene asks once whether the stored token still holds. The callback named in
    // that request is the one validated() puts into its answers.
    ASSERT_EQ(validate.size(), 1u);
    EXPECT_EQ(validate[0].params["callback"].asString(), "KZCloudSampleScene::checkFBStatus");

    std::vector<std::string> names;
    // Registrations are pairs of group and callback name. Filtering by the scene's group leaves
    // the connectors' own callbacks out, and the comparison below also fixes the order of
    // registration.
    for (const auto& registration : BridgePeer::shared()->registered())
        if (registration.first == KZCloudSampleScene::kCallbackGroup) names.push_back(registration.second);
    EXPECT_EQ(names, (Lines{"KZCloudSampleScene::fbLoginSuccess", "KZCloudSampleScene::checkFBStatus",
                            "KZCloudSampleScene::getFriendsCallback", "KZCloudSampleScene::shareCallback",
                            "KZCloudSampleScene::inviteCallback"}));

    pf::Director::shared()->replaceScene(pf::Scene::create());
    pf::test::step(cloudtest::kFrame);
    pf::test::step(cloudtest::kFrame);
    // Leaving must remove the whole group, or an answer arriving late would be delivered to a
    // scene that is gone.
    for (const auto& registration : BridgePeer::shared()->registered())
        EXPECT_NE(registration.first, KZCloudSampleScene::kCallbackGroup);
}

// Goes online, offline and online again, so the box is shown to change in both directions and not
// merely to start with the right colour.
TEST_F(KZCloudSampleSceneTest, TheConnectionBoxFollowsTheNetwork)
{
    KZCloudSampleScene* layer = show(connector);
    EXPECT_EQ(layer->getConnectionStatusBox()->getColor(), pf::Color3B(100, 240, 0));
    cloudtest::reportNetwork(false);
    EXPECT_EQ(layer->getConnectionStatusBox()->getColor(), pf::Color3B(240, 100, 0));
    cloudtest::reportNetwork(true);
    EXPECT_EQ(layer->getConnectionStatusBox()->getColor(), pf::Color3B(100, 240, 0));
}

TEST_F(KZCloudSampleSceneTest, TheLoginButtonFollowsTheSocialSession)
{
    KZCloudSampleScene* layer = show(connector);
    pf::MenuItem* login = layer->getLoginButton();
    EXPECT_TRUE(login->isEnabled());
    // Red and enabled means no session, green and disabled means an open one. The test walks
    // through both states twice, first by answers that name the scene's callback, then by answers
    // that name none.
    EXPECT_EQ(colourOf(login), pf::Color3B(200, 0, 0));

    validated(true);
    EXPECT_FALSE(login->isEnabled());
    EXPECT_EQ(colourOf(login), pf::Color3B(0, 200, 0));

    ASSERT_TRUE(sampletest::press(scene, "Facebook\nLogout"));
    const auto logout = BridgePeer::shared()->sent("facebook", "logout");
    ASSERT_EQ(logout.size(), 1u);
    // The press only sends the logout message; the session closes when this answer arrives. As it
    // names the scene's callback, it needs the same two frames as in validated().
    BridgePeer::shared()->reply("KZFacebookConnector::logoutCallback",
                                R"({"callback":"KZCloudSampleScene::checkFBStatus"})");
    pf::test::step(cloudtest::kFrame);
    pf::test::step(cloudtest::kFrame);
    EXPECT_TRUE(login->isEnabled());
    EXPECT_EQ(colourOf(login), pf::Color3B(200, 0, 0));

    ASSERT_TRUE(sampletest::press(scene, "Facebook\nLogin"));
    const auto sent = BridgePeer::shared()->sent("facebook", "loginWithUI");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params["successCallback"].asString(), "KZCloudSampleScene::fbLoginSuccess");
    // The key is spelt with a small c in the outgoing message. Looked up as failCallback it would
    // be missing and read as an empty text.
    EXPECT_EQ(sent[0].params["failcallback"].asString(), "KZCloudSampleScene::checkFBStatus");

    // A session opened or closed elsewhere reaches the button by the connector's notices alone.
    BridgePeer::shared()->reply("KZFacebookConnector::loginCallback", R"({"isSessionOpen":true,"accessToken":"U"})");
    pf::test::step(cloudtest::kFrame);
    // One frame is enough here: no follow-up callback is named, so there is no second hop to wait
    // for.
    EXPECT_FALSE(login->isEnabled());
    EXPECT_EQ(colourOf(login), pf::Color3B(0, 200, 0));
    BridgePeer::shared()->reply("KZFacebookConnector::logoutCallback", "{}");
    pf::test::step(cloudtest::kFrame);
    EXPECT_TRUE(login->isEnabled());
    EXPECT_EQ(colourOf(login), pf::Color3B(200, 0, 0));
}

TEST_F(KZCloudSampleSceneTest, SocialButtonsSendTheirRequestsAndFriendsAreLogged)
{
    show(connector);
    ASSERT_TRUE(sampletest::press(scene, "Get Friends"));
    ASSERT_TRUE(sampletest::press(scene, "Share"));
    ASSERT_TRUE(sampletest::press(scene, "Invite"));
    const auto request = BridgePeer::shared()->sent("facebook", "request");
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0].params["graphPath"].asString(), "me/friends");
    EXPECT_EQ(request[0].params["httpMethod"].asString(), "GET");
    EXPECT_EQ(BridgePeer::shared()->sent("facebook", "share").size(), 1u);
    EXPECT_EQ(BridgePeer::shared()->sent("facebook", "invite").size(), 1u);

    // These replies go straight to the scene's callbacks and not through the connector. The
    // friends result is JSON text inside a JSON string, and the log shows that inner text as it
    // came, between the two rulers.
    BridgePeer::shared()->reply("KZCloudSampleScene::getFriendsCallback", R"({"result":"[\"ann\",\"bob\"]"})");
    BridgePeer::shared()->reply("KZCloudSampleScene::shareCallback", R"({"success":true})");
    BridgePeer::shared()->reply("KZCloudSampleScene::inviteCallback", R"({"success":false})");
    pf::test::step(cloudtest::kFrame);
    EXPECT_TRUE(pf::LogCapture::androidContains(
        "=========== FRIENDS ===========\n[\"ann\",\"bob\"]\n==============================="));
    // Each of the three callbacks received a dictionary of its own and has to release it, also
    // when the answer says the action failed.
    EXPECT_TRUE(BridgePeer::shared()->unreleasedDictionaries().empty());
}

TEST_F(KZCloudSampleSceneTest, PerformTestsQueuesEachCallThenOneBatch)
{
    show(connector);
    ASSERT_TRUE(sampletest::press(scene, "Perform Tests"));
    // Each call request waits a second after the one before.
    ASSERT_TRUE(runUntilIdle(30.0f));
    // The first eight are the single calls; the closing getConfig and getInbox belong to the
    // batch. Eight waits of about a second take several seconds of stepped time, hence the 30.0f
    // given to runUntilIdle().
    EXPECT_EQ(calls(), (Lines{"getHistory", "getConfig", "setInbox", "getInbox", "deleteInbox",
                              "sendFacebookNotification", "toto", "getAppleRates", "getConfig", "getInbox"}));

    // With the session open the friends calls join.
    validated(true);
    // The second run is compared as a whole list too, so the calls of the first must go. In that
    // list getFriends appears twice, once among the single calls and once inside the batch.
    cloud.clearLog();
    ASSERT_TRUE(sampletest::press(scene, "Perform Tests"));
    ASSERT_TRUE(runUntilIdle(30.0f));
    EXPECT_EQ(calls(),
              (Lines{"getHistory", "getConfig", "setInbox", "getInbox", "deleteInbox", "getFriends",
                     "sendFacebookNotification", "toto", "getAppleRates", "getConfig", "getFriends", "getInbox"}));
}

TEST_F(KZCloudSampleSceneTest, SaveGameWritesATestKeyAndRaisesTheVersion)
{
    show(connector);
    kz::KZCloudUserDataDocument* document = connector->getUserDataDocument();
    const int version = document->getCloudVersion();
    ASSERT_TRUE(sampletest::press(scene, "Save Game"));
    EXPECT_EQ(document->getCloudVersion(), version + 1);
    const Json::Value& userData = document->getDocument()["userData"];
    int keys = 0;
    for (const std::string& name : userData.getMemberNames()) {
        // Accepts a k followed by digits only. "k12" passes, "k" is too short, and "key1" is
        // dropped because its second character is not a digit. Other entries of the save are
        // skipped, so they do not upset the count.
        if (name.size() < 2 || name[0] != 'k' || name.find_first_not_of("0123456789", 1) != std::string::npos) continue;
        EXPECT_EQ(userData[name].asString(), "key");
        ++keys;
    }
    // Exactly one key must match, so the save has to hold no such key before the press.
    EXPECT_EQ(keys, 1);

    ASSERT_TRUE(sampletest::press(scene, "Force Push"));
    ASSERT_TRUE(runUntilIdle());
    // The log was not cleared after Save Game, so this single pushData accounts for both presses.
    EXPECT_EQ(calls(), Lines{"pushData"});
}

TEST_F(KZCloudSampleSceneTest, WithoutAConnectorTheCloudButtonsOnlyLog)
{
    show(nullptr);
    for (const char* label : {"Sync", "Reset Cloud", "Force Push", "Force Pull", "Save Game", "Perform Tests"}) {
        SCOPED_TRACE(label);
        // Cleared for each button, so the message found must come from that press and not from an
        // earlier one.
        pf::LogCapture::clear();
        ASSERT_TRUE(sampletest::press(scene, label));
        EXPECT_TRUE(pf::LogCapture::androidContains("Connector is not available"));
    }
    ASSERT_TRUE(runUntilIdle());
    // Looks at the raw list and not at calls(), so even a session request would fail the test.
    EXPECT_TRUE(cloud.methods().empty());
}
