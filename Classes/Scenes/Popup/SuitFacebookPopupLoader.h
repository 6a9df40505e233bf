#pragma once
// Designer loader of the social costume popup (class name "SuitFacebookPopup").

#include "Scenes/Popup/SuitFacebookPopup.h"

#include "pf/designer/LayerLoader.h"

class SuitFacebookPopupLoader : public pf::LayerLoader {
public:
    PF_LOADER_FUNC(SuitFacebookPopupLoader)
    PF_LOADER_CREATE_NODE(SuitFacebookPopup)
};
