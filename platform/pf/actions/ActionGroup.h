#pragma once
// Base of the actions built from a list of inner actions (sequence, spawn):
// owns the retained list and makes the deep copy.

#include "pf/actions/CompositeAction.h"

#include <cstdarg>
#include <vector>

namespace pf {

class ActionGroup : public CompositeAction {
public:
    ~ActionGroup() override;

    const std::vector<FiniteTimeAction*>& getActions() const { return m_actions; }

protected:
    // Retains the actions; nulls are skipped with a log line naming the kind.
    ActionGroup(const std::vector<FiniteTimeAction*>& actions, const char* kind);

    // The actions of a null-terminated argument list.
    static std::vector<FiniteTimeAction*> collect(FiniteTimeAction* first, va_list rest);

    // A group of the same kind built from fresh copies of the actions (+1).
    template <class Group> Group* copyAs() const
    {
        std::vector<FiniteTimeAction*> copies;
        for (FiniteTimeAction* action : m_actions)
            copies.push_back(action->copy());
        auto* clone = new Group(copies);
        for (FiniteTimeAction* action : copies)
            action->release();
        clone->setTag(getTag());
        return clone;
    }

private:
    std::vector<FiniteTimeAction*> m_actions;
};

} // namespace pf
