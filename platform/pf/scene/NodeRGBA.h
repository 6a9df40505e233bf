#pragma once
// A node with colour and opacity (sprites, labels and menu items derive
// from it). Cascading is off by default.

#include "pf/scene/Node.h"
#include "pf/scene/RGBANode.h"

namespace pf {

class NodeRGBA : public RGBANode<Node> {
public:
    static NodeRGBA* create();
};

} // namespace pf
