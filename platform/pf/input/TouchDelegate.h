#pragma once
// Receivers of touches. Targeted delegates get one touch at a time and claim
// it in touchBegan; standard delegates get the unclaimed touches of an event
// as a set. Every method does nothing by default.

#include <vector>

namespace pf {

class Touch;

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;

    virtual bool touchBegan(Touch*) { return false; }
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}

    virtual void touchesBegan(const std::vector<Touch*>&) {}
    virtual void touchesMoved(const std::vector<Touch*>&) {}
    virtual void touchesEnded(const std::vector<Touch*>&) {}
    virtual void touchesCancelled(const std::vector<Touch*>&) {}
};

} // namespace pf
