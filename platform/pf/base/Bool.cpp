/*
 * Boxes a bool as an autoreleased object; copy() skips the autorelease, so its caller owns the
 * result.
 */
#include "pf/base/Bool.h"

namespace pf {

Bool* Bool::create(bool value)
{
    auto* boxed = new Bool(value);
    boxed->autorelease();
    return boxed;
}

bool Bool::isEqual(const Ref* other) const
{
    const auto* boxed = dynamic_cast<const Bool*>(other);
    return boxed && boxed->m_value == m_value;
}

Ref* Bool::copy()
{
    return new Bool(m_value);
}

} // namespace pf
