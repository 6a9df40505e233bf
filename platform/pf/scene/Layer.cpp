/*
 * Keeps a layer's touch and key registrations in step with whether it is running. The setters
 * record what is wanted and turn to the dispatchers only while the layer runs; otherwise onEnter
 * applies the recorded flags. A new mode or priority takes effect by switching touch off and on
 * again.
 */
#include "pf/scene/Layer.h"

#include "pf/input/KeypadDispatcher.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/scene/Director.h"

namespace pf {

Layer* Layer::create()
{
    return createAutoreleased<Layer>();
}

Layer::Layer()
{
    ignoreAnchorPointForPosition(true);
}

bool Layer::init()
{
    setContentSize(Director::shared()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher()
{
    if (m_touchMode == kTouchesOneByOne)
        TouchDispatcher::shared()->addTargetedDelegate(this, m_touchPriority, true);
    else
        TouchDispatcher::shared()->addStandardDelegate(this, m_touchPriority);
}

void Layer::unregisterTouch()
{
    TouchDispatcher::shared()->removeDelegate(this);
}

void Layer::setTouchEnabled(bool enabled)
{
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    if (!isRunning()) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterTouch();
}

void Layer::setTouchMode(TouchesMode mode)
{
    if (m_touchMode == mode) return;
    m_touchMode = mode;
    if (m_touchEnabled) {
        // The new mode must be stored by now, since registerWithTouchDispatcher reads it. Touch
        // has to go off first: setTouchEnabled(true) alone would return early because the flag is
        // already set.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setTouchPriority(int priority)
{
    if (m_touchPriority == priority) return;
    m_touchPriority = priority;
    if (m_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setKeypadEnabled(bool enabled)
{
    if (m_keypadEnabled == enabled) return;
    m_keypadEnabled = enabled;
    if (!isRunning()) return;
    if (enabled)
        KeypadDispatcher::shared()->addDelegate(this);
    else
        KeypadDispatcher::shared()->removeDelegate(this);
}

void Layer::onEnter()
{
    if (m_touchEnabled) registerWithTouchDispatcher();
    if (m_keypadEnabled) KeypadDispatcher::shared()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit()
{
    // The flags stay set, so the next onEnter registers the layer again.
    if (m_touchEnabled) unregisterTouch();
    if (m_keypadEnabled) KeypadDispatcher::shared()->removeDelegate(this);
    Node::onExit();
}

} // namespace pf
