/*
 * Builds ready-to-queue analytics events. Each create method picks a category base, adds an index
 * where the category has one, and wraps its texts as the event's value; the helpers then pass id
 * and value to generateEvent, which adds identity and time. The device must therefore be
 * initialized before an event is made. Nothing is queued here: the caller hands the returned event
 * on, as the install tracker does with addEvent.
 */
#include "insights/KZInsightsEventFactory.h"

#include "KZConsistency.h"
#include "device/KZDevice.h"
#include "insights/KZInsightsConnector.h"
#include "pf/system/Clock.h"

#include <cstdint>

namespace kz {

namespace {

// The same for each event filled here, so in the queue's grouping by uid, did and aid it never
// separates two of them.
constexpr const char* kFactoryDID = "2";

// Keeps an id inside its category: the highest earn id is 70000 + 999 = 70999, well below the
// spend base 80000. The parameter is unsigned, so a negative number passed by mistake arrives as a
// huge one and fails as well.
void checkIndex(unsigned int index)
{
    KZ_CONSISTENCY_CHECK(index < KZInsightsEventFactory::kIndexLimit, "Event index %u must be below %u", index,
                         KZInsightsEventFactory::kIndexLimit);
}

KZInsightsEvent make(int eventId, const Json::Value& value)
{
    // A fresh event, because generateEvent leaves ip, v, sid and the batch mark as they are.
    KZInsightsEvent event;
    KZInsightsEventFactory::generateEvent(eventId, value, event);
    return event;
}

// Without a value argument the event carries a null one, and its JSON has no "ev". Reaching level
// 12, for example, gives id 60000 + 12 = 60012 and nothing more.
KZInsightsEvent makeIndexed(int base, unsigned int index, const Json::Value& value = Json::Value())
{
    // Checked before the cast to int below, while the index is still as the caller gave it.
    checkIndex(index);
    return make(base + static_cast<int>(index), value);
}

// Amounts travel as the caller's text, neither parsed nor rounded here.
Json::Value paymentValue(const std::string& amount, const std::string& amountEuro, const std::string& currency)
{
    Json::Value value(Json::objectValue);
    value["amount"] = amount;
    value["amount_euro"] = amountEuro;
    value["currency"] = currency;
    return value;
}

} // namespace

void KZInsightsEventFactory::generateEvent(int eventId, const Json::Value& value, KZInsightsEvent& event)
{
    // Comes first, since the identifier read next is one of the device facts this check waits for.
    KZ_CONSISTENCY_CHECK(KZDevice::getIsInitialized(), "Device not initialized");
    event.setUID(KZDevice::getDeviceIdentifier());
    event.setDID(kFactoryDID);
    // Read when the event is made, so an event keeps this id even if another connector becomes
    // active later. Events with different ids go into separate batches.
    event.setAID(KZInsightsConnector::getActiveConnector()->getApplicationId());
    event.setEID(eventId);
    event.setEV(value);
    const std::uint32_t now = static_cast<std::uint32_t>(pf::sys::time(nullptr));
    // setTS stores a copy, so the address of a local is enough.
    event.setTS(&now);
}

KZInsightsEvent KZInsightsEventFactory::createConnectionEvent(const std::string& source, const std::string& os,
                                                              const std::string& model, const std::string& screenSize,
                                                              const std::string& connectionType,
                                                              const std::string& browser, const std::string& version)
{
    // The only event besides payments whose value is an object; a text that is empty still appears
    // as a member.
    Json::Value value(Json::objectValue);
    value["source"] = source;
    value["OS"] = os;
    value["model"] = model;
    value["screen_size"] = screenSize;
    value["connection_type"] = connectionType;
    value["browser"] = browser;
    value["version"] = version;
    return make(kConnection, value);
}

KZInsightsEvent KZInsightsEventFactory::createSource(const std::string& source)
{
    // An empty text is still a JSON string, not null, so the event is written with "ev":"". The
    // other creators that wrap a text directly behave alike; createViralityEvent differs.
    return make(kSource, Json::Value(source));
}

KZInsightsEvent KZInsightsEventFactory::createInstall(const std::string& referrer)
{
    return make(kInstall, Json::Value(referrer));
}

KZInsightsEvent KZInsightsEventFactory::createNewUserEvent(const std::string& text)
{
    return make(kNewUser, Json::Value(text));
}

KZInsightsEvent KZInsightsEventFactory::createFTUStepEvent(unsigned int step)
{
    return makeIndexed(kFTUStep, step);
}

KZInsightsEvent KZInsightsEventFactory::createSocialConnectionEvent(const std::string& text,
                                                                    KZInsightEventFactorySocialConnectionType kind)
{
    // The kind selects one of two neighbouring ids, 40000 or 40001; no index is added, so no range
    // check is needed.
    switch (kind) {
    case KZInsightEventFactorySocialConnectionTypeVantelo:
        return make(kSocialConnectionVantelo, Json::Value(text));
    case KZInsightEventFactorySocialConnectionTypeFacebook:
        return make(kSocialConnectionFacebook, Json::Value(text));
    }
    // This event never passes through generateEvent: uid and did are empty, aid is 0 and there is
    // no time stamp. If queued, its different identity would end the run of events batched before
    // it.
    return KZInsightsEvent();
}

KZInsightsEvent KZInsightsEventFactory::createStartPlayEvent(unsigned int index)
{
    return makeIndexed(kStartPlay, index);
}

KZInsightsEvent KZInsightsEventFactory::createEndPlayEvent(unsigned int index)
{
    return makeIndexed(kEndPlay, index);
}

KZInsightsEvent KZInsightsEventFactory::createReachLevelEvent(unsigned int level)
{
    return makeIndexed(kReachLevel, level);
}

KZInsightsEvent KZInsightsEventFactory::createEarnEvent(unsigned int type, const std::string& text)
{
    // The type goes into the id and the text into the value: type 3 with "50" gives id 70003 and
    // "ev":"50", a text rather than a number.
    return makeIndexed(kEarn, type, Json::Value(text));
}

KZInsightsEvent KZInsightsEventFactory::createSpendEvent(unsigned int type, const std::string& text)
{
    return makeIndexed(kSpend, type, Json::Value(text));
}

KZInsightsEvent KZInsightsEventFactory::createBuyEvent(unsigned int index)
{
    return makeIndexed(kBuy, index);
}

KZInsightsEvent KZInsightsEventFactory::createCompleteMissionEvent(unsigned int index)
{
    return makeIndexed(kCompleteMission, index);
}

KZInsightsEvent KZInsightsEventFactory::createViralityEvent(unsigned int type, const std::string& text)
{
    // Null is what getJsonObject takes as no value, so an empty text leaves "ev" out altogether.
    return makeIndexed(kVirality, type, text.empty() ? Json::Value() : Json::Value(text));
}

KZInsightsEvent KZInsightsEventFactory::createPaymentEvent(unsigned int index, const std::string& amount,
                                                           const std::string& amountEuro, const std::string& currency)
{
    // make accepts whatever id it is given, so the index is checked here; index 2 then gives id
    // 120002.
    checkIndex(index);
    return make(kPayment + static_cast<int>(index), paymentValue(amount, amountEuro, currency));
}

KZInsightsEvent KZInsightsEventFactory::createPaymentEvent(unsigned int index, const std::string& amountEuro,
                                                           const std::string& currency)
{
    // The index check is left to the longer overload; "0" is a text like the other amounts.
    return createPaymentEvent(index, "0", amountEuro, currency);
}

KZInsightsEvent KZInsightsEventFactory::createTokenEvent(const std::string& pushToken)
{
    return make(kToken, Json::Value(pushToken));
}

KZInsightsEvent KZInsightsEventFactory::createJailbrokenEvent()
{
    // No value is needed, as the id alone tells the whole event.
    return make(kJailbreak, Json::Value());
}

KZInsightsEvent KZInsightsEventFactory::createNavigationEvent(unsigned int index)
{
    return makeIndexed(kNavigation, index);
}

KZInsightsEvent KZInsightsEventFactory::createGameplayEvent(unsigned int type, const std::string& text)
{
    return makeIndexed(kGameplay, type, Json::Value(text));
}

KZInsightsEvent KZInsightsEventFactory::createActionGameClickEvent(unsigned int index)
{
    return makeIndexed(kActionGame, index);
}

KZInsightsEvent KZInsightsEventFactory::createPushEvent(unsigned int index)
{
    return makeIndexed(kPush, index);
}

KZInsightsEvent KZInsightsEventFactory::createSpecialPurchaseEvent(unsigned int index)
{
    // Has its own range, 190000 to 190999, and unlike createPaymentEvent carries no amount or
    // currency.
    return makeIndexed(kSpecialPurchase, index);
}

KZInsightsEvent KZInsightsEventFactory::createOptionsEvent(unsigned int index)
{
    // The index is all this event tells: 5 becomes id 220005, with no "ev".
    return makeIndexed(kOptions, index);
}

} // namespace kz
