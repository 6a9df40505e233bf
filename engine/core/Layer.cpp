/*
 * Creates autoreleased layers and moves them, summing the shifts so getOffset gives the total.
 */
#include "core/Layer.h"

namespace vantelo_mzk {

Layer* Layer::create()
{
    return pf::createAutoreleased<Layer>();
}

void Layer::addOffset(const pf::Point& offset)
{
    m_offset += offset;
    setPosition(getPosition() + offset);
}

} // namespace vantelo_mzk
