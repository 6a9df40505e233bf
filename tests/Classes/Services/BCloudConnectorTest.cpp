/*
 * Tests how the game's cloud connector is set up and what the service's replies do to the save
 * document, the shops, the player's totals and the share notifications. The usual path is to
 * script an answer, queue the call, run until idle, and then compare the shared document in memory
 * with the save file on disk. Connector, managers and document are shared instances, so state
 * carries over within a test and the order of its steps matters. The platform test does without
 * the cloud fixture, because it has to choose the platform before a connector exists.
 */
#include "Services/BCloudConnector.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Economy/ItemData.h"
#include "Economy/ItemsManager.h"
#include "Progression/DailyChallengeManager.h"
#include "Scenes/ShopScene/ShopSection.h"
#include "Classes/CloudGameFixture.h"
#include "Social/FacebookManager.h"
#include "Classes/GameTestSupport.h"
#include "cloud/KZCloudConnectorSettings.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "insights/KZInsightsEventQueue.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "pf/platform/FileUtils.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gametest::parseJson;

// Each round starts the framework anew in its own folder, because the platform counts only at the
// moment the shared connector is first asked for.
TEST(BCloudConnectorPlatform, ThePlatformPicksTheServiceBeforeTheFirstConnectorOnly)
{
    struct Case {
        BCloudConnector::Platform platform;
        const char* appId;
        kz::KZCloudConnector::KZCloudConnectorArch arch;
    };
    // The last row is a value outside the enumeration: 7 falls back to production, with app id 140
    // and the production arch.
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
        // The address is set for the row's own arch only, so the call URL checked below also shows
        // that the connector looked it up by that arch.
        kz::KZCloudConnectorSettings::setBaseAddress(c.arch, "https://service.invalid");
        BCloudConnector::setPlatform(c.platform);
        BCloudConnector* connector = BCloudConnector::sharedConnector();
        ASSERT_NE(connector, nullptr);
        EXPECT_EQ(connector->getAppId(), c.appId);
        EXPECT_EQ(connector->getArch(), c.arch);
        EXPECT_EQ(connector->getApiVersion(), "1.0.12");
        EXPECT_EQ(connector->getAppPath(), "framework-vantelo-v2.1");
        EXPECT_EQ(connector->getCallURL(), "https://service.invalid/framework-vantelo-v2.1/cloud/call");
        // The key does not follow the platform the way the app id does. Development has its own,
        // while pre-production is expected to carry the key of production, although apiKeyFor
        // accepts pre-production as well.
        EXPECT_EQ(connector->getApiKey(), BCloudConnector::apiKeyFor(c.platform == BCloudConnector::kPlatformDevelopment
                                                                         ? c.platform
                                                                         : BCloudConnector::kPlatformProduction));

        // Too late: the connector is made.
        BCloudConnector::setPlatform(BCloudConnector::kPlatformDevelopment);
        // The first row is development already, so only the other three rows can show that the
        // late call left the app id alone.
        EXPECT_EQ(BCloudConnector::sharedConnector(), connector);
        EXPECT_EQ(BCloudConnector::sharedConnector()->getAppId(), c.appId);
        // Drops the shared connector. Without this the next row would get the present one back and
        // fail on its app id.
        pf::test::resetAll();
    }
    // The loop compares the connector's key with apiKeyFor's own result, which would hold for any
    // text; the lengths tie two of those results to something fixed.
    EXPECT_EQ(std::string(BCloudConnector::apiKeyFor(BCloudConnector::kPlatformDevelopment)).size(), 8u);
    EXPECT_EQ(std::string(BCloudConnector::apiKeyFor(BCloudConnector::kPlatformPreProduction)).size(), 24u);
}

class BCloudConnectorTest : public gametest::CloudGameFixture {
protected:
    // Only queues the call. The reply is handled while the caller runs until idle, so the answer
    // has to be scripted before that.
    void queueConfig() { connector->addRequestBack(connector->createRequest(connector->getConfig(), false), true); }

    // A daily challenge made current (a player below its level gets none, and
    // then every update of the challenges saves the file): taking the
    // configuration's challenges saves nothing of its own, so the file changes
    // only through the configuration's own save.
    static void holdACurrentChallenge()
    {
        BGameManager::sharedBManager()->setLevel(10);
        DailyChallengeManager::sharedDailyChallengeManager()->updateData();
        // A failed ASSERT leaves this helper only: the test is marked as failed, but its caller
        // goes on. The type -1 stands for no current challenge.
        ASSERT_NE(DailyChallengeManager::sharedDailyChallengeManager()->getType(), -1);
    }

