// The on-foot HUD's widgets over a run: the three boosters before GO (eaten,
// or bought in the sales popup that pauses the run), the "+" info button and
// its popup, the hint hand when the truck is very near, the costume's
// sausages as the row comes in, the tutorial's row, and the shared sheet
// kept while another on-foot HUD lives.

#include "HUD/HUDDefault.h"

#include "App/BGameManager.h"
#include "Classes/Scenes/ShopScene/ShopFixture.h"
#include "HUD/MushroomButton.h"
#include "HUD/UbberInfoButton.h"
#include "Economy/ItemData.h"
#include "Economy/ItemsManager.h"
#include "Scenes/Popup/ItemPush/ItemPushPopup.h"
#include "Scenes/Popup/UberInfoPopup/UberInfoPopup.h"
#include "core/Engine.h"
#include "core/Layer.h"
#include "core/Notifier.h"
#include "core/Truck.h"
#include "core/World.h"
#include "insights/KZInsightsEventFactory.h"
#include "player/Player.h"
#include "world/EnvironmentTransitionStart.h"
#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Puts one started on-foot HUD over a hand-built world, then drives it with posted notifications,
// taps and stepped frames. SetUp wires world, hero, truck and engine into the game before the HUD
// exists, and a post spy records what gets posted from then on. The tests read results from the
// HUD's getters, from the engine's pause flag and from the recorded posts. TearDown undoes this in
// the reverse direction, HUD first and world last.
class OnFootHud : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // Both vectors grow in the same call, so the index of a name in notifications is also the
        // index of its number in values.
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
            notifications.push_back(name);
            values.push_back(vantelo_mzk::Notifier::intValue(object, -1));
        });
        // A finished tutorial at level 1 is the starting state; tests that need another one set it
        // after SetUp, with the HUD already running.
        game->setFtuIsCompleted(true);
        game->setLevel(1);
        world = new vantelo_mzk::World();
        world->init();
        world->buildLayers();
        runner = vantelo_mzk::Player::create();
        runner->setPositionX(2000.0f);
        world->getLayer(4)->addChild(runner);
        world->setPlayer(runner);
        // The truck is stopped so that its distance is the one truckBehind sets, not one that
        // drifts while frames run.
        truck = vantelo_mzk::Truck::create();
        truck->stop();
        truck->retain(); // the world keeps the reference it is handed
        world->setTruck(truck);
        game->setWorld(world);
        // Drops the reference that new gave. From here the fixture's pointer owns nothing and is
        // good only while the game holds the world.
        world->release();
        engine = vantelo_mzk::Engine::create();
        // create hands out a pooled object, so this reference keeps the engine alive over the
        // stepped frames; TearDown releases it.
        engine->retain();
        game->setEngine(engine);
        game->setGameRunning(true);
        s = game->getScale();
        win = pf::Director::shared()->getWinSize();
        // The HUD comes last, so the game already has its world, engine and running flag when
        // create and start run.
        hud = HUDDefault::create();
        scene->addChild(hud, 1, 1);
        hud->start();
    }
    void TearDown() override
    {
        // The HUD leaves first and one frame lets the pool empty, so whatever it does on its way
        // out still finds the engine and the world in the game.
        scene->removeAllChildrenWithCleanup(true);
        frames(1);
        game->setEngine(nullptr);
        engine->release();
        game->setWorld(nullptr);
        ShopFixture::TearDown();
    }

    // Adds the item one state at a time, so a count of 2 makes two calls. A failed ASSERT leaves
    // this helper only; the calling test goes on.
    void own(const char* name, int count)
    {
        ItemsManager* items = ItemsManager::sharedItemsManager();
        ItemData* item = items->getByName(name);
        ASSERT_NE(item, nullptr) << name;
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(items->addItemState(item, false)) << name;
    }

    // Returns the buttons in the batch node's child order, which the tests use as booster 1, 2, 3.
    // The list is empty once the offer is over, and the pointers are borrowed: they must not be
    // used after the row is taken down.
    std::vector<MushroomButton*> boosters() const
    {
        std::vector<MushroomButton*> found;
        if (pf::SpriteBatchNode* batch = hud->getMushroomBatchNode())
            for (pf::Node* child : batch->getChildren())
                if (auto* button = dynamic_cast<MushroomButton*>(child)) found.push_back(button);
        return found;
    }

    // Counts from the moment SetUp installed the spy, so posts made while the world and HUD were
    // built are included.
    int posts(const char* name) const
    {
        return static_cast<int>(std::count(notifications.begin(), notifications.end(), name));
    }

    // The truck this many metres of run behind the hero.
    void truckBehind(float metres)
    {
        // A metre of run is two blocks times the scale: truckBehind(9) puts the truck 18 scaled
        // blocks to the left of the hero.
        truck->setPositionX(runner->getPositionX() - metres * 2.0f * static_cast<float>(game->getBlockSize()) * s);
    }

    // Looks at the scene's direct children and returns the first match, or null. A popup hung on
    // the HUD, as the sales popup is, would not be found here.
    template <class T> T* sceneChild() const
    {
        for (pf::Node* child : scene->getChildren())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }

    vantelo_mzk::World* world = nullptr;
    vantelo_mzk::Player* runner = nullptr;
    vantelo_mzk::Truck* truck = nullptr;
    vantelo_mzk::Engine* engine = nullptr;
    // Owned by the scene; a test that removes the HUD sets this to null, since the pointer is
    // stale from then on.
    HUDDefault* hud = nullptr;
    // Runs parallel to notifications, one number for each recorded post.
    std::vector<int> values;
    float s = 1.0f;
    pf::Size win;
};

} // namespace

