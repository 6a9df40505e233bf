/*
 * Lays a coloured layer that claims touches within its own box ahead of almost every other
 * listener.
 */
#include "Scenes/EventScene/BackgroundShare.h"

#include "KZFormat.h"
#include "KZUtils.h"

#include "pf/input/Touch.h"
#include "pf/input/TouchDispatcher.h"

#include <climits>

BackgroundShare* BackgroundShare::create(const pf::Color4B& color, float width, float height)
{
    return pf::createAutoreleasedWith<BackgroundShare>(
        [&](BackgroundShare* veil) { return veil->initWithColor(color, width, height); });
}

void BackgroundShare::onEnter()
{
    pf::LayerColor::onEnter();
    setTouchEnabled(true);
}

void BackgroundShare::registerWithTouchDispatcher()
{
    kz::log("touch dispatcher");
    // A lower number is served earlier; the last argument swallows claimed touches.
    pf::TouchDispatcher::shared()->addTargetedDelegate(this, INT_MIN + 1, true);
}

bool BackgroundShare::touchBegan(pf::Touch* touch)
{
    // boundingBox is in the parent's space, so the touch is converted to it.
    const pf::Point point = getParent() ? getParent()->convertTouchToNodeSpace(touch) : touch->getLocation();
    return boundingBox().containsPoint(point);
}
