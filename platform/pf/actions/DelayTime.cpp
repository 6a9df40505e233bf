/*
 * Makes delays; the reverse of one is another of the same length.
 */
#include "pf/actions/DelayTime.h"

namespace pf {

DelayTime* DelayTime::create(float duration)
{
    return autoreleasedAction(new DelayTime(duration));
}

FiniteTimeAction* DelayTime::reverse() const
{
    return create(getDuration());
}

} // namespace pf
