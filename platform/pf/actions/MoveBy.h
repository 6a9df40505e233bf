/*
 * Holds a relative and an absolute straight-line move that differ in what they store: MoveBy keeps
 * the offset, MoveTo the end point. The start position is filled in by startWithTarget, which must
 * therefore run before update. One object can be started again and reads the position afresh each
 * time.
 */
#pragma once
// Moves the target by an offset, or to a point read against the position it
// has when the action starts.

#include "pf/actions/ActionInterval.h"
#include "pf/base/Geometry.h"

namespace pf {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Point& delta);
    MoveBy(float duration, const Point& delta) : ActionInterval(duration), m_delta(delta) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The clone holds a reference the caller must release; m_start is left out because the clone
    // reads its own on start.
    MoveBy* copy() override { return new MoveBy(getDuration(), m_delta); }
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "MoveBy"; }

    const Point& getDelta() const { return m_delta; }

protected:
    Point m_delta;
    Point m_start;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Point& position);
    MoveTo(float duration, const Point& position) : ActionInterval(duration), m_end(position) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* copy() override { return new MoveTo(getDuration(), m_end); }
    const char* kindName() const override { return "MoveTo"; }

    const Point& getEndPosition() const { return m_end; }

private:
    Point m_end;
    Point m_start;
};

} // namespace pf
