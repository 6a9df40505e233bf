#include "Services/BCloudConnector.h"

#include "App/BGameSaveDocument.h"
#include "Classes/CloudGameFixture.h"
#include "Social/FacebookManager.h"
#include "Classes/GameTestSupport.h"
#include "cloud/KZCloudConnectorSettings.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "insights/KZInsightsEventQueue.h"
#include "pf/base/String.h"
#include "pf/platform/FileUtils.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gametest::parseJson;

TEST(BCloudConnectorPlatform, ThePlatformPicksTheServiceBeforeTheFirstConnectorOnly)
{
    struct Case {
        BCloudConnector::Platform platform;
        const char* appId;
        kz::KZCloudConnector::KZCloudConnectorArch arch;
    };
    const Case cases[] = {
        {BCloudConnector::kPlatformDevelopment, "144", kz::KZCloudConnector::kArchDevelopment},
        {BCloudConnector::kPlatformPreProduction, "138", kz::KZCloudConnector::kArchPreProduction},
        {BCloudConnector::kPlatformProduction, "140", kz::KZCloudConnector::kArchProduction},
        {static_cast<BCloudConnector::Platform>(7), "140", kz::KZCloudConnector::kArchProduction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appId);
        bimtest::TempDir dir;
        pf::FileUtils::shared()->setWritablePath(dir.slashPath());
        gametest::startFramework();
        kz::KZCloudConnectorSettings::setBaseAddress(c.arch, "https://service.invalid");
        BCloudConnector::setPlatform(c.platform);
        BCloudConnector* connector = BCloudConnector::sharedConnector();
        ASSERT_NE(connector, nullptr);
        EXPECT_EQ(connector->getAppId(), c.appId);
        EXPECT_EQ(connector->getArch(), c.arch);
        EXPECT_EQ(connector->getApiVersion(), "1.0.12");
        EXPECT_EQ(connector->getAppPath(), "framework-vantelo-v2.1");
        EXPECT_EQ(connector->getCallURL(), "https://service.invalid/framework-vantelo-v2.1/cloud/call");
        EXPECT_EQ(connector->getApiKey(), BCloudConnector::apiKeyFor(c.platform == BCloudConnector::kPlatformDevelopment
                                                                         ? c.platform
                                                                         : BCloudConnector::kPlatformProduction));

        // Too late: the connector is made.
        BCloudConnector::setPlatform(BCloudConnector::kPlatformDevelopment);
        EXPECT_EQ(BCloudConnector::sharedConnector(), connector);
        EXPECT_EQ(BCloudConnector::sharedConnector()->getAppId(), c.appId);
        pf::test::resetAll();
    }
    EXPECT_EQ(std::string(BCloudConnector::apiKeyFor(BCloudConnector::kPlatformDevelopment)).size(), 8u);
    EXPECT_EQ(std::string(BCloudConnector::apiKeyFor(BCloudConnector::kPlatformPreProduction)).size(), 24u);
}

class BCloudConnectorTest : public gametest::CloudGameFixture {
protected:
    void queueConfig() { connector->addRequestBack(connector->createRequest(connector->getConfig(), false), true); }

    std::size_t newUserEvents() const
    {
        std::size_t count = 0;
        for (const kz::KZInsightsEvent& event : kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents())
            if (event.getEID() == kz::KZInsightsEventFactory::kNewUser) ++count;
        return count;
    }
};

TEST_F(BCloudConnectorTest, ConfigurationRepliesReplaceTheCataloguesAndSave)
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    ASSERT_TRUE(document->getPacks().isArray());
    const std::string savePath = dir.file(BGameSaveDocument::kDataDocumentFilename);

    struct Case {
        const char* name;
        const char* results;
        std::size_t newUser;
        bool itemsReplaced;
        bool packsNull;
        bool saved;
    };
    const Case cases[] = {
        {"new user without packs", R"({"newUser": true, "items": [], "dailyChallenges": [], "placement": {"home": 1}})",
         1, true, true, true},
        {"returning user", R"({"newUser": false, "items": [], "packs": [], "dailyChallenges": []})", 0, true, false,
         true},
        // An unreadable member stops there: what came before it stays.
        {"packs of another kind", R"({"items": [], "packs": "none", "dailyChallenges": []})", 0, true, false, false},
        {"newUser of another kind", R"({"newUser": [1], "items": []})", 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->setItems(parseJson(R"([{"iid": 99}])"));
        document->setPacks(parseJson(R"([{"iid": 98}])"));
        document->save();
        const int savedAt = document->getLastSaveTimestamp();
        std::string before;
        bool suspect = false;
        ASSERT_TRUE(gametest::readSave(savePath, before, suspect));
        const std::size_t eventsBefore = newUserEvents();

        answer("getConfig", c.results);
        queueConfig();
        ASSERT_TRUE(runUntilIdle());

        EXPECT_EQ(newUserEvents() - eventsBefore, c.newUser);
        EXPECT_EQ(document->getItems().isArray() && document->getItems().empty(), c.itemsReplaced);
        EXPECT_EQ(document->getPacks().isNull(), c.packsNull);
        std::string after;
        ASSERT_TRUE(gametest::readSave(savePath, after, suspect));
        EXPECT_EQ(after != before, c.saved) << savedAt;
        if (c.saved) {
            EXPECT_EQ(parseJson(after)["packs"].isNull(), c.packsNull);
        }
    }
    EXPECT_EQ(document->getPlacements().isNull(), true);
}

TEST_F(BCloudConnectorTest, AFriendNotificationReplyIsAlwaysASuccessfulShare)
{
    std::vector<std::string> shares;
    pf::NotificationCenter::shared()->setPostSpy([&shares](const std::string& name, pf::Ref* object) {
        if (name != FacebookManager::kShareMessageSucceededNotification) return;
        auto* text = dynamic_cast<pf::String*>(object);
        shares.push_back(text ? text->getString() : "(none)");
    });
    for (const char* results : {R"({"sent": false})", "[]"}) {
        answer("sendFacebookNotification", results);
        connector->addRequestBack(
            connector->createRequest(connector->sendFacebookNotification("11", "beaten", "friend_beaten"), false),
            true);
        ASSERT_TRUE(runUntilIdle());
    }
    pf::NotificationCenter::shared()->setPostSpy(nullptr);
    EXPECT_EQ(shares, (std::vector<std::string>{"friend_beaten", "friend_beaten"}));
}

TEST_F(BCloudConnectorTest, TheWorldRequestIsASavedReadCallWithTheBestScore)
{
    const kz::KZCloudCall call = connector->getRanking(1234, BCloudConnector::kWorldFields);
    EXPECT_EQ(call.getMethod(), "getRanking");
    EXPECT_EQ(call.getType(), kz::KZCloudCall::kCallTypeRead);
    EXPECT_TRUE(call.getIsSaved());
    EXPECT_TRUE(call.getIsVolatile());
    EXPECT_EQ(call.getParams()["bestscore"].asInt(), 1234);
    EXPECT_EQ(std::string(BCloudConnector::kWorldFields),
              R"(["auid","currentLevel","maxDistance","leaderboardName","leaderboardFbID"])");
}

} // namespace