TEST_F(OnFootHud, BoostersAreOfferedByLevelWithTheirCounts)
{
    own("mushroom1", 2);
    pf::NotificationCenter::shared()->postNotification(
        vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationshowMushroom);
    const std::vector<MushroomButton*> buttons = boosters();
    ASSERT_EQ(buttons.size(), 3u);
    // The expected places are centre, left, right, not left to right. With a 480-wide window,
    // buttons 60 wide and s of 1, they are 240, 175 and 305.
    const float width = buttons[1]->getContentSize().width;
    const float xs[] = {win.width / 2, win.width / 2 - (width + 5) * s, win.width / 2 + (width + 5) * s};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(buttons[i]->getMushroomType(), i + 1);
        EXPECT_FLOAT_EQ(buttons[i]->getPositionX(), xs[i]);
        // In a 320-high window with s of 1 this is 246.2 - 5, about 241.
        EXPECT_FLOAT_EQ(buttons[i]->getPositionY(), win.height / 1.3f - 5 * s);
        ASSERT_NE(buttons[i]->getCountLabel(), nullptr);
        EXPECT_EQ(buttons[i]->getCountLabel()->getParent(), hud) << "the label lives on the HUD itself";
    }
    // An owned booster shows its count, and one with none owned shows a plus; the strings carry
    // their padding spaces.
    EXPECT_EQ(buttons[0]->getCountLabel()->getString(), " 2");
    EXPECT_EQ(buttons[1]->getCountLabel()->getString(), " + ");
    // Level 1: the second and third boosters need levels 2 and 3.
    EXPECT_TRUE(buttons[0]->isTouchEnabled());
    EXPECT_FALSE(buttons[1]->isTouchEnabled());
    // A booster whose level is not reached is dimmed to 100 of 255 and stays in the row, rather
    // than being left out.
    EXPECT_EQ(buttons[1]->getOpacity(), 100);
    EXPECT_EQ(buttons[2]->getCountLabel()->getOpacity(), 100) << "an inert button's label fades with it";

    // Offered once: a second notice adds no second row.
    pf::NotificationCenter::shared()->postNotification(
        vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationshowMushroom);
    EXPECT_EQ(boosters().size(), 3u);
}

