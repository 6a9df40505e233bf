#pragma once
// The main game scene's layer. For now an empty layer alone in its scene:
// the run, its HUDs and the home overlay come with the game scene's work.

#include "pf/scene/Layer.h"

namespace pf {
class Scene;
}

class GameLayer : public pf::Layer {
public:
    static pf::Scene* scene();
    static GameLayer* create();
};
