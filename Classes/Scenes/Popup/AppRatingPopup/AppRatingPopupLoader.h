#pragma once
// Designer loader of the rating popup (class name "AppRatingPopup").

#include "Scenes/Popup/AppRatingPopup/AppRatingPopup.h"

#include "pf/designer/NodeLoader.h"

class AppRatingPopupLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(AppRatingPopupLoader)
    PF_LOADER_CREATE_NODE(AppRatingPopup)
};
