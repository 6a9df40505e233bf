#pragma once
// Designer loader of the ranking popup's social-login row (class name "FacebookConnectionCell").

#include "Scenes/Cells/FacebookConnectionCell.h"

#include "pf/designer/NodeLoader.h"

class FacebookConnectionCellLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(FacebookConnectionCellLoader)
    PF_LOADER_CREATE_NODE(FacebookConnectionCell)
};