    // Counts over the whole queue, whatever was there before, so callers compare two counts. The
    // difference is right only while no such event leaves the queue in between.
    std::size_t newUserEvents() const
    {
        std::size_t count = 0;
        for (const kz::KZInsightsEvent& event : kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents())
            if (event.getEID() == kz::KZInsightsEventFactory::kNewUser) ++count;
        return count;
    }
};

// Every row first puts in catalogues that no reply contains (iid 99 and 98) and saves them, so a
// kept member can be told from a replaced one and no row leans on the one before.
TEST_F(BCloudConnectorTest, ConfigurationRepliesReplaceTheCataloguesAndSave)
{
    holdACurrentChallenge();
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
    // The rows show the order of reading: newUser, then items, then packs. A bad newUser stops
    // before items, which stay at 99; bad packs come after items, which are replaced, but before
    // the save, so the file stays as it was. Packs that are missing altogether are no error: they
    // become null and the save goes ahead.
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
        // Used only as extra output when the comparison of the two files fails.
        const int savedAt = document->getLastSaveTimestamp();
        std::string before;
        bool suspect = false;
        ASSERT_TRUE(gametest::readSave(savePath, before, suspect));
        const std::size_t eventsBefore = newUserEvents();

        answer("getConfig", c.results);
        queueConfig();
        ASSERT_TRUE(runUntilIdle());

        EXPECT_EQ(newUserEvents() - eventsBefore, c.newUser);
        // An empty array means replaced, since the catalogue put in above has one element.
        EXPECT_EQ(document->getItems().isArray() && document->getItems().empty(), c.itemsReplaced);
        EXPECT_EQ(document->getPacks().isNull(), c.packsNull);
        std::string after;
        ASSERT_TRUE(gametest::readSave(savePath, after, suspect));
        EXPECT_EQ(after != before, c.saved) << savedAt;
        if (c.saved) {
            // A member missing from the file reads as null too, so this holds whether null was
            // written or left out.
            EXPECT_EQ(parseJson(after)["packs"].isNull(), c.packsNull);
        }
    }
    // The first row brought a placement and the second came without one, so null here shows that a
    // reply without it clears the earlier value. The last two rows stop before they reach it.
    EXPECT_EQ(document->getPlacements().isNull(), true);
}

TEST_F(BCloudConnectorTest, TheConfigurationEndsWithASaveOfWhatItBrought)
{
    holdACurrentChallenge();
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    ASSERT_TRUE(document->save());
    const std::string savePath = dir.file(BGameSaveDocument::kDataDocumentFilename);
    std::string before;
    bool suspect = false;
    ASSERT_TRUE(gametest::readSave(savePath, before, suspect));
    // The file must start without placements; otherwise the comparison at the end could be met by
    // old data.
    ASSERT_TRUE(parseJson(before)["placements"].isNull());

    const char* results = R"({"items": [{"iid": 7, "name": "gift", "active": true}], "packs": [],
        "dailyChallenges": [], "placement": {"home": 3}})";
    answer("getConfig", results);
    queueConfig();
    ASSERT_TRUE(runUntilIdle());

    std::string after;
    ASSERT_TRUE(gametest::readSave(savePath, after, suspect));
    const Json::Value saved = parseJson(after);
    const Json::Value sent = parseJson(results);
    EXPECT_EQ(saved["items"], sent["items"]);
    EXPECT_EQ(saved["packs"], sent["packs"]);
    EXPECT_EQ(saved["dailyChallenges"], sent["dailyChallenges"]);
    // The names differ: the reply's member is "placement", the save's is "placements".
    EXPECT_EQ(saved["placements"], sent["placement"]) << "the placements come last, so only the final save holds them";
}

// The callbacks are handed the text directly, without the service. One text is 1500 brackets deep
// and closes properly, the other opens 1500 and never closes, so both depth alone and a broken end
// are covered.
TEST_F(BCloudConnectorTest, AReplyNestedPastTheReadersLimitIsABadReply)
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    // A copy, not a reference, so that it still holds the old items if a callback changes the
    // document.
    const Json::Value items = document->getItems();
    const std::string savePath = dir.file(BGameSaveDocument::kDataDocumentFilename);
    std::string before;
    bool suspect = false;
    ASSERT_TRUE(gametest::readSave(savePath, before, suspect));
    const std::string deep(1500, '[');
    for (const std::string& text : {deep + std::string(1500, ']'), R"({"results": )" + deep}) {
        // Cleared for each text, so the line found below cannot stem from the text before.
        pf::LogCapture::clear();
        std::string reply = text;
        connector->getConfigCallback(&reply);
        connector->getFriendsCallback(&reply);
        connector->getRankingCallback(&reply);
        connector->sendOpenGraphCallback(&reply);
        connector->setMyScoreCallback(&reply);
        connector->sendFacebookNotificationCallback(&reply);
        EXPECT_TRUE(logged("BCloudConnector: a reply the JSON reader gave up on")) << text.substr(0, 20);
    }
    EXPECT_EQ(document->getItems(), items);
    std::string after;
    ASSERT_TRUE(gametest::readSave(savePath, after, suspect));
    EXPECT_EQ(after, before);

    // The game goes on: the next configuration is taken.
    answer("getConfig", R"({"items": [], "packs": [], "dailyChallenges": []})");
    queueConfig();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_TRUE(document->getItems().isArray() && document->getItems().empty());
}

