#pragma once
// The home overlay over the game scene. For now it holds the play area; its menus, widgets and popups come with the
// home screens.

#include "pf/scene/Layer.h"

class HomeLayer : public pf::Layer {
public:
    static HomeLayer* create();
};
