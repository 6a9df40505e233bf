#pragma once
// Runs its actions one after the other. Time left over when one ends goes to
// the next in the same step, so a call-function runs in the very step the
// durations before it are used up, and zero-length actions complete in the
// step they are reached.

#include "pf/actions/ActionGroup.h"

#include <vector>

namespace pf {

class Sequence : public ActionGroup {
public:
    // Null-terminated list.
    static Sequence* create(FiniteTimeAction* first, ...);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    // Retains the actions; nulls are skipped.
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

    Sequence* copy() override;
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "Sequence"; }

protected:
    float run(float dt) override;

private:
    std::size_t m_index = 0;
};

} // namespace pf
