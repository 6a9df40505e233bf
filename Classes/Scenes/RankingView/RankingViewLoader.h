#pragma once
// Designer loader of the ranking popup (class name "RankingView").

#include "Scenes/RankingView/RankingView.h"

#include "pf/designer/LayerLoader.h"

class RankingViewLoader : public pf::LayerLoader {
public:
    PF_LOADER_FUNC(RankingViewLoader)
    PF_LOADER_CREATE_NODE(RankingView)
};
