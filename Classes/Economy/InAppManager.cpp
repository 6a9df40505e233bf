/*
 * Builds the pack catalogue, attaches store products to it, and credits and reports completed
 * purchases. init() fills a dictionary for lookup by product id and a sorted list for shop order,
 * then registers as the billing delegate; productsReceived() adds products and prices later. A
 * consumable purchase is first consumed and then handled in consumeSucceeded(), any other is
 * handled at once, and both paths meet in validateProductPurchase(). There the order is
 * notification, credit, save and report, and the billing transaction is finished only afterwards.
 */
#include "Economy/InAppManager.h"

#include "Services/AdjustIoManager.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Economy/CrmManager.h"
#include "Economy/InAppData.h"
#include "App/JsonFields.h"
#include "KZFormat.h"
#include "billing/KZBillingManager.h"
#include "billing/KZBillingProduct.h"
#include "billing/KZBillingTransaction.h"
#include "appsflyer/KZAppsFlyer.h"
#include "googleanalytics/KZGoogleAnalyticsTracker.h"
#include "googleanalytics/KZGoogleAnalyticsTransaction.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/system/Clock.h"
#include "pf/system/Random.h"
#include "pf/test/Harness.h"

#include <json/value.h>

#include <algorithm>
#include <cstdint>
#include <vector>

const char* const InAppManager::kProductPurchaseSucceededNotification =
    "InAppManager:kProductPurchaseSucceededNotification";
const char* const InAppManager::kCoinDoublerProductId = "com.vantelo.pack.coindoubler";
// The placeholder takes the pack's purchase source, so a source of "shop" gives
// "app/play/shop/success".
const char* const InAppManager::kPurchaseSuccessView = "app/play/%s/success";
const char* const InAppManager::kDefaultAttributionAppKey = "614211392;Tb7qXw2Lm9Rk4Vd8Np3Hs6";

namespace {

InAppManager* s_sharedInAppManager = nullptr;
// The default is a constant pointer set before any dynamic initialisation, so this string can be
// built from it during static start-up.
std::string s_attributionAppKey = InAppManager::kDefaultAttributionAppKey;

constexpr std::int64_t kDefaultPriceMicros = 1000000;

// Some currencies pass 2^31 micros for ordinary prices; a text that does not
// read as a positive number counts as a price of 1.0.
std::int64_t priceMicrosOf(const kz::KZBillingProduct* product)
{
    // A price of 990000 micros is returned as it is; 0 or a negative value becomes 1000000.
    const std::int64_t micros = product->getPriceAmountMicrosValue();
    return micros > 0 ? micros : kDefaultPriceMicros;
}

} // namespace

// The strict comparison gives false both ways for equal orders, as the standard sorts require.
bool InAppDataSorter::operator()(const InAppData* a, const InAppData* b) const
{
    return a->getOrder() < b->getOrder();
}

InAppManager* InAppManager::sharedManager()
{
    if (!s_sharedInAppManager) {
        s_sharedInAppManager = new InAppManager();
        // The pointer is cleared before the release, so code reached from the destructor cannot
        // get the dying manager through it.
        pf::SingletonRegistry::add(&s_sharedInAppManager, pf::SingletonRegistry::kServices, [] {
            InAppManager* manager = s_sharedInAppManager;
            s_sharedInAppManager = nullptr;
            manager->release();
        });
    }
    return s_sharedInAppManager;
}

void InAppManager::setAttributionAppKey(const std::string& key)
{
    s_attributionAppKey = key;
}

const std::string& InAppManager::getAttributionAppKey()
{
    return s_attributionAppKey;
}

InAppManager::InAppManager()
{
    m_inAppDict = new pf::Dictionary();
    m_inAppList = new pf::Array();
    m_attachedProducts = new pf::Dictionary();
}

InAppManager::~InAppManager()
{
    // Observers go first, so no network status change can reach a manager whose containers are
    // being released.
    pf::NotificationCenter::shared()->removeAllObservers(this);
    if (m_billing) {
        // The delegate is cleared only while it is still this manager; one registered later by
        // someone else stays in place. Without init() m_billing is null and there is nothing to
        // undo.
        if (m_billing->getDelegate() == this) m_billing->setDelegate(nullptr);
        m_billing->release();
    }
    pf::safeRelease(m_inAppDict);
    pf::safeRelease(m_inAppList);
    pf::safeRelease(m_attachedProducts);
}