TEST_F(OnFootHud, EatingAnOwnedBoosterEndsTheCountdownAndTheOffer)
{
    own("mushroom1", 1);
    pf::NotificationCenter::shared()->postNotification(HUDDefault::kHUDDefaultStartCountDownNotification);
    pf::NotificationCenter::shared()->postNotification(
        vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationshowMushroom);
    // About 1.2 s at 60 frames a second: the countdown has moved but is still running, so the tap
    // has something to cut short.
    frames(70);
    ASSERT_EQ(hud->getCountdownNumber(), 2);
    MushroomButton* first = boosters().front();
    pf::LabelTTF* label = first->getCountLabel();
    // The tap takes down the button and its label. Without this reference, the parent check below
    // would read an object that may be gone.
    label->retain();
    tapOn(first);
    EXPECT_EQ(hud->getCountdownNumber(), 0);
    EXPECT_EQ(posts(vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationCountDown), 1);
    // Finds the first use post; its distance from the start of the list is the index to read in
    // values.
    const auto used = std::find(notifications.begin(), notifications.end(),
                                std::string(vantelo_mzk::GameManager::kUseMushroomNotification));
    ASSERT_NE(used, notifications.end());
    EXPECT_EQ(values[static_cast<std::size_t>(used - notifications.begin())], 1) << "the boxed type";
    // The whole row went with its batch node, so first must not be touched from here on.
    EXPECT_EQ(hud->getMushroomBatchNode(), nullptr);
    EXPECT_EQ(label->getParent(), nullptr) << "the label goes with its button";
    label->release();
    EXPECT_TRUE(hud->getGameStarted());
    EXPECT_EQ(pf::SpriteFrameCache::shared()->spriteFrameByName("Button-mushroom-1-off.png"), nullptr)
        << "the booster sheet is unloaded";
    // Five more seconds, enough for a countdown that had survived the tap to run out and say GO.
    frames(300);
    EXPECT_FALSE(hud->hasSaidGo()) << "no GO after a booster";
}

TEST_F(OnFootHud, ABoosterWithNoneOwnedOpensTheSalesPopupAndPausesUntilItCloses)
{
    // Level 3 makes all three boosters live, so a tap that does nothing later on cannot be put
    // down to a missing level.
    game->setLevel(3);
    pf::NotificationCenter::shared()->postNotification(
        vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationshowMushroom);
    std::vector<MushroomButton*> buttons = boosters();
    ASSERT_EQ(buttons.size(), 3u);
    // No mushroom2 is owned yet, so this tap leads to the sales popup instead of eating.
    tapOn(buttons[1]);
    ItemPushPopup* popup = hud->getPushPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), hud);
    // The popup has to sell the very item of the button that was tapped.
    EXPECT_EQ(popup->getItem(), buttons[1]->getItem());
    EXPECT_TRUE(engine->getPause());

    // While it is open no other booster can be pressed.
    tapOn(buttons[2]);
    EXPECT_EQ(hud->getPushPopup(), popup);
    EXPECT_TRUE(engine->getPause());

    // Bought: closing it unpauses first, then eats the booster at once.
    own("mushroom2", 1);
    buttons[1]->closePopup(popup);
    EXPECT_FALSE(engine->getPause());
    EXPECT_EQ(hud->getPushPopup(), nullptr);
    EXPECT_EQ(posts(vantelo_mzk::GameManager::kUseMushroomNotification), 1);
    EXPECT_EQ(hud->getMushroomBatchNode(), nullptr);
}

TEST_F(OnFootHud, TheTutorialRunOffersNoBoostersAndNoInfoButton)
{
    // The HUD was built with the tutorial done; the flag is changed only now, so this also shows
    // that the HUD looks at it when the notices arrive.
    game->setFtuIsCompleted(false);
    pf::NotificationCenter::shared()->postNotification(
        vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationshowMushroom);
    EXPECT_EQ(hud->getMushroomBatchNode(), nullptr);
    vantelo_mzk::Notifier::post(vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotification);
    EXPECT_EQ(hud->getUberInfoButton(), nullptr);
    EXPECT_TRUE(hud->getGameStarted());

    // The super-state step brings the row and its button in.
    hud->stepStart(6);
    ASSERT_NE(hud->getUberInfoButton(), nullptr);
    // 49 frames is just over 0.8 s, enough for the slide to end; 0 is the resting height of both
    // nodes.
    frames(49);
    EXPECT_FLOAT_EQ(hud->getHudBatchNodeSausage()->getPositionY(), 0);
    EXPECT_FLOAT_EQ(hud->getHudNode()->getPositionY(), 0);
    // Before the tutorial is done the button opens nothing.
    tapOn(hud->getUberInfoButton());
    EXPECT_EQ(sceneChild<UberInfoPopup>(), nullptr);
    EXPECT_FALSE(engine->getPause());
}

