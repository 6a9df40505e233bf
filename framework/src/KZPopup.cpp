/*
 * Base layer for popups: it lists the live ones, announces entering and closing through
 * notifications, and leaves the removal to a delegate when there is one. The menu's "closePopup"
 * selector and direct calls both end in closePopup().
 */
#include "KZPopup.h"

#include "KZPopupProtocol.h"
#include "pf/events/NotificationCenter.h"
#include "pf/input/Touch.h"
#include "pf/input/TouchDispatcher.h"

namespace kz {

const std::string KZPopup::kKZPopupOnEnterNotification = "KZPopup::kKZPopupOnEnterNotification";
const std::string KZPopup::kKZPopupOnCloseNotification = "KZPopup::kKZPopupOnCloseNotification";

namespace {

std::vector<KZPopup*>& live()
{
    // Built on first use, so it exists whenever the first popup registers itself.
    static std::vector<KZPopup*> popups;
    return popups;
}

} // namespace

KZPopup::KZPopup()
{
    live().push_back(this);
}

KZPopup::~KZPopup()
{
    std::vector<KZPopup*>& popups = live();
    for (auto it = popups.begin(); it != popups.end(); ++it) {
        if (*it == this) {
            popups.erase(it);
            break;
        }
    }
}

const std::vector<KZPopup*>& KZPopup::livePopups()
{
    // This is the list itself, not a copy: creating or destroying a popup while iterating over it
    // invalidates the iterators.
    return live();
}

bool KZPopup::init()
{
    return pf::Layer::init();
}

KZPopupProtocol* KZPopup::getDelegate()
{
    return delegate;
}

void KZPopup::setDelegate(KZPopupProtocol* newDelegate)
{
    delegate = newDelegate;
}

pf::SEL_MenuHandler KZPopup::onResolveMenuSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_MENU_SELECTOR(this, "closePopup", KZPopup::closePopupFromMenu)
    return nullptr;
}

pf::SEL_ControlHandler KZPopup::onResolveControlSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

bool KZPopup::onAssignMember(pf::Ref*, const std::string&, pf::Node*)
{
    return false;
}

void KZPopup::closePopup()
{
    // Posted before any removal, so observers run while the popup is still in place.
    pf::NotificationCenter::shared()->postNotification(kKZPopupOnCloseNotification);
    if (delegate) {
        delegate->closePopup(this);
        // With a delegate set, taking the popup off the screen is left to it.
        return;
    }
    // This may release the last reference, so nothing may touch the popup afterwards.
    removeFromParentAndCleanup(true);
}

void KZPopup::closePopupFromMenu(pf::Ref*)
{
    closePopup();
}

void KZPopup::appearInView(pf::Node* node)
{
    if (node) node->addChild(this, kZOrder);
}

void KZPopup::onEnter()
{
    pf::Layer::onEnter();
    pf::NotificationCenter::shared()->postNotification(kKZPopupOnEnterNotification);
    setTouchEnabled(true);
}

void KZPopup::registerWithTouchDispatcher()
{
    pf::TouchDispatcher::shared()->addTargetedDelegate(this, kTouchPriority, true);
}

bool KZPopup::touchBegan(pf::Touch* touch)
{
    const pf::Point point = convertTouchToNodeSpace(touch);
    return boundingBox().containsPoint(point);
}

} // namespace kz
