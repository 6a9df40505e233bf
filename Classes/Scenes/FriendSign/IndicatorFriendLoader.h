#pragma once
// Designer loader of the friend indicator (class name "IndicatorFriend").

#include "Scenes/FriendSign/IndicatorFriend.h"

#include "pf/designer/NodeLoader.h"

class IndicatorFriendLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(IndicatorFriendLoader)
    PF_LOADER_CREATE_NODE(IndicatorFriend)
};
