#pragma once
// Designer loader of the settings row (class name "SettingsCell").

#include "Scenes/Cells/SettingsCell.h"

#include "pf/designer/NodeLoader.h"

class SettingsCellLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(SettingsCellLoader)
    PF_LOADER_CREATE_NODE(SettingsCell)
};
