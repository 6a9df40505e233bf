/*
 * Brings up the director, the search paths and the game manager at launch, then hands over to an
 * empty scene; background and foreground changes stop and restart the director's animation. The
 * order counts: the view's frame size is what the game manager is installed with.
 */
#include "HostApplication.h"

#include "HostGameManager.h"

#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/GLView.h"
#include "pf/scene/Scene.h"

#include <utility>

HostApplication::HostApplication(std::vector<std::string> searchPaths) : m_searchPaths(std::move(searchPaths)) {}

bool HostApplication::applicationDidFinishLaunching()
{
    pf::Director* director = pf::Director::shared();
    pf::GLView* view = pf::GLView::shared();
    director->setOpenGLView(view);
    director->setAnimationInterval(1.0 / 60.0);
    pf::FileUtils::shared()->setSearchPaths(m_searchPaths);

    const pf::Size frame = view->getFrameSize();
    HostGameManager* game = HostGameManager::install(frame.width, frame.height);
    game->setFramesPerSecond(60.0f);

    director->runWithScene(pf::Scene::create());
    // Set last, so hasLaunched() turns true only after the scene has been handed to the director.
    m_launched = true;
    return true;
}

void HostApplication::applicationDidEnterBackground()
{
    pf::Director::shared()->stopAnimation();
}

void HostApplication::applicationWillEnterForeground()
{
    pf::Director::shared()->startAnimation();
}
