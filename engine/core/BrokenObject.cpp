/*
 * Creates an autoreleased node of a given size, anchored at its middle so that its position refers
 * to the centre.
 */
#include "core/BrokenObject.h"

namespace vantelo_mzk {

BrokenObject* BrokenObject::create(pf::Texture2D* texture, const pf::Size& size)
{
    return pf::createAutoreleased<BrokenObject>(texture, size);
}

bool BrokenObject::init(pf::Texture2D* /*texture*/, const pf::Size& size)
{
    if (!pf::Node::init()) return false;
    setContentSize(size);
    setAnchorPoint(pf::Point(0.5f, 0.5f));
    return true;
}

} // namespace vantelo_mzk
