#pragma once
// The game's own analytics events: a distance milestone passed, a mushroom
// booster eaten and a second-chance action at the truck. Built on the
// framework's factory so ids and common fields follow one numbering.

#include "insights/KZInsightsEventFactory.h"

#include <string>

class BInsightEventFactory : public kz::KZInsightsEventFactory {
public:
    static constexpr int kBorne = 46000;
    static constexpr int kActionGame = 170000;
    static constexpr int kMushroom = 170010;

    // Value {"coins","mushrooms","bones","suit"}; suit 0 when no costume.
    static kz::KZInsightsEvent createMilestoneEvent(unsigned int type, int coins, int mushrooms, int bones, int suit);
    // No value.
    static kz::KZInsightsEvent createMushroomEvent(unsigned int index);
    // The action's text as value (the callers send " %i" of the bones paid).
    static kz::KZInsightsEvent createSecondeChanceEvent(unsigned int type, const std::string& value);
};
