#pragma once
// Designer loader of the results layer (class name "ResultsLayer").

#include "Scenes/ResultsScene/ResultsLayer.h"

#include "pf/designer/LayerLoader.h"

class ResultsLayerLoader : public pf::LayerLoader {
public:
    PF_LOADER_FUNC(ResultsLayerLoader)
    PF_LOADER_CREATE_NODE(ResultsLayer)
};
