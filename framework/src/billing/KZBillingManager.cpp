/*
 * Requests leave as dictionaries whose "method" names the action, and answers come back through
 * six bridge callbacks. The order matters: the answer to initialize asks for the product list, and
 * a reported purchase is accepted only if its product is in that list. An accepted purchase
 * becomes a Held entry in m_transactions, whose state decides whether it may be offered again,
 * consumed or finished. Consumes pass through the queue m_consumes with one in flight, and each
 * answer is matched to the front of the queue. Finishing drops the entry and remembers its token.
 */
#include "KZBillingManager.h"

#include "KZFormat.h"
#include "KZTranslation.h"
#include "KZUtils.h"
#include "billing/KZBillingManagerDelegate.h"
#include "billing/KZBillingProduct.h"
#include "billing/KZBillingTransaction.h"
#include "cloud/KZCloudConnector.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Float.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <cstring>

namespace kz {

namespace {

KZBillingManager* s_sharedBilling = nullptr;

// The callee owns a reply dictionary.
struct Reply {
    // Declared first in each callback, so the dictionary is released on every way out, early
    // returns included. The texts it hands out belong to the dictionary and must not be kept past
    // the callback.
    explicit Reply(void* data) : dict(static_cast<pf::Dictionary*>(data)) {}
    ~Reply()
    {
        if (dict) dict->release();
    }
    // A copy would release the same dictionary a second time.
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    // Null when missing or not a text.
    const pf::String* text(const char* key) const
    {
        return dict ? dynamic_cast<const pf::String*>(dict->objectForKey(key)) : nullptr;
    }

    pf::Dictionary* dict;
};

pf::Dictionary* message(const char* method)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create(method), "method");
    return params;
}

void setIfPresent(pf::Dictionary* params, const char* key, const char* value)
{
    if (value) params->setObject(pf::String::create(value), key);
}

KZBillingProduct* productFromEntry(const pf::Dictionary* entry)
{
    KZBillingProduct* product = KZBillingProduct::create();
    product->setProductId(entry->valueForKey("productId")->getString());
    product->setTitle(entry->valueForKey("title")->getString());
    product->setDescription(entry->valueForKey("description")->getString());
    product->setPrice(entry->valueForKey("price")->getString());
    product->setCurrencyCode(entry->valueForKey("price_currency_code")->getString());
    product->setPriceAmountMicros(entry->valueForKey("price_amount_micros")->getString());
    // The match is exact: "inapp" is the one text that gives the in-app type, and anything else,
    // "INAPP" included, becomes Other.
    product->setType(entry->valueForKey("type")->getString() == "inapp" ? KZBillingProduct::KZProductTypeInApp
                                                                        : KZBillingProduct::KZProductTypeOther);
    return product;
}

// Two nulls do not count as the same. findToConsume relies on this: a missing token matches no
// purchase by token and falls through to the oldest one.
bool sameText(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

} // namespace

KZBillingManager* KZBillingManager::sharedManager()
{
    if (!s_sharedBilling) {
        s_sharedBilling = new KZBillingManager();
        s_sharedBilling->init();
        // The cleanup also clears the pointer, so a later sharedManager call builds a new manager
        // instead of returning the released one.
        pf::SingletonRegistry::add(&s_sharedBilling, pf::SingletonRegistry::kServices, [] {
            s_sharedBilling->release();
            s_sharedBilling = nullptr;
        });
    }
    return s_sharedBilling;
}

KZBillingManager::~KZBillingManager()
{
    // Asks for an existing bridge so that teardown does not create one. The callbacks registered
    // in init point at this object and have to go before it does.
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
    pf::NotificationCenter::shared()->removeAllObservers(this);
    pf::safeRelease(m_productsList);
    pf::safeRelease(m_productsDict);
    pf::safeRelease(m_currentTransaction);
    for (Held& held : m_transactions)
        held.transaction->release();
    // A queued consume has its own reference, apart from the one in m_transactions, and may have
    // no transaction at all.
    for (ConsumeRequest& request : m_consumes)
        pf::safeRelease(request.transaction);
}

