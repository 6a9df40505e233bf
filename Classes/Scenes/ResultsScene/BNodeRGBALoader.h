#pragma once
// Designer loader of the cascading group node (class name "BNodeRGBA").

#include "Scenes/ResultsScene/BNodeRGBA.h"

#include "pf/designer/NodeRGBALoader.h"

class BNodeRGBALoader : public pf::NodeRGBALoader {
public:
    PF_LOADER_FUNC(BNodeRGBALoader)
    PF_LOADER_CREATE_NODE(BNodeRGBA)
};
