/*
 * Pauses the run when a touch both begins and ends in an area twice the button's size.
 * startTouch() registers the button with the touch dispatcher and cleanup() takes it off; between
 * them inBox() decides on each touch.
 */
#include "HUD/PauseButton.h"

#include "App/BGameManager.h"
#include "KZFormat.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/input/Touch.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/platform/SpriteFrameCache.h"

PauseButton* PauseButton::createWithSpriteFrameName(const char* frame)
{
    pf::SpriteFrame* found = pf::SpriteFrameCache::shared()->spriteFrameByName(frame);
    if (!found) {
        kz::log("PauseButton: frame %s missing, no pause button", frame);
        return nullptr;
    }
    return pf::createAutoreleasedWith<PauseButton>(
        [found](PauseButton* button) { return button->initWithSpriteFrame(found); });
}

void PauseButton::startTouch()
{
    pf::TouchDispatcher::shared()->addTargetedDelegate(this, kTouchPriority, true);
}

void PauseButton::cleanup()
{
    pf::TouchDispatcher::shared()->removeDelegate(this);
    pf::Sprite::cleanup();
}

pf::Rect PauseButton::touchBox() const
{
    pf::Rect box = const_cast<PauseButton*>(this)->boundingBox();
    if (const pf::Node* bar = getParent()) {
        // The parent's position moves the box into the space of the parent's parent, which is
        // where inBox() converts the touch to.
        box.origin.x += bar->getPositionX();
        box.origin.y += bar->getPositionY();
    }
    // Doubles the box about its centre: 40 by 40 at (100, 100) becomes 80 by 80 at (80, 80).
    box.origin.x -= box.size.width / 2;
    box.origin.y -= box.size.height / 2;
    box.size.width *= 2;
    box.size.height *= 2;
    return box;
}

bool PauseButton::inBox(pf::Touch* touch) const
{
    pf::Node* bar = getParent();
    pf::Node* layer = bar ? bar->getParent() : nullptr;
    const pf::Point point = layer ? layer->convertTouchToNodeSpace(touch) : touch->getLocation();
    return touchBox().containsPoint(point);
}

bool PauseButton::touchBegan(pf::Touch* touch)
{
    return inBox(touch);
}

void PauseButton::touchEnded(pf::Touch* touch)
{
    // Checked again at the end, so sliding off or hiding the button during the touch cancels the
    // pause.
    if (!isVisible() || !inBox(touch)) return;
    if (kz::KZInsightsConnector* connector = kz::KZInsightsConnector::getActiveConnector())
        connector->addEvent(kz::KZInsightsEventFactory::createStartPlayEvent(10));
    BGameManager::sharedBManager()->pauseHandler(true);
}
