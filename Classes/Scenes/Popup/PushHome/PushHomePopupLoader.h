#pragma once
// Designer loader of the home offer popup (class name "PushHomePopup").

#include "Scenes/Popup/PushHome/PushHomePopup.h"

#include "pf/designer/NodeLoader.h"

class PushHomePopupLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(PushHomePopupLoader)
    PF_LOADER_CREATE_NODE(PushHomePopup)
};