TEST_F(OnFootHud, TheInfoButtonSitsPastTheRowAndOpensTheSlotPopupPausingTheRun)
{
    ItemsManager* items = ItemsManager::sharedItemsManager();
    for (int level = 0; level <= 4; ++level) {
        SCOPED_TRACE(level);
        // Raises the item until it reaches the level wanted. A failed add ends the test through
        // ASSERT, so the loop cannot spin for ever.
        while (items->getCurrentItemStateByName("uber") < level)
            ASSERT_TRUE(items->addItemState(items->getByName("uber"), false));
        hud->showUberInfoButton();
        UbberInfoButton* button = hud->getUberInfoButton();
        ASSERT_NE(button, nullptr);
        // Level 0 has one slot, level 4 has five.
        const float n = static_cast<float>(level + 1);
        // The row is centred, each slot taking 28.5 and the last one 3 less; the button goes past
        // its right end. With a 480-wide window, a button 30 wide and s of 1, level 0 gives 28.5 +
        // 30 + 227.25 - 12 = 273.75, and each further level adds 14.25.
        const float x =
            n * 28.5f * s + button->getContentSize().width * s + (win.width - (n * 28.5f - 3) * s) / 2 - 12 * s;
        EXPECT_FLOAT_EQ(button->getPositionX(), x);
        // Read before a frame is stepped: the button starts 100 scaled units above its resting
        // place.
        EXPECT_FLOAT_EQ(button->getPositionY(), win.height - 23.5f * s + 100 * s) << "it slides in";
        frames(49);
        EXPECT_FLOAT_EQ(button->getPositionY(), win.height - 23.5f * s);
    }
    // Five calls were made above, so each one must have replaced the button before it.
    EXPECT_EQ(hud->getHudBatchNode()->getChildrenCount(), 2u) << "the warning and one button";

    tapOn(hud->getUberInfoButton());
    UberInfoPopup* popup = sceneChild<UberInfoPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(engine->getPause());
    EXPECT_TRUE(game->getHasShowUberInfo());
    const std::vector<int> events = eventsSince();
    // Looks for the event anywhere in the list, because opening the popup may log others beside
    // it.
    EXPECT_NE(std::find(events.begin(), events.end(), kz::KZInsightsEventFactory::kActionGame + 21), events.end());

    popup->closePopup();
    EXPECT_EQ(sceneChild<UberInfoPopup>(), nullptr);
    EXPECT_FALSE(engine->getPause());
}

TEST_F(OnFootHud, TheHintHandShowsWhileTheTruckIsVeryNearAndASausageCouldHelp)
{
    struct Case {
        const char* name;
        int sausages, uberLevel;
        bool hand;
    };
    // The order matters: the item's level can only go up within a test, so the upgraded case has
    // to come last.
    const Case cases[] = {
        {"a sausage held", 1, 0, true}, {"no sausage", 0, 0, false}, {"upgraded players know", 1, 2, false}};
    ItemsManager* items = ItemsManager::sharedItemsManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (items->getCurrentItemStateByName("uber") < c.uberLevel)
            ASSERT_TRUE(items->addItemState(items->getByName("uber"), false));
        game->setCurrentSausageCount(c.sausages);
        // Set again for each case, as the cases share one HUD.
        hud->setGameStarted(true);
        truckBehind(2);
        frames(2);
        // True in all three cases, so where the hand stays hidden it is the sausage count or the
        // level that hides it, not the distance.
        EXPECT_TRUE(hud->isTruckVeryNear());
        EXPECT_EQ(hud->isHandAnimating(), c.hand);
        ASSERT_NE(hud->getHandSprite(), nullptr);
        EXPECT_EQ(hud->getHandSprite()->isVisible(), c.hand);
        EXPECT_EQ(hud->getUberHintSprite()->isVisible(), c.hand);
        truckBehind(9);
        frames(2);
        EXPECT_FALSE(hud->isHandAnimating()) << "the truck fell back";
        EXPECT_FALSE(hud->getHandSprite()->isVisible());
        // Moves the truck well away so that the next case sees it come near afresh.
        truckBehind(20);
        frames(2);
    }
}

