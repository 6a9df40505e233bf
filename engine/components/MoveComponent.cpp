/*
 * Registers a component under the move kind and leaves starting and stopping to subclasses.
 */
#include "components/MoveComponent.h"

#include "components/ComponentKind.h"

namespace vantelo_mzk {

MoveComponent::MoveComponent(Object* owner, pf::Dictionary* properties)
    : Component(owner, properties, kComponentKindMove)
{
}

} // namespace vantelo_mzk
