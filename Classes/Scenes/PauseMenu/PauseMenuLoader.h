#pragma once
// Designer loader of the pause menu (class name "PauseMenu").

#include "Scenes/PauseMenu/PauseMenu.h"

#include "pf/designer/LayerLoader.h"

class PauseMenuLoader : public pf::LayerLoader {
public:
    PF_LOADER_FUNC(PauseMenuLoader)
    PF_LOADER_CREATE_NODE(PauseMenu)
};
