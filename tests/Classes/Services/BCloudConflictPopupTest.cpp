/*
 * Checks the popup that sets the local save beside the cloud save and lets the player keep one.
 * The fixture starts the framework with canned device and network replies, then installs a
 * connector with a user data document. Each test feeds in a cloud pull and then the local values
 * through saves(), puts the popup on the running scene with show(), and reads the labels back from
 * its two columns. Analytics are read from the messages sent to the bridge peer. One popup object
 * serves a whole test, which ends by calling TearDownPopup().
 */
#include "Services/BCloudConflictPopup.h"

#include "App/BGameManager.h"
#include "KZSecureJSONDocument.h"
#include "TivGettext.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"
#include "networkstatus/KZNetworkManager.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Layer.h"
#include "pf/scene/Scene.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ActiveConnector : public kz::KZCloudConnector {
public:
    using KZCloudConnector::KZCloudConnector;
    // Reaches the inherited setActiveConnector from a derived class, so the fixture can install
    // the connector it built.
    static void activate(KZCloudConnector* connector) { setActiveConnector(connector); }
};

struct Save {
    int coins;
    int bones;
    int level;
    const char* distance; // JSON, null when missing
};

class BCloudConflictPopupTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The writable path points to the temporary directory before anything is initialized or
        // loaded, which keeps the test's files there.
        pf::FileUtils::shared()->setWritablePath(dir.slashPath());
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
        pf::FileUtils::shared()->setSearchPaths({"layouts", "layouts/images", bimtest::binaryDir() + "/content"});
        TivGettext::instance()->setCatalogueName("bimhophop");
        TivGettext::instance()->setCatalogueLocation("trads");
        TivGettext::instance()->setLocale("en_EN");

        peer = pf::test::BridgePeer::shared();
        kz::KZInitializer::initialize();
        // These replies play the Java side's part. Frames then run until the framework reports
        // itself initialized, and the assertion leaves SetUp early if it does not.
        peer->reply(kz::KZDevice::kUpdateCallback, R"({"deviceIdentifier":"device-1","isJailbroken":false})");
        peer->reply(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":false})");
        ASSERT_TRUE(pf::test::runUntil([] { return kz::KZInitializer::getIsFrameworkInitialized(); }, 10, kFrame));

        connector = new ActiveConnector("140", "test-key", "2", kz::KZCloudConnector::kArchProduction,
                                        kz::KZCloudConnector::kDefaultAppPath, "cloudqueue.data", "0123456789", false);
        ActiveConnector::activate(connector);
        auto* document = new kz::KZCloudUserDataDocument("TestSave", "123456789");
        document->load();
        connector->setUserDataDocument(document);
        scene = bimtest::runScene();
        // Notes how many events had been sent at the moment the notification is posted. A count
        // taken after useLocal() returns could not show which came first.
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref*) {
            if (name == kz::KZCloudConflictPopup::kUseLocalDataNotification)
                analyticsAtUseLocal = peer->sent("googleanalytics", "sendEvent").size();
        });
    }
    // The spy captures the fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override { pf::NotificationCenter::shared()->setPostSpy(nullptr); }

    // Builds a conflict by passing the distant values through the connector's pull callback and
    // then setting the local ones on the game manager. The order matters, as a pull made last
    // would merge over the local values.
    void saves(const Save& local, const Save& distant)
    {
        Json::Value reply(Json::objectValue);
        reply["type"] = "call";
        Json::Value& data = reply["results"]["data"];
        data["coinCount"] = distant.coins;
        data["boneCount"] = distant.bones;
        data["currentLevel"] = distant.level;
        // A null distance leaves the key out of the reply altogether, which is not the same as
        // sending 0.
        if (distant.distance) data["maxDistance"] = std::stoi(distant.distance);
        reply["results"]["UI"] = 1;
        reply["results"]["V"] = 1;
        std::string text;
        kz::KZSecureJSONDocument::getValueAsString(reply, text, false);
        connector->pullDataCallback(&text);

        // The pull's own load merges the pulled keys; the local ones come after it.
        BGameManager* game = BGameManager::sharedBManager();
        // Coins and bones are changed by a difference, so the current count is subtracted first:
        // from 900, a local 1200 adds 300. Level and distance are set directly.
        game->addCoins(local.coins - game->getCoinCount());
        game->addBones(local.bones - game->getBoneCount());
        game->setLevel(local.level);
        // Unlike the distant one, the local distance must not be null, since stoi needs a string
        // to read.
        game->setMaxDistance(std::stoi(local.distance));
    }

    // Creates the popup once and keeps a reference, so it outlives its removal from the scene and
    // later calls show the same object again. It must be off the scene before each further call.
    BCloudConflictPopup* show()
    {
        if (!popup) {
            popup = BCloudConflictPopup::create();
            popup->retain();
        }
        scene->addChild(popup);
        return popup;
    }

    // Takes only direct children that are labels, in child order. The tests rely on that order:
    // coins, bones, level, distance, so index 3 is the distance.
    static std::vector<pf::LabelTTF*> labels(pf::Node* column)
    {
        std::vector<pf::LabelTTF*> found;
        for (pf::Node* child : column->getChildren())
            if (auto* label = dynamic_cast<pf::LabelTTF*>(child)) found.push_back(label);
        return found;
    }

    static std::vector<std::string> texts(pf::Node* column)
    {
        std::vector<std::string> found;
        for (pf::LabelTTF* label : labels(column))
            found.push_back(label->getString());
        return found;
    }

    static std::vector<int> opacities(pf::Node* column)
    {
        std::vector<int> found;
        for (pf::LabelTTF* label : labels(column))
            found.push_back(label->getOpacity());
        return found;
    }

    // The popup may already have closed itself, so it is removed only while it has a parent. The
    // release then balances the retain in show().
    void TearDownPopup()
    {
        if (popup && popup->getParent()) popup->removeFromParentAndCleanup(true);
        pf::safeRelease(popup);
    }

    bimtest::TempDir dir;
    pf::test::BridgePeer* peer = nullptr;
    ActiveConnector* connector = nullptr;
    pf::Scene* scene = nullptr;
    BCloudConflictPopup* popup = nullptr;
    std::size_t analyticsAtUseLocal = 0;
};

