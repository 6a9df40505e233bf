#pragma once
// Designer loader of the purchase-success popup (class name "InAppSuccessPopup").

#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"

#include "pf/designer/NodeLoader.h"

class InAppSuccessPopupLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(InAppSuccessPopupLoader)
    PF_LOADER_CREATE_NODE(InAppSuccessPopup)
};
