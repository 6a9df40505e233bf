/*
 * Boxes a double; isEqual() compares exactly, so a box holding NaN does not equal even itself.
 */
#include "pf/base/Double.h"

namespace pf {

Double* Double::create(double value)
{
    auto* boxed = new Double(value);
    boxed->autorelease();
    return boxed;
}

bool Double::isEqual(const Ref* other) const
{
    const auto* boxed = dynamic_cast<const Double*>(other);
    return boxed && boxed->m_value == m_value;
}

Ref* Double::copy()
{
    return new Double(m_value);
}

} // namespace pf