TEST_F(BCloudConflictPopupTest, ListsBothSavesAndDimsTheSmallerValues)
{
    saves({1200, 5, 3, "800"}, {900, 7, 3, "1000"});
    BCloudConflictPopup* shown = show();
    EXPECT_EQ((std::vector<std::string>{"Coins: 1200", "Bones: 5", "Level 3", "800 m"}),
              texts(shown->getLocalContent()));
    EXPECT_EQ((std::vector<std::string>{"Coins: 900", "Bones: 7", "Level 3", "1000 m"}),
              texts(shown->getDistantContent()));
    // Only the strictly smaller value is dimmed to 128. Coins 1200 against 900 dim the cloud side,
    // bones 5 against 7 and distance 800 against 1000 dim the local side, and the equal levels
    // stay at 255 on both.
    EXPECT_EQ((std::vector<int>{255, 128, 255, 128}), opacities(shown->getLocalContent()));
    EXPECT_EQ((std::vector<int>{128, 255, 255, 255}), opacities(shown->getDistantContent()));

    EXPECT_EQ("This device", shown->getUseLocalButton()->getTitleForState(pf::kControlStateNormal));
    EXPECT_EQ("Cloud", shown->getUseDistantButton()->getTitleForState(pf::kControlStateNormal));
    EXPECT_EQ("Which game do you want to keep?", shown->getPopupTitle()->getString());
    ASSERT_EQ(1u, peer->sent("googleanalytics", "sendView").size());
    EXPECT_EQ("app/cloud/popup", peer->sent("googleanalytics", "sendView")[0].params["screen"].asString());
    TearDownPopup();
}

