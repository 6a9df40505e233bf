#pragma once
// Designer loader of the check box (class name "CheckBox").

#include "pf/designer/LayerLoader.h"

namespace kz {

class KZCheckBoxLoader : public pf::LayerLoader {
public:
    PF_LOADER_FUNC(KZCheckBoxLoader)
    pf::Node* createNode(pf::Node* parent, pf::LayoutReader* reader) override;
};

} // namespace kz
