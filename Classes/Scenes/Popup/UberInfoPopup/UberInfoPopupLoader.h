#pragma once
// Designer loader of the super-state info popup (class name "UberInfoPopup").

#include "Scenes/Popup/UberInfoPopup/UberInfoPopup.h"

#include "pf/designer/NodeLoader.h"

class UberInfoPopupLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(UberInfoPopupLoader)
    PF_LOADER_CREATE_NODE(UberInfoPopup)
};
