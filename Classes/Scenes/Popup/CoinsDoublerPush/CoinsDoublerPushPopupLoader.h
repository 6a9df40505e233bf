#pragma once
// Designer loader of the coin doubler offer (class name "CoinsDoublerPushPopup").

#include "Scenes/Popup/CoinsDoublerPush/CoinsDoublerPushPopup.h"

#include "pf/designer/NodeLoader.h"

class CoinsDoublerPushPopupLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(CoinsDoublerPushPopupLoader)
    PF_LOADER_CREATE_NODE(CoinsDoublerPushPopup)
};
