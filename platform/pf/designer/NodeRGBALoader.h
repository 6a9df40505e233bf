#pragma once
// Loader of the NodeRGBA kind: a plain node with colour and opacity.

#include "pf/designer/NodeLoader.h"

namespace pf {

class NodeRGBALoader : public NodeLoader {
public:
    PF_LOADER_FUNC(NodeRGBALoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;
};

} // namespace pf
