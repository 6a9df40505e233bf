/*
 * Drives a store purchase from button press to finished transaction, acting as the billing
 * manager's delegate. init starts billing and builds the menu, productsReceived adds a button for
 * each product, and a press starts a purchase. A success then takes one of two paths: a consumable
 * is consumed first and finished when consumeSucceeded arrives, anything else is finished at once.
 * The consumable flag set while the buttons are built decides which.
 */
#include "cloud/sample/KZBillingSampleScene.h"

#include "KZFormat.h"
#include "billing/KZBillingManager.h"
#include "billing/KZBillingProduct.h"
#include "billing/KZBillingTransaction.h"
#include "cloud/sample/KZBillingSampleProductButton.h"
#include "device/KZDevice.h"

#include "pf/base/Array.h"
#include "pf/base/Selectors.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/Scene.h"

namespace kz {

pf::Scene* KZBillingSampleScene::scene()
{
    pf::Scene* scene = pf::Scene::create();
    // If the layer cannot be set up, the caller still gets a scene, only an empty one.
    if (KZBillingSampleScene* layer = KZBillingSampleScene::create()) scene->addChild(layer);
    return scene;
}

KZBillingSampleScene* KZBillingSampleScene::create()
{
    KZBillingSampleScene* layer = new KZBillingSampleScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KZBillingSampleScene::~KZBillingSampleScene()
{
    KZBillingManager* billing = KZBillingManager::sharedManager();
    // Cleared only while it still points here, so that a delegate installed since by another
    // object stays in place.
    if (billing->getDelegate() == this) billing->setDelegate(nullptr);
}

bool KZBillingSampleScene::init()
{
    if (!pf::Layer::init()) return false;

    KZBillingManager* billing = KZBillingManager::sharedManager();
    billing->initialize();

    m_menu = pf::Menu::create();
    m_menu->setPosition(pf::Point(0.0f, 0.0f));
    addChild(m_menu);

    const pf::Size window = pf::Director::shared()->getWinSize();
    pf::MenuItem* restoreButton = pf::MenuItem::create(this, menu_selector(KZBillingSampleScene::restore));
    dressButton(restoreButton, "Restore");
    // Anchored at its lower right corner, so the window's width puts it flush with the right edge.
    restoreButton->setAnchorPoint(pf::Point(1.0f, 0.0f));
    restoreButton->setPosition(pf::Point(window.width, 0.0f));
    m_menu->addChild(restoreButton);

    // Set last because productsReceived adds to m_menu, which has to exist by then.
    billing->setDelegate(this);
    return true;
}

void KZBillingSampleScene::dressButton(pf::MenuItem* button, const std::string& title) const
{
    const float scale = KZDevice::getGLScale();
    const float width = kButtonWidth * scale;
    const float height = kButtonHeight * scale;
    button->setContentSize(pf::Size(width, height));
    button->addChild(pf::LayerColor::create(pf::Color4B(255, 0, 0, 255), width, height));
    // The text area is 90% of the button: at a scale of 2 the box is 200 by 100 and the label 180
    // by 90.
    pf::LabelTTF* label =
        pf::LabelTTF::create(title, kFontName, kFontSize * scale, pf::Size(width * 0.9f, height * 0.9f),
                             pf::kTextAlignmentCenter, pf::kVerticalTextAlignmentCenter);
    label->setPosition(pf::Point(width / 2.0f, height / 2.0f));
    button->addChild(label);
}

void KZBillingSampleScene::onProductClick(pf::Ref* sender)
{
    log("click");
    // A null sender or one of another type ends here without a purchase.
    auto* button = dynamic_cast<KZBillingSampleProductButton*>(sender);
    if (!button) return;
    KZBillingManager::sharedManager()->purchase(button->getProductId().c_str());
}

void KZBillingSampleScene::restore(pf::Ref*)
{
    KZBillingManager::sharedManager()->restore();
}

void KZBillingSampleScene::productsReceived(pf::Array* products)
{
    if (!products) return;
    const float step = (kButtonHeight + kGap) * KZDevice::getGLScale();
    const unsigned int count = products->count();
    for (unsigned int i = 0; i < count; ++i) {
        auto* product = dynamic_cast<KZBillingProduct*>(products->objectAtIndex(i));
        if (!product) continue;
        KZBillingSampleProductButton* button = KZBillingSampleProductButton::create(
            product->getProductId(), this, menu_selector(KZBillingSampleScene::onProductClick));
        dressButton(button, product->getTitle());
        button->setAnchorPoint(pf::Point(0.0f, 1.0f));
        // Stacks upwards from the bottom edge with the first product on top. For three products at
        // scale 1 the step is 52, so the upper edges lie at 156, 104 and 52.
        button->setPosition(pf::Point(0.0f, static_cast<float>(count - i) * step));
        m_menu->addChild(button);
        // productPurchaseSucceeded reads this flag later to choose between consuming and
        // finishing.
        if (product->getProductId() != kCoinDoublerProductId) product->setIsConsumable(true);
    }
}

void KZBillingSampleScene::productPurchaseSucceeded(KZBillingTransaction* transaction)
{
    if (!transaction || !transaction->getProduct()) return;
    KZBillingProduct* product = transaction->getProduct();
    log("Purchased: %s", product->getProductId().c_str());
    if (product->getIsConsumable()) {
        // Not finished here: consumeSucceeded does that once the store has answered.
        KZBillingManager::sharedManager()->consume(product->getProductId().c_str(), transaction->getToken());
        log("Consuming product %s", product->getProductId().c_str());
    } else {
        validateProductPurchase(product);
        finalizeTransaction(transaction);
    }
}

void KZBillingSampleScene::validateProductPurchase(KZBillingProduct* product)
{
    if (!product) return;
    log("Purchase %s Validated.", product->getProductId().c_str());
}

void KZBillingSampleScene::finalizeTransaction(KZBillingTransaction* transaction)
{
    if (!transaction || !transaction->getProduct()) return;
    // Takes no argument, so the transaction passed in serves only the null check and the log line.
    KZBillingManager::sharedManager()->finishPurchasedTransaction();
    log("Purchase %s Finalized.", transaction->getProduct()->getProductId().c_str());
}

void KZBillingSampleScene::consumeSucceeded(KZBillingTransaction* transaction)
{
    log("Consume Succeeded");
    if (transaction && transaction->getProduct()) {
        validateProductPurchase(transaction->getProduct());
        finalizeTransaction(transaction);
    }
}

void KZBillingSampleScene::productPurchaseFailed(KZBillingTransaction*)
{
    log("Purchase Failed.");
}

void KZBillingSampleScene::consumeFailed(KZBillingTransaction*)
{
    log("Consume Failed");
}

} // namespace kz
