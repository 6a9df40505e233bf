#pragma once
// Actions that take no time: done in the step they are reached. Also the
// visibility and self-removal instants.

#include "pf/actions/FiniteTimeAction.h"

namespace pf {

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;
    // Runs update(1) and hands back all of dt.
    float advance(float dt) override;

    ActionInstant* copy() override = 0;

protected:
    ActionInstant() = default;

private:
    bool m_done = false;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show() = default;
    void update(float t) override;
    Show* copy() override { return new Show(); }
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "Show"; }
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide() = default;
    void update(float t) override;
    Hide* copy() override { return new Hide(); }
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "Hide"; }
};

// Removes the target from its parent, with cleanup unless told otherwise.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    explicit RemoveSelf(bool cleanup = true) : m_cleanup(cleanup) {}
    void update(float t) override;
    RemoveSelf* copy() override { return new RemoveSelf(m_cleanup); }
    const char* kindName() const override { return "RemoveSelf"; }

private:
    bool m_cleanup;
};

} // namespace pf
