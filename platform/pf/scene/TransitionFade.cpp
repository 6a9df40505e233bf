/*
 * Runs two scenes side by side under a colour layer, drawing one of them at a time. Init retains
 * both scenes, onEnter starts the layer's fade and a timer for the full duration, and the callback
 * between the two fades swaps which scene is drawn. The timer's finish ends the outgoing scene and
 * hands the incoming one to the director. m_finished tells onExit and cleanup whether the two
 * scenes are still theirs to end.
 */
#include "pf/scene/TransitionFade.h"

#include "pf/actions/CallFunc.h"
#include "pf/actions/FadeTo.h"
#include "pf/actions/Sequence.h"
#include "pf/base/Log.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerColor.h"

namespace pf {

TransitionFade* TransitionFade::create(float duration, Scene* scene)
{
    return create(duration, scene, Color3B(0, 0, 0));
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    return createAutoreleasedWith<TransitionFade>(
        [&](TransitionFade* transition) { return transition->initWithDuration(duration, scene, color); });
}

TransitionFade::TransitionFade() = default;

TransitionFade::~TransitionFade()
{
    safeRelease(m_inScene);
    safeRelease(m_outScene);
    safeRelease(m_fadeLayer);
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color)
{
    if (!scene) {
        log("pf: TransitionFade without an incoming scene");
        return false;
    }
    if (!Scene::init()) return false;
    // A negative duration counts as 0.
    m_duration = duration < 0.0f ? 0.0f : duration;
    m_color = color;
    assignRetained(m_inScene, scene);
    Scene* running = Director::shared()->getRunningScene();
    // With no running scene, or when it is the incoming one, m_outScene stays null, so finish
    // never exits the scene it is about to show.
    if (running != scene) assignRetained(m_outScene, running);
    return true;
}

void TransitionFade::onEnter()
{
    Scene::onEnter();
    if (m_outScene && m_outScene->isRunning()) m_outScene->onExitTransitionDidStart();
    if (!m_inScene->isRunning()) m_inScene->onEnter();
    m_showInScene = false;

    m_fadeLayer = LayerColor::create(Color4B(m_color.r, m_color.g, m_color.b, 0));
    m_fadeLayer->retain();
    // The largest int as z-order keeps the colour above the transition's other children.
    addChild(m_fadeLayer, 2147483647);
    float half = m_duration / 2.0f;
    // With a duration of 2, the layer fades in for 1 second, the scenes swap under full colour,
    // and it fades out for 1 second.
    m_fadeLayer->runAction(Sequence::create(FadeIn::create(half), CallFunc::create([this] { hideOutShowIn(); }),
                                            FadeOut::create(half), nullptr));
    scheduleOnce(schedule_selector(TransitionFade::finish), m_duration);
}

void TransitionFade::hideOutShowIn()
{
    m_showInScene = true;
}

void TransitionFade::finish(float)
{
    if (m_finished) return;
    m_finished = true;
    Director* director = Director::shared();
    // Set again here, so the incoming scene shows even if the fade's callback hasn't run yet.
    m_showInScene = true;
    if (m_outScene) {
        // Exit comes before cleanup, and the reference is dropped last, since both calls still
        // need the scene.
        if (m_outScene->isRunning()) m_outScene->onExit();
        m_outScene->cleanup();
        safeRelease(m_outScene);
    }
    // The director switches in this same frame, after the timers, and
    // finishes the incoming scene's entry there.
    // A scene asked for in the meantime wins over the incoming one.
    if (director->getRunningScene() == this && !director->getNextScene()) director->replaceScene(m_inScene);
}

void TransitionFade::onExit()
{
    Scene::onExit();
    // Torn down halfway: both scenes leave with it.
    if (!m_finished) {
        if (m_outScene && m_outScene->isRunning()) m_outScene->onExit();
        if (m_inScene->isRunning()) {
            m_inScene->onExitTransitionDidStart();
            m_inScene->onExit();
        }
    }
}

void TransitionFade::cleanup()
{
    Scene::cleanup();
    if (!m_finished) {
        if (m_outScene) m_outScene->cleanup();
        m_inScene->cleanup();
    }
}

void TransitionFade::visit()
{
    Scene* shown = m_showInScene ? m_inScene : m_outScene;
    // The scene is drawn before the transition's own children, so the colour layer covers it.
    if (shown) shown->visit();
    Scene::visit();
}

unsigned char TransitionFade::getFadeOpacity() const
{
    return m_fadeLayer ? m_fadeLayer->getOpacity() : 0;
}

} // namespace pf
