#pragma once
// One store product as the store lists it: its texts, its localised price and
// the price in micros (decimal text), and whether it is a one-time product.

#include "pf/base/Ref.h"

#include <cstdint>
#include <string>

namespace kz {

class KZBillingProduct : public pf::Ref {
public:
    // The store's "inapp" products are 0; every other kind is 1.
    enum KZProductType {
        KZProductTypeInApp = 0,
        KZProductTypeOther = 1,
    };

    PF_CREATE_FUNC(KZBillingProduct)
    bool init() { return true; }

    virtual const std::string& getTitle() const { return m_title; }
    virtual void setTitle(const std::string& title) { m_title = title; }
    virtual const std::string& getPrice() const { return m_price; }
    virtual void setPrice(const std::string& price) { m_price = price; }
    virtual const std::string& getPriceAmountMicros() const { return m_priceAmountMicros; }
    virtual void setPriceAmountMicros(const std::string& micros) { m_priceAmountMicros = micros; }
    virtual const std::string& getCurrencyCode() const { return m_currencyCode; }
    virtual void setCurrencyCode(const std::string& code) { m_currencyCode = code; }
    virtual const std::string& getCurrencySymbol() const { return m_currencySymbol; }
    virtual void setCurrencySymbol(const std::string& symbol) { m_currencySymbol = symbol; }
    virtual const std::string& getDescription() const { return m_description; }
    virtual void setDescription(const std::string& description) { m_description = description; }
    virtual const std::string& getProductId() const { return m_productId; }
    virtual void setProductId(const std::string& productId) { m_productId = productId; }
    virtual bool getIsConsumable() const { return m_isConsumable; }
    virtual void setIsConsumable(bool consumable) { m_isConsumable = consumable; }
    virtual KZProductType getType() const { return m_type; }
    virtual void setType(KZProductType type) { m_type = type; }

    // The micros text read as a 64-bit number (prices in some currencies pass
    // 2^31 micros): its leading decimal number, 0 when it has none or it does
    // not fit.
    int64_t getPriceAmountMicrosValue() const;

private:
    std::string m_title;
    std::string m_price;
    std::string m_priceAmountMicros;
    std::string m_currencyCode;
    std::string m_currencySymbol;
    std::string m_description;
    std::string m_productId;
    bool m_isConsumable = false;
    KZProductType m_type = KZProductTypeOther;
};

} // namespace kz
