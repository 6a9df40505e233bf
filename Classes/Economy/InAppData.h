/*
 * Holds one pack in two parts: values fixed at construction from the JSON row, and values filled
 * in later through setters. The row supplies identity, amount, currency, order and flags, which
 * have no setters. The store product, its displayed price and the purchase source start empty, so
 * readers must cope with a pack the store has not described yet.
 */
#pragma once
// One store pack (coins or bones for real money) built from a packs row.

#include "pf/base/Ref.h"

#include <json/value.h>

#include <string>

namespace kz {
class KZBillingProduct;
}

class InAppData : public pf::Ref {
public:
    explicit InAppData(const Json::Value& row);

    virtual int getIndex() const { return m_index; }
    virtual const std::string& getProductId() const { return m_productId; }
    // The store's product, attached by the purchases; not owned.
    virtual kz::KZBillingProduct* getProduct() const { return m_product; }
    // Stores the bare pointer without retaining it; InAppManager keeps the product alive in its
    // m_attachedProducts.
    virtual void setProduct(kz::KZBillingProduct* product) { m_product = product; }
    virtual int getValue() const { return m_value; }
    virtual const std::string& getDisplayedPrice() const { return m_displayedPrice; }
    virtual void setDisplayedPrice(const std::string& price) { m_displayedPrice = price; }
    virtual int getBonus() const { return m_bonus; }
    virtual int getType() const { return m_type; }
    virtual int getOrder() const { return m_order; }
    virtual const std::string& getImg() const { return m_img; }
    virtual bool getIsBestOffer() const { return m_isBestOffer; }
    virtual bool getIsActive() const { return m_isActive; }
    virtual bool getIsVisibleInShop() const { return m_isVisibleInShop; }
    virtual bool getIsConsumable() const { return m_isConsumable; }
    virtual const std::string& getPurchaseSource() const { return m_purchaseSource; }
    // The source ends up in the success view path that InAppManager::report() sends.
    virtual void setPurchaseSource(const std::string& source) { m_purchaseSource = source; }

private:
    int m_index = 0;
    std::string m_productId;
    kz::KZBillingProduct* m_product = nullptr;
    int m_value = 0;
    std::string m_displayedPrice;
    int m_bonus = 0;
    // Compared with the CreditsShopType values, 1 for coins and 2 for bones; other numbers credit
    // nothing.
    int m_type = 0;
    int m_order = 0;
    std::string m_img;
    bool m_isBestOffer = false;
    bool m_isActive = false;
    bool m_isVisibleInShop = false;
    bool m_isConsumable = false;
    std::string m_purchaseSource;
};
