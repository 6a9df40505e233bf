// The game scene over a real run of the sample data: the run build under the
// home overlay, play starting the run, the HUD swaps with the vehicle, the
// item banner, the tutorial hooks, the revive hand-off, the back key by the
// game-running flag, restart, and going to the background.
#include "Classes/Scenes/GameScene/GameSceneFixture.h"

#include "App/BGameManager.h"
#include "Run/BPlayer.h"
#include "Run/BWorld.h"
#include "Classes/GameTestSupport.h"
#include "Progression/FtuManager.h"
#include "App/GameApplication.h"
#include "HUD/HUDCar.h"
#include "HUD/HUDDefault.h"
#include "HUD/HUDFtu.h"
#include "HUD/HUDPermanent.h"
#include "HUD/HUDPlane.h"
#include "HUD/HUDSubmarine.h"
#include "Scenes/PauseMenu/PauseMenu.h"
#include "Scenes/Popup/SecondChance/SecondChancePopup.h"
#include "Scenes/HomeScene/HomeLayer.h"
#include "Scenes/ResultsScene/ResultsScene.h"
#include "TivGettext.h"
#include "core/Engine.h"
#include "core/GameManager.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "insights/KZInsightsEventQueue.h"
#include "player/Player.h"
#include "support/TempDir.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"
#include "pf/events/NotificationCenter.h"
#include "pf/jni/JniEntryPoints.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using gametest::kFrame;
using vantelo_mzk::GameManager;

namespace {

// Boxes the value in a pf::Integer as the notification's object, so a post of 0 still carries an
// object, unlike the overload below. The tests assert straight after a post without stepping a
// frame, so they rely on the handlers having run by the time this returns.
void post(const char* name, int value)
{
    pf::NotificationCenter::shared()->postNotification(name, pf::Integer::create(value));
}

// Posts without an object. What the notification does not carry, such as the player's special
// state, has to be set on the player before the post.
void post(const char* name)
{
    pf::NotificationCenter::shared()->postNotification(name);
}

// Every test on this fixture starts with the run already built and waiting under the home overlay,
// before play is tapped. A test that must change something before the scene loads cannot use it
// and derives from GameSceneFixture directly.
class GameLayerTest : public gametest::GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        // Comes after the base set-up and before any test body, since the helpers below go through
        // the layer and the game's world.
        showGameScene();
    }

    // Returns null when no child has the tag, which is how the tests see that a banner, an overlay
    // or an offer is gone. Look the node up again after a swap: a different node may then stand
    // under the same tag.
    pf::Node* tagged(int tag) const { return layer->getChildByTag(tag); }
    // Asks the game for its current world each time instead of keeping a pointer, because a
    // restart replaces the world.
    vantelo_mzk::Player* player() const { return game->getWorld()->getPlayer(); }
};

// A HUD that writes what is done to it into a shared log.
class LoggingHud : public HUD {
public:
    // The HUD comes back autoreleased, so the caller has to hand it on, here to setHUD. The log is
    // borrowed and must outlive the HUD, since a later swap still writes a stop into it.
    static LoggingHud* create(const std::string& name, std::vector<std::string>* log)
    {
        LoggingHud* hud = pf::createAutoreleased<LoggingHud>();
        hud->m_name = name;
        hud->m_log = log;
        return hud;
    }
    // Notes whether the HUD has a parent at the moment of the call, so the log shows the order of
    // start and stop relative to adding and removing the node.
    void start() override { m_log->push_back("start " + m_name + (getParent() ? " (added)" : "")); }
    void stop() override { m_log->push_back("stop " + m_name + (getParent() ? " (added)" : "")); }

private:
    std::string m_name;
    std::vector<std::string>* m_log = nullptr;
};

} // namespace

// Compares the same objects by several routes: the layer's getters, the tags among its children
// and the game manager's pointers. Code that takes any of these routes must reach the same world,
// engine and HUDs.
TEST_F(GameLayerTest, TheRunWaitsBuiltUnderTheHomeOverlay)
{
    // The world, the engine and the two HUDs, by tag and z order.
    ASSERT_NE(nullptr, layer->getWorld());
    EXPECT_EQ(layer->getWorld(), tagged(GameLayer::kTagWorld));
    EXPECT_EQ(0, layer->getWorld()->getZOrder());
    EXPECT_EQ(layer, layer->getWorld()->getGame());
    EXPECT_EQ(game->getWorld(), layer->getWorld());
    // The engine is looked up by type, which also shows that there is exactly one.
    ASSERT_EQ(1u, layerChildren<vantelo_mzk::Engine>().size());
    EXPECT_EQ(layer->getEngine(), layerChildren<vantelo_mzk::Engine>().front());
    EXPECT_EQ(game->getEngine(), layer->getEngine());
    EXPECT_EQ(layer->getDefaultHud(), tagged(GameLayer::kTagHud));
    EXPECT_EQ(1, tagged(GameLayer::kTagHud)->getZOrder());
    EXPECT_EQ(layer->getPermanentHud(), tagged(GameLayer::kTagPermanentHud));
    EXPECT_EQ(2, tagged(GameLayer::kTagPermanentHud)->getZOrder());
    // Both HUDs are already children here but hidden; play only reveals them.
    EXPECT_FALSE(layer->getDefaultHud()->isVisible());
    EXPECT_FALSE(layer->getPermanentHud()->isVisible());
    ASSERT_NE(nullptr, player());
    EXPECT_FALSE(game->getGameRunning());

    // The layer at z 0 and the home overlay above it.
    ASSERT_EQ(1u, sceneChildren<HomeLayer>().size());
    // The overlay is a child of the scene beside the layer, not of the layer itself, so the two z
    // orders are compared within the scene.
    EXPECT_EQ(1, sceneChildren<HomeLayer>().front()->getZOrder());
    EXPECT_EQ(0, layer->getZOrder());

    // The run's sheets are in the frame cache.
    for (const char* frame : {"HUD-item-background.png", "HUD-item-x2.png", "explosion-7.png"})
        EXPECT_NE(nullptr, pf::Sprite::createWithSpriteFrameName(frame)) << frame;
}

