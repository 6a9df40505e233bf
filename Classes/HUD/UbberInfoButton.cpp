/*
 * Opens a popup on a tap and pauses the run, then undoes both when the popup reports back through
 * closePopup. The button keeps its own reference on the popup and is its delegate, so the two must
 * be parted before either goes. Touches are received between onEnter and onExit.
 */
#include "HUD/UbberInfoButton.h"

#include "App/BGameManager.h"
#include "HUD/HUDDefault.h"
#include "KZFormat.h"
#include "Scenes/Popup/UberInfoPopup/UberInfoPopup.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/input/Touch.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

UbberInfoButton* UbberInfoButton::createWithSpriteFrameName(const char* frame)
{
    pf::SpriteFrame* found = pf::SpriteFrameCache::shared()->spriteFrameByName(frame);
    if (!found) {
        kz::log("UbberInfoButton: frame %s missing, no info button", frame);
        return nullptr;
    }
    return pf::createAutoreleasedWith<UbberInfoButton>(
        [found](UbberInfoButton* button) { return button->initWithSpriteFrame(found); });
}

UbberInfoButton::~UbberInfoButton()
{
    // An open popup must not call back into a button that is gone.
    if (popup) popup->setDelegate(nullptr);
    pf::safeRelease(popup);
}

void UbberInfoButton::onEnter()
{
    pf::Sprite::onEnter();
    pf::TouchDispatcher::shared()->addTargetedDelegate(this, kTouchPriority, true);
}

void UbberInfoButton::onExit()
{
    pf::TouchDispatcher::shared()->removeDelegate(this);
    pf::Sprite::onExit();
}

// Tests in the button's own space, so the box is its unscaled content size; the edges count as
// inside.
bool UbberInfoButton::contains(pf::Touch* touch)
{
    const pf::Point local = convertTouchToNodeSpace(touch);
    const pf::Size size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool UbberInfoButton::touchBegan(pf::Touch* touch)
{
    // A touch is claimed only while the HUD is itself attached to a parent.
    return hudDefault && hudDefault->getParent() && contains(touch);
}

void UbberInfoButton::touchEnded(pf::Touch* touch)
{
    BGameManager* rules = BGameManager::sharedBManager();
    // Sliding off before release cancels the tap. Until getFtuIsCompleted holds, a tap is claimed
    // but opens nothing.
    if (!contains(touch) || !rules->getFtuIsCompleted()) return;
    if (kz::KZInsightsConnector* connector = kz::KZInsightsConnector::getActiveConnector())
        connector->addEvent(kz::KZInsightsEventFactory::createActionGameClickEvent(21));
    UberInfoPopup* opened = UberInfoPopup::createUberInfoPopup();
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    // No layout: nothing opens and the run goes on.
    if (!opened || !scene) return;
    // closePopup makes the same call with the same argument, so one opening must be matched by one
    // closing.
    rules->pauseHandler(false);
    pf::assignRetained(popup, opened);
    popup->setDelegate(this);
    popup->appearInView(scene);
    rules->setHasShowUberInfo(true);
}

void UbberInfoButton::closePopup(kz::KZPopup* closing)
{
    if (!closing || closing != static_cast<kz::KZPopup*>(popup)) return;
    // Removing the popup or resuming the run may drop the last outside reference to this button,
    // so it holds itself until the end.
    retain();
    closing->removeFromParentAndCleanup(true);
    pf::safeRelease(popup);
    BGameManager::sharedBManager()->pauseHandler(false);
    release();
}
