#pragma once
// The framework's test screen for the store billing bridge: a restore button
// and one button per store product, every outcome written to the log. Runs
// the whole purchase flow (success, consume or finish, finished) without the
// game.

#include "billing/KZBillingManagerDelegate.h"

#include "pf/scene/Layer.h"

namespace pf {
class Menu;
class MenuItem;
class Scene;
} // namespace pf

namespace kz {

class KZBillingProduct;
class KZBillingTransaction;

class KZBillingSampleScene : public pf::Layer, public KZBillingManagerDelegate {
public:
    static constexpr const char* kCoinDoublerProductId = "com.vantelo.pack.coindoubler";
    // Points before the GL scale.
    static constexpr float kButtonWidth = 100.0f;
    static constexpr float kButtonHeight = 50.0f;
    static constexpr float kGap = 2.0f;
    static constexpr float kFontSize = 12.0f;
    static constexpr const char* kFontName = "Arial Rounded MT Bold";

    static pf::Scene* scene();
    static KZBillingSampleScene* create();

    ~KZBillingSampleScene() override;

    bool init() override;

    void onProductClick(pf::Ref* button);
    void restore(pf::Ref* sender);

    void productsReceived(pf::Array* products) override;
    void productPurchaseSucceeded(KZBillingTransaction* transaction) override;
    void productPurchaseFailed(KZBillingTransaction* transaction) override;
    void consumeSucceeded(KZBillingTransaction* transaction) override;
    void consumeFailed(KZBillingTransaction* transaction) override;

    void validateProductPurchase(KZBillingProduct* product);
    void finalizeTransaction(KZBillingTransaction* transaction);

    pf::Menu* getMenu() const { return m_menu; }

private:
    KZBillingSampleScene() = default;
    // A red box of the button's size with the title centred on it.
    void dressButton(pf::MenuItem* button, const std::string& title) const;

    pf::Menu* m_menu = nullptr;
};

} // namespace kz