// One unusable price field is enough to withdraw the whole item, while the rest of the catalogue
// stays on sale. The text "500" is refused although it spells a number, because a price has to be
// a number by kind.
TEST_F(BCloudConnectorTest, AConfigurationPriceThatIsNoAmountTakesTheItemOutOfTheShops)
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    BGameManager* game = BGameManager::sharedBManager();
    ItemsManager* items = ItemsManager::sharedItemsManager();
    // The player needs means of both kinds: with an empty purse the refused purchases below would
    // say nothing about the records.
    game->addCoins(20000);
    game->addBones(200);
    game->save();
    ASSERT_TRUE(runUntilIdle());

    // The sample catalogue as the service would send it, with a price of -500
    // for the magnet's first upgrade and a text for the soap's.
    Json::Value results(Json::objectValue);
    results["items"] = document->getItems();
    results["packs"] = document->getPacks();
    results["dailyChallenges"] = document->getDailyChallenges();
    int changed = 0;
    // The rows are taken by reference, so the prices change in the results that are sent and later
    // compared with the save.
    for (Json::Value& row : results["items"]) {
        if (row["name"] == "magnet") row["upgrade1_c1"] = -500, ++changed;
        if (row["name"] == "soap") row["upgrade1_c1"] = "500", ++changed;
    }
    // Guards against a sample catalogue without these names, which would send unaltered prices.
    ASSERT_EQ(changed, 2);
    cloud.setResults("getConfig", results);
    pf::LogCapture::clear();
    queueConfig();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_TRUE(logged("\"magnet\" level 1 has a \"upgrade1_c1\""));
    EXPECT_TRUE(logged("\"soap\" level 1 has a \"upgrade1_c1\""));

    // Left out of the items shop, refused when bought anyway.
    for (int section : {1, 2, 3, 4, 5}) {
        // Built after the reply has been handled, so the lists reflect the new records.
        const ShopSection shop(section);
        for (const ItemData* listed : shop.getItems()) {
            EXPECT_NE(listed->getName(), "magnet");
            EXPECT_NE(listed->getName(), "soap");
        }
    }
    // Taken just before the attempts, so that a refused purchase which still charged the player
    // would show.
    const int coins = game->getCoinCount();
    const int bones = game->getBoneCount();
    for (const char* name : {"magnet", "soap"}) {
        ItemData* item = items->getByName(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->hasInvalidRecord()) << name;
        // The bad field is upgrade1_c1 alone, yet both currencies are refused: the mark applies to
        // the record and not to one price.
        EXPECT_FALSE(items->buyItem(item, kCreditsShopTypeCoins, nullptr)) << name;
        EXPECT_FALSE(items->buyItem(item, kCreditsShopTypeBones, nullptr)) << name;
        EXPECT_EQ(items->getCurrentItemState(item), 0) << name;
    }
    EXPECT_EQ(game->getCoinCount(), coins);
    EXPECT_EQ(game->getBoneCount(), bones);
    // The others are sold as before.
    ItemData* car = items->getByName("car");
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(car->hasInvalidRecord());
    // The counter-check: a purchase that must succeed, so the refusals above cannot come from a
    // shop that sells nothing.
    EXPECT_TRUE(items->buyItem(car, kCreditsShopTypeCoins, nullptr));
    EXPECT_LT(game->getCoinCount(), coins);
    ASSERT_TRUE(runUntilIdle());

    // The save keeps the rows as they came, and the totals as they are.
    std::string text;
    bool suspect = false;
    ASSERT_TRUE(gametest::readSave(dir.file(BGameSaveDocument::kDataDocumentFilename), text, suspect));
    const Json::Value saved = parseJson(text);
    EXPECT_EQ(saved["items"], results["items"]);
    // The car was paid in coins, so the coins are compared with the present total, the bones with
    // the count from before the attempts.
    EXPECT_EQ(saved["userData"]["coinCount"].asInt(), game->getCoinCount());
    EXPECT_EQ(saved["userData"]["boneCount"].asInt(), bones);
}

