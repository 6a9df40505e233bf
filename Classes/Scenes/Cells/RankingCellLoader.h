#pragma once
// Designer loader of the ranking popup's row (class name "RankingCell").

#include "Scenes/Cells/RankingCell.h"

#include "pf/designer/NodeLoader.h"

class RankingCellLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(RankingCellLoader)
    PF_LOADER_CREATE_NODE(RankingCell)
};
