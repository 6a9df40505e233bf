// The loading scene on the sample container: the bar never shrinks, the
// percentage follows the loader against 1050 files, ten different fun texts
// rotate, and the game-loaded notification is posted exactly once.
#include "Scenes/LoadingScene/LaunchLoadScene.h"

#include "App/GameApplication.h"
#include "Classes/GameTestSupport.h"
#include "Scenes/LoadingScene/ProgressBar.h"
#include "TivGettext.h"
#include "support/TempDir.h"
#include "world/ModelsLoader.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// Runs the loading scene frame by frame on an installed sample container, with a temporary folder
// as the writable path and the English catalogue for the texts. A post spy counts the game-loaded
// notification in posts, which both ends the first test's frame loop and proves the single
// announcement. The second test follows the fun texts over time, and a separate test without the
// fixture checks the progress bar's arithmetic. Loads can outlast a test body, so TearDown steps
// frames until none is in flight.
class LaunchLoadSceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        pf::FileUtils* files = pf::FileUtils::shared();
        files->setWritablePath(folder.slashPath());
        files->setResourceRoot(bimtest::sourceDir() + "/content/assets");
        files->setSearchPaths(GameApplication::searchPathsForTier(1));
        // The built catalogues, as the app tree holds them.
        files->addSearchPath(bimtest::binaryDir() + "/content/");
        TivGettext* gettext = TivGettext::instance();
        gettext->setLocale("en_EN");
        gettext->setCatalogueName("bimhophop");
        gettext->setCatalogueLocation("trads");
        gametest::installSampleContainer();
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref*) {
            if (name == GameApplication::kOnGameLoadedNotification) ++posts;
        });
    }
    void TearDown() override
    {
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        // The wait comes before the members are destroyed, so the temporary folder still exists
        // while a load finishes.
        EXPECT_TRUE(pf::test::runUntil([] { return LaunchLoadScene::getLoadsInFlight() == 0; }, 5000000, gametest::kFrame));
    }

    bimtest::TempDir folder;
    int posts = 0;
};

} // namespace

TEST_F(LaunchLoadSceneTest, BarNeverShrinksAndTheLoadIsAnnouncedOnce)
{
    pf::Scene* scene = LaunchLoadScene::scene();
    auto* layer = dynamic_cast<LaunchLoadScene*>(scene->getChildren().front());
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(layer->getPercentLabel()->getString(), "0%");
    EXPECT_EQ(vantelo_mzk::ModelsLoader::nbFileToLoad, 1050);
    pf::Director::shared()->runWithScene(scene);

    float fill = 0.0f;
    int frames = 0;
    // The frame cap turns a load that never ends into a failure of the check on posts below, not
    // an endless loop.
    while (posts == 0 && frames < 5000000) {
        pf::test::step(gametest::kFrame);
        ++frames;
        const float now = layer->getProgressBar()->getFillScale();
        ASSERT_GE(now, fill) << "frame " << frames;
        fill = now;
    }
    ASSERT_EQ(posts, 1);
    EXPECT_FALSE(layer->getFunLabel()->getString().empty()) << "the first text shows on the first frame";

    // These extra frames give a second post the chance to show up, and the bar time to close in on
    // its target.
    pf::test::runFrames(30, gametest::kFrame);
    EXPECT_EQ(posts, 1) << "posted once even when nobody replaces the scene";
    const float fraction = static_cast<float>(vantelo_mzk::ModelsLoader::getProgress()) / 1050.0f;
    char percent[16];
    // No digits follow the point, so the value is rounded: a fraction of 0.126 gives 12.6 and
    // prints as "13%".
    std::snprintf(percent, sizeof percent, "%.f%%", fraction * 100);
    EXPECT_EQ(layer->getPercentLabel()->getString(), percent) << "the sample data counts against 1050 files";
    EXPECT_LT(fraction, 1.0f);
    // The bar nears its target from below, so it is held between 99% of the fraction and the
    // fraction itself. For 0.5 that means above 0.495 and at most 0.5.
    EXPECT_GT(layer->getProgressBar()->getFillScale(), fraction * 0.99f) << "the bar has eased to its target";
    EXPECT_LE(layer->getProgressBar()->getFillScale(), fraction);
}

TEST_F(LaunchLoadSceneTest, TenDifferentTranslatedFunTextsThreeSecondsApart)
{
    pf::Scene* scene = LaunchLoadScene::scene();
    auto* layer = dynamic_cast<LaunchLoadScene*>(scene->getChildren().front());
    pf::Director::shared()->runWithScene(scene);
    std::set<std::string> shown;
    pf::test::step(gametest::kFrame);
    std::string last = layer->getFunLabel()->getString();
    shown.insert(last);
    // 3 s later to the frame: the next text, not before.
    pf::test::run(3.0f - 2 * gametest::kFrame, gametest::kFrame);
    EXPECT_EQ(layer->getFunLabel()->getString(), last);
    // One frame plus the run above make 3 s less one frame. Three more frames end two frames past
    // the 3 s mark, so the change falls inside them.
    pf::test::runFrames(3, gametest::kFrame);
    EXPECT_NE(layer->getFunLabel()->getString(), last);
    shown.insert(layer->getFunLabel()->getString());
    // Two texts are already in the set, so eight are left to find. Twelve steps go past that, and
    // the set drops repeats, so a size of ten also shows that no eleventh text turns up.
    for (int i = 0; i < 12; ++i) {
        pf::test::step(3.0f);
        shown.insert(layer->getFunLabel()->getString());
    }
    EXPECT_EQ(shown.size(), 10u);
    for (const std::string& text : shown) {
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text[0], ' ');
        // A text that was not translated would still carry its key, which contains this word.
        EXPECT_EQ(text.find("LOADING_TEXT"), std::string::npos) << "translated: " << text;
    }
    EXPECT_TRUE(shown.count(" Counting the sausages..."));
}

TEST(ProgressBarTest, EasesTowardsItsTargetFromBelowAndNeverMovesBack)
{
    ProgressBar* bar = ProgressBar::create();
    ASSERT_TRUE(bar->initWithSize(pf::Size(180, 6), 2));
    ASSERT_EQ(bar->getChildrenCount(), 2u) << "the frame, then the fill above it";
    EXPECT_FLOAT_EQ(bar->getFillScale(), 0.0f);
    // Each call closes half of the gap to the target of 525 / 1050 = 0.5: 0 goes to 0.25, then
    // 0.375, 0.4375 and 0.46875.
    const float expected[] = {0.25f, 0.375f, 0.4375f, 0.46875f};
    for (float scale : expected) {
        bar->setProgress(525.0f / 1050.0f);
        EXPECT_FLOAT_EQ(bar->getFillScale(), scale);
    }
    bar->setProgress(0.2f);
    EXPECT_FLOAT_EQ(bar->getFillScale(), 0.46875f) << "a lower target leaves the bar";
    ASSERT_TRUE(bar->initWithSize(pf::Size(90, 3), 1));
    // Parts added on top of the old ones would make four children.
    EXPECT_EQ(bar->getChildrenCount(), 2u) << "a second set-up replaces the parts";
    // The frame is larger than the bar by the second argument on each side: 90 + 2 * 1 = 92 and 3
    // + 2 * 1 = 5. Its position is minus half of that size, which centres it on the bar's origin.
    EXPECT_EQ(bar->getChildren().front()->getContentSize(), pf::Size(92, 5));
    EXPECT_EQ(bar->getChildren().front()->getPosition(), pf::Point(-46, -2.5f));
}
