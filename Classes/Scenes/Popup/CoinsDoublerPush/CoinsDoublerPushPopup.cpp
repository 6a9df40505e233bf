#include "Scenes/Popup/CoinsDoublerPush/CoinsDoublerPushPopup.h"

#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "KZFormat.h"
#include "Scenes/Popup/CoinsDoublerPush/CoinsDoublerPushPopupLoader.h"
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "billing/KZBillingManager.h"
#include "billing/KZBillingProduct.h"
#include "pf/base/Dictionary.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

CoinsDoublerPushPopup* CoinsDoublerPushPopup::createPopup()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, CoinsDoublerPushPopupLoader::loader());
    pf::LayoutReader* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* popup = dynamic_cast<CoinsDoublerPushPopup*>(root);
    if (!popup) kz::log("CoinsDoublerPushPopup: %s gave no popup", kDesignerFile);
    return popup;
}

CoinsDoublerPushPopup::CoinsDoublerPushPopup() = default;

CoinsDoublerPushPopup::~CoinsDoublerPushPopup()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
    pf::safeRelease(titleLbl);
    pf::safeRelease(titleShadowLbl);
    pf::safeRelease(newLbl);
    pf::safeRelease(descriptionLbl);
    pf::safeRelease(btBuy);
    pf::safeRelease(btClose);
}

bool CoinsDoublerPushPopup::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "titleLbl", pf::LabelTTF, titleLbl)
    PF_BIND_MEMBER(this, "titleShadowLbl", pf::LabelTTF, titleShadowLbl)
    PF_BIND_MEMBER(this, "newLbl", pf::LabelTTF, newLbl)
    PF_BIND_MEMBER(this, "descriptionLbl", pf::LabelTTF, descriptionLbl)
    PF_BIND_MEMBER(this, "btBuy", pf::ControlButton, btBuy)
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    return false;
}

pf::SEL_ControlHandler CoinsDoublerPushPopup::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "buyCoinsDoubler", CoinsDoublerPushPopup::buyPermanentCoinsDoublerAction)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

void CoinsDoublerPushPopup::onEnter()
{
    kz::KZPopup::onEnter();
    for (pf::LabelTTF* label : {titleLbl, titleShadowLbl, newLbl})
        if (label) label->setFontName(shopui::kFont);
    if (btBuy) btBuy->setTitleTTFForState(shopui::kFont, pf::kControlStateNormal);
    const std::string title = shopui::translate("COINDOUBLER_TITLE");
    if (titleLbl) titleLbl->setString(title);
    if (titleShadowLbl) titleShadowLbl->setString(title);
    if (descriptionLbl) descriptionLbl->setString(shopui::translate("COINDOUBLER_DESCRIPTION"));
    shopui::raiseTouchPriority(btBuy);
    if (btClose) btClose->setTouchPriority(kz::KZPopup::kMenuTouchPriority);
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(CoinsDoublerPushPopup::purchaseSucceeded),
                                                  InAppManager::kProductPurchaseSucceededNotification);
    m_pack = dynamic_cast<InAppData*>(
        InAppManager::sharedManager()->getInAppDict()->objectForKey(InAppManager::kCoinDoublerProductId));
    if (m_pack && btBuy) btBuy->setTitleForState(m_pack->getDisplayedPrice(), pf::kControlStateNormal);
}

void CoinsDoublerPushPopup::buyPermanentCoinsDoublerAction(pf::Ref*, pf::ControlEvent)
{
    if (!m_pack || !m_pack->getProduct()) return;
    kz::KZBillingManager::sharedManager()->purchase(m_pack->getProduct());
}

void CoinsDoublerPushPopup::purchaseSucceeded(pf::Ref* object)
{
    auto* product = dynamic_cast<kz::KZBillingProduct*>(object);
    if (!product || product->getProductId() != InAppManager::kCoinDoublerProductId) return;
    retain(); // closing below may drop the last reference
    auto* entry =
        dynamic_cast<InAppData*>(InAppManager::sharedManager()->getInAppDict()->objectForKey(product->getProductId()));
    // Shown whatever the shown-once flag the other screens test.
    if (entry)
        if (InAppSuccessPopup* success = InAppSuccessPopup::createPopup(entry))
            success->appearInView(pf::Director::shared()->getRunningScene());
    closePopup();
    release();
}
