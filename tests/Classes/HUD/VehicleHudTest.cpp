// The vehicle HUDs' parts of the vehicle transitions: the car's first jump,
// the plane's flying sound, the submarine's water line and its finish
// notices, and HUDs that stay inert outside start and stop.
#include "HUD/HUDCar.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "App/BSoundManager.h"
#include "HUD/HUDPlane.h"
#include "HUD/HUDSubmarine.h"
#include "core/Layer.h"
#include "core/World.h"
#include "player/Player.h"
#include "support/RunningScene.h"
#include "support/ShownNodes.h"
#include "pf/audio/AudioEngine.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/LayerColor.h"
#include "support/TempDir.h"
#include "world/ParticleManager.h"
#include "pf/events/NotificationCenter.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <fstream>

#include <memory>
#include <string>
#include <vector>

namespace {

// Sixty of these make a second; the tests add a frame to be sure that a one-second move is
// complete.
constexpr float kFrame = 1.0f / 60.0f;

class VehicleHud : public testing::Test {
protected:
    // The save document is loaded and the runner placed in the world before a test creates its
    // HUD. The game manager takes the world before the creating reference is released. The spy is
    // set last and so misses the building.
    void SetUp() override
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        BGameSaveDocument::sharedDocument()->load();
        scene = bimtest::runScene();
        BGameManager* game = BGameManager::sharedBManager();
        auto* world = new vantelo_mzk::World();
        world->init();
        world->buildLayers();
        runner = vantelo_mzk::Player::create();
        world->getLayer(4)->addChild(runner);
        world->setPlayer(runner);
        game->setWorld(world);
        world->release();
        // The effects volume is shared state, so TearDown sets it back to zero.
        BSoundManager::sharedSoundManager()->setEffectsVolume(1.0f);
        pf::NotificationCenter::shared()->setPostSpy(
            [this](const std::string& name, pf::Ref*) { posted.push_back(name); });
    }
    void TearDown() override
    {
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        BSoundManager::sharedSoundManager()->setEffectsVolume(0.0f);
        BGameManager::sharedBManager()->setWorld(nullptr);
    }

    // Counts over the whole test, since the list is not cleared between steps. Expecting 1 after a
    // move therefore also says that no earlier move posted the same name.
    int countOf(const std::string& name) const
    {
        int count = 0;
        for (const std::string& seen : posted)
            count += seen == name ? 1 : 0;
        return count;
    }

    // The file must be playing now and as a loop; a single playback of the same file does not
    // count.
    static bool looping(const char* file)
    {
        for (const pf::AudioEngine::Effect& effect : pf::AudioEngine::shared()->playingEffects())
            if (effect.name == file && effect.loop) return true;
        return false;
    }

    static void post(const char* name) { pf::NotificationCenter::shared()->postNotification(name); }

    std::unique_ptr<gametest::GameEnvironment> environment;
    pf::Scene* scene = nullptr;
    vantelo_mzk::Player* runner = nullptr;
    std::vector<std::string> posted;
};

TEST_F(VehicleHud, TheCarJumpOpensOnlyWhileTheCarHudRuns)
{
    HUDCar* car = HUDCar::create();
    scene->addChild(car);
    // The flag is forced off before each post, so a true can come only from the HUD's reaction.
    runner->setCarCanJump(false);
    post("TransitionToCarRoadAppearedNotification");
    EXPECT_FALSE(runner->getCarCanJump()) << "inert before start";

    car->start();
    EXPECT_TRUE(looping("car-rolling-1.wav"));
    post("TransitionToCarRoadAppearedNotification");
    EXPECT_TRUE(runner->getCarCanJump());

    car->stop();
    car->stop(); // the scene's stop, then the destructor's
    EXPECT_FALSE(looping("car-rolling-1.wav"));
    // The post during the run left the flag on, so it is cleared again before checking the stopped
    // HUD.
    runner->setCarCanJump(false);
    post("TransitionToCarRoadAppearedNotification");
    EXPECT_FALSE(runner->getCarCanJump());
}

TEST_F(VehicleHud, ThePlaneFliesAfterItsTakeOff)
{
    HUDPlane* plane = HUDPlane::create();
    scene->addChild(plane);
    plane->start();
    // Starting the plane HUD is not enough for the flying loop; it waits for the end of the
    // transition.
    EXPECT_FALSE(looping("plane-flying.wav"));
    post("EnvironmentTransitionToPlaneEndNotification");
    EXPECT_TRUE(looping("plane-flying.wav"));
    plane->stop();
}

