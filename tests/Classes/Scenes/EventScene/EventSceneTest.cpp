// The event scene and its chain: what each event leads to on Continue.
#include "Scenes/EventScene/EventScene.h"

#include "../../GameTestSupport.h"
#include "Scenes/GameScene/GameLayer.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

namespace {

bool runningHasGameLayer()
{
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    return scene && !scene->getChildren().empty() && dynamic_cast<GameLayer*>(scene->getChildren().front());
}

} // namespace

TEST(EventSceneTest, CreateKeepsTypeAndOriginAndLeadsBackToTheGame)
{
    gametest::GameEnvironment environment;
    EventScene* scene = EventScene::create(5, 3);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getEventType(), 5);
    EXPECT_EQ(scene->getEventFrom(), 3);
    pf::Director::shared()->replaceScene(scene);
    pf::test::runFrames(3, gametest::kFrame);
    EXPECT_TRUE(runningHasGameLayer());
}