bool KZBillingManager::init()
{
    // The six callbacks share one group name, which lets the destructor remove them together. A
    // callback added here needs the same group.
    if (!pf::Node::init()) return false;
    pf::JavaBridge* bridge = pf::JavaBridge::shared();
    bridge->registerCallback("KZBillingManager::getProductsInformationsCallback", kCallbackGroup, this,
                             bridge_selector(KZBillingManager::getProductsInformationsCallback));
    bridge->registerCallback("KZBillingManager::purchaseSucceededCallback", kCallbackGroup, this,
                             bridge_selector(KZBillingManager::purchaseSucceededCallback));
    bridge->registerCallback("KZBillingManager::purchaseFailedCallback", kCallbackGroup, this,
                             bridge_selector(KZBillingManager::purchaseFailedCallback));
    bridge->registerCallback("KZBillingManager::initializeCallback", kCallbackGroup, this,
                             bridge_selector(KZBillingManager::initializeCallback));
    bridge->registerCallback("KZBillingManager::consumeSucceededCallback", kCallbackGroup, this,
                             bridge_selector(KZBillingManager::consumeSucceededCallback));
    bridge->registerCallback("KZBillingManager::consumeFailedCallback", kCallbackGroup, this,
                             bridge_selector(KZBillingManager::consumeFailedCallback));
    return true;
}

void KZBillingManager::initialize()
{
    // The flag is set by the store's answer, not by sending, so a call made before that answer
    // sends the message again.
    if (m_initialized) return;
    pf::JavaBridge::shared()->send(kChannel, message("initialize"));
    // The centre keeps one registration per name, so asking again adds none.
    pf::NotificationCenter* centre = pf::NotificationCenter::shared();
    centre->addObserver(this, notification_selector(KZBillingManager::euroRatesReceived),
                        KZCloudConnector::kGetEuroRatesReceivedNotification);
    centre->addObserver(this, notification_selector(KZBillingManager::appleRatesReceived),
                        KZCloudConnector::kGetAppleRatesReceivedNotification);
}

void KZBillingManager::getProductsInformations()
{
    pf::JavaBridge::shared()->send(kChannel, message("getProductsInformations"));
}

