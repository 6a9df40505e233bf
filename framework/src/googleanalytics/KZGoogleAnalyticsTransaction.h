#pragma once
// A web-analytics e-commerce transaction and its item lines, sent by the
// tracker. Amounts are in micros; affiliation and currency are fixed at creation.

#include "pf/base/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pf {
class Array;
}

namespace kz {

class KZGoogleAnalyticsTransactionItem;

class KZGoogleAnalyticsTransaction : public pf::Ref {
public:
    // affiliation and currencyCode may be null.
    static KZGoogleAnalyticsTransaction* create(const std::string& transactionId, const char* affiliation,
                                                const char* currencyCode);

    KZGoogleAnalyticsTransaction(const std::string& transactionId, const char* affiliation, const char* currencyCode);
    ~KZGoogleAnalyticsTransaction() override;

    virtual const std::string& getTransactionId() const;
    // Null when absent.
    virtual const char* getAffiliation() const;
    virtual const char* getCurrencyCode() const;
    virtual std::int64_t getRevenueMicros() const;
    virtual void setRevenueMicros(std::int64_t revenueMicros);
    virtual std::int64_t getTaxMicros() const;
    virtual void setTaxMicros(std::int64_t taxMicros);
    virtual std::int64_t getShippingMicros() const;
    virtual void setShippingMicros(std::int64_t shippingMicros);
    // The item lines in insertion order.
    virtual pf::Array* getItems() const;

    // A null item is ignored.
    void addItem(KZGoogleAnalyticsTransactionItem* item);
    void addItem(const std::string& productCode, const std::string& productName, const char* productCategory,
                 std::int64_t priceMicros, std::int32_t quantity);

private:
    std::string m_transactionId;
    std::optional<std::string> m_affiliation;
    std::optional<std::string> m_currencyCode;
    std::int64_t m_revenueMicros = 0;
    std::int64_t m_taxMicros = 0;
    std::int64_t m_shippingMicros = 0;
    pf::Array* m_items;
};

} // namespace kz
