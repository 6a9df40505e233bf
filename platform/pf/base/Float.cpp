/*
 * Boxes a float; a Float never equals a Double, even for 0.5 in both, because the cast fails.
 */
#include "pf/base/Float.h"

namespace pf {

Float* Float::create(float value)
{
    auto* boxed = new Float(value);
    boxed->autorelease();
    return boxed;
}

bool Float::isEqual(const Ref* other) const
{
    const auto* boxed = dynamic_cast<const Float*>(other);
    return boxed && boxed->m_value == m_value;
}

Ref* Float::copy()
{
    return new Float(m_value);
}

} // namespace pf
