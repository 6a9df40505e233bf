#pragma once
// Designer loader of the daily challenge popup (class name "DailyChallengePopup").

#include "Scenes/Popup/DailyChallenge/DailyChallengePopup.h"

#include "pf/designer/NodeLoader.h"

class DailyChallengePopupLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(DailyChallengePopupLoader)
    PF_LOADER_CREATE_NODE(DailyChallengePopup)
};
