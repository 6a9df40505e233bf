/*
 * Turns each tracker call into a dictionary with a "method" entry and sends it over the Java
 * bridge. Numbers travel as decimal text, and a transaction is unfolded into nested dictionaries,
 * one for each item. Nothing is kept between calls and no answer is read; the only shared state is
 * the tracker instance itself.
 */
#include "googleanalytics/KZGoogleAnalyticsTracker.h"

#include "KZConsistency.h"
#include "googleanalytics/KZGoogleAnalyticsTransaction.h"
#include "googleanalytics/KZGoogleAnalyticsTransactionItem.h"
#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/test/Harness.h"

namespace kz {

namespace {

KZGoogleAnalyticsTracker* s_sharedTracker = nullptr;

pf::Dictionary* methodMessage(const char* method)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create(method), "method");
    return params;
}

// Leaves the key out for null, so the receiver can tell an absent value from an empty string,
// which is sent.
void setIfPresent(pf::Dictionary* params, const char* key, const char* value)
{
    if (value) params->setObject(pf::String::create(value), key);
}

// Text carries the full 64 bits: a price of 1.49 goes out as "1490000". The cast makes the
// argument fit %lli whatever type int64_t is.
void setMicros(pf::Dictionary* params, const char* key, std::int64_t micros)
{
    params->setObject(pf::String::createWithFormat("%lli", static_cast<long long>(micros)), key);
}

// Only the category is optional; the code, name, price and quantity go into every line.
pf::Dictionary* itemDictionary(const KZGoogleAnalyticsTransactionItem* item)
{
    pf::Dictionary* line = pf::Dictionary::create();
    line->setObject(pf::String::create(item->getProductCode()), "productCode");
    line->setObject(pf::String::create(item->getProductName()), "productName");
    setIfPresent(line, "productCategory", item->getProductCategory());
    setMicros(line, "priceMicros", item->getPriceMicros());
    line->setObject(pf::String::createWithFormat("%i", static_cast<int>(item->getQuantity())), "quantity");
    return line;
}

// The amounts are sent even when 0, whereas affiliation and currency code drop out when null.
pf::Dictionary* transactionDictionary(const KZGoogleAnalyticsTransaction* transaction)
{
    pf::Dictionary* dict = pf::Dictionary::create();
    dict->setObject(pf::String::create(transaction->getTransactionId()), "transactionId");
    setIfPresent(dict, "affiliation", transaction->getAffiliation());
    setIfPresent(dict, "currencyCode", transaction->getCurrencyCode());
    setMicros(dict, "revenueMicros", transaction->getRevenueMicros());
    setMicros(dict, "taxMicros", transaction->getTaxMicros());
    setMicros(dict, "shippingMicros", transaction->getShippingMicros());
    pf::Array* items = pf::Array::create();
    const pf::Array* lines = transaction->getItems();
    // Keeps the order of the items and passes over any object that is not a transaction item.
    for (unsigned int i = 0; i < lines->count(); ++i)
        if (const auto* item = dynamic_cast<const KZGoogleAnalyticsTransactionItem*>(lines->objectAtIndex(i)))
            items->addObject(itemDictionary(item));
    dict->setObject(items, "items");
    return dict;
}

} // namespace

KZGoogleAnalyticsTracker* KZGoogleAnalyticsTracker::sharedTracker()
{
    if (!s_sharedTracker) {
        s_sharedTracker = new KZGoogleAnalyticsTracker();
        // Registered together with the creation, so each instance has exactly one clean-up. The
        // pointer is cleared before the release, so no one can fetch a tracker that is going away;
        // a later sharedTracker call would create and register a new one.
        pf::SingletonRegistry::add(&s_sharedTracker, pf::SingletonRegistry::kServices - 1, [] {
            KZGoogleAnalyticsTracker* tracker = s_sharedTracker;
            s_sharedTracker = nullptr;
            tracker->release();
        });
    }
    return s_sharedTracker;
}

void KZGoogleAnalyticsTracker::sendView(const char* screen)
{
    pf::Dictionary* params = methodMessage("sendView");
    setIfPresent(params, "screen", screen);
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZGoogleAnalyticsTracker::sendEvent(const char* category, const char* action, const char* label,
                                         const unsigned long long* value)
{
    pf::Dictionary* params = methodMessage("sendEvent");
    setIfPresent(params, "category", category);
    setIfPresent(params, "action", action);
    setIfPresent(params, "label", label);
    // The value comes by pointer so that 0 can be told from none: a pointer to 0 sends "0", null
    // sends no "value".
    if (value) params->setObject(pf::String::createWithFormat("%llu", *value), "value");
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZGoogleAnalyticsTracker::sendTransaction(KZGoogleAnalyticsTransaction* transaction)
{
    KZ_CONSISTENCY_CHECK(transaction, "You must provide a valid transaction.");
    // Still tested after the consistency check, so a null is not followed should the check let
    // execution go on.
    if (!transaction) return;
    pf::Dictionary* params = methodMessage("sendTransaction");
    params->setObject(transactionDictionary(transaction), "transaction");
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZGoogleAnalyticsTracker::setCustomDimension(unsigned int index, const char* dimension)
{
    pf::Dictionary* params = methodMessage("setCustomDimension");
    // The index is part of every message, while a null dimension sends the index alone.
    params->setObject(pf::String::createWithFormat("%u", index), "index");
    setIfPresent(params, "dimension", dimension);
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZGoogleAnalyticsTracker::setCustomMetric(unsigned int index, const long long* metric)
{
    pf::Dictionary* params = methodMessage("setCustomMetric");
    params->setObject(pf::String::createWithFormat("%u", index), "index");
    // As with an event's value, a pointer to 0 sends "0" and null leaves "metric" out.
    if (metric) params->setObject(pf::String::createWithFormat("%lli", *metric), "metric");
    pf::JavaBridge::shared()->send(kChannel, params);
}

// Each of the three texts is optional on its own; with all of them null the message holds just the
// method name.
void KZGoogleAnalyticsTracker::sendSocial(const char* network, const char* action, const char* target)
{
    pf::Dictionary* params = methodMessage("sendSocial");
    setIfPresent(params, "network", network);
    setIfPresent(params, "action", action);
    setIfPresent(params, "target", target);
    pf::JavaBridge::shared()->send(kChannel, params);
}

} // namespace kz
