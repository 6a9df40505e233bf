/*
 * Takes scenes through their enter, exit and cleanup calls, with a retained reference behind both
 * m_runningScene and m_nextScene. A first scene enters immediately, while a replacement is parked
 * in m_nextScene until mainLoop reaches switchScene, after the frame's callbacks have returned.
 * The end call and the destructor share tearDownScenes. Running, replacing or ending a scene and
 * stepping a frame all assert the main thread.
 */
#include "pf/scene/Director.h"

#include "pf/base/AutoreleasePool.h"
#include "pf/base/Log.h"
#include "pf/base/Thread.h"
#include "pf/scene/GLView.h"
#include "pf/scene/Scene.h"
#include "pf/scheduling/ActionManager.h"
#include "pf/scheduling/Scheduler.h"
#include "pf/system/MainThread.h"
#include "pf/test/Harness.h"

#include <cassert>

namespace pf {

namespace {
Director* s_director = nullptr;
}

Director* Director::shared()
{
    if (!s_director) {
        s_director = new Director();
        SingletonRegistry::addDeleting(s_director, SingletonRegistry::kDirector);
    }
    return s_director;
}

Director* Director::existing()
{
    return s_director;
}

Director::Director() : m_scheduler(new Scheduler()), m_actionManager(new ActionManager()) {}

Director::~Director()
{
    // Scenes go first, while the scheduler and action manager still exist, because exit and
    // cleanup callbacks may use them.
    tearDownScenes();
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
    ActionManager* actions = m_actionManager;
    Scheduler* scheduler = m_scheduler;
    // Cleared before the releases, so the getters return null instead of an object that is being
    // destroyed.
    m_actionManager = nullptr;
    m_scheduler = nullptr;
    actions->release();
    scheduler->release();
}

Size Director::getWinSize() const
{
    // Both sides must be positive for the override to count: 480 by 0 falls through to the view's
    // frame size.
    if (m_winSizeOverride.width > 0.0f && m_winSizeOverride.height > 0.0f) return m_winSizeOverride;
    return (m_glView ? m_glView : GLView::shared())->getFrameSize();
}

Size Director::getWinSizeInPixels() const
{
    return getWinSize() * m_contentScaleFactor;
}

void Director::setContentScaleFactor(float scale)
{
    if (scale <= 0.0f) {
        log("pf: content scale factor %f refused", static_cast<double>(scale));
        return;
    }
    m_contentScaleFactor = scale;
}

Point Director::convertToGL(const Point& uiPoint) const
{
    // In a window 320 points high, y 20 from the top becomes 300 from the bottom. The same
    // subtraction converts back.
    return Point(uiPoint.x, getWinSize().height - uiPoint.y);
}

Point Director::convertToUI(const Point& glPoint) const
{
    return Point(glPoint.x, getWinSize().height - glPoint.y);
}

void Director::setOpenGLView(GLView* view)
{
    m_glView = view;
}

void Director::setProjection(DirectorProjection projection)
{
    m_projection = projection;
}

void Director::setAnimationInterval(double interval)
{
    if (interval <= 0.0) {
        log("pf: animation interval %f refused", interval);
        return;
    }
    m_animationInterval = interval;
}

void Director::runWithScene(Scene* scene)
{
    PF_ASSERT_MAIN_THREAD();
    if (!scene) {
        log("pf: runWithScene with a null scene ignored");
        return;
    }
    if (m_runningScene) {
        log("pf: runWithScene while a scene runs; replacing it instead");
        replaceScene(scene);
        return;
    }
    scene->retain();
    // Set before onEnter, so code run by the entering scene already finds it as the running one.
    m_runningScene = scene;
    m_ended = false;
    scene->onEnter();
    // onEnter may call end(), which clears m_runningScene; the second callback is then skipped.
    if (m_runningScene == scene) scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene)
{
    PF_ASSERT_MAIN_THREAD();
    if (!scene) {
        log("pf: replaceScene with a null scene ignored");
        return;
    }
    if (!m_runningScene) {
        runWithScene(scene);
        return;
    }
    // Only the last scene asked for before the switch is kept.
    assignRetained(m_nextScene, scene);
}

void Director::switchScene()
{
    Scene* next = m_nextScene;
    // The reference moves from the member to the local and later to m_runningScene, with no retain
    // or release. Clearing the member also makes a request that arrives during the exit calls
    // recognisable as a new one.
    m_nextScene = nullptr;
    Scene* old = m_runningScene;

    // A transition takes over the outgoing scene and exits it itself.
    bool oldExited = false;
    auto exitOld = [&] {
        if (!old || oldExited) return;
        oldExited = true;
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->cleanup();
    };
    if (!next->isTransition()) exitOld();

    // The old scene's exit may have asked for another scene: the last one asked for wins.
    while (m_nextScene) {
        next->release();
        next = m_nextScene;
        m_nextScene = nullptr;
    }
    if (!next->isTransition()) exitOld();

    m_runningScene = next;
    if (next != old) {
        // The incoming scene of a finished transition has entered already.
        if (!next->isRunning()) next->onEnter();
        if (m_runningScene == next) next->onEnterTransitionDidFinish();
    }
    // Gives back the reference m_runningScene held on the old scene. Waiting until now keeps that
    // scene valid through its exit calls and the new scene's entry.
    if (old) old->release();
}

void Director::tearDownScenes()
{
    // A scene that is still waiting gets no exit or cleanup call here; only its reference is
    // dropped.
    safeRelease(m_nextScene);
    if (Scene* scene = m_runningScene) {
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        scene->cleanup();
        m_runningScene = nullptr;
        scene->release();
    }
    // Exit callbacks may have asked for one more.
    safeRelease(m_nextScene);
}

void Director::pause()
{
    m_paused = true;
}

void Director::resume()
{
    m_paused = false;
}

void Director::end()
{
    PF_ASSERT_MAIN_THREAD();
    m_ended = true;
    tearDownScenes();
    if (m_glView) m_glView->end();
}

void Director::mainLoop(float dt, bool force)
{
    PF_ASSERT_MAIN_THREAD();
    // A skipped call leaves the frame count and delta time as they were.
    if (!m_animating && !force) return;
    m_deltaTime = dt;
    ++m_totalFrames;

    m_scheduler->beginFrame();
    // Paused, nothing is delivered: cross-thread tasks, bridge replies and
    // texture completions stay queued, in order, for the first frame after resume.
    if (!m_paused) {
        drainMainThreadTasks();
        m_actionManager->update(dt);
        m_scheduler->update(dt);
    }
    // This stands outside the pause check, so a scene requested before or during a pause is still
    // switched in and visited.
    if (m_nextScene) switchScene();
    if (Scene* scene = m_runningScene) {
        // The extra reference keeps the scene alive if its visit leads to end(), which releases
        // the director's own.
        scene->retain();
        scene->visit();
        scene->release();
    }
    // Drained last, so objects autoreleased during the frame's updates or visit stay alive until
    // both are over.
    AutoreleasePool::shared().drain();
}

} // namespace pf
