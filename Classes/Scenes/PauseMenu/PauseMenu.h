#pragma once
// The menu over a paused run. For now an empty layer: its buttons and help
// pages come with the HUD's screens.

#include "pf/scene/Layer.h"

class PauseMenu : public pf::Layer {
public:
    static PauseMenu* create();
    // The menu for that owner (the running scene), not yet added anywhere.
    static PauseMenu* createPauseMenu(pf::Node* owner);
};
