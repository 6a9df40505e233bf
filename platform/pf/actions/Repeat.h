#pragma once
// Repeat runs its inner action n times, restarting it each time; leftover
// time carries into the next run. RepeatForever never ends; a body that
// takes no time runs once per step.

#include "pf/actions/CompositeAction.h"

namespace pf {

class Repeat : public CompositeAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    Repeat(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

    Repeat* copy() override;
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "Repeat"; }

    FiniteTimeAction* getInnerAction() const { return m_inner; }
    unsigned int getTimes() const { return m_times; }

protected:
    float run(float dt) override;

private:
    FiniteTimeAction* m_inner;
    unsigned int m_times;
    unsigned int m_count = 0;
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(FiniteTimeAction* action);

    explicit RepeatForever(FiniteTimeAction* action);
    ~RepeatForever() override;

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    float advance(float dt) override;
    // Straight to this class's advance, one call less each frame.
    void step(float dt) override { RepeatForever::advance(dt); }
    void update(float) override {}

    RepeatForever* copy() override;
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "RepeatForever"; }

    FiniteTimeAction* getInnerAction() const { return m_inner; }

private:
    FiniteTimeAction* m_inner;
};

} // namespace pf
