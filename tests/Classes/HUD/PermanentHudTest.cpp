// The permanent HUD's top bar: its labels, its slides in and out, the
// multiplier's pulse, the best-distance badge while Bim is caught or dead,
// what the tutorial hides, and the pause button's doubled touch box.

#include "HUD/HUDPermanent.h"

#include "App/BGameManager.h"
#include "Classes/GameTestSupport.h"
#include "HUD/PauseButton.h"
#include "Scenes/PauseMenu/PauseMenu.h"
#include "Views/BestScore/BestScore.h"
#include "core/Engine.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "insights/KZInsightsEventQueue.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"
#include "world/EnvironmentTransitionStart.h"
#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The tests count in frames of this length: 24 are 0.4 s, 48 are 0.8 s, and 49 put a 0.8 s slide
// safely past its end.
constexpr float kFrame = 1.0f / 60.0f;

// Below the pause button: counts the touches that reach it.
struct Underneath : pf::TouchDelegate {
    bool touchBegan(pf::Touch*) override
    {
        ++began;
        // Claims the touch, as a real button would; a count of 0 therefore means the touch was
        // stopped before it got here.
        return true;
    }
    int began = 0;
};

// Runs the permanent HUD with an engine but no world. The HUD is not made in SetUp: each test
// calls build(), so it can change the tutorial flag first. From there tests post notices, step
// frames and read the HUD's nodes.
class PermanentHud : public testing::Test {
protected:
    void SetUp() override
    {
        // Made before the game manager is asked for, so the shared objects used below belong to
        // this test's environment.
        environment = std::make_unique<gametest::GameEnvironment>();
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
        // The paths have to be in place before build(), which loads the HUD's layout and pictures.
        pf::FileUtils::shared()->setSearchPaths({"assets/data/ld", "assets", "layouts", "layouts/images"});
        scene = bimtest::runScene();
        game = BGameManager::sharedBManager();
        game->setFtuIsCompleted(true);
        engine = vantelo_mzk::Engine::create();
        engine->retain();
        game->setEngine(engine);
        game->setGameRunning(true);
        win = pf::Director::shared()->getWinSize();
        s = game->getScale();
    }
    void TearDown() override
    {
        // The dispatcher was given the address of a member of this fixture, so it must let go
        // before the fixture is destroyed. This runs after each test, though just one adds the
        // delegate.
        pf::TouchDispatcher::shared()->removeDelegate(&underneath);
        scene->removeAllChildrenWithCleanup(true);
        game->setEngine(nullptr);
        engine->release();
    }

    // Adds the HUD to the scene before starting it. The scene owns it, and the pointer is good
    // until TearDown clears the scene.
    HUDPermanent* build()
    {
        HUDPermanent* hud = HUDPermanent::create();
        EXPECT_NE(hud, nullptr);
        scene->addChild(hud, 2, 2);
        hud->start();
        return hud;
    }

    static void post(const char* name) { pf::NotificationCenter::shared()->postNotification(name); }
    static void post(const char* name, int value)
    {
        // The number travels boxed as an Integer, the form in which these notices carry their
        // value.
        pf::NotificationCenter::shared()->postNotification(name, pf::Integer::create(value));
    }
    static void frames(int n) { pf::test::runFrames(n, kFrame); }

    // Searches one level below the scene's children, where the HUD hangs its badge, and counts
    // instead of stopping at the first, so a doubled badge would show.
    int badges() const
    {
        int count = 0;
        for (pf::Node* hud : scene->getChildren())
            for (pf::Node* child : hud->getChildren())
                count += dynamic_cast<BestScore*>(child) ? 1 : 0;
        return count;
    }

    // Counts the queued events whose id is kStartPlay plus the index.
    static int startPlayEvents(int index)
    {
        int count = 0;
        kz::KZInsightsConnector* insights = kz::KZInsightsConnector::getActiveConnector();
        // Without a connector the count is 0, so a test that expects 1 also proves that there is
        // one.
        if (!insights) return 0;
        for (const auto& event : insights->getQueue()->getEvents())
            count += static_cast<int>(event.getEID()) == kz::KZInsightsEventFactory::kStartPlay + index ? 1 : 0;
        return count;
    }

    // Declared first and so destroyed last, after the other members.
    std::unique_ptr<gametest::GameEnvironment> environment;
    pf::Scene* scene = nullptr;
    BGameManager* game = nullptr;
    vantelo_mzk::Engine* engine = nullptr;
    pf::Size win;
    float s = 1.0f;
    Underneath underneath;
};

} // namespace

