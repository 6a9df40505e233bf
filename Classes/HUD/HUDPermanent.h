#pragma once
// The HUD that stays for the whole run, over the vehicle HUDs: the top bar
// with the pause button, the distance, the coins and the multiplier; the
// gauge counting down a timed vehicle or item period; the milestone gauge;
// and the best-distance badge while Bim is caught or dead.

#include "App/BGameManager.h"
#include "HUD/HUD.h"
#include "HUD/MilestoneJauge.h"
#include "player/PlayerJaugeDelegate.h"

class PauseButton;
namespace pf {
class LabelBMFont;
class LabelTTF;
class ProgressTimer;
class Sprite;
} // namespace pf

class HUDPermanent : public HUD,
                     public vantelo_mzk::PlayerJaugeDelegate,
                     public BGameManager::BListener,
                     public MilestoneJauge::Delegate {
public:
    static constexpr const char* kSheet = "HUD_permanent.plist";
    static constexpr float kSlideSeconds = 0.8f;

    static HUDPermanent* create();

    HUDPermanent();
    ~HUDPermanent() override;
    bool init() override;

    void start() override;
    void stop() override;
    virtual void refresh();
    // The pause button first, then the layer.
    void setVisible(bool visible) override;

    // True when there was a gauge to take away.
    bool MilestoneJauge_noMoreMilestones() override;
    void BGameManager_onAcceleratorBonusUpdate(float count) override;

    void startJauge(float seconds) override;
    void updateJauge(float secondsLeft) override;
    void stopJauge() override;

    void showHUD();
    void hideHUD();

    MilestoneJauge* getMilestoneGauge() const { return milestoneGauge; }
    pf::Sprite* getTimerGauge() const { return timerGauge; }
    pf::ProgressTimer* getTimerRing() const { return timerRing; }
    pf::LabelBMFont* getTimerLabel() const { return timerLabel; }
    PauseButton* getPauseButton() const { return pauseButton; }
    pf::Node* getBestScoreNode() const { return bestScoreNode; }
    pf::LabelBMFont* getCoinLabel() const { return coinLabel; }
    pf::LabelBMFont* getDistanceLabel() const { return distanceLabel; }
    pf::LabelTTF* getMultiplierLabel() const { return multiplierLabel; }
    pf::Sprite* getMultiplierIcon() const { return multiplierIcon; }
    pf::Node* getMultiplierNode() const { return multiplierNode; }
    pf::Node* getTopBar() const { return topBar; }

private:
    pf::Point timerPlace() const;
    void displayIndicator(pf::Ref* object);
    void updateCoins(pf::Ref* count);
    void distanceUpdate(pf::Ref* distance);
    void playerReleasedOrResurected(pf::Ref* object);
    void playerCatchedOrDead(pf::Ref* object);
    void onHideHUD(pf::Ref* object);
    void onShowHUD(pf::Ref* object);
    void ftuIsComplete(pf::Ref* object = nullptr);
    void gameStart(pf::Ref* object);
    void removeBestScore();
    void writeMultiplier(int count);

    PauseButton* pauseButton = nullptr;
    pf::Node* bestScoreNode = nullptr;
    pf::LabelBMFont* coinLabel = nullptr;
    pf::LabelBMFont* distanceLabel = nullptr;
    pf::LabelTTF* multiplierLabel = nullptr;
    pf::Sprite* multiplierIcon = nullptr;
    pf::Node* multiplierNode = nullptr;
    pf::Node* topBar = nullptr;
    MilestoneJauge* milestoneGauge = nullptr;
    float timerTotal = 0.0f;
    pf::Sprite* timerGauge = nullptr;
    pf::ProgressTimer* timerRing = nullptr;
    pf::LabelBMFont* timerLabel = nullptr;
    int timerSecondsShown = 0;
    // The last number each label shows, so an unchanged count writes nothing.
    int coinsShown = -1;
    int distanceShown = -1;
};
