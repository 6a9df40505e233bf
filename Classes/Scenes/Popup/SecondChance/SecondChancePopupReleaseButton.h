#pragma once
// The revive offer's continue and video buttons: a sprite that takes its own
// touches, shows its pressed frame and, when let go, continues the run for
// bones, opens the bones purchase popup, or launches the video.

#include "Scenes/Popup/SecondChance/SecondChancePopup.h"

#include "pf/input/TouchDelegate.h"
#include "pf/nodes/Sprite.h"

class SecondChancePopupReleaseButton : public pf::Sprite, public pf::TouchDelegate {
public:
    static constexpr int kTouchPriority = -1000;

    // On the off frame; null when a frame is missing. The names are kept as
    // given, not copied.
    static SecondChancePopupReleaseButton* createWithSpriteFrameName(const char* off, const char* on);

    virtual SecondChancePopup* getDelegate() const { return delegate; }
    virtual void setDelegate(SecondChancePopup* popup) { delegate = popup; }
    bool touchBegan(pf::Touch* touch) override;
    void touchEnded(pf::Touch* touch) override;
    virtual SecondChancePopup::SecondChancePopupType getSecondChancePopupType() const { return secondChancePopupType; }
    virtual void setSecondChancePopupType(SecondChancePopup::SecondChancePopupType value)
    {
        secondChancePopupType = value;
    }

    void onEnter() override;
    void onExit() override;

private:
    bool contains(pf::Touch* touch);

    SecondChancePopup* delegate = nullptr;
    const char* offFrameName = nullptr;
    const char* onFrameName = nullptr;
    SecondChancePopup::SecondChancePopupType secondChancePopupType = SecondChancePopup::kCatchedByTruck;
    bool pressed = false;
};
