/*
 * Lets the designer's layout reader create MenuNode nodes through the loader macros.
 */
#pragma once
// Designer loader of "MenuNode".

#include "Scenes/Menu/MenuNode.h"

#include "pf/designer/NodeLoader.h"

class MenuNodeLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(MenuNodeLoader)
    PF_LOADER_CREATE_NODE(MenuNode)
};