void InAppManager::init()
{
    // A non-null m_billing doubles as the mark that init() has run. A second pass would add every
    // pack to the list again.
    if (m_billing) {
        kz::log("InAppManager: already initialised; the catalogue is not rebuilt");
        return;
    }
    m_billing = kz::KZBillingManager::sharedManager();
    m_billing->retain();

    const Json::Value& rows = BGameSaveDocument::sharedDocument()->getPacks();
    std::vector<InAppData*> active;
    if (rows.isArray()) {
        int index = 0;
        for (const Json::Value& row : rows) {
            Json::Value copy = row;
            // Every row advances the position, including skipped ones, so a fallback index is the
            // row's place in the saved list: the fourth row without an "iid" gets 3.
            const int rowIndex = index++;
            if (!copy.isObject()) {
                kz::log("InAppManager: pack row %d is not an object; skipped", rowIndex);
                continue;
            }
            // An index of the wrong kind counts as none (logged by the read).
            int iid = 0;
            // The fallback is written into a copy because the save document's rows must stay
            // unchanged.
            if (!JsonFields::readInt(copy, "iid", iid, "InAppManager")) copy["iid"] = rowIndex;
            auto* pack = new InAppData(copy);
            // The autorelease pool keeps the pack alive while only the raw vector points to it.
            // That matters for a pack replaced in the dictionary before the list has taken it;
            // inactive packs go with the pool.
            pack->autorelease();
            if (!pack->getIsActive()) continue;
            // A later active row of the same product replaces the earlier one
            // in the dictionary; the list keeps both.
            m_inAppDict->setObject(pack, pack->getProductId());
            active.push_back(pack);
        }
    } else if (!rows.isNull()) {
        kz::log("InAppManager: the packs are not a list; the catalogue is empty");
    }
    // The stable sort keeps rows of equal order in their saved sequence, which
    // getNearCreditsPack() relies on to pick the first among equals.
    std::stable_sort(active.begin(), active.end(), InAppDataSorter());
    for (InAppData* pack : active)
        m_inAppList->addObject(pack);

    m_billing->initialize();
    // The catalogue is complete before the delegate is set, since productsReceived() and the
    // purchase callbacks look packs up in it.
    m_billing->setDelegate(this);
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(InAppManager::refreshProducts),
                                                  kz::KZNetworkManager::kNetworkStatusChangedNotification);
}

InAppData* InAppManager::getNearCreditsPack(int amount, CreditsShopType type) const
{
    InAppData* best = nullptr;
    pf::Ref* object = nullptr;
    PF_ARRAY_FOREACH(m_inAppList, object)
    {
        auto* pack = static_cast<InAppData*>(object);
        if (pack->getType() != type || pack->getValue() < amount) continue;
        // The strict comparison keeps the earlier of two equal packs. For an amount of 300 and
        // packs of 1000, 500 and 500, the first 500 wins; if no pack reaches 300, the result stays
        // null.
        if (!best || pack->getValue() < best->getValue()) best = pack;
    }
    return best;
}

void InAppManager::refreshProducts(pf::Ref*)
{
    kz::KZBillingManager::sharedManager()->getProductsInformations();
}

InAppData* InAppManager::packFor(const std::string& productId) const
{
    // An unknown id and an object of another class both come out as null, since dynamic_cast
    // passes null through.
    return dynamic_cast<InAppData*>(m_inAppDict->objectForKey(productId));
}

void InAppManager::productsReceived(pf::Array* products)
{
    if (!products) return;
    pf::Ref* object = nullptr;
    PF_ARRAY_FOREACH(products, object)
    {
        auto* product = dynamic_cast<kz::KZBillingProduct*>(object);
        if (!product) break;
        InAppData* pack = packFor(product->getProductId());
        if (!pack) continue;
        // The dictionary takes the product first because the pack holds only a bare pointer.
        // Replacing an entry can free the previous product, so the pack must be pointed at the new
        // one right after.
        m_attachedProducts->setObject(product, product->getProductId());
        pack->setProduct(product);
        pack->setDisplayedPrice(product->getPrice());
    }
}

void InAppManager::productPurchaseSucceeded(kz::KZBillingTransaction* transaction)
{
    if (!transaction || !transaction->getProduct()) return;
    kz::KZBillingProduct* product = transaction->getProduct();
    InAppData* pack = packFor(product->getProductId());
    // The transaction is not finished here, because nothing has been credited for it.
    if (!pack) {
        kz::log("InAppManager: purchase of %s, which is no active pack; left open", product->getProductId().c_str());
        return;
    }
    kz::KZBillingManager* billing = kz::KZBillingManager::sharedManager();
    if (pack->getIsConsumable()) {
        // Credited once the store confirms the consume.
        billing->consume(product->getProductId().c_str(), transaction->getToken());
        return;
    }
    // Credit and save run before the purchase is finished, so an interruption between the two
    // leaves it open instead of closed without its credit.
    validateProductPurchase(product);
    billing->finishPurchasedTransaction();
}

void InAppManager::productPurchaseFailed(kz::KZBillingTransaction*) {}

void InAppManager::consumeSucceeded(kz::KZBillingTransaction* transaction)
{
    if (!transaction || !transaction->getProduct()) return;
    // Same order as for a pack that is not consumable: credit first, finish last.
    validateProductPurchase(transaction->getProduct());
    kz::KZBillingManager::sharedManager()->finishPurchasedTransaction();
}

