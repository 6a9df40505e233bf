/*
 * Marks the object unavailable and then asks the transitions manager to leave the clouds. Neither
 * the player nor the side matters, so every call to action requests the transition.
 */
#include "components/QuitEnvironmentBehaviourComponent.h"

#include "objects/Object.h"
#include "world/EnvironmentTransitionsManager.h"

namespace vantelo_mzk {

QuitEnvironmentBehaviourComponent::QuitEnvironmentBehaviourComponent(Object* owner, pf::Dictionary* properties)
    : BehaviourComponent(owner, properties)
{
}

void QuitEnvironmentBehaviourComponent::action(Player* /*player*/, int /*side*/)
{
    getObject()->setIsAvailable(false);
    EnvironmentTransitionsManager::sharedManager()->doEnvironmentTransition(EnvironmentTransitionTypes::FromClouds);
}

} // namespace vantelo_mzk
