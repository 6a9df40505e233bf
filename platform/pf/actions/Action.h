#pragma once
// Base of every action. The action manager starts an action on a node,
// steps it each frame until it is done, then stops it. Actions are
// restartable: starting a finished instance again begins from its start
// state. They may be built with new on a worker thread; create() autoreleases
// and is for the main thread.

#include "pf/base/Ref.h"

namespace pf {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh, unstarted clone (+1, owned by the caller); deep for composites.
    Action* copy() override = 0;

    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Leaves the target as it is and forgets it.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt);
    // t in 0..1 of the action's course (easing may overshoot).
    void update(float t) override;

    Node* getTarget() const { return m_target; }
    void setTarget(Node* target) { m_target = target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Kind shown by the test harness's action listing.
    virtual const char* kindName() const = 0;

    // The action a composite steps first, for the manager to fetch ahead of
    // the step; null when there is none.
    const Action* innerHint() const { return m_innerHint; }

protected:
    Action() = default;
    // Bumped by every start, so composites notice a restart from inside a callback.
    unsigned int startCount() const { return m_startCount; }
    void setInnerHint(const Action* inner) { m_innerHint = inner; }

private:
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kInvalidTag;
    unsigned int m_startCount = 0;
    const Action* m_innerHint = nullptr;
};

// For create(): hands a newly built action to the pool.
template <class T> T* autoreleasedAction(T* action)
{
    action->autorelease();
    return action;
}

} // namespace pf
