#pragma once
// The "+" at the right end of the sausage row: opens the sausage-slot popup
// (upgrade or refill) over the run and pauses it until the popup closes.

#include "KZPopupProtocol.h"

#include "pf/input/TouchDelegate.h"
#include "pf/nodes/Sprite.h"

class HUDDefault;
class UberInfoPopup;

class UbberInfoButton : public pf::Sprite, public pf::TouchDelegate, public kz::KZPopupProtocol {
public:
    static constexpr int kTouchPriority = -10;

    // Null when the frame is missing.
    static UbberInfoButton* createWithSpriteFrameName(const char* frame);

    ~UbberInfoButton() override;

    bool touchBegan(pf::Touch* touch) override;
    void touchEnded(pf::Touch* touch) override;
    void closePopup(kz::KZPopup* popup) override;
    virtual HUDDefault* getHUDDefault() const { return hudDefault; }
    virtual void setHUDDefault(HUDDefault* hud) { hudDefault = hud; }

    void onEnter() override;
    void onExit() override;

    UberInfoPopup* getPopup() const { return popup; }

private:
    bool contains(pf::Touch* touch);

    UberInfoPopup* popup = nullptr;
    HUDDefault* hudDefault = nullptr;
};