// A newer cloud copy is taken field by field: a value that cannot be right leaves the local one in
// place, and the fields beside it are still accepted.
TEST_F(BCloudConnectorTest, APulledSaveWithNegativeCountsLeavesTheLocalOnes)
{
    BGameManager* game = BGameManager::sharedBManager();
    ItemsManager* items = ItemsManager::sharedItemsManager();
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    items->init();
    game->addCoins(1500);
    game->addBones(30);
    items->giveMushroom("mushroom2", 3);
    // The first synchronisation gives the cloud a copy of this device's save, which is then
    // altered below.
    connector->synchronize(false);
    ASSERT_TRUE(runUntilIdle());
    bimtest::CloudService::Save cloudSave = cloud.save("device-1");
    ASSERT_TRUE(cloudSave.exists);
    const int coins = game->getCoinCount();
    const int bones = game->getBoneCount();
    const int level = game->getLevel();

    // The cloud's copy is newer, with counts no game could have made; its
    // best distance is fine and is taken.
    cloudSave.version += 5;
    // Starts from the local user data, so the pulled copy differs from it only in the fields set
    // below.
    cloudSave.data = document->getDocument()["userData"];
    cloudSave.data["coinCount"] = -1000;
    cloudSave.data["boneCount"] = -5;
    // Refused for its kind, being text, whereas the negative counts are refused for their value.
    cloudSave.data["currentLevel"] = "12";
    cloudSave.data["items"]["mushroom2"] = -7;
    cloudSave.data["maxDistance"] = 4321;
    cloud.setSave("device-1", cloudSave);
    pf::LogCapture::clear();
    connector->synchronize(false);
    ASSERT_TRUE(runUntilIdle());
    // The cloud's copy was pulled; the kept totals were then saved over it.
    ASSERT_EQ(cloud.methods().back(), "pullData");
    // If the first synchronisation left version v, the cloud now stands at v + 5. The document has
    // to end above that, or its kept totals would not count as newer than the copy just pulled.
    EXPECT_GT(document->getCloudVersion(), cloudSave.version);
    EXPECT_TRUE(logged("the pulled \"coinCount\" is not a whole number"));
    EXPECT_TRUE(logged("the pulled count of \"mushroom2\""));

    EXPECT_EQ(game->getCoinCount(), coins);
    EXPECT_EQ(game->getBoneCount(), bones);
    EXPECT_EQ(game->getLevel(), level);
    EXPECT_EQ(items->getCurrentItemStateByName("mushroom2"), 3);
    EXPECT_EQ(game->getMaxDistance(), 4321);
    std::string text;
    bool suspect = false;
    ASSERT_TRUE(gametest::readSave(dir.file(BGameSaveDocument::kDataDocumentFilename), text, suspect));
    const Json::Value saved = parseJson(text)["userData"];
    EXPECT_EQ(saved["coinCount"].asInt(), coins);
    EXPECT_EQ(saved["boneCount"].asInt(), bones);
    EXPECT_EQ(saved["currentLevel"].asInt(), level);
    EXPECT_EQ(saved["items"]["mushroom2"].asInt(), 3);

    // The game goes on: its next save and synchronisation hand the cloud the
    // kept totals.
    game->save();
    // The last call so far was the pull, so the cloud still held -1000 and -5 until this run.
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(cloud.save("device-1").data["coinCount"].asInt(), coins);
    EXPECT_EQ(cloud.save("device-1").data["boneCount"].asInt(), bones);
}

// What the reply says makes no difference: "sent" being false and an empty array both end in the
// success notification.
TEST_F(BCloudConnectorTest, AFriendNotificationReplyIsAlwaysASuccessfulShare)
{
    std::vector<std::string> shares;
    pf::NotificationCenter::shared()->setPostSpy([&shares](const std::string& name, pf::Ref* object) {
        if (name != FacebookManager::kShareMessageSucceededNotification) return;
        // The cast gives null for a missing object or one of another type; "(none)" then makes the
        // final comparison fail with a readable text.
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
    // The spy refers to the local vector, so it has to go before the test returns.
    pf::NotificationCenter::shared()->setPostSpy(nullptr);
    // One share for each reply, carrying the third argument of the call.
    EXPECT_EQ(shares, (std::vector<std::string>{"friend_beaten", "friend_beaten"}));
}

// Nothing is sent here; only the call object is examined.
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
