/*
 * Boxes a Size: create returns a pooled object, while copy returns a +1 object the caller must
 * release.
 */
#include "pf/base/SizeValue.h"

namespace pf {

SizeValue* SizeValue::create(const Size& value)
{
    auto* boxed = new SizeValue(value);
    boxed->autorelease();
    return boxed;
}

bool SizeValue::isEqual(const Ref* other) const
{
    const auto* boxed = dynamic_cast<const SizeValue*>(other);
    // Null or another type fails the cast and compares unequal.
    return boxed && boxed->m_value == m_value;
}

Ref* SizeValue::copy()
{
    return new SizeValue(m_value);
}

} // namespace pf
