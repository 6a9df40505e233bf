/*
 * Boxes an int; an Integer 1 does not equal a Bool true, since the cast to Integer fails.
 */
#include "pf/base/Integer.h"

namespace pf {

Integer* Integer::create(int value)
{
    auto* boxed = new Integer(value);
    boxed->autorelease();
    return boxed;
}

bool Integer::isEqual(const Ref* other) const
{
    const auto* boxed = dynamic_cast<const Integer*>(other);
    return boxed && boxed->m_value == m_value;
}

Ref* Integer::copy()
{
    return new Integer(m_value);
}

} // namespace pf
