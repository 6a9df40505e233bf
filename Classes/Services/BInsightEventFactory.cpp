/*
 * Builds analytics events whose id is a fixed base plus the caller's type or index, and whose
 * value is a JSON object, null or a text. The events are returned by value and sending them is
 * left to the caller.
 */
#include "Services/BInsightEventFactory.h"

#include "KZConsistency.h"

#include <json/value.h>

kz::KZInsightsEvent BInsightEventFactory::createMilestoneEvent(unsigned int type, int coins, int mushrooms, int bones,
                                                               int suit)
{
    // Below 1000 the milestone ids stay within 46000 to 46999; type 5 gives 46005.
    KZ_CONSISTENCY_CHECK(type < 1000, "(type < 1000)");
    Json::Value value(Json::objectValue);
    value["coins"] = coins;
    value["mushrooms"] = mushrooms;
    value["bones"] = bones;
    value["suit"] = suit;
    kz::KZInsightsEvent event;
    generateEvent(kBorne + static_cast<int>(type), value, event);
    return event;
}

kz::KZInsightsEvent BInsightEventFactory::createMushroomEvent(unsigned int index)
{
    KZ_CONSISTENCY_CHECK(index < 1000, "(index < 1000)");
    kz::KZInsightsEvent event;
    // A default Json::Value is JSON null, which stands for an event without a value.
    generateEvent(kMushroom + static_cast<int>(index), Json::Value(), event);
    return event;
}

kz::KZInsightsEvent BInsightEventFactory::createSecondeChanceEvent(unsigned int type, const std::string& value)
{
    KZ_CONSISTENCY_CHECK(type < 1000, "(type < 1000)");
    kz::KZInsightsEvent event;
    generateEvent(kActionGame + static_cast<int>(type), Json::Value(value), event);
    return event;
}
