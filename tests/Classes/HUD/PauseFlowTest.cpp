// Pausing a real run through the screen: the pause button pauses it under
// the pause menu, resume lets it go on, and retry builds the next run behind
// a new home overlay.

#include "Classes/Scenes/GameScene/GameSceneFixture.h"

#include "App/BGameManager.h"
#include "HUD/HUDPermanent.h"
#include "HUD/PauseButton.h"
#include "Scenes/HomeScene/HomeLayer.h"
#include "Scenes/PauseMenu/PauseMenu.h"
#include "Run/BWorld.h"
#include "core/Engine.h"
#include "player/Player.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/Menu.h"
#include "pf/test/Frame.h"

namespace {

using gametest::kFrame;

// Plays the real game scene and works its pause menu by touch, then checks the engine's pause
// flag, the running flag and what the scene holds. Each test shows the scene, plays until GO and
// taps the pause button; menu() then gives the open menu, whose children are tapped by position.
// Time moves only when a test steps it with kFrame.
class PauseFlow : public gametest::GameSceneFixture {
protected:
    // A tap through the device's entry points on the node's centre.
    static void tapOn(pf::Node* node)
    {
        const pf::Size size = node->getContentSize();
        const pf::Point centre = node->convertToWorldSpace(pf::Point(size.width / 2, size.height / 2));
        // The node's centre is measured from the bottom, the entry point from the top of a
        // 320-high screen: a centre at y 300 goes in as 20. Both calls use id 7 so that they form
        // one touch.
        touchBegin(7, centre.x, 320.0f - centre.y);
        touchEnd(7, centre.x, 320.0f - centre.y);
    }

    // Null means none or more than one, so a non-null result also proves that the menu was opened
    // just once.
    PauseMenu* menu() const
    {
        const std::vector<PauseMenu*> menus = sceneChildren<PauseMenu>();
        return menus.size() == 1 ? menus.front() : nullptr;
    }
};

} // namespace

TEST_F(PauseFlow, ThePauseButtonPausesUnderTheMenuAndResumeLetsTheRunGoOn)
{
    showGameScene();
    playUntilGo();
    pf::test::run(1.0f, kFrame);
    PauseButton* pause = layer->getPermanentHud()->getPauseButton();
    ASSERT_NE(pause, nullptr);
    tapOn(pause);
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(game->getEngine()->getPause());
    EXPECT_FALSE(game->getGameRunning());
    vantelo_mzk::Player* hero = layer->getWorld()->getPlayer();
    // Taken after the pause, as the mark for both checks: no movement at all while paused, and
    // more than 50 units after resuming.
    const float x = hero->getPositionX();
    pf::test::run(2.0f, kFrame);
    EXPECT_EQ(hero->getPositionX(), x) << "the run stands still";

    // A touch on the run beneath reaches nothing but the menu.
    tapOn(pause);
    EXPECT_EQ(sceneChildren<PauseMenu>().size(), 1u);

    // The first child resumes and the second retries; reordering the menu's children breaks these
    // taps.
    tapOn(menu()->getMenu()->getChildren().front());
    EXPECT_TRUE(sceneChildren<PauseMenu>().empty());
    EXPECT_FALSE(game->getEngine()->getPause());
    EXPECT_TRUE(game->getGameRunning());
    pf::test::run(1.0f, kFrame);
    EXPECT_GT(hero->getPositionX(), x + 50);
}

TEST_F(PauseFlow, RetryBuildsTheNextRunBehindANewHomeOverlay)
{
    showGameScene();
    playUntilGo();
    EXPECT_TRUE(sceneChildren<HomeLayer>().empty()) << "the home overlay went at play";
    // Kept for comparison only; the retry may destroy this world, so it must not be dereferenced
    // afterwards.
    BWorld* oldWorld = layer->getWorld();
    tapOn(layer->getPermanentHud()->getPauseButton());
    ASSERT_NE(menu(), nullptr);
    tapOn(menu()->getMenu()->getChildren().at(1));
    // The retry is checked after one more frame, unlike resume, whose effects are checked straight
    // away.
    pf::test::step(kFrame);
    EXPECT_TRUE(sceneChildren<PauseMenu>().empty());
    EXPECT_NE(layer->getWorld(), oldWorld);
    EXPECT_EQ(sceneChildren<HomeLayer>().size(), 1u);
    EXPECT_FALSE(game->getEngine()->getPause());
    EXPECT_FALSE(game->getGameRunning()) << "the new run waits for play";
}

TEST_F(PauseFlow, ATipUpAtRetryLeavesTheNextRunsTipsToComeAndGo)
{
    showGameScene();
    game->setFtuIsCompleted(true);
    // With both tips still unseen, the magnet's can be up at the retry and the soap's can follow
    // in the next run.
    game->setFtuMagnetIsCompleted(false);
    game->setFtuSoapIsCompleted(false);
    game->setFirstDisplayDay(true); // no social popup over the next home overlay
    playUntilGo();
    // The item is set before the notice, so a listener that asks the player finds it. The world is
    // fetched on each call, since the retry replaces it.
    auto pickUp = [this](vantelo_mzk::Player::PlayerItem item, const char* notification) {
        layer->getWorld()->getPlayer()->setItem(item);
        pf::NotificationCenter::shared()->postNotification(notification);
    };
    pickUp(vantelo_mzk::Player::kPlayerItemMagnet, vantelo_mzk::GameManager::kGetMagnetNotification);
    ASSERT_NE(layer->getChildByTag(GameLayer::kTagFtu), nullptr) << "the magnet's tip";
    // Leaves the tip with three of its four seconds to go; if that timer outlived the retry, it
    // could take the soap's tip down early.
    pf::test::run(1.0f, kFrame);

    tapOn(layer->getPermanentHud()->getPauseButton());
    ASSERT_NE(menu(), nullptr);
    tapOn(menu()->getMenu()->getChildren().at(1));
    pf::test::step(kFrame);
    ASSERT_EQ(sceneChildren<HomeLayer>().size(), 1u);
    EXPECT_EQ(layer->getChildByTag(GameLayer::kTagFtu), nullptr) << "the new run starts without it";

    // The next run's first tip is shown for its four seconds, then taken down.
    playUntilGo();
    pickUp(vantelo_mzk::Player::kPlayerItemSoap, vantelo_mzk::GameManager::kGetSoapNotification);
    ASSERT_NE(layer->getChildByTag(GameLayer::kTagFtu), nullptr) << "the soap bubble's tip";
    // Checks at 3.8 s and then at 4.2 s, either side of the four seconds.
    pf::test::run(3.8f, kFrame);
    EXPECT_NE(layer->getChildByTag(GameLayer::kTagFtu), nullptr);
    pf::test::run(0.4f, kFrame);
    EXPECT_EQ(layer->getChildByTag(GameLayer::kTagFtu), nullptr) << "the tip goes after four seconds";
}
