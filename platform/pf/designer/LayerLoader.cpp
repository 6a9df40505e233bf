/*
 * Builds plain layers and applies their touch and keypad switches; other switches go to
 * NodeLoader. Loaders derived from this one reach these switches by passing unknown names up.
 */
#include "pf/designer/LayerLoader.h"

#include "pf/scene/Layer.h"

namespace pf {

Node* LayerLoader::createNode(Node*, LayoutReader*)
{
    return Layer::create();
}

void LayerLoader::onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                                        LayoutReader* reader)
{
    auto* layer = dynamic_cast<Layer*>(node);
    if (layer && name == "touchEnabled")
        layer->setTouchEnabled(value);
    else if (layer && name == "keypadEnabled")
        layer->setKeypadEnabled(value);
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

} // namespace pf
