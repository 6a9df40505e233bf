/*
 * Lets the designer's layout reader create HomeLayer nodes through the loader macros.
 */
#pragma once
// Designer loader of "HomeLayer".

#include "Scenes/HomeScene/HomeLayer.h"

#include "pf/designer/NodeLoader.h"

class HomeLayerLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(HomeLayerLoader)
    PF_LOADER_CREATE_NODE(HomeLayer)
};
