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

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace shopui {

void raiseTouchPriority(pf::Layer* control)
{
    if (!control) return;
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
    return text && text->text ? std::string(text->text, static_cast<std::size_t>(text->length)) : std::string(key);
}

std::string buttonTitle(const char* key)
{
    return " " + translate(key);
}

std::string format(const char* format, ...)
{
    if (!format) return std::string();
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (written <= 0) return std::string();
    if (static_cast<std::size_t>(written) < sizeof buffer)
        return std::string(buffer, static_cast<std::size_t>(written));
    // Longer than the buffer: formatted again at its length, cut where the
    // framework's formatting cuts.
    va_start(args, format);
    char* longer = nullptr;
    const int again = vasprintf(&longer, format, args);
    va_end(args);
    if (again < 0 || !longer) return std::string();
    std::string result(longer, static_cast<std::size_t>(std::min(again, 102399)));
    std::free(longer);
    return result;
}

void setText(pf::LabelTTF* label, const std::string& text)
{
    if (label && label->getString() != text) label->setString(text);
}

void setTitle(pf::ControlButton* button, const std::string& text)
{
    if (button && button->getTitleForState(pf::kControlStateNormal) != text)
        button->setTitleForState(text, pf::kControlStateNormal);
}

} // namespace shopui