TEST_F(GameLayerTest, PlayRevealsTheHudsAndTheCountdownLetsTheRunGo)
{
    kz::KZInsightsEventQueue* queue = kz::KZInsightsConnector::getActiveConnector()->getQueue();
    // The size before play doubles as an index: with 5 events already queued, the first one play
    // adds is at index 5.
    const std::size_t queued = queue->getSize();
    const pf::Point start = player()->getPosition();
    // The tutorial's run holds the distance until its steps say so.
    game->setFtuIsCompleted(true);
    playUntilGo();
    EXPECT_TRUE(layer->getDefaultHud()->isVisible());
    EXPECT_TRUE(layer->getPermanentHud()->isVisible());
    EXPECT_EQ(layer->getDefaultHud(), tagged(GameLayer::kTagHud));
    EXPECT_TRUE(game->getGameRunning());
    // Stops the test if nothing was queued, as the index on the next line would then be past the
    // end.
    ASSERT_GT(queue->getSize(), queued);
    // The tutorial was marked completed above, yet the event is still a tutorial step. The next
    // test moves to level 2 and gets a start-play event instead.
    EXPECT_EQ(kz::KZInsightsEventFactory::kFTUStep, queue->getEvents()[queued].getEID())
        << "a first-level player's start is the tutorial's step 0";

    // The world ticks under the engine: the hero runs.
    pf::test::run(2.0f, kFrame);
    EXPECT_GT(player()->getPositionX(), start.x + 100.0f);
    EXPECT_GT(game->getDistance(), 0);
}

// The tap alone is enough: the event is queued by then, with no need to wait for the countdown.
TEST_F(GameLayerTest, ALaterLevelStartsAPlayInsteadOfATutorialStep)
{
    game->setLevel(2);
    kz::KZInsightsEventQueue* queue = kz::KZInsightsConnector::getActiveConnector()->getQueue();
    const std::size_t queued = queue->getSize();
    tapPlay();
    ASSERT_GT(queue->getSize(), queued);
    EXPECT_EQ(kz::KZInsightsEventFactory::kStartPlay, queue->getEvents()[queued].getEID());
}

// Runs both values of the flag from the same start, a cleared manager and step 0. Without the flag
// the step goes from 0 to 1 and the manager updates; with it both stay as they were.
TEST_F(GameLayerTest, PlayStartsTheTutorialOnlyWhileItIsNotCompleted)
{
    for (bool completed : {false, true}) {
        SCOPED_TRACE(completed ? "completed" : "not completed");
        FtuManager* ftu = FtuManager::getActiveManager();
        ftu->clear();
        game->setFtuIsCompleted(completed);
        game->setFtuCurrentStep(0);
        post(GameManager::kGameStartNotification);
        EXPECT_EQ(completed ? 0 : 1, game->getFtuCurrentStep());
        EXPECT_EQ(!completed, ftu->isUpdating());
        // The manager is reached through a static accessor, so a tutorial started in the first
        // pass would otherwise still be updating in the second.
        ftu->clear();
    }
}

