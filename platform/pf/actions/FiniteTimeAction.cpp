/*
 * Logs the kind's name and returns null when no override supplies a reverse.
 */
#include "pf/actions/FiniteTimeAction.h"

#include "pf/base/Log.h"

namespace pf {

FiniteTimeAction* FiniteTimeAction::reverse() const
{
    log("pf: %s has no reverse", kindName());
    return nullptr;
}

} // namespace pf