TEST_F(PermanentHud, TheTopBarShowsAtTheRunStartAndSlidesAwayForVehiclesAndPopups)
{
    HUDPermanent* hud = build();
    pf::Node* bar = hud->getTopBar();
    // The bar rests a quarter of the height below the top: in a 320-high window it slides between
    // 240 when shown and 320 when away.
    const float shown = win.height - win.height / 4;
    EXPECT_FALSE(bar->isVisible());
    // A full second, so the slide begun at build time is over before the bar is called in.
    frames(60);
    EXPECT_FLOAT_EQ(bar->getPositionY(), win.height) << "built sliding out";

    post(BGameManager::kHUDPermanentShowIndicatorNotification);
    EXPECT_TRUE(bar->isVisible());
    frames(49);
    EXPECT_FLOAT_EQ(bar->getPositionY(), shown);

    // The rows alternate between away and back, so each slide starts from the opposite end; two
    // alike in a row would fail the half-way check.
    const struct {
        const char* notification;
        float y;
    } slides[] = {{vantelo_mzk::GameManager::kSpecialStateStartNotification, win.height},
                  {vantelo_mzk::GameManager::kSpecialStateTransitionEndNotification, shown},
                  {BGameManager::kShowPopupNotification, win.height},
                  {BGameManager::kHidePopupNotification, shown}};
    for (const auto& slide : slides) {
        SCOPED_TRACE(slide.notification);
        post(slide.notification);
        // 24 frames is half of the slide; the 25 after it pass its end by one frame.
        frames(24);
        EXPECT_GT(std::abs(bar->getPositionY() - slide.y), 1.0f) << "still moving half way";
        frames(25);
        EXPECT_FLOAT_EQ(bar->getPositionY(), slide.y);
    }

    // The pause button sits in the bar's top right corner.
    PauseButton* pause = hud->getPauseButton();
    ASSERT_NE(pause, nullptr);
    const pf::Size p = pause->getContentSize();
    // Measured inside the bar, whose height is a quarter of the window's. With a 480 by 320
    // window, a 40 by 40 button and s of 1, this gives x 428 and y 28.
    EXPECT_FLOAT_EQ(pause->getPositionX(), win.width - (p.width + 12) * s);
    EXPECT_FLOAT_EQ(pause->getPositionY(), win.height / 4 - (p.height + 12) * s);
}

TEST_F(PermanentHud, LabelsFollowTheCoinsTheDistanceAndTheMultiplier)
{
    HUDPermanent* hud = build();
    ASSERT_NE(hud->getCoinLabel(), nullptr);
    ASSERT_NE(hud->getDistanceLabel(), nullptr);
    EXPECT_EQ(hud->getCoinLabel()->getString(), "0") << "refreshed at start";
    post(vantelo_mzk::GameManager::kUpdateCoinsNotification, 1234);
    post(vantelo_mzk::GameManager::kDistanceUpdatedNotification, 56);
    EXPECT_EQ(hud->getCoinLabel()->getString(), "1234");
    EXPECT_EQ(hud->getDistanceLabel()->getString(), "56");

    // Called directly rather than through a post. The bonus is cut, not rounded: 3.7 shows as 3.
    hud->BGameManager_onAcceleratorBonusUpdate(3.7f);
    EXPECT_EQ(hud->getMultiplierLabel()->getString(), "3");
    // The pulse peaks at 1.5 times the scale after 0.5 s and is back after 0.8 s, which is 30 and
    // then 18 frames.
    frames(30);
    EXPECT_NEAR(hud->getMultiplierNode()->getScale(), 1.5f * s, 1e-3);
    frames(18);
    EXPECT_NEAR(hud->getMultiplierNode()->getScale(), s, 1e-3);

    // A stopped HUD no longer follows the posts.
    hud->stop();
    post(vantelo_mzk::GameManager::kUpdateCoinsNotification, 99);
    EXPECT_EQ(hud->getCoinLabel()->getString(), "1234");
}