// Covers the order of calls within a swap first, with logging HUDs, then which HUD each posted
// state brings up.
TEST_F(GameLayerTest, HudSwapsStopTheOutgoingHudBeforeTheIncomingOneStarts)
{
    std::vector<std::string> log;
    layer->setHUD(LoggingHud::create("a", &log));
    layer->setHUD(LoggingHud::create("b", &log));
    // The first setHUD takes out the on-foot HUD, which does not log, so the log opens with "start
    // a". The second stops a while it is still a child, then starts b before b has a parent.
    EXPECT_EQ((std::vector<std::string>{"start a", "stop a (added)", "start b"}), log);
    EXPECT_EQ(2u, layerChildren<HUD>().size()) << "one active HUD beside the permanent one";

    // The vehicles' posts, and anything else back on foot with the one on-foot HUD.
    HUDDefault* onFoot = layer->getDefaultHud();
    // Pairs a posted state with a check on the HUD's type. The lambdas capture nothing, so they
    // convert to plain function pointers.
    struct Swap {
        int state;
        bool (*is)(pf::Node*);
    };
    // On foot is reached twice: by 0 after the car, and by 7 after the submarine. 7 belongs to no
    // vehicle in this table and shows that an unlisted state falls back to the on-foot HUD.
    const Swap swaps[] = {
        {1, [](pf::Node* n) { return dynamic_cast<HUDCar*>(n) != nullptr; }},
        {0, [](pf::Node* n) { return dynamic_cast<HUDDefault*>(n) != nullptr; }},
        {2, [](pf::Node* n) { return dynamic_cast<HUDPlane*>(n) != nullptr; }},
        {3, [](pf::Node* n) { return dynamic_cast<HUDSubmarine*>(n) != nullptr; }},
        {7, [](pf::Node* n) { return dynamic_cast<HUDDefault*>(n) != nullptr; }},
    };
    for (const Swap& swap : swaps) {
        SCOPED_TRACE(swap.state);
        // The first post also takes out the logging HUD b, which adds a stop to the log after it
        // was compared.
        post(GameManager::kSpecialStateNotification, swap.state);
        pf::Node* active = tagged(GameLayer::kTagHud);
        EXPECT_TRUE(swap.is(active));
        EXPECT_EQ(1, active->getZOrder());
        EXPECT_EQ(2u, layerChildren<HUD>().size());
    }
    // Same pointer as before the swaps: the on-foot HUD is kept while it is off the layer and put
    // back, not created anew.
    EXPECT_EQ(onFoot, tagged(GameLayer::kTagHud)) << "the on-foot HUD survives being swapped out";
    EXPECT_EQ(layer->getPermanentHud(), tagged(GameLayer::kTagPermanentHud));
}

// Follows one banner along its timeline: 0.5 s down, 2 s in place, 0.5 s up, gone after 3 s. The
// checks fall just after 0.5, 1.5, 2.5 and 3 s.
TEST_F(GameLayerTest, TheItemBannerComesDownStaysAndGoesBackUp)
{
    // A scale other than 1, so that a size or position that ignores the scale fails. It is set
    // before the post because the banner is checked as soon as it is built.
    const float s = 2.0f;
    game->setScale(s);
    post(BPlayer::kBItemChangeNotification, vantelo_mzk::Player::kPlayerItemMagnet);
    auto* banner = dynamic_cast<pf::Sprite*>(tagged(GameLayer::kTagItemBanner));
    ASSERT_NE(nullptr, banner);
    EXPECT_EQ(4, banner->getZOrder());
    EXPECT_EQ("HUD-item-background.png", banner->getFrameName());
    EXPECT_FLOAT_EQ(s, banner->getScale());
    // With a scale of 2 the banner starts at y 700 * 2 = 1400 and comes to rest at 320 - 80 * 2 =
    // 160.
    EXPECT_EQ(pf::Point(240, 700 * s), banner->getPosition());
    ASSERT_EQ(1u, banner->getChildrenCount());
    auto* icon = dynamic_cast<pf::Sprite*>(banner->getChildren().front());
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ("HUD-item-magnet.png", icon->getFrameName());
    // The icon starts at scale 0 and grows to full size by its own bounce, apart from the banner's
    // movement.
    EXPECT_FLOAT_EQ(0.0f, icon->getScale());
    EXPECT_EQ(pf::Point(banner->getContentSize().width / 2, banner->getContentSize().height / 2), icon->getPosition());

    // The extra frame carries the clock past the end of the 0.5 s move, so the resting position is
    // not read one step too early. It stays in the total for the checks that follow.
    pf::test::run(0.5f + kFrame, kFrame);
    EXPECT_NEAR(320 - 80 * s, banner->getPositionY(), 0.01f) << "down in 0.5 s";
    // Now just past 1.5 s: the icon's bounce is over and the banner still has about a second to
    // stand.
    pf::test::run(1.0f, kFrame);
    EXPECT_FLOAT_EQ(1.0f, icon->getScale()) << "the icon's bounce ends after 1.2 s";
    EXPECT_NEAR(320 - 80 * s, banner->getPositionY(), 0.01f) << "shown for 2 s";
    // Just past 2.5 s the climb has only begun, so the check asks for a position above the resting
    // one and not for an exact value.
    pf::test::run(1.0f, kFrame);
    ASSERT_EQ(banner, tagged(GameLayer::kTagItemBanner));
    EXPECT_GT(banner->getPositionY(), 320 - 80 * s) << "going back up";
    pf::test::run(0.5f, kFrame);
    EXPECT_EQ(nullptr, tagged(GameLayer::kTagItemBanner)) << "gone after 3 s";
}

