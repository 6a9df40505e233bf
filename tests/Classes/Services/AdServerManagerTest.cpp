// The game's interstitial place on the ad server: the slot id by language,
// one connector holding that slot, and the pacing counter kept in the save.

#include "Services/AdServerManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "adserver/KZAdServerConnector.h"
#include "adserver/KZAdServerSlot.h"
#include "pf/scene/Application.h"
#include "pf/scene/Node.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Its three lifecycle callbacks do nothing, so the fixture can hold a concrete application without
// starting a scene.
class DeviceApplication : public pf::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class AdServerManagerTest : public testing::Test {
protected:
    // Also called by hand from tests that imitate a fresh launch. The save is loaded before the
    // game manager's values are set, so a test that needs other values must change them after this
    // has run.
    void SetUp() override
    {
        // On a repeated call the new environment is built before the assignment destroys the
        // previous one.
        environment = std::make_unique<gametest::GameEnvironment>();
        BGameSaveDocument::sharedDocument()->load();
        game = BGameManager::sharedBManager();
        // With level 5, one run this session and a node, the third call sets a target. The refusal
        // cases change one of these at a time.
        game->setLevel(5);
        game->setSessionPlayCount(1);
        node = pf::Node::create();
        // This reference is given back in TearDown, so a second SetUp needs a TearDown before it
        // or the first node keeps its reference.
        node->retain();
    }
    void TearDown() override { node->release(); }

    // Reads the counter from the file rather than from the manager, which proves that the call
    // really saved. A missing key gives -1, which cannot be confused with a stored 0.
    int savedDelta()
    {
        std::string text;
        bool suspect = false;
        EXPECT_TRUE(gametest::readSave(environment->savePath(), text, suspect));
        // The match is on exact text, so displayDelta has to be the first member of AdServerData,
        // with no spaces. For {"displayDelta":2} atoi starts just after the colon and stops at the
        // brace, giving 2.
        const std::string key = "\"AdServerData\":{\"displayDelta\":";
        std::size_t at = text.find(key);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
    }

    DeviceApplication application;
    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameManager* game = nullptr;
    pf::Node* node = nullptr;
};

} // namespace

TEST_F(AdServerManagerTest, TheSlotIdFollowsTheDeviceLanguage)
{
    struct Case {
        const char* language;
        int android, iphone, ipad;
    };
    // Japanese has no ids of its own here and expects the same three as English.
    const Case cases[] = {
        {"fr", 356, 332, 338}, {"de", 358, 334, 340}, {"es", 359, 335, 341}, {"it", 360, 336, 342},
        {"pt", 361, 337, 343}, {"en", 357, 333, 339}, {"ja", 357, 333, 339},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        pf::test::resetAll();
        environment = std::make_unique<gametest::GameEnvironment>();
        // The language is set before the manager is fetched, because the slot id is checked
        // without any configure call in between.
        pf::Application::setLanguage(c.language);
        AdServerManager* manager = AdServerManager::sharedManager();
        // The Android id is the starting value; each configure call below replaces it.
        EXPECT_EQ(manager->getInterstitialSlotId(), c.android);
        ASSERT_NE(manager->getInterstitialSlot(), nullptr);
        EXPECT_EQ(manager->getAdServerConnector()->getSlot(c.android), manager->getInterstitialSlot());
        EXPECT_FALSE(kz::KZAdServerConnector::getIsLogEnabled());
        manager->configureIPhoneSlots();
        EXPECT_EQ(manager->getInterstitialSlotId(), c.iphone);
        manager->configureIPadSlots();
        EXPECT_EQ(manager->getInterstitialSlotId(), c.ipad);
    }
}

TEST_F(AdServerManagerTest, EveryThirdCallSetsTheTargetAndEveryCallSaves)
{
    // With no entry in the save, the counter has to start from 0.
    ASSERT_FALSE(BGameSaveDocument::sharedDocument()->getDocument().isMember("AdServerData"));
    AdServerManager* manager = AdServerManager::sharedManager();
    EXPECT_EQ(manager->getDisplayDelta(), 0);
    manager->displayInterstitial(node);
    EXPECT_EQ(savedDelta(), 1);
    manager->displayInterstitial(node);
    EXPECT_EQ(savedDelta(), 2);
    // Two calls only count, to 1 and then 2. The third sets the target and brings the counter back
    // to 0, and that 0 is saved too.
    EXPECT_EQ(manager->getInterstitialSlot()->getDisplayTarget(), nullptr);
    manager->displayInterstitial(node);
    EXPECT_EQ(manager->getInterstitialSlot()->getDisplayTarget(), node);
    EXPECT_EQ(manager->getDisplayDelta(), 0);
    EXPECT_EQ(savedDelta(), 0);
}

TEST_F(AdServerManagerTest, NoTargetWithoutANodeARunThisSessionOrLevelFive)
{
    struct Case {
        const char* name;
        bool withNode;
        int sessionPlays;
        int level;
    };
    const Case cases[] = {
        {"no node", false, 1, 5},
        {"no run this session", true, 0, 5},
        {"level 4", true, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The node is released before the reset, and SetUp then makes a new one, which the
        // framework's own TearDown releases after the last case.
        TearDown();
        pf::test::resetAll();
        SetUp();
        game->setSessionPlayCount(c.sessionPlays);
        game->setLevel(c.level);
        AdServerManager* manager = AdServerManager::sharedManager();
        // Five calls go past the third, where a target would otherwise be set. The counter reaches
        // 5 because it returns to 0 only when a target is set.
        for (int call = 1; call <= 5; ++call)
            manager->displayInterstitial(c.withNode ? node : nullptr);
        EXPECT_EQ(manager->getInterstitialSlot()->getDisplayTarget(), nullptr);
        EXPECT_EQ(manager->getDisplayDelta(), 5);
        EXPECT_EQ(savedDelta(), 5);
    }
}

TEST_F(AdServerManagerTest, TheCounterSurvivesARestart)
{
    // A call without a node still counts and saves, which is enough to put 1 in the file.
    AdServerManager::sharedManager()->displayInterstitial(nullptr);
    std::string text;
    bool suspect = false;
    ASSERT_TRUE(gametest::readSave(environment->savePath(), text, suspect));
    TearDown();
    pf::test::resetAll();
    SetUp();
    // The saved text was copied out before the reset and goes into the new environment's file.
    // SetUp has already loaded once by then, so a second load is needed to read it.
    gametest::writeSave(environment->savePath(), text);
    BGameSaveDocument::sharedDocument()->load();
    EXPECT_EQ(AdServerManager::sharedManager()->getDisplayDelta(), 1);
}
