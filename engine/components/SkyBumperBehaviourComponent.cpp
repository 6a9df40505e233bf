/*
 * Sends the player up to the clouds: it leaves a breadcrumb, posts the bumper notification, marks
 * the object unavailable and finally requests the transition. The player and the side play no
 * part.
 */
#include "components/SkyBumperBehaviourComponent.h"

#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "objects/Object.h"
#include "world/EnvironmentTransitionsManager.h"

namespace vantelo_mzk {

SkyBumperBehaviourComponent::SkyBumperBehaviourComponent(Object* owner, pf::Dictionary* properties)
    : BehaviourComponent(owner, properties)
{
}

void SkyBumperBehaviourComponent::action(Player* /*player*/, int /*side*/)
{
    Breadcrumbs::leave("hen");
    Notifier::post(GameManager::kSkyBumperBehaviorNotification);
    getObject()->setIsAvailable(false);
    EnvironmentTransitionsManager::sharedManager()->doEnvironmentTransition(EnvironmentTransitionTypes::ToClouds);
}

} // namespace vantelo_mzk
