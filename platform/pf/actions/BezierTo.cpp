/*
 * Places the target on a cubic curve whose first point is read from the node at each start. The
 * control points and the end are absolute positions, not offsets from that start.
 */
#include "pf/actions/BezierTo.h"

#include "pf/scene/Node.h"

namespace pf {

BezierTo* BezierTo::create(float duration, const BezierConfig& config)
{
    return autoreleasedAction(new BezierTo(duration, config));
}

BezierTo* BezierTo::create(float duration, const Point& control1, const Point& control2, const Point& end)
{
    BezierConfig config;
    config.controlPoint_1 = control1;
    config.controlPoint_2 = control2;
    config.endPosition = end;
    return create(duration, config);
}

void BezierTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void BezierTo::update(float t)
{
    Node* target = getTarget();
    if (!target) return;
    // Sets the end point exactly as given, free of rounding in the weights.
    if (t == 1.0f) {
        target->setPosition(m_config.endPosition);
        return;
    }
    // The weights sum to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    float u = 1.0f - t;
    float b0 = u * u * u;
    float b1 = 3.0f * u * u * t;
    float b2 = 3.0f * u * t * t;
    float b3 = t * t * t;
    target->setPosition(m_start * b0 + m_config.controlPoint_1 * b1 + m_config.controlPoint_2 * b2 +
                        m_config.endPosition * b3);
}

} // namespace pf
