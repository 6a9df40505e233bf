#pragma once
// Daily-challenge object: tells the challenge its type and explodes.

#include "components/CollideComponent.h"

#include <string>

namespace vantelo_mzk {

class DailyCollideComponent : public CollideComponent {
public:
    static const char* const kDailyChallengeIncrementNotification;
    // 0 standard, 1 submarine, 2 car, 3 plane, -1 any other name.
    static int challengeType(const std::string& typeName);
    DailyCollideComponent(Object* owner, pf::Dictionary* properties);
    void collide(Player* player, int side, pf::Point penetration) override;
};

} // namespace vantelo_mzk
