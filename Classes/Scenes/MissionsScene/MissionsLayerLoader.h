#pragma once
// Designer loader of the missions popup (class name "MissionsLayer").

#include "Scenes/MissionsScene/MissionsLayer.h"

#include "pf/designer/NodeLoader.h"

class MissionsLayerLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(MissionsLayerLoader)
    PF_LOADER_CREATE_NODE(MissionsLayer)
};