void KZBillingManager::purchase(const char* productId)
{
    // Without a network nothing is sent and the delegate hears nothing; the alert is the only sign
    // the player gets.
    if (!KZNetworkManager::getIsConnectedToNetwork()) {
        const MessageString* error = kz::getTranslation("ERROR_NETWORK");
        // The message comes as a pointer and a length, so the text is built from both and does not
        // count on a closing zero.
        const std::string text(error->text, static_cast<std::size_t>(error->length));
        kz::showAlert(text, text, "OK");
        return;
    }
    pf::Dictionary* params = message("purchase");
    setIfPresent(params, "productId", productId);
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZBillingManager::purchase(KZBillingProduct* product)
{
    if (product) purchase(product->getProductId().c_str());
}

// Three outcomes. If a held purchase can be consumed, the request is tied to it. If the product is
// held but each purchase of it is already being consumed or has been consumed, the call is
// dropped. If the product is not held, or the id is null, the request is still sent, with no
// transaction. With two open purchases of "gems", two consumes take one each and a third is
// ignored.
void KZBillingManager::consume(const char* productId, const char* token)
{
    KZBillingTransaction* transaction = nullptr;
    if (productId) {
        if (Held* held = findToConsume(productId, token)) {
            // Marked before the request is queued, so a second consume call cannot pick the same
            // purchase. sendNextConsume moves it on to ConsumeSent when its turn comes.
            held->state = State::ConsumeQueued;
            transaction = held->transaction;
        } else {
            const bool known = std::any_of(m_transactions.begin(), m_transactions.end(), [productId](const Held& h) {
                return h.transaction->getProduct()->getProductId() == productId;
            });
            // A second consume for a purchase already being consumed would
            // take the answer meant for the next one.
            if (known) {
                kz::log("KZBillingManager: every purchase of %s is already being consumed; consume ignored", productId);
                return;
            }
        }
    }
    queueConsume(productId, token, transaction);
    sendNextConsume();
}

void KZBillingManager::restore()
{
    pf::JavaBridge::shared()->send(kChannel, message("restore"));
}

void KZBillingManager::finishPurchasedTransaction()
{
    // Acts on one purchase and leaves none current. If A and then B are reported, this finishes B;
    // A stays held and becomes current again when it is reported again or its consume is answered.
    if (!m_currentTransaction) return;
    auto it = std::find_if(m_transactions.begin(), m_transactions.end(),
                           [this](const Held& h) { return h.transaction == m_currentTransaction; });
    const std::string& productId = m_currentTransaction->getProduct()->getProductId();
    if (it != m_transactions.end()) {
        // Open and Consumed pass these checks. Open has to, because a purchase that is never
        // consumed is finished straight from that state.
        if (it->state == State::ConsumeQueued || it->state == State::ConsumeSent) {
            kz::log("KZBillingManager: %s is still being consumed; not finished", productId.c_str());
            return;
        }
        if (it->state == State::ConsumeFailed) {
            kz::log("KZBillingManager: the consume of %s failed; kept until a consume succeeds", productId.c_str());
            return;
        }
    }
    pf::Dictionary* params = message("finish");
    params->setObject(pf::String::create(productId), "productId");
    pf::JavaBridge::shared()->send(kChannel, params);
    // Read before the releases below, since m_transactions and m_currentTransaction may hold the
    // last references. An empty token is not stored, as it would make unrelated purchases look
    // alike.
    if (const char* token = m_currentTransaction->getToken(); token && *token) m_finishedTokens.insert(token);
    if (it != m_transactions.end()) {
        it->transaction->release();
        m_transactions.erase(it);
    }
    pf::safeRelease(m_currentTransaction);
}

KZBillingProduct* KZBillingManager::getProductById(const std::string& productId) const
{
    if (!m_productsDict) return nullptr;
    return dynamic_cast<KZBillingProduct*>(m_productsDict->objectForKey(productId));
}

void KZBillingManager::getProductsInformationsCallback(pf::Node*, void* data)
{
    Reply reply(data);
    // An answer without a dictionary keeps the previous list. One whose "products" is missing or
    // not an array replaces it with an empty list.
    if (!reply.dict) return;
    pf::Array* list = pf::Array::create();
    pf::Dictionary* byId = pf::Dictionary::create();
    std::string currencyCode;
    bool hasFirst = false;
    if (const auto* entries = dynamic_cast<const pf::Array*>(reply.dict->objectForKey("products"))) {
        pf::Ref* object = nullptr;
        PF_ARRAY_FOREACH(entries, object)
        {
            const auto* entry = dynamic_cast<const pf::Dictionary*>(object);
            if (!entry) {
                kz::log("KZBillingManager: a product entry is not a dictionary; skipped");
                continue;
            }
            KZBillingProduct* product = productFromEntry(entry);
            list->addObject(product);
            byId->setObject(product, product->getProductId());
            // The first usable entry decides which currency the rates are asked for; without such
            // an entry no rates are asked.
            if (!hasFirst) {
                hasFirst = true;
                currencyCode = product->getCurrencyCode();
            }
        }
    } else if (reply.dict->objectForKey("products")) {
        kz::log("KZBillingManager: \"products\" is not an array; the list is empty");
    }

    // The delegate still reads the previous list through getProductById.
    if (m_delegate) m_delegate->productsReceived(list);
    if (hasFirst)
        if (KZCloudConnector* cloud = KZCloudConnector::getActiveConnector()) cloud->getRates(currencyCode.c_str());

    pf::assignRetained(m_productsList, list);
    pf::assignRetained(m_productsDict, byId);
    // Runs after the new list is in place, so a delegate called back from here on sees the new
    // products.
    retryFailedConsumes();
}

void KZBillingManager::purchaseSucceededCallback(pf::Node*, void* data)
{
    Reply reply(data);
    const pf::String* productId = reply.text("productId");
    const pf::String* token = reply.text("token");
    const pf::String* signature = reply.text("signature");
    const pf::String* platform = reply.text("platform");
    const pf::String* receipt = reply.text("receipt");
    if (!productId) return;
    // Needs a product list: until the first one has arrived, every purchase reported here is
    // ignored.
    KZBillingProduct* product = getProductById(productId->getString());
    if (!product) {
        kz::log("KZBillingManager: purchase of %s, which the product list does not hold; ignored",
                productId->getCString());
        return;
    }
    if (!platform || !receipt) {
        kz::log("KZBillingManager: purchase of %s without platform or receipt; ignored", productId->getCString());
        return;
    }
    // No transaction is held for this purchase any more, so the finish message is built here and
    // does not go through finishPurchasedTransaction. The delegate is not called, which is what
    // prevents a second credit.
    if (token && !token->getString().empty() && m_finishedTokens.count(token->getString())) {
        kz::log("KZBillingManager: purchase of %s was already credited and finished; finished again, not credited",
                productId->getCString());
        pf::Dictionary* params = message("finish");
        params->setObject(pf::String::create(productId->getString()), "productId");
        pf::JavaBridge::shared()->send(kChannel, params);
        return;
    }
    // The store reports a purchase again until it is finished (a restore
    // while it is still being consumed): credit it once. One the delegate has
    // not acted on yet is simply offered again.
    if (Held* held = findSame(productId->getString(), token ? token->getCString() : nullptr, receipt->getString())) {
        // Any state but Open means that a consume was at least asked for. The repeat then changes
        // nothing, not even the current transaction.
        if (held->state != State::Open) {
            kz::log("KZBillingManager: purchase of %s is already being handled; repeat ignored",
                    productId->getCString());
            return;
        }
        KZBillingTransaction* transaction = held->transaction;
        setCurrentTransaction(transaction);
        if (m_delegate) m_delegate->productPurchaseSucceeded(transaction);
        return;
    }

    KZBillingTransaction* transaction = KZBillingTransaction::create();
    transaction->setProduct(product);
    transaction->setPlatform(platform->getString());
    transaction->setReceipt(receipt->getString());
    if (token) transaction->setToken(token->getCString());
    if (signature) transaction->setSignature(signature->getCString());
    // This reference belongs to the entry in m_transactions; finishPurchasedTransaction or the
    // destructor gives it back. The current transaction takes a separate one.
    transaction->retain();
    // Held and made current before the delegate is called, so the delegate can call consume or
    // finishPurchasedTransaction from inside productPurchaseSucceeded and have it find this
    // purchase.
    m_transactions.push_back(Held{transaction, State::Open});
    setCurrentTransaction(transaction);
    if (m_delegate) m_delegate->productPurchaseSucceeded(transaction);
}

void KZBillingManager::purchaseFailedCallback(pf::Node*, void* data)
{
    // Nothing is read from the answer; the object is here to release the dictionary. The delegate
    // gets null because no transaction exists for a failed purchase.
    Reply reply(data);
    if (m_delegate) m_delegate->productPurchaseFailed(nullptr);
}

void KZBillingManager::initializeCallback(pf::Node*, void* data)
{
    Reply reply(data);
    m_initialized = true;
    // The product list is asked for here because the store has now answered; callers need not ask
    // for the first one themselves.
    getProductsInformations();
}

void KZBillingManager::consumeSucceededCallback(pf::Node*, void* data)
{
    consumeAnswered(data, true);
}

void KZBillingManager::consumeFailedCallback(pf::Node*, void* data)
{
    consumeAnswered(data, false);
}

void KZBillingManager::euroRatesReceived(pf::Ref* object)
{
    if (!object) return;
    // A value of another type leaves the last good rate in place.
    if (const auto* rate = dynamic_cast<const pf::Float*>(object))
        m_euroRate = rate->getValue();
    else
        kz::log("KZBillingManager: the euro rate is not a number; kept");
}

void KZBillingManager::appleRatesReceived(pf::Ref* object)
{
    if (!object) return;
    if (const auto* rate = dynamic_cast<const pf::Float*>(object))
        m_appleRate = rate->getValue();
    else
        kz::log("KZBillingManager: the apple rate is not a number; kept");
}

// The result points into m_transactions. Adding a purchase leaves it good, but finishing one
// erases an entry and may leave it dangling, so do not keep it across a delegate call.
KZBillingManager::Held* KZBillingManager::findHeld(const KZBillingTransaction* transaction)
{
    for (Held& held : m_transactions)
        if (held.transaction == transaction) return &held;
    return nullptr;
}

// Considers purchases that are Open or whose consume failed. With tokens "t1" and "t2" held in
// that order, asking for "t2" gives the second, while a null or unknown token gives the first.
KZBillingManager::Held* KZBillingManager::findToConsume(const char* productId, const char* token)
{
    Held* oldest = nullptr;
    for (Held& held : m_transactions) {
        if (held.state != State::Open && held.state != State::ConsumeFailed) continue;
        if (held.transaction->getProduct()->getProductId() != productId) continue;
        if (sameText(held.transaction->getToken(), token)) return &held;
        if (!oldest) oldest = &held;
    }
    return oldest;
}

KZBillingManager::Held* KZBillingManager::findSame(const std::string& productId, const char* token,
                                                   const std::string& receipt)
{
    for (Held& held : m_transactions) {
        if (held.transaction->getProduct()->getProductId() != productId) continue;
        const char* heldToken = held.transaction->getToken();
        // One token is enough to rule out the receipt. A purchase held with token "a" and reported
        // again without one is no match, even with an equal receipt, and is taken as new.
        if (token || heldToken) {
            if (sameText(heldToken, token)) return &held;
        } else if (held.transaction->getReceipt() == receipt) {
            return &held;
        }
    }
    return nullptr;
}

// Texts are copied because the caller's pointers may not last until the request's turn. The two
// flags keep null apart from empty: a null token is left out of the message, an empty one is sent
// as "".
void KZBillingManager::queueConsume(const char* productId, const char* token, KZBillingTransaction* transaction)
{
    if (transaction) transaction->retain();
    m_consumes.push_back(ConsumeRequest{productId ? productId : "", productId != nullptr, token ? token : "",
                                        token != nullptr, transaction});
}

void KZBillingManager::sendNextConsume()
{
    // Safe to call at any time: it does nothing while an answer is due or the queue is empty. The
    // request stays at the front until consumeAnswered removes it.
    if (m_consumeInFlight || m_consumes.empty()) return;
    const ConsumeRequest& request = m_consumes.front();
    // Set before sending, because consumeAnswered ignores an answer that arrives while the flag is
    // clear.
    m_consumeInFlight = true;
    if (request.transaction)
        if (Held* held = findHeld(request.transaction)) held->state = State::ConsumeSent;
    pf::Dictionary* params = message("consume");
    if (request.hasProductId) params->setObject(pf::String::create(request.productId), "productId");
    if (request.hasToken) params->setObject(pf::String::create(request.token), "token");
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZBillingManager::consumeAnswered(void* data, bool succeeded)
{
    Reply reply(data);
    if (!m_consumeInFlight || m_consumes.empty()) {
        kz::log("KZBillingManager: a consume answer with no consume waiting for it; ignored");
        return;
    }
    // The copy takes over the queue's reference to the transaction, which is released at the end.
    // It keeps the transaction alive even if the delegate finishes it meanwhile.
    ConsumeRequest request = m_consumes.front();
    m_consumes.pop_front();
    // Cleared before the delegate runs, so a consume it asks for can go out at once and in order.
    // With A answered, B waiting and C asked by the delegate, B is sent during the callback and
    // the last call here finds it in flight and returns.
    m_consumeInFlight = false;

    Held* held = request.transaction ? findHeld(request.transaction) : nullptr;
    if (held) {
        // State and current transaction are settled first, so finishPurchasedTransaction called
        // from consumeSucceeded is accepted. That call erases the entry, which is why the lines
        // below use request.transaction and not held.
        held->state = succeeded ? State::Consumed : State::ConsumeFailed;
        setCurrentTransaction(request.transaction);
        if (m_delegate) {
            if (succeeded)
                m_delegate->consumeSucceeded(request.transaction);
            else
                m_delegate->consumeFailed(request.transaction);
        }
    } else {
        kz::log("KZBillingManager: consume of %s answered for a purchase this bridge does not hold",
                request.productId.c_str());
    }
    pf::safeRelease(request.transaction);
    sendNextConsume();
}

// Queues each failed consume in order of arrival, then starts sending once. Of three failed
// purchases, the first goes out now if nothing is in flight, and the others follow as answers come
// in.
void KZBillingManager::retryFailedConsumes()
{
    for (Held& held : m_transactions) {
        if (held.state != State::ConsumeFailed) continue;
        // Leaves ConsumeFailed at once, so another product list arriving before the answer does
        // not queue the same purchase twice.
        held.state = State::ConsumeQueued;
        queueConsume(held.transaction->getProduct()->getProductId().c_str(), held.transaction->getToken(),
                     held.transaction);
    }
    sendNextConsume();
}

void KZBillingManager::setCurrentTransaction(KZBillingTransaction* transaction)
{
    pf::assignRetained(m_currentTransaction, transaction);
}

} // namespace kz
