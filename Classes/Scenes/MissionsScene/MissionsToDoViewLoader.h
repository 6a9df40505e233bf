#pragma once
// Designer loader of the pre-run missions banner (class name "MissionsToDoView").

#include "Scenes/MissionsScene/MissionsToDoView.h"

#include "pf/designer/NodeLoader.h"

class MissionsToDoViewLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(MissionsToDoViewLoader)
    PF_LOADER_CREATE_NODE(MissionsToDoView)
};
