#pragma once
// Designer loader of the nearest-pack popup (class name "CreditsPushPopup").

#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"

#include "pf/designer/NodeLoader.h"

class CreditsPushPopupLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(CreditsPushPopupLoader)
    PF_LOADER_CREATE_NODE(CreditsPushPopup)
};
