#pragma once
// The dark veil over an event while a share is under way: it swallows every
// touch inside it, so no button below answers until the share ends.

#include "pf/scene/LayerColor.h"

class BackgroundShare : public pf::LayerColor {
public:
    static BackgroundShare* create(const pf::Color4B& color, float width, float height);

    void onEnter() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(pf::Touch* touch) override;
};