TEST_F(GameLayerTest, ANewItemReplacesTheShowingBannerAndNoItemOnlyRemovesIt)
{
    post(BPlayer::kBItemChangeNotification, vantelo_mzk::Player::kPlayerItemSoap);
    // The first banner is now 1 s old and would end 2 s later. The last wait before the removal
    // reaches that moment, when the second banner is only 2 s into its 3 s and must still be
    // there.
    pf::test::run(1.0f, kFrame);
    post(BPlayer::kBItemChangeNotification, vantelo_mzk::Player::kPlayerItemCoinDoubler);
    // Collects every child with the tag, because a lookup by tag gives back one node even when two
    // are up.
    std::vector<pf::Node*> banners;
    for (pf::Node* child : layer->getChildren())
        if (child->getTag() == GameLayer::kTagItemBanner) banners.push_back(child);
    ASSERT_EQ(1u, banners.size());
    auto* banner = static_cast<pf::Sprite*>(banners.front());
    EXPECT_EQ(pf::Point(240, 700), banner->getPosition()) << "the new banner starts from the top";
    EXPECT_EQ("HUD-item-x2.png", static_cast<pf::Sprite*>(banner->getChildren().front())->getFrameName());

    // The replaced banner's end no longer takes the new one away early.
    pf::test::run(2.0f, kFrame);
    EXPECT_EQ(banner, tagged(GameLayer::kTagItemBanner));

    post(BPlayer::kBItemChangeNotification, vantelo_mzk::Player::kPlayerItemNone);
    EXPECT_EQ(nullptr, tagged(GameLayer::kTagItemBanner));
    // Posted again with no banner up: removing nothing has to be harmless.
    post(BPlayer::kBItemChangeNotification, vantelo_mzk::Player::kPlayerItemNone);
    EXPECT_EQ(nullptr, tagged(GameLayer::kTagItemBanner));
}

// Whether the row is rebuilt depends on the y of the sausage batch node, while the effect is read
// from the position of the HUD node, so the test sets both.
TEST_F(GameLayerTest, ASausageBoughtDuringTheRunRebuildsTheRowOnlyWhileItStandsInPlace)
{
    HUDDefault* hud = layer->getDefaultHud();
    ASSERT_NE(nullptr, hud->getHudBatchNodeSausage());
    ASSERT_NE(nullptr, hud->getHudNode());
    // Slid out above the screen: nothing to rebuild.
    hud->getHudBatchNodeSausage()->setPositionY(40);
    // Parks the HUD node at (0, 40) as a marker: it keeps that position if nothing is rebuilt and
    // returns to (0, 0) if the row is.
    hud->getHudNode()->setPosition(pf::Point(0, 40));
    post(BGameManager::kHUDDefaultAddOneSausage);
    EXPECT_EQ(pf::Point(0, 40), hud->getHudNode()->getPosition());
    // In place: the row is rebuilt where it stands.
    hud->getHudBatchNodeSausage()->setPositionY(0);
    post(BGameManager::kHUDDefaultAddOneSausage);
    EXPECT_EQ(pf::Point(0, 0), hud->getHudNode()->getPosition());
}

TEST_F(GameLayerTest, TheTutorialsInstructionsShowTheOverlayForTheCurrentStep)
{
    game->setFtuIsCompleted(false);
    game->setFtuCurrentStep(3);
    // The post carries an object that holds 0, so it is the number and not a missing object that
    // keeps the overlay away.
    post(GameManager::kShowFtuActionNotification, 0);
    EXPECT_EQ(nullptr, tagged(GameLayer::kTagFtu)) << "a boxed 0 shows nothing";
    post(GameManager::kShowFtuActionNotification, 3);
    // Posted twice on purpose: an overlay added without removing the earlier one would make the
    // count below 2.
    post(GameManager::kShowFtuActionNotification, 3);
    std::vector<HUDFtu*> overlays = layerChildren<HUDFtu>();
    ASSERT_EQ(1u, overlays.size()) << "each instruction rebuilds the one overlay";
    EXPECT_EQ(3, overlays.front()->getFtuState());
    EXPECT_EQ(3, overlays.front()->getZOrder());
    EXPECT_EQ(overlays.front(), tagged(GameLayer::kTagFtu));

    layer->stopdisplayInstructionFTU();
    EXPECT_EQ(nullptr, tagged(GameLayer::kTagFtu));

    game->setFtuIsCompleted(true);
    post(GameManager::kShowFtuActionNotification, 3);
    EXPECT_EQ(nullptr, tagged(GameLayer::kTagFtu)) << "nothing once the tutorial is completed";
}

