#pragma once
// One of the three mushroom boosters offered before GO. Pressing it eats an
// owned booster; with none owned it opens the booster sales popup and pauses
// the run, and a booster bought there is eaten at once.

#include "KZPopupProtocol.h"

#include "pf/input/TouchDelegate.h"
#include "pf/nodes/Sprite.h"

class HUDDefault;
class ItemData;
namespace pf {
class LabelTTF;
}

class MushroomButton : public pf::Sprite, public pf::TouchDelegate, public kz::KZPopupProtocol {
public:
    static constexpr int kTouchPriority = -10;

    // Null when the frame is missing.
    static MushroomButton* createWithSpriteFrameName(const char* frame);

    ~MushroomButton() override;

    virtual HUDDefault* getHUDDefault() const { return hudDefault; }
    virtual void setHUDDefault(HUDDefault* hud) { hudDefault = hud; }
    bool touchBegan(pf::Touch* touch) override;
    void touchEnded(pf::Touch* touch) override;
    void closePopup(kz::KZPopup* popup) override;

    // After the button is placed and scaled: its item and its count label.
    void setMushroomType(int type);
    void startTouch() { touchEnabled = true; }
    void eatMushroom();

    void onEnter() override;
    void onExit() override;

    int getMushroomType() const { return mushroomType; }
    ItemData* getItem() const { return item; }
    pf::LabelTTF* getCountLabel() const { return countLabel; }
    bool isTouchEnabled() const { return touchEnabled; }

private:
    bool contains(pf::Touch* touch);
    int ownedCount() const;
    void showFrame(bool on);

    pf::LabelTTF* countLabel = nullptr;
    ItemData* item = nullptr;
    int mushroomType = 1;
    bool touchEnabled = false;
    HUDDefault* hudDefault = nullptr;
};