TEST_F(VehicleHud, TheWaterLineRisesAndSinksInASecondWithTheCeiling)
{
    HUDSubmarine* submarine = HUDSubmarine::create();
    scene->addChild(submarine);
    submarine->start();
    const float height = pf::Director::shared()->getWinSize().height;
    // A negative line lies below the bottom of the screen. The sinking move has to come back to
    // this same value.
    const float resting = submarine->getWaterLine();
    EXPECT_LT(resting, 0.0f);
    pf::test::runFrames(30, kFrame);
    EXPECT_FLOAT_EQ(resting, submarine->getWaterLine()) << "still before the first move";

    struct Move {
        const char* start;
        const char* finish;
        float to;
    };
    // The order matters: the first move raises the line to nine tenths of the screen, and the
    // second sinks it from there.
    const Move moves[] = {
        {"TransitionToSubmarineStartNotification", "TransitionToSubmarineFinishNotification", 0.9f * height},
        {"TransitionFromSubmarineStartNotification", "TransitionFromSubmarineFinishNotification", resting},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.start);
        post(m.start);
        pf::test::runFrames(30, kFrame);
        EXPECT_TRUE(submarine->isWaterLineMoving());
        // Halfway through, the runner's height limit equals the water line, so the ceiling moves
        // with the water and does not jump at the end.
        EXPECT_FLOAT_EQ(submarine->getWaterLine(), runner->getSubmarineMaxHeight());
        EXPECT_EQ(0, countOf(m.finish));
        // With the 30 frames before, this makes 61, one past the full second. The line must then
        // stand exactly on its target.
        pf::test::runFrames(31, kFrame);
        EXPECT_FALSE(submarine->isWaterLineMoving());
        EXPECT_FLOAT_EQ(m.to, submarine->getWaterLine());
        EXPECT_FLOAT_EQ(m.to, runner->getSubmarineMaxHeight());
        // Half a second more gives the finish notice time to arrive, and to show itself if it were
        // posted twice.
        pf::test::runFrames(30, kFrame);
        EXPECT_EQ(1, countOf(m.finish));
    }
    submarine->stop();
    post("TransitionToSubmarineStartNotification");
    // Ninety frames would cover a whole move, so an unchanged line means the post was ignored.
    pf::test::runFrames(90, kFrame);
    EXPECT_FLOAT_EQ(resting, submarine->getWaterLine()) << "inert after stop";
}

TEST_F(VehicleHud, TheWaveCarriesTheWaterAndTheBubblesRiseAtTheScreensRightEdge)
{
    pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
    pf::FileUtils::shared()->setSearchPaths({"assets/data/ld", "assets"});
    // The content's particle models, as the world loads them.
    Json::Value particles;
    std::ifstream file(bimtest::sourceDir() + "/content/data/particles.json");
    ASSERT_TRUE(Json::Reader().parse(file, particles));
    // The models are loaded before the HUD is created, because the test expects its bubble system
    // to exist straight away.
    vantelo_mzk::ParticleManager::sharedManager()->load(particles);
    const float s = BGameManager::sharedBManager()->getScale();
    const pf::Size win = pf::Director::shared()->getWinSize();
    HUDSubmarine* submarine = HUDSubmarine::create();
    scene->addChild(submarine);
    pf::Sprite* wave = submarine->getWaveSprite();
    EXPECT_EQ(wave->getFrameName(), "HUD-submarine-wave1.png");
    EXPECT_FLOAT_EQ(wave->getScaleX() * wave->getContentSize().width, win.width) << "spans the screen";
    // At rest the line lies one scaled wave height below the screen, so the wave is out of sight.
    EXPECT_FLOAT_EQ(submarine->getWaterLine(), -wave->getContentSize().height * s);
    // The tinted water, as big as the window, hangs from its top edge wholly below the screen.
    const bimtest::ShownNodes shown(submarine);
    const std::optional<bimtest::ShownNode> water = shown.ofKind("ColourLayer").one();
    ASSERT_TRUE(water) << shown;
    EXPECT_EQ(water->node, submarine->getWaterLayer());
    EXPECT_EQ(water->colour, pf::Color3B(5, 207, 206));
    EXPECT_EQ(water->opacity, 100);
    EXPECT_EQ(water->size, win);
    // An anchor at the top left makes the layer's vertical position its upper edge, which is what
    // the later checks compare with the water line.
    EXPECT_EQ(submarine->getWaterLayer()->getAnchorPoint(), pf::Point(0, 1));
    EXPECT_EQ(water->world, pf::Point(0, -win.height)) << "wholly below the screen";

    pf::ParticleSystem* bubbles = submarine->getBubbleSystem();
    ASSERT_NE(bubbles, nullptr);
    vantelo_mzk::World* world = BGameManager::sharedBManager()->getWorld();
    EXPECT_EQ(bubbles->getParent(), world->getLayer(6));
    submarine->start();
    EXPECT_TRUE(bubbles->isActive());
    // The bubbles live in a world layer, so their position is in world coordinates. With the world
    // moved 500 to the left, the right edge of the screen is at the window's width plus 500.
    world->setPositionX(-500.0f);
    pf::test::runFrames(10, kFrame);
    EXPECT_EQ(bubbles->getPosition(), pf::Point(win.width + 500.0f, 48 * s));
    EXPECT_NE(wave->getFrameName(), "HUD-submarine-wave1.png") << "the wave is animated";
    EXPECT_FLOAT_EQ(submarine->getWaterLayer()->getPositionY(), -win.height) << "no move yet";

    post("TransitionToSubmarineStartNotification");
    pf::test::runFrames(30, kFrame);
    EXPECT_FLOAT_EQ(submarine->getWaterLayer()->getPositionY(), submarine->getWaterLine()) << "the water's top follows";
    // Seventy frames in all, past the one-second rise, so the water has stopped at its height and
    // the finish notice has been posted once.
    pf::test::runFrames(40, kFrame);
    EXPECT_FLOAT_EQ(submarine->getWaterLayer()->getPositionY(), 0.9f * win.height);
    EXPECT_EQ(1, countOf("TransitionToSubmarineFinishNotification"));

    submarine->stop();
    submarine->stop();
    EXPECT_FALSE(bubbles->isActive()) << "stopped twice, no harm";
}

} // namespace
