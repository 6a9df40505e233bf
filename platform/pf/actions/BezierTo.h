#pragma once
// Moves the target along a cubic Bezier curve from its position at start,
// through two control points, to an end point.

#include "pf/actions/ActionInterval.h"
#include "pf/base/Geometry.h"

namespace pf {

struct BezierConfig {
    Point endPosition;
    Point controlPoint_1;
    Point controlPoint_2;
};

class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    static BezierTo* create(float duration, const Point& control1, const Point& control2, const Point& end);
    BezierTo(float duration, const BezierConfig& config) : ActionInterval(duration), m_config(config) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* copy() override { return new BezierTo(getDuration(), m_config); }
    const char* kindName() const override { return "BezierTo"; }

    const BezierConfig& getConfig() const { return m_config; }

private:
    BezierConfig m_config;
    Point m_start;
};

} // namespace pf
