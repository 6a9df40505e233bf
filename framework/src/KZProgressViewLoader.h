#pragma once
// Designer loader of the progress view (class name "KZProgressView").

#include "pf/designer/NodeLoader.h"

namespace kz {

class KZProgressViewLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(KZProgressViewLoader)
    pf::Node* createNode(pf::Node* parent, pf::LayoutReader* reader) override;
};

} // namespace kz
