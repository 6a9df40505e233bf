#pragma once
// Designer loader of the results strip's compact row (class name "MiniRankingCell").

#include "Scenes/Cells/MiniRankingCell.h"

#include "pf/designer/NodeLoader.h"

class MiniRankingCellLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(MiniRankingCellLoader)
    PF_LOADER_CREATE_NODE(MiniRankingCell)
};