// Each vehicle's tip goes through its whole life: shown at the first ride, completed when it ends,
// not shown at the next ride. Item tips differ, as they are completed as soon as they start.
TEST_F(GameLayerTest, VehicleTipsShowOnceAndAreCompletedWhenTheyEnd)
{
    // The pointers to member functions let one loop body read and set a different completion flag
    // for each vehicle.
    struct Tip {
        int state;
        int step;
        bool (BGameManager::*done)() const;
        void (BGameManager::*setDone)(bool);
    };
    // The submarine's step is 8 and the plane's is 9, so the steps do not rise with the order of
    // the rows.
    const Tip tips[] = {
        {GameManager::kSpecialStateCar, 7, &BGameManager::getFtuCarIsCompleted, &BGameManager::setFtuCarIsCompleted},
        {GameManager::kSpecialStatePlane, 9, &BGameManager::getFtuPlaneIsCompleted,
         &BGameManager::setFtuPlaneIsCompleted},
        {GameManager::kSpecialStateSubmarine, 8, &BGameManager::getFtuSMIsCompleted,
         &BGameManager::setFtuSMIsCompleted},
    };
    // The tips come once the tutorial is over.
    game->setFtuIsCompleted(true);
    for (const Tip& tip : tips) {
        SCOPED_TRACE(tip.state);
        (game->*tip.setDone)(false);
        // The start notification carries no vehicle, so the state has to be on the player before
        // the post for the right tip to come up.
        player()->setSpecialState(tip.state);
        post(GameManager::kSpecialStateStartNotification);
        EXPECT_EQ(tip.step, game->getFtuCurrentStep());
        auto* overlay = dynamic_cast<HUDFtu*>(tagged(GameLayer::kTagFtu));
        ASSERT_NE(nullptr, overlay);
        EXPECT_EQ(tip.step, overlay->getFtuState());
        EXPECT_FALSE((game->*tip.done)()) << "a vehicle's tip is completed when it ends";

        // Ends the tip: the overlay goes, the step returns to 0 and the flag of the vehicle being
        // ridden is set.
        post(GameManager::kFtuVehiclesActionNotification);
        EXPECT_EQ(nullptr, tagged(GameLayer::kTagFtu));
        EXPECT_EQ(0, game->getFtuCurrentStep());
        EXPECT_TRUE((game->*tip.done)());

        // The next ride: no tip, but the step still goes back to 0.
        game->setFtuCurrentStep(4);
        post(GameManager::kSpecialStateStartNotification);
        EXPECT_EQ(0, game->getFtuCurrentStep());
        EXPECT_EQ(nullptr, tagged(GameLayer::kTagFtu));
        FtuManager::getActiveManager()->clear();
    }

    // A tip's end with no overlay up changes nothing.
    player()->setSpecialState(GameManager::kSpecialStateCar);
    layer->stopdisplayInstructionFTU();
    // The loop left this flag set, so it is lowered first; otherwise a wrong completion could not
    // be seen. The non-zero step on the next line serves the same purpose.
    game->setFtuCarIsCompleted(false);
    game->setFtuCurrentStep(4);
    post(GameManager::kFtuVehiclesActionNotification);
    EXPECT_EQ(4, game->getFtuCurrentStep());
    EXPECT_FALSE(game->getFtuCarIsCompleted());
}

// An item's flag is already set right after the pickup, while its overlay is still up. A second
// pickup therefore shows nothing, even if the first tip was cut short.
TEST_F(GameLayerTest, ItemTipsAreCompletedWhenTheyStart)
{
    // Holds no setter, unlike the vehicles' table: the three flags are lowered by name before the
    // loop, and each row uses only its own.
    struct Tip {
        vantelo_mzk::Player::PlayerItem item;
        const char* pickup;
        int step;
        bool (BGameManager::*done)() const;
    };
    const Tip tips[] = {
        {vantelo_mzk::Player::kPlayerItemMagnet, GameManager::kGetMagnetNotification, 10,
         &BGameManager::getFtuMagnetIsCompleted},
        {vantelo_mzk::Player::kPlayerItemSoap, GameManager::kGetSoapNotification, 11,
         &BGameManager::getFtuSoapIsCompleted},
        {vantelo_mzk::Player::kPlayerItemCoinDoubler, GameManager::kGetX2Notification, 12,
         &BGameManager::getFtuX2IsCompleted},
    };
    game->setFtuIsCompleted(true);
    game->setFtuMagnetIsCompleted(false);
    game->setFtuSoapIsCompleted(false);
    game->setFtuX2IsCompleted(false);
    for (const Tip& tip : tips) {
        SCOPED_TRACE(tip.step);
        player()->setItem(tip.item);
        post(tip.pickup);
        EXPECT_TRUE((game->*tip.done)());
        EXPECT_EQ(tip.step, game->getFtuCurrentStep());
        auto* overlay = dynamic_cast<HUDFtu*>(tagged(GameLayer::kTagFtu));
        ASSERT_NE(nullptr, overlay);
        EXPECT_EQ(tip.step, overlay->getFtuState());
        EXPECT_EQ(1u, layerChildren<HUDFtu>().size());

        // The same item again: the tip is not shown twice.
        layer->stopdisplayInstructionFTU();
        // Back to 0, so a second tip would show as a step of 10, 11 or 12.
        game->setFtuCurrentStep(0);
        post(tip.pickup);
        EXPECT_EQ(nullptr, tagged(GameLayer::kTagFtu));
        EXPECT_EQ(0, game->getFtuCurrentStep());
        FtuManager::getActiveManager()->clear();
    }
}

