/*
 * Lets the designer's reader build a DailyChallengeWidget node when a layout names that class.
 */
#pragma once
// Designer loader of "DailyChallengeWidget".

#include "Scenes/HomeScene/DailyChallengeWidget.h"

#include "pf/designer/NodeLoader.h"

class DailyChallengeWidgetLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(DailyChallengeWidgetLoader)
    PF_LOADER_CREATE_NODE(DailyChallengeWidget)
};
