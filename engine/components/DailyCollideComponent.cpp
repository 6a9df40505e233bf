/*
 * Handles contact with a daily-challenge object: the type name is turned into a number, that
 * number is posted with the increment notification, and the object explodes.
 */
#include "components/DailyCollideComponent.h"

#include "core/Breadcrumbs.h"
#include "core/Notifier.h"
#include "objects/Object.h"

namespace vantelo_mzk {

const char* const DailyCollideComponent::kDailyChallengeIncrementNotification =
    "DailyChallengeManager::kDailyChallengeIncrementNotification";

DailyCollideComponent::DailyCollideComponent(Object* owner, pf::Dictionary* properties)
    : CollideComponent(owner, properties)
{
}

// The whole name has to match, case included: "daily_car" gives 2, "daily_car2" gives -1.
int DailyCollideComponent::challengeType(const std::string& typeName)
{
    if (typeName == "daily_standard") return 0;
    if (typeName == "daily_submarine") return 1;
    if (typeName == "daily_car") return 2;
    if (typeName == "daily_plane") return 3;
    return -1;
}

void DailyCollideComponent::collide(Player* /*player*/, int /*side*/, pf::Point /*penetration*/)
{
    const std::string& name = getObject()->getTypeName();
    Breadcrumbs::leaveFormat("daily_challenge_%s", name.c_str());
    // An unknown type is still posted, as -1, so receivers must expect that value.
    Notifier::postInt(kDailyChallengeIncrementNotification, challengeType(name));
    explodeObject();
}

} // namespace vantelo_mzk