// Starts a real tutorial run, waits for the first panel, then sends a pickup, a ride's start and a
// ride's end. The lesson's step, phase and overlay must come through unchanged.
TEST_F(GameLayerTest, DuringTheTutorialNoVehicleOrItemTipTakesTheLessonOver)
{
    // The first bricks of a tutorial run are the track's usual ones and may
    // hold a magnet or a vehicle; a tip taking the step over would leave the
    // tutorial unfinished for good, the distance frozen and the truck held.
    game->setFtuIsCompleted(false);
    game->setFtuMagnetIsCompleted(false);
    game->setFtuCarIsCompleted(false);
    playUntilGo();
    FtuManager* ftu = FtuManager::getActiveManager();
    ASSERT_EQ(1, game->getFtuCurrentStep());
    // The jump lesson's first panel comes after its lead-in.
    ASSERT_TRUE(pf::test::runUntil([ftu] { return ftu->getNextPhase() == 2; }, 600, kFrame));
    // Kept to compare by identity later: an overlay rebuilt for another tip would be a different
    // node.
    auto* lesson = dynamic_cast<HUDFtu*>(tagged(GameLayer::kTagFtu));
    ASSERT_NE(nullptr, lesson);

    player()->setItem(vantelo_mzk::Player::kPlayerItemMagnet);
    post(GameManager::kGetMagnetNotification);
    player()->setSpecialState(GameManager::kSpecialStateCar);
    post(GameManager::kSpecialStateStartNotification);
    // The end of a ride matters most here. Outside the tutorial, with an overlay up, it removes
    // that overlay, sets the step to 0 and completes the vehicle's tip; now the overlay that is up
    // belongs to the lesson.
    post(GameManager::kFtuVehiclesActionNotification);
    player()->setSpecialState(GameManager::kSpecialStateOnFoot);
    EXPECT_EQ(1, game->getFtuCurrentStep());
    EXPECT_EQ(2, ftu->getNextPhase());
    EXPECT_EQ(lesson, tagged(GameLayer::kTagFtu)) << "the lesson's overlay stays up";
    EXPECT_FALSE(game->getFtuMagnetIsCompleted()) << "the magnet's tip stays due for a later run";
    EXPECT_FALSE(game->getFtuCarIsCompleted());
    EXPECT_TRUE(game->isDistanceFreeze());

    // The lesson goes on: the jump it asks for is taken.
    post(GameManager::kFtuActionNotification, 1);
    EXPECT_EQ(5, ftu->getNextPhase());
}

// Leaves a step and an overlay from an unfinished tutorial behind, so the rebuild has something to
// clear.
TEST_F(GameLayerTest, TheRunBuildClearsTheTutorialAndItsOverlay)
{
    game->setFtuIsCompleted(false);
    game->setFtuCurrentStep(3);
    post(GameManager::kShowFtuActionNotification, 3);
    ASSERT_NE(nullptr, tagged(GameLayer::kTagFtu));
    layer->restart();
    EXPECT_EQ(nullptr, tagged(GameLayer::kTagFtu));
    EXPECT_EQ(0, game->getFtuCurrentStep());
    EXPECT_FALSE(FtuManager::getActiveManager()->isUpdating());
    // Rebuilding must not register the layer a second time with the tutorial manager. The cast
    // gives the pointer the type the delegates are compared as.
    EXPECT_EQ(1u, std::count(FtuManager::getDelegates().begin(), FtuManager::getDelegates().end(),
                             static_cast<FtuManagerDelegate*>(layer)));
}

// An offer needs a completed tutorial and enough plays. Without an offer the run ends at once;
// with one, the game-ended notification has to wait.
TEST_F(GameLayerTest, CaughtOrDeadEndsTheRunOrOffersTheReviveByPlaysAndTutorial)
{
    struct Case {
        bool tutorialDone;
        int plays;
        const char* end;
        int offeredKind; // -1: the run ends at once
    };
    // 3 plays end the run and 4 bring the offer, which brackets the limit. The rows with 10 plays
    // have enough of them, so only the unfinished tutorial stops the offer there. The kind is 0
    // after a catch and 1 after a death.
    const Case cases[] = {
        {true, 3, GameManager::kPlayerCatchedNotification, -1},   {true, 1, GameManager::kPlayerDeadNotification, -1},
        {false, 10, GameManager::kPlayerCatchedNotification, -1}, {false, 10, GameManager::kPlayerDeadNotification, -1},
        {true, 4, GameManager::kPlayerCatchedNotification, 0},    {true, 4, GameManager::kPlayerDeadNotification, 1},
        {true, 25, GameManager::kPlayerDeadNotification, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.end) + " after " + std::to_string(c.plays) + " plays" +
                     (c.tutorialDone ? "" : ", tutorial not completed"));
        game->setFtuIsCompleted(c.tutorialDone);
        game->setNbPlays(c.plays);
        // Drops what earlier cases posted, so the counts below belong to this case alone.
        posted.clear();
        post(c.end);
        auto* offer = dynamic_cast<SecondChancePopup*>(tagged(GameLayer::kTagSecondChance));
        if (c.offeredKind < 0) {
            EXPECT_EQ(nullptr, offer);
            EXPECT_EQ(1u, postedOf({GameManager::kGameEndedNotification}).size());
        } else {
            ASSERT_NE(nullptr, offer);
            EXPECT_EQ(c.offeredKind, static_cast<int>(offer->getType()));
            EXPECT_EQ(6, offer->getZOrder());
            EXPECT_TRUE(postedOf({GameManager::kGameEndedNotification}).empty());
            // Takes the offer down by hand, so that the next case does not find this one's.
            layer->removeChildByTag(GameLayer::kTagSecondChance, true);
        }
    }

    // The offer goes when the player is released or resurrected.
    game->setNbPlays(4);
    for (const char* back : {GameManager::kPlayerReleaseNotification, GameManager::kPlayerResurectNotification}) {
        SCOPED_TRACE(back);
        post(GameManager::kPlayerCatchedNotification);
        ASSERT_NE(nullptr, tagged(GameLayer::kTagSecondChance));
        post(back, 0);
        EXPECT_EQ(nullptr, tagged(GameLayer::kTagSecondChance));
    }
}

