/*
 * Converts a touch's GL location to view coordinates through the shared Director.
 */
#include "pf/input/Touch.h"

#include "pf/scene/Director.h"

namespace pf {

Point Touch::getLocationInView() const
{
    return Director::shared()->convertToUI(m_location);
}

} // namespace pf
