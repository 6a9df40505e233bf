#pragma once
// Runs its actions one after the other. Time left over when one ends goes to
// the next in the same step, so a call-function runs in the very step the
// durations before it are used up, and zero-length actions complete in the
// step they are reached.

#include "pf/actions/ActionInterval.h"

#include <vector>

namespace pf {

class Sequence : public ActionInterval {
public:
    // Null-terminated list.
    static Sequence* create(FiniteTimeAction* first, ...);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    // Retains the actions; nulls are skipped.
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    float advance(float dt) override;
    // Seeks forward to t of the whole; used when the sequence is eased.
    void update(float t) override;

    Sequence* copy() override;
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "Sequence"; }

    const std::vector<FiniteTimeAction*>& getActions() const { return m_actions; }

private:
    float run(float dt);

    std::vector<FiniteTimeAction*> m_actions;
    std::size_t m_index = 0;
    float m_seek = 0.0f;
};

} // namespace pf