// Adds to the game scene what the quit dialog needs: the catalogue its texts come from, and a
// cleared record of the messages sent over the bridge.
class GameLayerBackKey : public GameLayerTest {
protected:
    void SetUp() override
    {
        GameLayerTest::SetUp();
        pf::FileUtils::shared()->addSearchPath(bimtest::binaryDir() + "/content");
        TivGettext* gettext = TivGettext::instance();
        gettext->setLocale("en_EN");
        gettext->setCatalogueName("bimhophop");
        gettext->setCatalogueLocation("trads");
        // Comes last, so that dialogs() counts only what the test itself causes.
        pf::test::BridgePeer::shared()->clear();
    }

    // Lists every confirm dialog sent since the record was cleared, answered or not, so its size
    // is a running total and not the number of open dialogs.
    static std::vector<pf::test::SentMessage> dialogs()
    {
        return pf::test::BridgePeer::shared()->sent("utils", "showConfirm");
    }
    // Replies under the callback name for yes or no, then steps a frame so that the answer has
    // taken effect before the test looks.
    static void answer(bool yes)
    {
        pf::test::BridgePeer::shared()->reply(
            yes ? "KZUtils::showConfirmDialogCallbackYes" : "KZUtils::showConfirmDialogCallbackNo", nullptr);
        pf::test::step(kFrame);
    }
    std::size_t pauseMenus() const { return sceneChildren<PauseMenu>().size(); }
};

// Two presses take two different paths: the first finds the run going and pauses it, which lowers
// the game-running flag, so the second asks to quit.
TEST_F(GameLayerBackKey, PausesARunningRunAndAsksToQuitOtherwise)
{
    playUntilGo();
    pressBack();
    EXPECT_EQ(1u, pauseMenus());
    EXPECT_TRUE(layer->getEngine()->getPause());
    EXPECT_FALSE(game->getGameRunning());
    EXPECT_TRUE(dialogs().empty());

    // Paused: the flag is down, so the key asks to quit and "no" leaves the pause as it was.
    pressBack();
    ASSERT_EQ(1u, dialogs().size());
    // Copied, because dialogs() returns a temporary vector and a reference into it would dangle
    // after this statement.
    const Json::Value params = dialogs().front().params;
    EXPECT_EQ("Quit", params["TITLE"].asString());
    EXPECT_EQ("Do you really want to quit the game?", params["DESCRIPTION"].asString());
    EXPECT_EQ("Yes", params["YES"].asString());
    EXPECT_EQ("No", params["NO"].asString());
    answer(false);
    EXPECT_EQ(1u, pauseMenus());
    EXPECT_TRUE(layer->getEngine()->getPause());
    EXPECT_FALSE(pf::Director::shared()->hasEnded());
    EXPECT_NE(nullptr, layer->getWorld());
}

// Before play the game-running flag is down, so the first press already asks to quit and no pause
// menu comes up.
TEST_F(GameLayerBackKey, OnTheHomeOverlayYesQuits)
{
    pressBack();
    EXPECT_EQ(0u, pauseMenus());
    ASSERT_EQ(1u, dialogs().size());
    answer(true);
    EXPECT_TRUE(pf::Director::shared()->hasEnded());
}

TEST_F(GameLayerBackKey, DuringTheReviveOfferAfterACatchAsksToQuit)
{
    // A completed tutorial and 4 plays, as in the table of cases above, so that the catch brings
    // the offer instead of ending the run.
    game->setFtuIsCompleted(true);
    game->setNbPlays(4);
    playUntilGo();
    post(GameManager::kPlayerCatchedNotification);
    ASSERT_NE(nullptr, tagged(GameLayer::kTagSecondChance));
    pressBack();
    EXPECT_EQ(0u, pauseMenus());
    EXPECT_EQ(1u, dialogs().size());
    answer(false);
    // "No" only closes the question: the offer is still there to be answered.
    EXPECT_NE(nullptr, tagged(GameLayer::kTagSecondChance));
    EXPECT_FALSE(pf::Director::shared()->hasEnded());
}

