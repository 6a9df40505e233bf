#pragma once
// The permanent HUD's pause button: pauses the run under the pause menu.
// Its touch box is twice its size, and it keeps swallowing the touches that
// begin there while hidden, without pausing.

#include "pf/input/TouchDelegate.h"
#include "pf/nodes/Sprite.h"

class HUDPermanent;

class PauseButton : public pf::Sprite, public pf::TouchDelegate {
public:
    static constexpr int kTouchPriority = -10;

    // Null when the frame is missing.
    static PauseButton* createWithSpriteFrameName(const char* frame);

    virtual HUDPermanent* getHUDPermanent() const { return hudPermanent; }
    virtual void setHUDPermanent(HUDPermanent* hud) { hudPermanent = hud; }
    bool touchBegan(pf::Touch* touch) override;
    void touchEnded(pf::Touch* touch) override;

    void startTouch();
    void cleanup() override;

    // The doubled box in the HUD layer's space, following the sliding bar.
    pf::Rect touchBox() const;

private:
    bool inBox(pf::Touch* touch) const;

    HUDPermanent* hudPermanent = nullptr;
};
