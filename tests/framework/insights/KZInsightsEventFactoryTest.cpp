/*
 * Checks the factory that turns game happenings into analytics events: the id, the value and the
 * identity and time that it fills in. An id is a base for the kind of event plus the caller's
 * index, and the index must stay below 1000. The uid comes from the device facts, the time from
 * the clock and the application id from the active connector, so the fixture prepares clock and
 * device first. Failing checks are turned into exceptions by a guard that has to be alive during
 * the call.
 */
#include "insights/KZInsightsEventFactory.h"

#include "InsightsTestSupport.h"
#include "KZSecureJSONDocument.h"
#include "insights/KZInsightsConnector.h"
#include "pf/base/Log.h"
#include "pf/system/Clock.h"
#include "support/ConsistencyGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using kz::KZInsightsEvent;
using kz::KZInsightsEventFactory;
using Factory = KZInsightsEventFactory;

namespace {

// The clock stands still at this second, so the time in an event can be compared exactly.
constexpr std::time_t kNow = 1700000123;

// The writer ends its text with a newline, so a missing value comes out as "null\n"; the table
// below leaves the newline off and adds it when comparing.
std::string compact(const Json::Value& value)
{
    std::string text;
    kz::KZSecureJSONDocument::getValueAsString(value, text, false);
    return text;
}

class KZInsightsEventFactoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        pf::test::Clock::set(kNow);
        insightstest::answerDevice("dev-42");
    }
    insightstest::WritableFolder m_folder;
};

} // namespace