TEST_F(OnFootHud, TheCostumesSausagesComeAsTheRowSlidesIn)
{
    ItemsManager* items = ItemsManager::sharedItemsManager();
    while (items->getCurrentItemStateByName("uber") < 2)
        ASSERT_TRUE(items->addItemState(items->getByName("uber"), false)); // room for both
    game->setNbSausageUnLockSuit(2);
    game->setNbSausageloseSuit(2);
    hud->showHUD();
    // 95 frames is 1.58 s, just short of the 1.6 s delay; two more make 1.62 s, just past it.
    frames(95);
    EXPECT_EQ(posts(vantelo_mzk::GameManager::kGetSausageNotification), 0);
    frames(2);
    EXPECT_EQ(posts(vantelo_mzk::GameManager::kGetSausageNotification), 2) << "after 1.6 s, given as pickups";
    EXPECT_EQ(posts(BGameManager::kCantEatMoreSausageNotification), 1);
    // 121 frames in all, or 2.02 s, which is just past 1.6 + 0.4.
    frames(24);
    EXPECT_EQ(posts(BGameManager::kCantEatMoreSausageNotification), 2) << "the next one 0.4 s later";
}

TEST_F(OnFootHud, TheSharedSheetStaysWhileAnotherOnFootHudLives)
{
    const int before = HUDDefault::getCount();
    // The new HUD is not added to the scene, so the pool alone holds it and the next frame is
    // enough to destroy it.
    ASSERT_NE(HUDDefault::create(), nullptr);
    EXPECT_EQ(HUDDefault::getCount(), before + 1);
    frames(1); // the pool lets the second one go
    EXPECT_EQ(HUDDefault::getCount(), before);
    EXPECT_NE(pf::SpriteFrameCache::shared()->spriteFrameByName("HUD-warning-1.png"), nullptr);
    // The two sheets follow different rules: this one went with the second HUD though the first
    // still lives, while the shared one above stayed.
    EXPECT_EQ(pf::SpriteFrameCache::shared()->spriteFrameByName("ftu_uber.png"), nullptr)
        << "its own tutorial sheet goes with each";

    scene->removeChild(hud, true);
    hud = nullptr;
    frames(1);
    // The fixture's own HUD is gone as well, and with the last one the shared sheet is unloaded.
    EXPECT_EQ(HUDDefault::getCount(), before - 1);
    EXPECT_EQ(pf::SpriteFrameCache::shared()->spriteFrameByName("HUD-warning-1.png"), nullptr);
}

TEST_F(OnFootHud, WithoutThePopupsLayoutsTheButtonsOpenNothingAndLeaveTheRunGoing)
{
    game->setLevel(3);
    pf::NotificationCenter::shared()->postNotification(
        vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationshowMushroom);
    hud->showUberInfoButton();
    ASSERT_EQ(boosters().size(), 3u);
    // The list has layouts/images but not layouts itself, so pictures load and the popups' layout
    // files are not found. It is changed after the buttons are up, so they are built as usual.
    pf::FileUtils::shared()->setSearchPaths({"assets/data/ld", "assets", "layouts/images"});
    tapOn(boosters()[1]);
    EXPECT_EQ(hud->getPushPopup(), nullptr);
    // With no popup there would be nothing to close, so a pause set here would leave the run
    // stuck.
    EXPECT_FALSE(engine->getPause());
    tapOn(hud->getUberInfoButton());
    EXPECT_EQ(sceneChild<UberInfoPopup>(), nullptr);
    EXPECT_FALSE(engine->getPause());
    EXPECT_EQ(boosters().size(), 3u) << "the offer stays";
}
