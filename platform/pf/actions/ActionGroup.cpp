/*
 * Keeps the child actions of a group: each is retained on entry and released with the group, and
 * null entries are logged and skipped.
 */
#include "pf/actions/ActionGroup.h"

#include "pf/base/Log.h"

namespace pf {

ActionGroup::ActionGroup(const std::vector<FiniteTimeAction*>& actions, const char* kind) : CompositeAction(0.0f)
{
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("pf: %s: null action skipped", kind);
            continue;
        }
        action->retain();
        m_actions.push_back(action);
    }
}

ActionGroup::~ActionGroup()
{
    for (FiniteTimeAction* action : m_actions)
        action->release();
}

std::vector<FiniteTimeAction*> ActionGroup::collect(FiniteTimeAction* first, va_list rest)
{
    std::vector<FiniteTimeAction*> actions;
    // A null ends the list, so callers must pass one last. No references are taken here.
    for (FiniteTimeAction* a = first; a; a = va_arg(rest, FiniteTimeAction*))
        actions.push_back(a);
    return actions;
}

} // namespace pf
