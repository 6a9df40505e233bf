/*
 * Creates the node; its properties go through the handlers inherited from NodeLoader.
 */
#include "pf/designer/NodeRGBALoader.h"

#include "pf/scene/NodeRGBA.h"

namespace pf {

Node* NodeRGBALoader::createNode(Node*, LayoutReader*)
{
    return NodeRGBA::create();
}

} // namespace pf
