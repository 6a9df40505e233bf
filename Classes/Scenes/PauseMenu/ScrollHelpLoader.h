#pragma once
// Designer loader of the pause menu's help strip (class name "ScrollHelp").

#include "Scenes/PauseMenu/ScrollHelp.h"

#include "pf/designer/NodeLoader.h"

class ScrollHelpLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(ScrollHelpLoader)
    PF_LOADER_CREATE_NODE(ScrollHelp)
};