TEST_F(BCloudConflictPopupTest, LabelsStackFromTheTopOfEachColumn)
{
    // Equal saves leave nothing dimmed, which is why every label is expected at 255 below.
    saves({1, 2, 3, "4"}, {1, 2, 3, "4"});
    BCloudConflictPopup* shown = show();
    for (pf::Layer* column : {shown->getLocalContent(), shown->getDistantContent()}) {
        const std::vector<pf::LabelTTF*> found = labels(column);
        ASSERT_EQ(4u, found.size());
        const pf::Size size = column->getContentSize();
        // Positions are label centres measured from the bottom. In a column 100 high with labels
        // 20 high, the first is at 90, then 70 and 50: each step is half of both neighbours'
        // heights, so labels touch without a gap.
        float expectedY = size.height - found[0]->getContentSize().height / 2.0f;
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (i > 0)
                expectedY -= found[i - 1]->getContentSize().height / 2.0f + found[i]->getContentSize().height / 2.0f;
            EXPECT_FLOAT_EQ(size.width / 2.0f, found[i]->getPosition().x);
            EXPECT_FLOAT_EQ(expectedY, found[i]->getPosition().y);
            EXPECT_EQ("Arial-BoldMT", found[i]->getFontName());
            // The scaled size is cut to a whole number, not rounded: a scale of 1.3 gives 15.6 and
            // so 15.
            EXPECT_FLOAT_EQ(static_cast<float>(static_cast<int>(12 * kz::KZDevice::getGLScale())),
                            found[i]->getFontSize());
            EXPECT_EQ(2, found[i]->getColor().r);
            EXPECT_EQ(165, found[i]->getColor().g);
            EXPECT_EQ(154, found[i]->getColor().b);
            EXPECT_EQ(255, found[i]->getOpacity());
        }
    }
    TearDownPopup();
}

TEST_F(BCloudConflictPopupTest, MissingCloudDistanceReadsAsZeroAndIsDimmed)
{
    saves({1, 2, 3, "50"}, {1, 2, 3, nullptr});
    BCloudConflictPopup* shown = show();
    // The missing distance counts as 0 in the comparison as well as in the text, so it loses to
    // the local 50.
    EXPECT_EQ("0 m", texts(shown->getDistantContent())[3]);
    EXPECT_EQ(128, opacities(shown->getDistantContent())[3]);
    EXPECT_EQ(255, opacities(shown->getLocalContent())[3]);
    TearDownPopup();
}

TEST_F(BCloudConflictPopupTest, ShowingAgainBuildsTheLabelsAfresh)
{
    saves({1, 2, 3, "4"}, {5, 6, 7, "8"});
    show();
    // Closing empties the column, so the second showing has to end with four labels again rather
    // than eight.
    popup->closePopup();
    EXPECT_EQ(0u, popup->getLocalContent()->getChildrenCount());
    show();
    EXPECT_EQ(4u, labels(popup->getLocalContent()).size());
    EXPECT_EQ(4u, labels(popup->getDistantContent()).size());
    TearDownPopup();
}

TEST_F(BCloudConflictPopupTest, ChoicesAreReportedBeforeTheyAreActedOn)
{
    saves({1, 2, 3, "4"}, {5, 6, 7, "8"});
    show();
    popup->useLocal();
    // One event had already been sent when the notification went out, so the choice was reported
    // first.
    EXPECT_EQ(1u, analyticsAtUseLocal);
    // Choosing takes the popup off the scene, which lets show() add it again for the next choice.
    EXPECT_EQ(nullptr, popup->getParent());
    show();
    popup->useDistant();
    show();
    popup->closePopup();
    std::vector<std::string> labelsSent;
    for (const pf::test::SentMessage& m : peer->sent("googleanalytics", "sendEvent")) {
        EXPECT_EQ("popup_cloud", m.params["category"].asString());
        EXPECT_EQ("clic", m.params["action"].asString());
        EXPECT_FALSE(m.params.isMember("value"));
        labelsSent.push_back(m.params["label"].asString());
    }
    // One event for each way out, in the order used above; the label strings are compared exactly
    // as sent.
    EXPECT_EQ((std::vector<std::string>{"locale", "distante", "close"}), labelsSent);
    TearDownPopup();
}

} // namespace
