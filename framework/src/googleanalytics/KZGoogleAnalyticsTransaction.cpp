/*
 * Builds an e-commerce transaction in memory and holds its amounts and item lines until they are
 * read back. Callers make one with create, set revenue, tax and shipping, and add lines either as
 * finished items or as raw product values; both ways end in the same array. The amounts are
 * independent of the lines, so adding an item changes no total.
 */
#include "googleanalytics/KZGoogleAnalyticsTransaction.h"

#include "googleanalytics/KZGoogleAnalyticsTransactionItem.h"
#include "pf/base/Array.h"

namespace kz {

KZGoogleAnalyticsTransaction* KZGoogleAnalyticsTransaction::create(const std::string& transactionId,
                                                                   const char* affiliation, const char* currencyCode)
{
    auto* transaction = new KZGoogleAnalyticsTransaction(transactionId, affiliation, currencyCode);
    // Hands the reference from new to the autorelease pool, so a caller that keeps the transaction
    // must retain it.
    transaction->autorelease();
    return transaction;
}

KZGoogleAnalyticsTransaction::KZGoogleAnalyticsTransaction(const std::string& transactionId, const char* affiliation,
                                                           const char* currencyCode)
    : m_transactionId(transactionId), m_items(new pf::Array())
{
    // Null leaves the optional empty, while an empty string is stored: the getters return nullptr
    // for the first and a pointer to an empty text for the second.
    if (affiliation) m_affiliation = affiliation;
    if (currencyCode) m_currencyCode = currencyCode;
}

KZGoogleAnalyticsTransaction::~KZGoogleAnalyticsTransaction()
{
    m_items->release();
}

const std::string& KZGoogleAnalyticsTransaction::getTransactionId() const
{
    return m_transactionId;
}

const char* KZGoogleAnalyticsTransaction::getAffiliation() const
{
    // Points into the member's own buffer, so it must not be used after the transaction is gone.
    return m_affiliation ? m_affiliation->c_str() : nullptr;
}

const char* KZGoogleAnalyticsTransaction::getCurrencyCode() const
{
    return m_currencyCode ? m_currencyCode->c_str() : nullptr;
}

std::int64_t KZGoogleAnalyticsTransaction::getRevenueMicros() const
{
    return m_revenueMicros;
}

void KZGoogleAnalyticsTransaction::setRevenueMicros(std::int64_t revenueMicros)
{
    m_revenueMicros = revenueMicros;
}

std::int64_t KZGoogleAnalyticsTransaction::getTaxMicros() const
{
    return m_taxMicros;
}

void KZGoogleAnalyticsTransaction::setTaxMicros(std::int64_t taxMicros)
{
    m_taxMicros = taxMicros;
}

std::int64_t KZGoogleAnalyticsTransaction::getShippingMicros() const
{
    return m_shippingMicros;
}

void KZGoogleAnalyticsTransaction::setShippingMicros(std::int64_t shippingMicros)
{
    m_shippingMicros = shippingMicros;
}

pf::Array* KZGoogleAnalyticsTransaction::getItems() const
{
    // The live array, not a copy, and no reference is added for the caller.
    return m_items;
}

void KZGoogleAnalyticsTransaction::addItem(KZGoogleAnalyticsTransactionItem* item)
{
    if (item) m_items->addObject(item);
}

void KZGoogleAnalyticsTransaction::addItem(const std::string& productCode, const std::string& productName,
                                           const char* productCategory, std::int64_t priceMicros, std::int32_t quantity)
{
    // Revenue is left alone: two units at 1490000 keep m_revenueMicros at 0 until the caller sets
    // 2980000 itself.
    addItem(KZGoogleAnalyticsTransactionItem::create(productCode, productName, productCategory, priceMicros, quantity));
}

} // namespace kz
