// The game's own analytics events: ids, values and the common fields, and the
// index limit they share with the framework's events.

#include "Services/BInsightEventFactory.h"

#include "Classes/GameTestSupport.h"
#include "KZSecureJSONDocument.h"
#include "support/ConsistencyGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Keys come out in alphabetical order and the text ends in a line break, which is why the expected
// values below do too.
std::string compact(const Json::Value& value)
{
    std::string text;
    kz::KZSecureJSONDocument::getValueAsString(value, text, false);
    return text;
}

// The environment has to exist before an event is built; the common fields checked below, such as
// "device-1", rely on it.
class BInsightEventFactoryTest : public testing::Test {
protected:
    gametest::GameEnvironment environment;
};

} // namespace

TEST_F(BInsightEventFactoryTest, EachBuilderGivesItsIdAndValue)
{
    struct Case {
        const char* name;
        std::function<kz::KZInsightsEvent()> make;
        int eid;
        const char* value;
    };
    // Each id is a base plus the index: milestone 5 gives 46000 + 5, mushroom 999 gives 170010 +
    // 999 = 171009, and type 2 gives 170000 + 2. The price text is kept as passed, with its
    // leading space.
    const Case cases[] = {
        {"milestone 5, 200 coins, 1 mushroom, no costume",
         [] { return BInsightEventFactory::createMilestoneEvent(5, 200, 1, 0, 0); }, 46005,
         "{\"bones\":0,\"coins\":200,\"mushrooms\":1,\"suit\":0}\n"},
        {"milestone 0 with a costume", [] { return BInsightEventFactory::createMilestoneEvent(0, 0, 0, 3, 7); }, 46000,
         "{\"bones\":3,\"coins\":0,\"mushrooms\":0,\"suit\":7}\n"},
        {"mushroom 2", [] { return BInsightEventFactory::createMushroomEvent(2); }, 170012, "null\n"},
        {"mushroom 999", [] { return BInsightEventFactory::createMushroomEvent(999); }, 171009, "null\n"},
        {"release for 30 bones", [] { return BInsightEventFactory::createSecondeChanceEvent(2, " 30"); }, 170002,
         "\" 30\"\n"},
        {"revive for 5 bones", [] { return BInsightEventFactory::createSecondeChanceEvent(3, " 5"); }, 170003,
         "\" 5\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kz::KZInsightsEvent event = c.make();
        EXPECT_EQ(event.getEID(), c.eid);
        EXPECT_EQ(compact(event.getEV()), c.value);
        EXPECT_EQ(event.getUID(), "device-1");
        EXPECT_EQ(event.getDID(), "2");
        EXPECT_NE(event.getTS(), nullptr);
    }
}

// 1000 is the first index refused, 999 being accepted above; milestone 1000 would give 47000,
// outside its own thousand.
TEST_F(BInsightEventFactoryTest, ATypeOrIndexOf1000FailsTheCheck)
{
    // While the guard lives, a failed check throws ConsistencyError, which the expectations below
    // depend on.
    kz::test::ConsistencyGuard guard;
    EXPECT_THROW(BInsightEventFactory::createMilestoneEvent(1000, 0, 0, 0, 0), kz::test::ConsistencyError);
    EXPECT_THROW(BInsightEventFactory::createMushroomEvent(1000), kz::test::ConsistencyError);
    EXPECT_THROW(BInsightEventFactory::createSecondeChanceEvent(1000, " 1"), kz::test::ConsistencyError);
}
