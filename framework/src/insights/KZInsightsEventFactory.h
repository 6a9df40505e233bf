#pragma once
// The one place analytics events are made, so every event id follows one
// numbering: a category base plus an index below 1000. Each event is filled
// with the device identifier, the active connector's application id and the
// current second.

#include "insights/KZInsightsEvent.h"

#include <json/value.h>

#include <string>

namespace kz {

enum KZInsightEventFactorySocialConnectionType {
    KZInsightEventFactorySocialConnectionTypeVantelo = 0,
    KZInsightEventFactorySocialConnectionTypeFacebook = 1,
};

class KZInsightsEventFactory {
public:
    static constexpr int kConnection = 10000;
    static constexpr int kSource = 11000;
    static constexpr int kInstall = 15000;
    static constexpr int kNewUser = 20000;
    static constexpr int kFTUStep = 30000;
    static constexpr int kSocialConnectionVantelo = 40000;
    static constexpr int kSocialConnectionFacebook = 40001;
    static constexpr int kStartPlay = 45000;
    static constexpr int kEndPlay = 50000;
    static constexpr int kReachLevel = 60000;
    static constexpr int kEarn = 70000;
    static constexpr int kSpend = 80000;
    static constexpr int kBuy = 90000;
    static constexpr int kCompleteMission = 100000;
    static constexpr int kVirality = 110000;
    static constexpr int kPayment = 120000;
    static constexpr int kToken = 130000;
    static constexpr int kJailbreak = 140000;
    static constexpr int kNavigation = 150000;
    static constexpr int kGameplay = 160000;
    static constexpr int kActionGame = 170000;
    static constexpr int kPush = 180000;
    static constexpr int kSpecialPurchase = 190000;
    static constexpr int kOptions = 220000;

    // Indexes, steps and types must stay below this (a consistency check).
    static constexpr unsigned int kIndexLimit = 1000;

    KZInsightsEventFactory() = default;

    static KZInsightsEvent createConnectionEvent(const std::string& source, const std::string& os,
                                                 const std::string& model, const std::string& screenSize,
                                                 const std::string& connectionType, const std::string& browser,
                                                 const std::string& version);
    static KZInsightsEvent createSource(const std::string& source);
    static KZInsightsEvent createInstall(const std::string& referrer);
    static KZInsightsEvent createNewUserEvent(const std::string& text);
    static KZInsightsEvent createFTUStepEvent(unsigned int step);
    // A kind other than the two known ones gives a default event (id 0).
    static KZInsightsEvent createSocialConnectionEvent(const std::string& text,
                                                       KZInsightEventFactorySocialConnectionType kind);
    static KZInsightsEvent createStartPlayEvent(unsigned int index);
    static KZInsightsEvent createEndPlayEvent(unsigned int index);
    static KZInsightsEvent createReachLevelEvent(unsigned int level);
    static KZInsightsEvent createEarnEvent(unsigned int type, const std::string& text);
    static KZInsightsEvent createSpendEvent(unsigned int type, const std::string& text);
    static KZInsightsEvent createBuyEvent(unsigned int index);
    static KZInsightsEvent createCompleteMissionEvent(unsigned int index);
    // An empty text makes an event without a value.
    static KZInsightsEvent createViralityEvent(unsigned int type, const std::string& text);
    static KZInsightsEvent createPaymentEvent(unsigned int index, const std::string& amount,
                                              const std::string& amountEuro, const std::string& currency);
    // "amount" is "0".
    static KZInsightsEvent createPaymentEvent(unsigned int index, const std::string& amountEuro,
                                              const std::string& currency);
    static KZInsightsEvent createTokenEvent(const std::string& pushToken);
    static KZInsightsEvent createJailbrokenEvent();
    static KZInsightsEvent createNavigationEvent(unsigned int index);
    static KZInsightsEvent createGameplayEvent(unsigned int type, const std::string& text);
    static KZInsightsEvent createActionGameClickEvent(unsigned int index);
    static KZInsightsEvent createPushEvent(unsigned int index);
    static KZInsightsEvent createSpecialPurchaseEvent(unsigned int index);
    static KZInsightsEvent createOptionsEvent(unsigned int index);

    // Fills a default-constructed event: device identifier, did "2", the
    // active connector's application id, the id, a copy of the value and the
    // current second. The device facts must have arrived (a consistency check).
    static void generateEvent(int eventId, const Json::Value& value, KZInsightsEvent& event);
};

} // namespace kz
