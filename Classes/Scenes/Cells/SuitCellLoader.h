#pragma once
// Designer loader of the costume shop's row (class name "SuitCell").

#include "Scenes/Cells/SuitCell.h"

#include "pf/designer/NodeLoader.h"

class SuitCellLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(SuitCellLoader)
    PF_LOADER_CREATE_NODE(SuitCell)
};
