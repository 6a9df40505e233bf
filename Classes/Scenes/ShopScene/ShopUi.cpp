/*
 * Shared helpers for the shop screens: touch priority, usage events, popups and translated text.
 * The event functions pass through one helper, which drops the event when no connector is active.
 * The two popup functions return null when there is nothing to show, so callers must check.
 */
#include "Scenes/ShopScene/ShopUi.h"

#include "KZTranslation.h"
#include "MessageString.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "KZPopup.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/scene/Layer.h"

namespace shopui {

void raiseTouchPriority(pf::Layer* control)
{
    if (!control) return;
    // The priority changes while touch is off, so that switching it on again takes up the new
    // value. The control ends up enabled even if it was off before.
    control->setTouchEnabled(false);
    control->setTouchPriority(kz::KZPopup::kMenuTouchPriority);
    control->setTouchEnabled(true);
}

namespace {
void addEvent(const kz::KZInsightsEvent& event)
{
    if (kz::KZInsightsConnector* connector = kz::KZInsightsConnector::getActiveConnector()) connector->addEvent(event);
}
} // namespace

void addNavigationEvent(unsigned int index)
{
    addEvent(kz::KZInsightsEventFactory::createNavigationEvent(index));
}

void addPushEvent(unsigned int index)
{
    addEvent(kz::KZInsightsEventFactory::createPushEvent(index));
}

void addSpecialPurchaseEvent(unsigned int index)
{
    addEvent(kz::KZInsightsEventFactory::createSpecialPurchaseEvent(index));
}

CreditsPushPopup* offerNearestPack(int price, CreditsShopType type)
{
    // The event is sent before the popup is made, so it counts even if creation fails. The popup
    // comes back unshown: the caller sets the delegate and calls appearInView().
    addPushEvent(type == kCreditsShopTypeCoins ? 51 : 53);
    CreditsPushPopup* popup = CreditsPushPopup::createCreditsPushPopup(price, type);
    if (!popup) return nullptr;
    popup->setAnchorPoint(pf::Point(0, 0));
    popup->setPosition(pf::Point(0, 0));
    return popup;
}

InAppSuccessPopup* showSuccessPopup(InAppData* entry, kz::KZPopupProtocol* delegate)
{
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    if (!entry || !scene) return nullptr;
    // Allows one success popup at a time, looking among the direct children of the running scene.
    for (pf::Node* child : scene->getChildren())
        if (dynamic_cast<InAppSuccessPopup*>(child)) return nullptr;
    InAppSuccessPopup* popup = InAppSuccessPopup::createPopup(entry);
    if (!popup) return nullptr;
    popup->setDelegate(delegate);
    popup->appearInView(scene);
    return popup;
}

std::string translate(const char* key)
{
    const MessageString* text = kz::getTranslation(key);
    // The stored length sets the end of the text, not a terminator. Without a translation the key
    // itself is shown.
    return text && text->text ? std::string(text->text, static_cast<std::size_t>(text->length)) : std::string(key);
}

std::string buttonTitle(const char* key)
{
    return " " + translate(key);
}

void setText(pf::LabelTTF* label, const std::string& text)
{
    // Unchanged text is not set again, which spares the label needless work.
    if (label && label->getString() != text) label->setString(text);
}

void setTitle(pf::ControlButton* button, const std::string& text)
{
    if (button && button->getTitleForState(pf::kControlStateNormal) != text)
        button->setTitleForState(text, pf::kControlStateNormal);
}

} // namespace shopui