TEST_F(PermanentHud, TheTutorialHidesTheMultiplierTheDistanceAndTheMilestoneGauge)
{
    // Set before build(), so the HUD comes up in its tutorial state.
    game->setFtuIsCompleted(false);
    HUDPermanent* hud = build();
    EXPECT_FALSE(hud->getMultiplierIcon()->isVisible());
    EXPECT_FALSE(hud->getMultiplierLabel()->isVisible());
    EXPECT_FALSE(hud->getDistanceLabel()->isVisible());
    post(vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationBegin);
    EXPECT_FALSE(hud->getDistanceLabel()->isVisible()) << "the run start shows them only after the tutorial";
    // The test leaves the flag itself false, so it is this notice that brings the three back.
    post(vantelo_mzk::GameManager::kFtuIsCompleteNotification);
    EXPECT_TRUE(hud->getMultiplierIcon()->isVisible());
    EXPECT_TRUE(hud->getMultiplierLabel()->isVisible());
    EXPECT_TRUE(hud->getDistanceLabel()->isVisible());
}

TEST_F(PermanentHud, TheBestDistanceBadgeShowsWhileCaughtOrDeadOnly)
{
    HUDPermanent* hud = build();
    EXPECT_EQ(badges(), 0);
    post(vantelo_mzk::GameManager::kPlayerCatchedNotification);
    EXPECT_EQ(badges(), 1);
    auto* badge = dynamic_cast<BestScore*>(hud->getBestScoreNode());
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getDisplayType(), 0);
    // Dying while already caught is the case that could stack a second badge on the first.
    post(vantelo_mzk::GameManager::kPlayerDeadNotification);
    EXPECT_EQ(badges(), 1) << "one badge at a time";
    // The release carries 1 and the resurrection below carries 0; the badge goes in both cases.
    post(vantelo_mzk::GameManager::kPlayerReleaseNotification, 1);
    EXPECT_EQ(badges(), 0);
    // The HUD has to forget the node along with removing it, or the next death would find a stale
    // pointer.
    EXPECT_EQ(hud->getBestScoreNode(), nullptr);
    post(vantelo_mzk::GameManager::kPlayerDeadNotification);
    post(vantelo_mzk::GameManager::kPlayerResurectNotification, 0);
    EXPECT_EQ(badges(), 0);
}

TEST_F(PermanentHud, ThePauseButtonTakesTouchesInTwiceItsBoxAndSwallowsThemWhenHidden)
{
    HUDPermanent* hud = build();
    post(BGameManager::kHUDPermanentShowIndicatorNotification);
    // The bar must have come to rest before the box is read, as the button moves with it.
    frames(49);
    // Registered as a swallowing delegate, so it stands for any control that lies under the
    // button.
    pf::TouchDispatcher::shared()->addTargetedDelegate(&underneath, 0, true);
    PauseButton* pause = hud->getPauseButton();
    const pf::Rect box = pause->touchBox();
    // touchBox is in screen units, so the sprite's size is scaled to match.
    const pf::Size size = pause->getContentSize() * s;
    // Just left of the sprite, inside the doubled box.
    const pf::Point beside(box.origin.x + size.width / 4, box.origin.y + box.size.height / 2);

    pf::test::Touch::begin(1, beside.x, beside.y);
    pf::test::Touch::end(1, beside.x + 300, beside.y - 200);
    EXPECT_FALSE(engine->getPause()) << "a touch that ends outside does nothing";
    // The button claimed the touch when it began, even though the end outside came to nothing.
    EXPECT_EQ(underneath.began, 0);

    pf::test::Touch::tap(beside.x, beside.y);
    EXPECT_TRUE(engine->getPause());
    // Exactly one: the tap logged its event and the abandoned touch before it logged none.
    EXPECT_EQ(startPlayEvents(10), 1);
    PauseMenu* menu = nullptr;
    for (pf::Node* child : scene->getChildren())
        if (auto* found = dynamic_cast<PauseMenu*>(child)) menu = found;
    ASSERT_NE(menu, nullptr);
    // The menu is closed through its own action so that the engine is running again; otherwise the
    // hidden-button check could not tell a new pause from the old one.
    menu->leaveMenuAction();
    ASSERT_FALSE(engine->getPause());

    // Hiding the HUD hides the button too, though the button keeps its place and its box.
    hud->setVisible(false);
    EXPECT_FALSE(pause->isVisible());
    pf::test::Touch::tap(beside.x, beside.y);
    EXPECT_FALSE(engine->getPause()) << "hidden: no pause";
    EXPECT_EQ(underneath.began, 0) << "but the touch is still swallowed";

    // Two units off the box's corner. That this one arrives shows the delegate was listening all
    // along, so the zeros above were swallowed touches.
    pf::test::Touch::tap(box.origin.x - 2, box.origin.y - 2);
    EXPECT_EQ(underneath.began, 1) << "outside the box it goes on";
}
