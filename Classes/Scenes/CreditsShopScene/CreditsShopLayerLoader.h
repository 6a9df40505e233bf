#pragma once
// Designer loader of the credits shop (class name "CreditsShopLayer").

#include "Scenes/CreditsShopScene/CreditsShopLayer.h"

#include "pf/designer/NodeLoader.h"

class CreditsShopLayerLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(CreditsShopLayerLoader)
    PF_LOADER_CREATE_NODE(CreditsShopLayer)
};
