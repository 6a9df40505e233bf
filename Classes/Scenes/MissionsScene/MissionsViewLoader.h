#pragma once
// Designer loader of the missions view (class name "MissionsView").

#include "Scenes/MissionsScene/MissionsView.h"

#include "pf/designer/NodeLoader.h"

class MissionsViewLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(MissionsViewLoader)
    PF_LOADER_CREATE_NODE(MissionsView)
};
