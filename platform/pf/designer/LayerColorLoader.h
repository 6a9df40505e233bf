#pragma once
// Loader of the LayerColor kind: a layer with a solid colour and opacity.

#include "pf/designer/LayerLoader.h"

namespace pf {

class LayerColorLoader : public LayerLoader {
public:
    PF_LOADER_FUNC(LayerColorLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;
};

} // namespace pf
