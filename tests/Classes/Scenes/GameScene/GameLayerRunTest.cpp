// A whole run under the application: the game scene as start-up shows it,
// play on the home overlay, the chase, and the run's end reaching the
// results scene.
#include "Classes/Scenes/GameScene/GameSceneFixture.h"

#include "App/BGameManager.h"
#include "Run/BWorld.h"
#include "App/GameApplication.h"
#include "Scenes/ResultsScene/ResultsScene.h"
#include "core/GameManager.h"
#include "player/Player.h"
#include "pf/scene/Director.h"
#include "pf/test/Frame.h"

#include <memory>

using gametest::kFrame;

namespace {

class GameLayerRun : public gametest::GameSceneFixture {
protected:
    void beforeLoading() override
    {
        application = std::make_unique<GameApplication>();
        ASSERT_TRUE(application->applicationDidFinishLaunching());
        pf::test::run(1.1f, kFrame);
    }

    std::unique_ptr<GameApplication> application;
};

TEST_F(GameLayerRun, PlayRunsTheChaseUntilTheRunEndsInTheResultsScene)
{
    game->setFtuIsCompleted(true);
    // The day's invitation to connect was shown already: nothing covers the play area.
    game->setFirstDisplayDay(true);
    pf::Director::shared()->replaceScene(GameLayer::scene());
    pf::test::step(kFrame);
    scene = pf::Director::shared()->getRunningScene();
    ASSERT_FALSE(sceneChildren<GameLayer>().empty());
    layer = sceneChildren<GameLayer>().front();

    playUntilGo();
    // Nobody jumps: sooner or later the truck catches Bim, or a trap gets him.
    const bool ended = pf::test::runUntil(
        [] { return dynamic_cast<ResultsScene*>(pf::Director::shared()->getRunningScene()) != nullptr; }, 60 * 120,
        kFrame);
    ASSERT_TRUE(ended) << "the run never ended";
    EXPECT_EQ(1u, postedOf({vantelo_mzk::GameManager::kGameEndedNotification}).size());
    EXPECT_EQ(1u, postedOf({vantelo_mzk::GameManager::kPlayerCatchedNotification,
                            vantelo_mzk::GameManager::kPlayerDeadNotification})
                      .size());
    EXPECT_GT(game->getDistance(), 0);
}

} // namespace