// Finishing here would drop a paid purchase that was never credited: the
// bridge keeps it and consumes it again with the next product list.
void InAppManager::consumeFailed(kz::KZBillingTransaction* transaction)
{
    if (transaction && transaction->getProduct())
        kz::log("InAppManager: the consume of %s failed; it stays open until a consume succeeds",
                transaction->getProduct()->getProductId().c_str());
}

void InAppManager::validateProductPurchase(kz::KZBillingProduct* product)
{
    if (!product) return;
    // Posted before the pack lookup and the credit, so observers also hear of a purchase that ends
    // up crediting nothing. They must not take it as proof that the balance has changed.
    pf::NotificationCenter::shared()->postNotification(kProductPurchaseSucceededNotification, product);
    InAppData* pack = packFor(product->getProductId());
    if (!pack) return;
    // Without a credit there is nothing to save, and the purchase is not counted in any report.
    if (!credit(pack)) return;
    BGameManager::sharedBManager()->save();
    report(pack, product);
}

bool InAppManager::credit(InAppData* pack)
{
    BGameManager* game = BGameManager::sharedBManager();
    if (!pack->getIsConsumable()) {
        // Among packs that are not consumable only the coin doubler has an effect, and only once:
        // with the doubler already owned this returns false, so a repeat is neither saved nor
        // reported again. The comparison is by text, as the left side is a std::string.
        if (pack->getProductId() != kCoinDoublerProductId || game->getHasPermanentCoinsDoubler()) return false;
        game->setHasPermanentCoinsDoubler(true);
        return true;
    }
    // The type comes from the pack row as a plain int, so values outside the enum are possible and
    // end in the default branch.
    switch (pack->getType()) {
    case kCreditsShopTypeCoins:
        game->addCoins(pack->getValue());
        return true;
    case kCreditsShopTypeBones:
        game->addBones(pack->getValue());
        return true;
    default:
        kz::log("InAppManager: pack %s has currency %d, which credits nothing", pack->getProductId().c_str(),
                pack->getType());
        return false;
    }
}

void InAppManager::report(InAppData* pack, kz::KZBillingProduct* product)
{
    const std::string& productId = product->getProductId();
    const std::int64_t micros = priceMicrosOf(product);
    // For 990000 micros the price is 0.99 and its text "0.99"; the fallback price reads "1.00".
    const float price = static_cast<float>(micros) / 1000000.0f;
    const std::string priceText = kz::createWithFormat("%.2f", static_cast<double>(price));

    kz::KZGoogleAnalyticsTracker* tracker = kz::KZGoogleAnalyticsTracker::sharedTracker();
    // Seconds and a random number are joined as decimal digits, so two purchases within the same
    // second still get different ids unless the random parts agree.
    const std::string transactionId = kz::createWithFormat("%u%u", static_cast<unsigned int>(pf::sys::time(nullptr)),
                                                           static_cast<unsigned int>(pf::sys::lrand48()));
    kz::KZGoogleAnalyticsTransaction* transaction =
        kz::KZGoogleAnalyticsTransaction::create(transactionId, "", product->getCurrencyCode().c_str());
    transaction->setTaxMicros(0);
    transaction->setShippingMicros(0);
    // Revenue and the single item carry the same micros, with tax and shipping at 0, so the
    // transaction adds up.
    transaction->setRevenueMicros(micros);
    transaction->addItem(productId, productId, "", micros, 1);
    tracker->sendTransaction(transaction);

    BGameManager* game = BGameManager::sharedBManager();
    // The dimensions are set before sendView() so that they are in place for the view that
    // follows.
    tracker->setCustomDimension(3, kz::createWithFormat("%i", game->getLevel()).c_str());
    tracker->setCustomDimension(7, kz::createWithFormat("%i", game->getDayCountSinceFirstTimeSave()).c_str());
    tracker->sendView(kz::createWithFormat(kPurchaseSuccessView, pack->getPurchaseSource().c_str()).c_str());

    kz::KZAppsFlyer::notify(s_attributionAppKey, productId, priceText);

    CrmManager::getInstance()->addPaymentsDelta();
    // The caller's game save has already run, so the raised payment counter is copied into the
    // save document separately here.
    CrmManager::getInstance()->save();

    // The factory stops the process on an index of 1000 or more; the index
    // comes from the server's configuration.
    if (pack->getIndex() >= 0 &&
        static_cast<unsigned int>(pack->getIndex()) < kz::KZInsightsEventFactory::kIndexLimit) {
        if (kz::KZInsightsConnector* insights = kz::KZInsightsConnector::getActiveConnector())
            insights->addEvent(kz::KZInsightsEventFactory::createPaymentEvent(
                static_cast<unsigned int>(pack->getIndex()), "0", priceText, product->getCurrencyCode()));
    } else {
        kz::log("InAppManager: pack %s has index %d, too large for a payment event; none sent", productId.c_str(),
                pack->getIndex());
    }

    // In single precision, then widened: 0.99 gives 99.0 exactly as the
    // attribution events expect.
    const float hundredths = price * 100.0f;
    AdjustIoManager::getInstance()->trackInAppPurchase(productId, static_cast<double>(hundredths));
}
