#pragma once
// Designer loader of the help list's row (class name "FriendsHelpCell").

#include "Scenes/Cells/FriendHelpCell.h"

#include "pf/designer/NodeLoader.h"

class FriendsHelpCellLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(FriendsHelpCellLoader)
    PF_LOADER_CREATE_NODE(FriendHelpCell)
};
