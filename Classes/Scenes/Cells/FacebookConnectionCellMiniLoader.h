#pragma once
// Designer loader of the small social-login row (class name "FacebookConnectionCellMini").

#include "Scenes/Cells/FacebookConnectionCellMini.h"

#include "pf/designer/NodeLoader.h"

class FacebookConnectionCellMiniLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(FacebookConnectionCellMiniLoader)
    PF_LOADER_CREATE_NODE(FacebookConnectionCellMini)
};
