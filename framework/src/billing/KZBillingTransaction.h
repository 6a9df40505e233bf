#pragma once
// One purchase the store reported: the product bought, the store's receipt
// and signature, and the token needed to consume it.

#include "pf/base/Ref.h"

#include <string>

namespace kz {

class KZBillingProduct;

class KZBillingTransaction : public pf::Ref {
public:
    PF_CREATE_FUNC(KZBillingTransaction)
    bool init() { return true; }
    ~KZBillingTransaction() override;

    virtual KZBillingProduct* getProduct() const { return m_product; }
    // Retains the new product and releases the old one.
    virtual void setProduct(KZBillingProduct* product);
    virtual const std::string& getPlatform() const { return m_platform; }
    virtual void setPlatform(const std::string& platform) { m_platform = platform; }
    virtual const std::string& getReceipt() const { return m_receipt; }
    virtual void setReceipt(const std::string& receipt) { m_receipt = receipt; }
    // Null until set.
    virtual const char* getToken() const { return m_hasToken ? m_token.c_str() : nullptr; }
    virtual const char* getSignature() const { return m_hasSignature ? m_signature.c_str() : nullptr; }

    // Keep a copy; null leaves the field null.
    void setToken(const char* token);
    void setSignature(const char* signature);

private:
    KZBillingProduct* m_product = nullptr;
    std::string m_platform;
    std::string m_receipt;
    std::string m_token;
    bool m_hasToken = false;
    std::string m_signature;
    bool m_hasSignature = false;
};

} // namespace kz
