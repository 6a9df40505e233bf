/*
 * Registers a component under the replace kind; subclasses supply the actual push.
 */
#include "components/ReplaceComponent.h"

#include "components/ComponentKind.h"

namespace vantelo_mzk {

ReplaceComponent::ReplaceComponent(Object* owner, pf::Dictionary* properties)
    : Component(owner, properties, kComponentKindReplace)
{
}

} // namespace vantelo_mzk
