#pragma once
// Designer loader of the friends help list (class name "FriendsHelpLayer").

#include "Scenes/FriendsScene/FriendsHelpLayer.h"

#include "pf/designer/LayerLoader.h"

class FriendsHelpLayerLoader : public pf::LayerLoader {
public:
    PF_LOADER_FUNC(FriendsHelpLayerLoader)
    PF_LOADER_CREATE_NODE(FriendsHelpLayer)
};
