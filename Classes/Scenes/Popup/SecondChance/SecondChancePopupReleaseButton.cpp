/*
 * A sprite that acts as a button by taking its own touches for as long as it is on stage. A touch
 * is claimed when it begins inside the sprite, and the decision comes when it ends. If the popup
 * set as delegate has a video available, that popup launches it; otherwise the price is compared
 * with the player's bones and either the purchase popup opens or a notification carrying the price
 * is posted. Which notification goes out depends on the popup type, so the type and the delegate
 * have to be set before the first touch.
 */
#include "Scenes/Popup/SecondChance/SecondChancePopupReleaseButton.h"

#include "App/BGameManager.h"
#include "KZFormat.h"
#include "googleanalytics/KZGoogleAnalyticsTracker.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "core/Notifier.h"
#include "pf/base/Integer.h"
#include "pf/input/Touch.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/platform/SpriteFrameCache.h"

#include <string>

SecondChancePopupReleaseButton* SecondChancePopupReleaseButton::createWithSpriteFrameName(const char* off,
                                                                                          const char* on)
{
    pf::SpriteFrame* frame = pf::SpriteFrameCache::shared()->spriteFrameByName(off ? off : "");
    if (!frame) {
        kz::log("SecondChancePopupReleaseButton: frame %s missing", off ? off : "");
        return nullptr;
    }
    // The two names are stored as bare pointers and read again on each press and release, so the
    // caller's strings must outlive the button; literals do.
    return pf::createAutoreleasedWith<SecondChancePopupReleaseButton>(
        [frame, off, on](SecondChancePopupReleaseButton* button) {
            button->offFrameName = off;
            button->onFrameName = on;
            return button->initWithSpriteFrame(frame);
        });
}

void SecondChancePopupReleaseButton::onEnter()
{
    pf::Sprite::onEnter();
    pf::TouchDispatcher::shared()->addTargetedDelegate(this, kTouchPriority, true);
}

void SecondChancePopupReleaseButton::onExit()
{
    pf::TouchDispatcher::shared()->removeDelegate(this);
    pf::Sprite::onExit();
}

bool SecondChancePopupReleaseButton::contains(pf::Touch* touch)
{
    // Compared in the sprite's own space, where the content size applies directly. The edges count
    // as inside.
    const pf::Point local = convertTouchToNodeSpace(touch);
    const pf::Size size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool SecondChancePopupReleaseButton::touchBegan(pf::Touch* touch)
{
    // Refusing a touch that starts outside leaves it to other touch handlers.
    if (!contains(touch)) return false;
    pressed = true;
    if (onFrameName) setDisplayFrameWithName(onFrameName);
    return true;
}

void SecondChancePopupReleaseButton::touchEnded(pf::Touch* touch)
{
    if (offFrameName) setDisplayFrameWithName(offFrameName);
    // The offer may go during the post; keep this button until the end.
    retain();
    if (delegate && delegate->getIsAvailable()) {
        // Any end of the touch accepts the video.
        delegate->resetCompteurNbCloseVideo();
        delegate->LaunchVideo();
        release();
        return;
    }
    if (pressed && contains(touch)) {
        // With two second chances taken the price is 4: a player with 3 bones gets the purchase
        // popup, one with exactly 4 continues.
        const int bones = SecondChancePopup::price();
        if (BGameManager::sharedBManager()->getBoneCount() < bones) {
            if (delegate) delegate->showPushBonesPopup(bones);
        } else {
            // Nothing is subtracted from the balance here; the price travels as the notification's
            // object.
            vantelo_mzk::Notifier::post(secondChancePopupType == SecondChancePopup::kCatchedByTruck
                                            ? vantelo_mzk::GameManager::kPlayerReleaseNotification
                                            : vantelo_mzk::GameManager::kPlayerResurectNotification,
                                        pf::Integer::create(bones));
            const unsigned long long zero = 0;
            kz::KZGoogleAnalyticsTracker::sharedTracker()->sendEvent("retry", kz::createWithFormat("%d", bones).c_str(),
                                                                     "", &zero);
        }
    }
    // Reached after either outcome of the bones path; the video path has already returned.
    if (kz::KZInsightsConnector* connector = kz::KZInsightsConnector::getActiveConnector())
        connector->addEvent(kz::KZInsightsEventFactory::createActionGameClickEvent(1));
    pressed = false;
    release();
}
