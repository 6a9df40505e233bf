/*
 * Interpolates two scale factors between a start and an end, held in fields that ScaleBy shares
 * with its base. For ScaleTo the end is fixed at construction; ScaleBy rewrites it each time it
 * starts. update() must therefore follow startWithTarget.
 */
#pragma once
// Scales the target to given factors, from the scale it has when the action
// starts; ScaleBy multiplies that scale.

#include "pf/actions/ActionInterval.h"

namespace pf {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY) : ActionInterval(duration), m_endX(scaleX), m_endY(scaleY) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* copy() override { return new ScaleTo(getDuration(), m_endX, m_endY); }
    const char* kindName() const override { return "ScaleTo"; }

    float getEndScaleX() const { return m_endX; }
    float getEndScaleY() const { return m_endY; }

protected:
    float m_endX, m_endY;
    float m_startX = 1.0f, m_startY = 1.0f;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy(float duration, float scaleX, float scaleY) : ScaleTo(duration, scaleX, scaleY) {}

    void startWithTarget(Node* target) override;
    ScaleBy* copy() override { return new ScaleBy(getDuration(), m_byX, m_byY); }
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "ScaleBy"; }

private:
    // Copied from the end factors while those still hold the constructor's multipliers, as the
    // base is built first. startWithTarget later overwrites the ends, so copy() and reverse() read
    // these.
    float m_byX = m_endX, m_byY = m_endY;
};

} // namespace pf
