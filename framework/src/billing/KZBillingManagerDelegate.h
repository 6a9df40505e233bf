#pragma once
// Receiver of the store's outcomes: the product list, purchases and consumes.

namespace pf {
class Array;
}

namespace kz {

class KZBillingTransaction;

class KZBillingManagerDelegate {
public:
    virtual ~KZBillingManagerDelegate() = default;

    // An array of KZBillingProduct, in the store's order.
    virtual void productsReceived(pf::Array* products) = 0;
    virtual void productPurchaseSucceeded(KZBillingTransaction* transaction) = 0;
    // Always null: the store names no purchase on failure.
    virtual void productPurchaseFailed(KZBillingTransaction* transaction) = 0;
    virtual void consumeSucceeded(KZBillingTransaction* transaction) = 0;
    virtual void consumeFailed(KZBillingTransaction* transaction) = 0;
};

} // namespace kz