// Puts up a vehicle HUD and a banner before restarting, so that leftovers of the old run would
// show in the counts.
TEST_F(GameLayerTest, RestartLeavesExactlyOneOfEachAndANewHomeOverlay)
{
    ASSERT_EQ(1u, sceneChildren<HomeLayer>().size());
    HomeLayer* oldHome = sceneChildren<HomeLayer>().front();
    // Held so that the old overlay's memory cannot be reused for the new one, which would make two
    // different overlays compare as equal.
    oldHome->retain(); // only compared with the new one
    playUntilGo();
    post(GameManager::kSpecialStateNotification, 1);
    post(BPlayer::kBItemChangeNotification, vantelo_mzk::Player::kPlayerItemSoap);
    BWorld* oldWorld = layer->getWorld();

    layer->restart();
    pf::test::step(kFrame);

    EXPECT_EQ(1u, layerChildren<BWorld>().size());
    EXPECT_EQ(1u, layerChildren<vantelo_mzk::Engine>().size());
    EXPECT_EQ(1u, layerChildren<HUDPermanent>().size());
    ASSERT_EQ(1u, layerChildren<HUDDefault>().size());
    EXPECT_EQ(2u, layerChildren<HUD>().size()) << "the permanent HUD and the on-foot HUD, no vehicle HUD";
    EXPECT_EQ(layer->getDefaultHud(), tagged(GameLayer::kTagHud));
    EXPECT_FALSE(layer->getDefaultHud()->isVisible());
    EXPECT_FALSE(layer->getPermanentHud()->isVisible());
    EXPECT_EQ(nullptr, tagged(GameLayer::kTagItemBanner));
    EXPECT_NE(oldWorld, layer->getWorld());
    EXPECT_EQ(game->getWorld(), layer->getWorld());
    EXPECT_EQ(game->getEngine(), layer->getEngine());
    EXPECT_FALSE(game->getGameRunning());

    std::vector<HomeLayer*> homes = sceneChildren<HomeLayer>();
    // The comparison is stored first so that the release runs before the ASSERT, which leaves the
    // test as soon as it fails.
    const bool fresh = homes.size() == 1 && homes.front() != oldHome;
    oldHome->release();
    ASSERT_TRUE(fresh) << "one new home overlay on the running scene (the first went at play)";
    EXPECT_EQ(1, homes.front()->getZOrder());

    // Observed once each: one swap per post, and play starts the new run.
    post(GameManager::kSpecialStateNotification, 2);
    EXPECT_EQ(2u, layerChildren<HUD>().size());
    EXPECT_NE(nullptr, dynamic_cast<HUDPlane*>(tagged(GameLayer::kTagHud)));
    post(GameManager::kSpecialStateNotification, 0);
    playUntilGo();
    EXPECT_TRUE(game->getGameRunning());
}

// After stop the layer has no children, and the posts that follow would each add one if the layer
// were still observing.
TEST_F(GameLayerTest, StopBeforeQuittingLeavesNothingListening)
{
    playUntilGo();
    pf::test::run(1.0f, kFrame);
    layer->stop();
    EXPECT_EQ(0u, layer->getChildrenCount());
    EXPECT_EQ(0, game->getDistance()) << "the game rules are reset";
    // Nothing the run used to observe brings a HUD, a banner or an offer back.
    game->setNbPlays(10);
    game->setFtuIsCompleted(true);
    post(GameManager::kGameStartNotification);
    post(GameManager::kSpecialStateNotification, 1);
    post(BPlayer::kBItemChangeNotification, vantelo_mzk::Player::kPlayerItemMagnet);
    post(GameManager::kPlayerDeadNotification);
    EXPECT_EQ(0u, layer->getChildrenCount());
}

TEST_F(GameLayerTest, GoingToTheBackgroundPausesOnlyARunningRunUnderOnePauseMenu)
{
    // Created before the calls and kept to the end of the test, so an application exists while the
    // platform's pause and resume entry points run.
    GameApplication application;
    PF_JNI_RENDERER(nativeOnPause)(nullptr, nullptr);
    PF_JNI_RENDERER(nativeOnResume)(nullptr, nullptr);
    pf::test::step(kFrame);
    EXPECT_TRUE(sceneChildren<PauseMenu>().empty()) << "none while the run waits under the home overlay";
    EXPECT_FALSE(layer->getEngine()->getPause());

    playUntilGo();
    PF_JNI_RENDERER(nativeOnPause)(nullptr, nullptr);
    // Checked without stepping a frame: the menu and the pause must be in place by the time the
    // pause call returns.
    EXPECT_EQ(1u, sceneChildren<PauseMenu>().size());
    EXPECT_TRUE(layer->getEngine()->getPause());
    PF_JNI_RENDERER(nativeOnResume)(nullptr, nullptr);
    pf::test::step(kFrame);
    // Resuming brings the application back but does not let the run go on by itself.
    EXPECT_TRUE(layer->getEngine()->getPause()) << "the run comes back paused";

    PF_JNI_RENDERER(nativeOnPause)(nullptr, nullptr);
    PF_JNI_RENDERER(nativeOnResume)(nullptr, nullptr);
    pf::test::step(kFrame);
    EXPECT_EQ(1u, sceneChildren<PauseMenu>().size()) << "a paused run gets no second menu";
}

// Derives from the base fixture and not from GameLayerTest, whose set-up shows the scene before a
// test could change the search paths.
class GameLayerHome : public gametest::GameSceneFixture {};

TEST_F(GameLayerHome, AnUnreadableHomeOverlayLeavesTheRunWithoutOne)
{
    // The asset folders without the layouts.
    pf::FileUtils::shared()->setSearchPaths({"data/ld/skeletons", "data/ld", "data"});
    // Emptied just before the scene is shown, so a match below comes from this load. The paths
    // must already be replaced by then.
    pf::LogCapture::clear();
    showGameScene();
    EXPECT_TRUE(sceneChildren<HomeLayer>().empty());
    // The single child is the game layer itself; no empty overlay is left in the scene.
    EXPECT_EQ(1u, scene->getChildrenCount());
    // Either log will do, as the test asks only that the missing layout is named somewhere.
    EXPECT_TRUE(pf::LogCapture::androidContains("HomeLayerv2") || pf::LogCapture::engineContains("HomeLayerv2"));
    EXPECT_NE(nullptr, layer->getWorld()) << "the run is built all the same";
}
