#pragma once
// Runs its actions side by side; done when the longest is.

#include "pf/actions/ActionGroup.h"

#include <vector>

namespace pf {

class Spawn : public ActionGroup {
public:
    // Null-terminated list.
    static Spawn* create(FiniteTimeAction* first, ...);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    // Retains the actions; nulls are skipped.
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

    Spawn* copy() override;
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "Spawn"; }

protected:
    float run(float dt) override;

private:
    std::vector<bool> m_finished;
    std::size_t m_remaining = 0;
};

} // namespace pf
