#pragma once
// Designer loader of the settings popup (class name "SettingsLayer").

#include "Scenes/SettingsScene/SettingsLayer.h"

#include "pf/designer/NodeLoader.h"

class SettingsLayerLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(SettingsLayerLoader)
    PF_LOADER_CREATE_NODE(SettingsLayer)
};
