// The least home overlay read from its layout with the home loaders: a touch
// that ends on the play area starts the run with a click, one that leaves
// it does nothing.
#include "Scenes/HomeScene/PlayButton.h"

#include "BSoundManager.h"
#include "Scenes/HomeScene/DailyChallengeWidgetLoader.h"
#include "Scenes/HomeScene/HomeLayerLoader.h"
#include "Scenes/HomeScene/PlayButtonLoader.h"
#include "Scenes/Menu/MenuNodeLoader.h"
#include "Views/BestScore/BestScoreLoader.h"
#include "Views/InAppButton/InAppButtonLoader.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"
#include "pf/audio/AudioEngine.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the home overlay from its layout file, puts it into a running scene and sends it touches
// through the shared dispatcher. The result is read from two places: a post spy that counts start
// notifications in starts, and the audio engine's call log, which clicks() searches. SetUp must
// register the loaders before the layout is read, and steps one frame before the counting begins.
// The sound manager, audio engine and notification center are shared, so TearDown removes the spy
// and turns the effects volume down to zero.
class HomeOverlay : public testing::Test {
protected:
    void SetUp() override
    {
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
        pf::FileUtils::shared()->setSearchPaths({"layouts", "layouts/images"});
        scene = bimtest::runScene();
        pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
        library->registerNodeLoader("HomeLayer", HomeLayerLoader::loader());
        library->registerNodeLoader("MenuNode", MenuNodeLoader::loader());
        library->registerNodeLoader("DailyChallengeWidget", DailyChallengeWidgetLoader::loader());
        library->registerNodeLoader("PlayButton", PlayButtonLoader::loader());
        library->registerNodeLoader("BestScore", BestScoreLoader::loader());
        library->registerNodeLoader("InAppButton", InAppButtonLoader::loader());
        pf::LayoutReader* reader = new pf::LayoutReader(library);
        pf::Node* root = reader->readNodeGraphFromFile("HomeLayerv2.layout.json");
        reader->release();
        // The cast gives null when the root is not a HomeLayer. The fatal assertion then ends
        // SetUp and the test body is skipped, while TearDown still runs.
        home = dynamic_cast<HomeLayer*>(root);
        ASSERT_NE(nullptr, home);
        scene->addChild(home);
        pf::test::step(1.0f / 60.0f);
        BSoundManager::sharedSoundManager()->setEffectsVolume(1.0f);
        // Cleared after the first frame, so effects logged during loading don't add to the count
        // in clicks().
        pf::AudioEngine::shared()->clearCalls();
        // The lambda holds this fixture's pointer, so the spy must not outlive the fixture.
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref*) {
            if (name == "kGameStartNotification") ++starts;
        });
    }
    void TearDown() override
    {
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        BSoundManager::sharedSoundManager()->setEffectsVolume(0.0f);
    }

    // Sends one whole gesture under a single id. Equal points make a tap, different points a drag
    // that is released at the second one.
    static void touch(int id, pf::Point from, pf::Point to)
    {
        pf::TouchDispatcher* touches = pf::TouchDispatcher::shared();
        touches->touchesBegan({{id, from}});
        touches->touchesMoved({{id, to}});
        touches->touchesEnded({{id, to}});
    }

    static int clicks()
    {
        int count = 0;
        for (const pf::AudioEngine::Call& call : pf::AudioEngine::shared()->calls())
            count += call.op == "playEffect" && call.name == "button-click.wav" ? 1 : 0;
        return count;
    }

    pf::Scene* scene = nullptr;
    HomeLayer* home = nullptr;
    int starts = 0;
};

TEST_F(HomeOverlay, ATapOnThePlayAreaStartsTheRun)
{
    const pf::Size window = pf::Director::shared()->getWinSize();
    ASSERT_EQ(1u, home->getChildrenCount());
    // front() needs a non-empty list, which the fatal count check above ensures.
    auto* play = dynamic_cast<PlayButton*>(home->getChildren().front());
    ASSERT_NE(nullptr, play);
    // The play area covers the window.
    EXPECT_FLOAT_EQ(window.width, play->getContentSize().width);
    EXPECT_FLOAT_EQ(window.height, play->getContentSize().height);

    const pf::Point middle(window.width / 2, window.height / 2);
    touch(1, middle, middle);
    EXPECT_EQ(1, starts);
    EXPECT_EQ(1, clicks());

    // Started inside, released outside: no start.
    touch(2, middle, pf::Point(window.width + 40, middle.y));
    // Both counts run on from the first tap, so a value still at 1 means that the second gesture
    // added nothing.
    EXPECT_EQ(1, starts);
    EXPECT_EQ(1, clicks());
}

} // namespace
