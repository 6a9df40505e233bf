/*
 * Holds the yes and no buttons bound from a designer layout, gives them the social font on
 * entering and answers their taps with a click sound; "no" also closes the popup.
 */
#include "Scenes/Popup/FacebookLost/FacebookLostPopup.h"

#include "App/BSoundManager.h"
#include "Scenes/Cells/SocialUi.h"

#include "pf/nodes/ControlButton.h"

// Null when init fails. The popup returned is autoreleased, so the caller must add it to a parent
// or retain it to keep it.
FacebookLostPopup* FacebookLostPopup::create()
{
    auto* popup = new FacebookLostPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

FacebookLostPopup::~FacebookLostPopup()
{
    pf::safeRelease(btYes);
    pf::safeRelease(btNo);
}

void FacebookLostPopup::setBtYes(pf::ControlButton* button)
{
    // Retained before the old one is released, so setting the same button again cannot destroy it
    // in between.
    if (button) button->retain();
    pf::safeRelease(btYes);
    btYes = button;
}

void FacebookLostPopup::setBtNo(pf::ControlButton* button)
{
    if (button) button->retain();
    pf::safeRelease(btNo);
    btNo = button;
}

// Unknown names end here with false and are not passed to the base class, unlike the selectors
// below.
bool FacebookLostPopup::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "btYes", pf::ControlButton, btYes)
    PF_BIND_MEMBER(this, "btNo", pf::ControlButton, btNo)
    return false;
}

pf::SEL_ControlHandler FacebookLostPopup::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "continueYesAction", FacebookLostPopup::continueYesAction)
    PF_BIND_CONTROL_SELECTOR(this, "continueNoAction", FacebookLostPopup::continueNoAction)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

void FacebookLostPopup::onEnter()
{
    kz::KZPopup::onEnter();
    // Fonts can be set only after binding, and either button may be absent.
    if (btNo) btNo->setTitleTTFForState(SocialUi::kFont, pf::kControlStateNormal);
    if (btYes) btYes->setTitleTTFForState(SocialUi::kFont, pf::kControlStateNormal);
}

void FacebookLostPopup::continueYesAction(pf::Ref*, pf::ControlEvent)
{
    BSoundManager::sharedSoundManager()->onClick();
}

void FacebookLostPopup::continueNoAction(pf::Ref*, pf::ControlEvent)
{
    BSoundManager::sharedSoundManager()->onClick();
    closePopup();
}
