#pragma once
// Designer loader of the missions view's row (class name "MissionCell").

#include "Scenes/Cells/MissionCell.h"

#include "pf/designer/NodeLoader.h"

class MissionCellLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(MissionCellLoader)
    PF_LOADER_CREATE_NODE(MissionCell)
};
