#pragma once
// The home overlay's play area: a touch that ends inside it plays the click
// and starts the run.

#include "pf/scene/Layer.h"

class PlayButton : public pf::Layer {
public:
    static PlayButton* create();

    void onEnter() override;
    bool touchBegan(pf::Touch* touch) override;
    void touchEnded(pf::Touch* touch) override;

private:
    bool contains(pf::Touch* touch);
};
