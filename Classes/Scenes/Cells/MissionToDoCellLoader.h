#pragma once
// Designer loader of the missions banner row (class name "MissionToDoCell").

#include "Scenes/Cells/MissionToDoCell.h"

#include "pf/designer/NodeLoader.h"

class MissionToDoCellLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(MissionToDoCellLoader)
    PF_LOADER_CREATE_NODE(MissionToDoCell)
};
