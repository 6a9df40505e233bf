#pragma once
// Designer loader of the credits shop's free-coins row (class name "FreeCreditsCell").

#include "Scenes/Cells/FreeCreditsCell.h"

#include "pf/designer/NodeLoader.h"

class FreeCreditsCellLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(FreeCreditsCellLoader)
    PF_LOADER_CREATE_NODE(FreeCreditsCell)
};
