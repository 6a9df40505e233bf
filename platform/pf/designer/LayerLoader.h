#pragma once
// Loader of the Layer kind: node properties plus touch and keypad switches.

#include "pf/designer/NodeLoader.h"

namespace pf {

class LayerLoader : public NodeLoader {
public:
    PF_LOADER_FUNC(LayerLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

    void onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                               LayoutReader* reader) override;
};

} // namespace pf
