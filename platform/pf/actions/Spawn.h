#pragma once
// Runs its actions side by side; done when the longest is.

#include "pf/actions/ActionInterval.h"

#include <vector>

namespace pf {

class Spawn : public ActionInterval {
public:
    // Null-terminated list.
    static Spawn* create(FiniteTimeAction* first, ...);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    float advance(float dt) override;
    void update(float t) override;

    Spawn* copy() override;
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "Spawn"; }

private:
    float run(float dt);

    std::vector<FiniteTimeAction*> m_actions;
    std::vector<bool> m_finished;
    std::size_t m_remaining = 0;
    float m_seek = 0.0f;
};

} // namespace pf
