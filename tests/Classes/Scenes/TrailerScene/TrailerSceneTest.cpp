// The trailer: shown while the save says it was not seen, played through the
// Java side with its translated text; once it ends the flag reaches the save
// file and every later launch goes straight to the game scene.
#include "Scenes/TrailerScene/TrailerScene.h"

#include "App/BGameSaveDocument.h"
#include "App/GameApplication.h"
#include "Classes/GameTestSupport.h"
#include "Scenes/GameScene/GameLayer.h"
#include "videoplayer/KZVideoPlayer.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <class Layer>
bool runningHas()
{
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    return scene && !scene->getChildren().empty() && dynamic_cast<Layer*>(scene->getChildren().front());
}

} // namespace

TEST(TrailerSceneTest, ShownOnceThenNeverAgain)
{
    gametest::GameEnvironment environment;
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    document->load();
    ASSERT_FALSE(document->getHasSeenTrailer());

    GameApplication application;
    application.showFirstScene();
    pf::test::step(gametest::kFrame);
    ASSERT_TRUE(runningHas<TrailerScene>());

    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    pf::test::step(gametest::kFrame);
    const auto played = peer->sent(kz::KZVideoPlayer::kChannel);
    ASSERT_EQ(played.size(), 1u) << "the video starts on the first frame, once";
    EXPECT_NE(played[0].raw.find("com.vantelo.tundrabolt/raw/trailer"), std::string::npos) << played[0].raw;
    pf::test::runFrames(5, gametest::kFrame);
    EXPECT_EQ(peer->sent(kz::KZVideoPlayer::kChannel).size(), 1u);
    EXPECT_TRUE(runningHas<TrailerScene>()) << "the trailer stays until the video ends";

    peer->reply("KZVideoPlayer::videoFinished", "{}");
    pf::test::runFrames(2, gametest::kFrame);
    EXPECT_TRUE(runningHas<GameLayer>());

    // A later launch reads the flag from the file.
    document->setHasSeenTrailer(false);
    document->load();
    EXPECT_TRUE(document->getHasSeenTrailer());
    application.showFirstScene();
    pf::test::step(gametest::kFrame);
    EXPECT_TRUE(runningHas<GameLayer>());
}
