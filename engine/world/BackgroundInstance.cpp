/*
 * Holds one reference on a layer's node, dropped when the node is replaced or the instance goes,
 * and merely points at its description.
 */
#include "world/BackgroundInstance.h"

#include "pf/scene/Node.h"

namespace vantelo_mzk {

BackgroundInstance::BackgroundInstance(Background* background, int /*index*/) : m_background(background) {}

BackgroundInstance::~BackgroundInstance()
{
    pf::safeRelease(m_node);
}

void BackgroundInstance::setNode(pf::Node* node)
{
    pf::assignRetained(m_node, node);
}

} // namespace vantelo_mzk
