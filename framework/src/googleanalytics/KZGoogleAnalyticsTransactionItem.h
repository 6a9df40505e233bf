#pragma once
// One item line of a web-analytics e-commerce transaction. Prices are in
// micros, millionths of the currency unit (1.49 is 1490000).

#include "pf/base/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kz {

class KZGoogleAnalyticsTransactionItem : public pf::Ref {
public:
    // productCategory may be null.
    static KZGoogleAnalyticsTransactionItem* create(const std::string& productCode, const std::string& productName,
                                                    const char* productCategory, std::int64_t priceMicros,
                                                    std::int32_t quantity);

    KZGoogleAnalyticsTransactionItem(const std::string& productCode, const std::string& productName,
                                     const char* productCategory, std::int64_t priceMicros, std::int32_t quantity);

    virtual const std::string& getProductCode() const;
    virtual const std::string& getProductName() const;
    virtual void setProductName(const std::string& productName);
    // Null when the line has no category.
    virtual const char* getProductCategory() const;
    virtual std::int64_t getPriceMicros() const;
    virtual void setPriceMicros(std::int64_t priceMicros);
    virtual std::int32_t getQuantity() const;
    virtual void setQuantity(std::int32_t quantity);

private:
    std::string m_productCode;
    std::string m_productName;
    std::optional<std::string> m_productCategory;
    std::int64_t m_priceMicros;
    std::int32_t m_quantity;
};

} // namespace kz
