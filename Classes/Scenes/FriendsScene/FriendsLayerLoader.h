#pragma once
// Designer loader of the friend invitation list (class name "FriendsLayer").

#include "Scenes/FriendsScene/FriendsLayer.h"

#include "pf/designer/LayerLoader.h"

class FriendsLayerLoader : public pf::LayerLoader {
public:
    PF_LOADER_FUNC(FriendsLayerLoader)
    PF_LOADER_CREATE_NODE(FriendsLayer)
};
