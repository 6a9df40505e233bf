/*
 * Brings the framework, the content paths and the runner data to the point where the game scene
 * can run, then drives that scene through the device entry points. Setup has a fixed order:
 * framework, save document and cloud delegate, sample container, the beforeLoading hook, search
 * paths, and last the models. showGameScene has to come before anything that uses scene or layer,
 * which stay null until then. Posts gather in one list from the end of setup, and postedOf filters
 * it.
 */
#include "Classes/Scenes/GameScene/GameSceneFixture.h"

#include "Run/BEnvironmentManager.h"
#include "Services/BCloudConnector.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "HUD/HUDDefault.h"
#include "support/TempDir.h"
#include "world/ModelsLoader.h"
#include "pf/events/NotificationCenter.h"
#include "pf/jni/JniEntryPoints.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/GLView.h"
#include "pf/test/Frame.h"

#include <algorithm>

namespace gametest {

void GameSceneFixture::SetUp()
{
    pf::GLView::shared()->setFrameSize(480, 320);
    pf::Director::shared()->setContentScaleFactor(1.0f);
    pf::FileUtils::shared()->setWritablePath(folder.slashPath());
    startFramework();
    BCloudConnector* cloud = BCloudConnector::sharedConnector();
    cloud->setUserDataDocument(BGameSaveDocument::sharedDocument());
    cloud->setDelegate(BGameManager::sharedBManager());
    installSampleContainer();
    // Derived fixtures step in here, while the resource root, the search paths and the models are
    // still to be set.
    beforeLoading();
    const std::string content = bimtest::sourceDir() + "/content";
    pf::FileUtils* files = pf::FileUtils::shared();
    files->setResourceRoot(content + "/assets");
    files->setSearchPaths({"data/ld/skeletons", "data/ld", "data/sounds/music", "data/sounds/fx", "data",
                           content + "/layouts", content + "/layouts/images"});
    // What the launch step and the loading scene leave behind.
    game = BGameManager::sharedBManager();
    game->setScale(1.0f);
    BEnvironmentManager::initManager();
    vantelo_mzk::ModelsLoader::loadAll();
    pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref*) { posted.push_back(name); });
}

void GameSceneFixture::TearDown()
{
    // The spy captures this fixture, so it must go before the fixture is destroyed.
    pf::NotificationCenter::shared()->setPostSpy(nullptr);
}

void GameSceneFixture::showGameScene()
{
    scene = GameLayer::scene();
    pf::Director::shared()->runWithScene(scene);
    // One frame runs before the layer is looked up among the scene's children.
    pf::test::step(kFrame);
    layer = sceneChildren<GameLayer>().empty() ? nullptr : sceneChildren<GameLayer>().front();
    // A fatal check in a helper leaves only the helper; the calling test goes on with a null
    // layer.
    ASSERT_NE(nullptr, layer);
}

void GameSceneFixture::touchBegin(int id, float x, float y)
{
    PF_JNI_RENDERER(nativeTouchesBegin)(nullptr, nullptr, id, x, y);
}

void GameSceneFixture::touchMove(int id, float x, float y)
{
    PF_JNI_RENDERER(nativeTouchesMove)(nullptr, nullptr, id, x, y);
}

void GameSceneFixture::touchEnd(int id, float x, float y)
{
    PF_JNI_RENDERER(nativeTouchesEnd)(nullptr, nullptr, id, x, y);
}

void GameSceneFixture::touchCancel(int id, float x, float y)
{
    PF_JNI_RENDERER(nativeTouchesCancel)(nullptr, nullptr, id, x, y);
}

void GameSceneFixture::pressBack()
{
    PF_JNI_RENDERER(nativeKeyDown)(nullptr, nullptr, 4);
}

void GameSceneFixture::tapPlay()
{
    touchBegin(9, 240, 160);
    touchEnd(9, 240, 160);
}

void GameSceneFixture::playUntilGo()
{
    tapPlay();
    HUDDefault* hud = layer->getDefaultHud();
    // Waits at most 600 frames, so a countdown that never ends fails here instead of hanging.
    ASSERT_TRUE(pf::test::runUntil([hud] { return hud->hasSaidGo(); }, 600, kFrame)) << "no GO after play";
}

std::vector<std::string> GameSceneFixture::postedOf(std::initializer_list<const char*> names) const
{
    // Keeps the order of posting and repeats a name for each time it was posted, so callers can
    // check sequences as well as counts.
    std::vector<std::string> found;
    for (const std::string& name : posted)
        if (std::find(names.begin(), names.end(), name) != names.end()) found.push_back(name);
    return found;
}

} // namespace gametest
