#pragma once
// The intro video, shown instead of the main game scene until it has been
// seen once; when it ends the seen flag is saved and the game scene follows.

#include "pf/scene/Layer.h"

namespace pf {
class Scene;
}

class TrailerScene : public pf::Layer {
public:
    static pf::Scene* scene();
    static TrailerScene* create();
    ~TrailerScene() override;

    bool init() override;
    void update(float dt) override;
    void onVideoPlaybackFinished(pf::Ref* object);
    void showGameMainMenu();
};
