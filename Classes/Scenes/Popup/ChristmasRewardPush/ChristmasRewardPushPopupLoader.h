#pragma once
// Designer loader of the home reward popup (class name "ChristmasRewardPushPopup").

#include "Scenes/Popup/ChristmasRewardPush/ChristmasRewardPushPopup.h"

#include "pf/designer/LayerLoader.h"

class ChristmasRewardPushPopupLoader : public pf::LayerLoader {
public:
    PF_LOADER_FUNC(ChristmasRewardPushPopupLoader)
    PF_LOADER_CREATE_NODE(ChristmasRewardPushPopup)
};
