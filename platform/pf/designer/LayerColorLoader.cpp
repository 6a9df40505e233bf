/*
 * Creates colour layers; their properties are handled by inherited loaders.
 */
#include "pf/designer/LayerColorLoader.h"

#include "pf/scene/LayerColor.h"

namespace pf {

Node* LayerColorLoader::createNode(Node*, LayoutReader*)
{
    return LayerColor::create();
}

} // namespace pf
