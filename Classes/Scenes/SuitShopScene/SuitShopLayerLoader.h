#pragma once
// Designer loader of the costume shop (class name "SuitShopLayer").

#include "Scenes/SuitShopScene/SuitShopLayer.h"

#include "pf/designer/NodeLoader.h"

class SuitShopLayerLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(SuitShopLayerLoader)
    PF_LOADER_CREATE_NODE(SuitShopLayer)
};
