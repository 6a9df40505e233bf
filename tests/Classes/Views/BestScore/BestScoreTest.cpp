// The best-distance badge read from its own layout as the in-run HUD reads
// it: the distance " %im" from the game rules, white labels for every type,
// and the refresh on the game screens' notification.

#include "Views/BestScore/BestScore.h"

#include "Classes/GameTestSupport.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "support/RunningScene.h"

#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class BestScoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A new environment for each test, made before the save document is loaded and the search
        // paths are read.
        environment = std::make_unique<gametest::GameEnvironment>();
        BGameSaveDocument::sharedDocument()->load();
        std::vector<std::string> paths = pf::FileUtils::shared()->getSearchPaths();
        // The layout folders are added behind the existing paths, so those stay available.
        paths.push_back(bimtest::sourceDir() + "/content/layouts/");
        paths.push_back(bimtest::sourceDir() + "/content/layouts/images/");
        pf::FileUtils::shared()->setSearchPaths(paths);
        scene = bimtest::runScene();
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    pf::Scene* scene = nullptr;
};

TEST_F(BestScoreTest, ShowsTheBestDistanceAndFollowsTheRefresh)
{
    BGameManager* game = BGameManager::sharedBManager();
    game->setMaxDistance(0);
    BestScore* badge = BestScore::createBestScoreNode();
    ASSERT_NE(badge, nullptr);
    scene->addChild(badge);
    // The label is " %im" filled with the best distance, so 0 gives " 0m" with its leading space.
    EXPECT_EQ(badge->getBestScoreLbl()->getString(), " 0m");
    // A new badge has type 1, which makes the switch to type 0 below a real change.
    EXPECT_EQ(badge->getDisplayType(), 1);
    EXPECT_EQ(badge->getBestWordLbl()->getFontName(), "data/fonts/KomikaAxisUniversal.ttf");

    // The HUD's type 0 after entering: still white.
    badge->setDisplayType(0);
    EXPECT_EQ(badge->getDisplayType(), 0);
    for (pf::LabelTTF* label : {badge->getBestWordLbl(), badge->getScoreWordLbl(), badge->getBestScoreLbl()})
        EXPECT_TRUE(label->getColor() == pf::Color3B(255, 255, 255));

    game->setMaxDistance(1234);
    EXPECT_EQ(badge->getBestScoreLbl()->getString(), " 0m") << "until the screens are told";
    // Setting the distance does not touch the label; the badge reads the game's best again when
    // this notification arrives, and 1234 then shows as " 1234m".
    pf::NotificationCenter::shared()->postNotification(BGameManager::kRefreshGameScreensNotification);
    EXPECT_EQ(badge->getBestScoreLbl()->getString(), " 1234m");
}

TEST_F(BestScoreTest, MissingLayoutGivesNoBadge)
{
    // Replacing the whole list drops the layout folders added in SetUp, so the layout cannot be
    // found. Creation then has to return null, which callers must check before adding the badge to
    // a scene.
    pf::FileUtils::shared()->setSearchPaths({environment->folder().slashPath()});
    EXPECT_EQ(BestScore::createBestScoreNode(), nullptr);
}

} // namespace
