/*
 * Keeps the values of one item line: product code, name, optional category, price and quantity.
 * Creation fills them all; afterwards name, price and quantity can be changed, while code and
 * category have no setter. Price and quantity are stored side by side and never multiplied here.
 */
#include "googleanalytics/KZGoogleAnalyticsTransactionItem.h"

namespace kz {

KZGoogleAnalyticsTransactionItem*
KZGoogleAnalyticsTransactionItem::create(const std::string& productCode, const std::string& productName,
                                         const char* productCategory, std::int64_t priceMicros, std::int32_t quantity)
{
    auto* item = new KZGoogleAnalyticsTransactionItem(productCode, productName, productCategory, priceMicros, quantity);
    // The pool takes over the reference from new; whoever needs the item for longer must retain
    // it.
    item->autorelease();
    return item;
}

KZGoogleAnalyticsTransactionItem::KZGoogleAnalyticsTransactionItem(const std::string& productCode,
                                                                   const std::string& productName,
                                                                   const char* productCategory,
                                                                   std::int64_t priceMicros, std::int32_t quantity)
    : m_productCode(productCode), m_productName(productName), m_priceMicros(priceMicros), m_quantity(quantity)
{
    // Assigning a null char pointer to a std::string is undefined, so null is kept out and leaves
    // the category absent.
    if (productCategory) m_productCategory = productCategory;
}

const std::string& KZGoogleAnalyticsTransactionItem::getProductCode() const
{
    return m_productCode;
}

const std::string& KZGoogleAnalyticsTransactionItem::getProductName() const
{
    return m_productName;
}

void KZGoogleAnalyticsTransactionItem::setProductName(const std::string& productName)
{
    m_productName = productName;
}

const char* KZGoogleAnalyticsTransactionItem::getProductCategory() const
{
    // The pointer belongs to the item and lasts no longer than it does.
    return m_productCategory ? m_productCategory->c_str() : nullptr;
}

std::int64_t KZGoogleAnalyticsTransactionItem::getPriceMicros() const
{
    return m_priceMicros;
}

void KZGoogleAnalyticsTransactionItem::setPriceMicros(std::int64_t priceMicros)
{
    // Independent of the quantity: with 1490000 and a quantity of 3, getPriceMicros still returns
    // 1490000.
    m_priceMicros = priceMicros;
}

std::int32_t KZGoogleAnalyticsTransactionItem::getQuantity() const
{
    return m_quantity;
}

void KZGoogleAnalyticsTransactionItem::setQuantity(std::int32_t quantity)
{
    m_quantity = quantity;
}

} // namespace kz
