#include "KZBillingTransaction.h"

#include "billing/KZBillingProduct.h"

namespace kz {

KZBillingTransaction::~KZBillingTransaction()
{
    pf::safeRelease(m_product);
}

void KZBillingTransaction::setProduct(KZBillingProduct* product)
{
    pf::assignRetained(m_product, product);
}

void KZBillingTransaction::setToken(const char* token)
{
    m_hasToken = token != nullptr;
    m_token = token ? token : "";
}

void KZBillingTransaction::setSignature(const char* signature)
{
    m_hasSignature = signature != nullptr;
    m_signature = signature ? signature : "";
}

} // namespace kz
