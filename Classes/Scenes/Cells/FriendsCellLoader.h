#pragma once
// Designer loader of the invitation list's row (class name "FriendsCell").

#include "Scenes/Cells/FriendCell.h"

#include "pf/designer/NodeLoader.h"

class FriendsCellLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(FriendsCellLoader)
    PF_LOADER_CREATE_NODE(FriendCell)
};
