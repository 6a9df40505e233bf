/*
 * Builds gradient layers and applies their two end colours, two opacities and direction vector.
 * Names it does not know go up through LayerColorLoader, so the plain layer and node properties
 * keep working.
 */
#include "pf/designer/LayerGradientLoader.h"

#include "pf/scene/LayerGradient.h"

namespace pf {

Node* LayerGradientLoader::createNode(Node*, LayoutReader*)
{
    return LayerGradient::create();
}

void LayerGradientLoader::onHandlePropTypeColor3(Node* node, Node* parent, const std::string& name,
                                                 const Color3B& value, LayoutReader* reader)
{
    // Null for a node of another type; the name tests are then skipped and the base loader
    // decides.
    auto* gradient = dynamic_cast<LayerGradient*>(node);
    if (gradient && name == "startColor")
        gradient->setStartColor(value);
    else if (gradient && name == "endColor")
        gradient->setEndColor(value);
    else
        LayerColorLoader::onHandlePropTypeColor3(node, parent, name, value, reader);
}

void LayerGradientLoader::onHandlePropTypeByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                                               LayoutReader* reader)
{
    // The reader only calls this with whole numbers from 0 to 255, so the cast to a byte has lost
    // nothing.
    auto* gradient = dynamic_cast<LayerGradient*>(node);
    if (gradient && name == "startOpacity")
        gradient->setStartOpacity(value);
    else if (gradient && name == "endOpacity")
        gradient->setEndOpacity(value);
    else
        LayerColorLoader::onHandlePropTypeByte(node, parent, name, value, reader);
}

void LayerGradientLoader::onHandlePropTypePoint(Node* node, Node* parent, const std::string& name, const Point& value,
                                                LayoutReader* reader)
{
    // Only "vector" is taken here; other points, such as "anchorPoint", belong to the base
    // loaders.
    auto* gradient = dynamic_cast<LayerGradient*>(node);
    if (gradient && name == "vector")
        gradient->setVector(value);
    else
        LayerColorLoader::onHandlePropTypePoint(node, parent, name, value, reader);
}

} // namespace pf
