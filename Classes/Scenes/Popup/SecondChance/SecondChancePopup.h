#pragma once
// The revive offer over a run the truck's catch or a trap ended: continue
// for bones (the price doubling with each second chance of the run), or, on
// the first second chance and by a frequency that adapts to how often the
// player declines it, for free by watching a rewarded video. A 5 s gauge
// with alarms ends the run when it runs out.

#include "KZPopupProtocol.h"
#include "vungle/KZVungleListener.h"

#include "pf/scene/Layer.h"

namespace pf {
class LabelBMFont;
class MenuItemImage;
class ProgressTimer;
class Sprite;
class SpriteBatchNode;
} // namespace pf

class SecondChancePopup : public pf::Layer, public kz::KZVungleListener, private kz::KZPopupProtocol {
public:
    enum SecondChancePopupType { kCatchedByTruck = 0, kKilledByTrap = 1 };

    static constexpr int kNbBonesMax = 16;
    static constexpr const char* kSheet = "popup-second_chance.plist";
    // The declined-video count stops growing past this.
    static constexpr int kMaxCloseVideo = 15;
    static constexpr float kGaugeSeconds = 5.0f;
    static constexpr float kGaugeTick = 0.05f;

    static SecondChancePopup* create(SecondChancePopupType type);
    static SecondChancePopup* create(int type) { return create(static_cast<SecondChancePopupType>(type)); }

    // min(2^second chances taken, kNbBonesMax), for the run's count so far.
    static int price();
    static int priceFor(int secondChances);

    SecondChancePopup();
    ~SecondChancePopup() override;
    bool init() override;
    void onEnter() override;

    void onVideoEnd() override {}
    void onVideoStart() override {}
    void onVideoWatched(bool ok) override;
    void onVideoAvailable(bool ok) override;
    virtual SecondChancePopupType getType() const { return type; }
    virtual void setType(SecondChancePopupType value) { type = value; }
    void closePopup(kz::KZPopup* popup) override;

    bool getIsAvailable() const { return isAvailable; }
    // The player accepts the video: the declined count starts again at 0.
    void resetCompteurNbCloseVideo();
    void LaunchVideo();
    void showPushBonesPopup(int bones);
    // The close button.
    void nextStep(pf::Ref* sender = nullptr);

    bool isPausedByPush() const { return pausedByPush; }
    bool isGaugeRunning() const;
    pf::LabelBMFont* getGaugeLabel() const { return gaugeLabel; }
    pf::ProgressTimer* getGaugeTimer() const { return gaugeTimer; }
    pf::Node* getStandardNode() const { return standardNode; }
    pf::Node* getVideoNode() const { return videoNode; }
    pf::MenuItemImage* getCloseItem() const { return closeItem; }

private:
    bool CanDisplayVideo();
    void createStandardPopup();
    void createVideoPopup();
    void removeVideoPopup();
    void startJauge(float seconds);
    void updateJauge(float dt);
    void stopJauge();
    void closePop();
    void post(int bones);

    bool isAvailable = false;
    int alarmsLeft = 5;
    pf::Node* standardNode = nullptr;
    pf::Node* videoNode = nullptr;
    pf::Sprite* background = nullptr;
    SecondChancePopupType type = kCatchedByTruck;
    pf::SpriteBatchNode* batchNode = nullptr;
    bool pausedByPush = false;
    pf::Sprite* gauge = nullptr;
    pf::ProgressTimer* gaugeTimer = nullptr;
    pf::LabelBMFont* gaugeLabel = nullptr;
    float gaugeDuration = 0.0f;
    float gaugeRemaining = 0.0f;
    // The countdown runs on this, with or without the gauge's picture.
    bool gaugeShown = false;
    pf::MenuItemImage* closeItem = nullptr;
    // Answers of the shared video bridge reach every listener; only those
    // to this offer's own question count.
    bool videoAsked = false;
    bool videoPlaying = false;
};
