#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"

#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "KZFormat.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopupLoader.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "billing/KZBillingManager.h"
#include "billing/KZBillingProduct.h"
#include "core/GameManager.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/Sprite.h"

CreditsPushPopup* CreditsPushPopup::createCreditsPushPopup(int price, CreditsShopType type)
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, CreditsPushPopupLoader::loader());
    pf::LayoutReader* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* popup = dynamic_cast<CreditsPushPopup*>(root);
    if (!popup) {
        kz::log("CreditsPushPopup: %s gave no popup", kDesignerFile);
        return nullptr;
    }
    popup->setCreditsPrice(price);
    popup->setCreditType(type);
    return popup;
}

CreditsPushPopup::CreditsPushPopup() = default;

CreditsPushPopup::~CreditsPushPopup()
{
    pf::safeRelease(btBuy);
    pf::safeRelease(packName);
    pf::safeRelease(btClose);
    pf::safeRelease(title);
}

void CreditsPushPopup::closePopup(kz::KZPopup*)
{
    shopui::addNavigationEvent(m_creditType == kCreditsShopTypeCoins ? 52 : 53);
}

bool CreditsPushPopup::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "btBuy", pf::ControlButton, btBuy)
    PF_BIND_MEMBER(this, "packName", pf::LabelTTF, packName)
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    PF_BIND_MEMBER(this, "title", pf::LabelTTF, title)
    return kz::KZPopup::onAssignMember(target, memberName, node);
}

pf::SEL_ControlHandler CreditsPushPopup::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "buyPackAction", CreditsPushPopup::buyPackAction)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

void CreditsPushPopup::onEnter()
{
    kz::KZPopup::onEnter();
    m_pack = InAppManager::sharedManager()->getNearCreditsPack(m_creditsPrice, m_creditType);
    if (!m_pack) {
        // No pack covers the price: nothing to offer, only the title.
        kz::log("CreditsPushPopup: no pack of type %d covers %d", static_cast<int>(m_creditType), m_creditsPrice);
    }
    if (btBuy) {
        btBuy->setTitleTTFForState(shopui::kFont, pf::kControlStateNormal);
        if (m_pack) btBuy->setTitleForState(m_pack->getDisplayedPrice(), pf::kControlStateNormal);
        btBuy->setVisible(m_pack != nullptr);
    }
    if (m_pack && packName && m_pack->getProduct()) packName->setString(m_pack->getProduct()->getDescription());
    if (m_pack && !m_picture) {
        m_picture = pf::Sprite::create(kz::createWithFormat("%s.png", m_pack->getImg().c_str()));
        if (m_picture) {
            const pf::Size size = getContentSize();
            vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
            m_picture->setPosition(pf::Point(size.width / 2, size.height * 0.53f));
            m_picture->setScale(game ? game->getScale() : 1.0f);
            m_picture->setAnchorPoint(pf::Point(0.5f, 0.5f));
            addChild(m_picture);
        }
    }
    if (btClose) btClose->setTouchPriority(kz::KZPopup::kMenuTouchPriority);
    shopui::raiseTouchPriority(btBuy);
    if (title) {
        title->setFontName(shopui::kFont);
        title->setString(shopui::translate(m_creditType == kCreditsShopTypeCoins ? "POPUP_CURRENCY1_TITLE"
                                                                                 : "POPUP_CURRENCY2_TITLE"));
    }
}

void CreditsPushPopup::buyPackAction(pf::Ref*, pf::ControlEvent)
{
    kz::log("buy Pack");
    if (!m_pack || !m_pack->getProduct()) return;
    m_pack->setPurchaseSource("ingame");
    kz::KZBillingManager::sharedManager()->purchase(m_pack->getProduct());
}