// Every maker: its event id and its value in compact JSON ("null\n" for none).
TEST_F(KZInsightsEventFactoryTest, EveryMakerGivesItsIdAndValue)
{
    // The maker is kept as a function so that the event is made inside the loop, where a failure
    // is reported with the name of its case. The value is raw text, so the quotes of a JSON string
    // are part of it: an empty string and no value at all are different results.
    struct Case {
        const char* name;
        std::function<KZInsightsEvent()> make;
        int eid;
        const char* value;
    } cases[] = {
        {"connection",
         [] {
             // The arguments go in as source, system, model, screen size, connection, browser and
             // version. The expected text has them sorted by member name, with "OS" first because
             // capitals sort before small letters.
             return Factory::createConnectionEvent("store", "Android 9", "Pixel", "1280x720", "wifi", "none", "2.3");
         },
         10000,
         R"({"OS":"Android 9","browser":"none","connection_type":"wifi","model":"Pixel","screen_size":"1280x720","source":"store","version":"2.3"})"},
        {"source", [] { return Factory::createSource("push \"x\""); }, 11000, R"("push \"x\"")"},
        {"install", [] { return Factory::createInstall("utm_source=a&b=c"); }, 15000, R"("utm_source=a&b=c")"},
        {"new user", [] { return Factory::createNewUserEvent("fresh"); }, 20000, R"("fresh")"},
        {"tutorial step", [] { return Factory::createFTUStepEvent(7); }, 30007, "null"},
        {"social vantelo",
         [] {
             // The kind of connection takes the place of the index: its value is added to 40000,
             // which gives 40000 here and 40001 for the next case.
             return Factory::createSocialConnectionEvent("me", kz::KZInsightEventFactorySocialConnectionTypeVantelo);
         },
         40000, R"("me")"},
        {"social facebook",
         [] {
             return Factory::createSocialConnectionEvent("fb", kz::KZInsightEventFactorySocialConnectionTypeFacebook);
         },
         40001, R"("fb")"},
        {"start play", [] { return Factory::createStartPlayEvent(2); }, 45002, "null"},
        {"start play 999", [] { return Factory::createStartPlayEvent(999); }, 45999, "null"},
        {"end play", [] { return Factory::createEndPlayEvent(0); }, 50000, "null"},
        {"reach level", [] { return Factory::createReachLevelEvent(12); }, 60012, "null"},
        {"earn", [] { return Factory::createEarnEvent(1, "250"); }, 70001, R"("250")"},
        {"spend", [] { return Factory::createSpendEvent(2, ""); }, 80002, R"("")"},
        {"buy", [] { return Factory::createBuyEvent(5); }, 90005, "null"},
        {"mission", [] { return Factory::createCompleteMissionEvent(33); }, 100033, "null"},
        {"virality with text", [] { return Factory::createViralityEvent(3, "invite"); }, 110003, R"("invite")"},
        {"virality without text", [] { return Factory::createViralityEvent(3, ""); }, 110003, "null"},
        {"payment", [] { return Factory::createPaymentEvent(1, "1.99", "1.79", "USD"); }, 120001,
         R"({"amount":"1.99","amount_euro":"1.79","currency":"USD"})"},
        {"payment without amount", [] { return Factory::createPaymentEvent(4, "0.89", "EUR"); }, 120004,
         R"({"amount":"0","amount_euro":"0.89","currency":"EUR"})"},
        {"token", [] { return Factory::createTokenEvent("tok"); }, 130000, R"("tok")"},
        {"rooted", [] { return Factory::createJailbrokenEvent(); }, 140000, "null"},
        {"navigation", [] { return Factory::createNavigationEvent(8); }, 150008, "null"},
        {"gameplay", [] { return Factory::createGameplayEvent(4, "plane"); }, 160004, R"("plane")"},
        {"action click", [] { return Factory::createActionGameClickEvent(6); }, 170006, "null"},
        {"push", [] { return Factory::createPushEvent(9); }, 180009, "null"},
        {"special purchase", [] { return Factory::createSpecialPurchaseEvent(1); }, 190001, "null"},
        {"options", [] { return Factory::createOptionsEvent(3); }, 220003, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KZInsightsEvent event = c.make();
        // For example 45000 + 999 = 45999, the last id of its range. An index of 1000 would give
        // 46000 and leave that range, which is what the index check prevents.
        EXPECT_EQ(event.getEID(), c.eid);
        EXPECT_EQ(compact(event.getEV()), std::string(c.value) + "\n");
        EXPECT_EQ(event.getUID(), "dev-42");
        EXPECT_EQ(event.getDID(), "2");
        // Stops the test on a missing time, because the next line reads through the pointer.
        ASSERT_NE(event.getTS(), nullptr);
        EXPECT_EQ(*event.getTS(), static_cast<std::uint32_t>(kNow));
        // The factory leaves these three optional members unset, and their getters tell that with
        // null.
        EXPECT_EQ(event.getIP(), nullptr);
        EXPECT_EQ(event.getV(), nullptr);
        EXPECT_EQ(event.getSID(), nullptr);
    }
}

// The application id is read when the event is made, so a change to the active connector shows in
// the next event.
TEST_F(KZInsightsEventFactoryTest, StartOfPlayCarriesTheApplicationIdOfTheActiveConnector)
{
    // Nothing set an id yet: the active connector is made with 0.
    EXPECT_EQ(Factory::createStartPlayEvent(2).getAID(), 0);
    kz::KZInsightsConnector::getActiveConnector()->setApplicationId(140);
    std::string text;
    Factory::createStartPlayEvent(2).getJsonString(text);
    // On its own an event carries its identity, unlike an entry in a batch. The value is null, so
    // no "ev" member is written.
    EXPECT_EQ(text, "{\"aid\":140,\"did\":\"2\",\"eid\":45002,\"ts\":1700000123,\"uid\":\"dev-42\"}\n");
}

// The two known kinds have the values 0 and 1, so 2 is the first one outside. The result is an
// event with id 0, no time and an empty uid, and no check fails on the way.
TEST_F(KZInsightsEventFactoryTest, AnUnknownSocialKindGivesADefaultEvent)
{
    const KZInsightsEvent event =
        Factory::createSocialConnectionEvent("x", static_cast<kz::KZInsightEventFactorySocialConnectionType>(2));
    EXPECT_EQ(event.getEID(), 0);
    EXPECT_EQ(event.getTS(), nullptr);
    EXPECT_EQ(event.getUID(), "");
}

TEST_F(KZInsightsEventFactoryTest, AnIndexOf1000OrMoreFailsTheCheck)
{
    // As long as this object lives, a failed check throws an error that the test can catch.
    kz::test::ConsistencyGuard guard;
    // Mostly 1000, the first index that is refused. The one with 4000000000 fits an unsigned
    // 32-bit number but not a signed one, where it would turn negative and slip under a plain
    // "below 1000" comparison.
    const std::function<void()> makers[] = {
        [] { Factory::createFTUStepEvent(1000); },
        [] { Factory::createStartPlayEvent(1000); },
        [] { Factory::createEndPlayEvent(4000000000u); },
        [] { Factory::createReachLevelEvent(1000); },
        [] { Factory::createEarnEvent(1000, "x"); },
        [] { Factory::createSpendEvent(1000, "x"); },
        [] { Factory::createBuyEvent(1000); },
        [] { Factory::createCompleteMissionEvent(1000); },
        [] { Factory::createViralityEvent(1000, ""); },
        [] { Factory::createPaymentEvent(1000, "1", "1", "EUR"); },
        [] { Factory::createPaymentEvent(1000, "1", "EUR"); },
        [] { Factory::createNavigationEvent(1000); },
        [] { Factory::createGameplayEvent(1000, "x"); },
        [] { Factory::createActionGameClickEvent(1000); },
        [] { Factory::createPushEvent(1000); },
        [] { Factory::createSpecialPurchaseEvent(1000); },
        [] { Factory::createOptionsEvent(1000); },
    };
    int index = 0;
    for (const auto& make : makers) {
        // The makers have no names here, so a failure is reported with the position in the list,
        // counted from 0.
        SCOPED_TRACE(index++);
        EXPECT_THROW(make(), kz::test::ConsistencyError);
    }
    EXPECT_TRUE(pf::LogCapture::androidContains("Event index 1000 must be below 1000"));
}

// Does without the fixture, because its setup would already have answered the device facts. The
// maker used here takes no index, so the index check cannot be what fails.
TEST(KZInsightsEventFactoryBeforeDevice, MakingAnEventBeforeTheDeviceFactsFailsTheCheck)
{
    insightstest::WritableFolder folder;
    kz::test::ConsistencyGuard guard;
    EXPECT_THROW(Factory::createJailbrokenEvent(), kz::test::ConsistencyError);
    EXPECT_TRUE(pf::LogCapture::androidContains("Device not initialized"));
}

// The id is taken whole, with no base added, and the identity still comes from the device facts.
TEST_F(KZInsightsEventFactoryTest, GenerateEventFillsWhatTheGameHandsIt)
{
    Json::Value value(Json::objectValue);
    value["suit"] = "pirate";
    KZInsightsEvent event;
    Factory::generateEvent(310004, value, event);
    // Changing the caller's value after the call shows that the event keeps its own copy.
    value["suit"] = "changed";
    EXPECT_EQ(event.getEID(), 310004);
    EXPECT_EQ(event.getEV()["suit"].asString(), "pirate");
    EXPECT_EQ(event.getUID(), "dev-42");
}
