#pragma once
// The home overlay's play area: a touch that begins and ends inside it plays
// the click and starts the run.

#include "pf/scene/Layer.h"

class PlayButton : public pf::Layer {
public:
    static constexpr int kTouchPriority = -10;

    static PlayButton* create();

    // Claims touches one by one at priority -10, swallowing them.
    void startTouch();
    bool touchBegan(pf::Touch* touch) override;
    void touchEnded(pf::Touch* touch) override;

private:
    bool contains(pf::Touch* touch);
};
