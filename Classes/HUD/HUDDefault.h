#pragma once
// The on-foot HUD. For now the run's start: on the countdown notice it shows
// 3-2-1-GO, one picture a second of unpaused time; at GO it lets the truck
// chase from behind the hero, turns the game's touches on and starts the
// run. It holds the batches the sausage row draws in and the booster sales
// popup a mushroom button opens.

#include "HUD/HUD.h"

class ItemPushPopup;
class UbberButton;
namespace pf {
class Sprite;
class SpriteBatchNode;
} // namespace pf

class HUDDefault : public HUD {
public:
    static const char* const kHUDDefaultStartCountDownNotification;
    // Blocks behind the hero where the truck starts its chase.
    static constexpr float kTruckStartBlocks = 36.0f;
    static constexpr const char* kChronoSheet = "start.plist";
    static constexpr const char* kHudSheet = "HUD_default.plist";

    static HUDDefault* create();
    ~HUDDefault() override;
    bool init() override;

    void start() override;
    void stop() override;
    void update(float dt) override;

    virtual pf::SpriteBatchNode* getHudBatchNode() const { return hudBatchNode; }
    virtual pf::SpriteBatchNode* getHudBatchNodeSausage() const { return hudBatchNodeSausage; }
    virtual pf::Node* getHudNode() const { return hudNode; }
    virtual ItemPushPopup* getPushPopup() const { return pushPopup; }
    // Retains the new popup and releases the old one.
    virtual void setPushPopup(ItemPushPopup* popup);
    virtual bool getGameStarted() const { return gameStarted; }
    virtual void setGameStarted(bool started) { gameStarted = started; }

    // The game state's sausage count into the row.
    virtual void refresh();
    // A super-state upgrade or refill bought during the run: the row is
    // rebuilt and stands in place at once.
    void updateWithBuyInGame();

    // The sausage row slides in to the top of the screen, or out above it.
    void showHUD();
    void hideHUD();
    // Replaces the sausage row for the current "uber" level.
    void updateUberButton();

    void showChrono();
    // Ends the countdown at once (also when a booster is eaten before GO).
    void hideChrono();

    // 3, 2 or 1 while counting down, 0 otherwise.
    int getCountdownNumber() const;
    bool hasSaidGo() const { return saidGo; }
    // The countdown picture's frame, empty when none is shown.
    std::string getChronoFrame() const;
    UbberButton* getUberButton() const { return uberButton; }
    pf::Sprite* getWarningSprite() const { return warningSprite; }
    bool isTruckVeryNear() const { return truckVeryNear; }
    float getWarningScale() const { return warningScale; }

private:
    void startCountDown(pf::Ref* object);
    void gameStart(pf::Ref* object);
    void showPicture(const char* frame, const pf::Point& at);
    void go();
    void updateWarning();
    void updateSausages(pf::Ref* sausage);
    void updateSausagesSuit(pf::Ref* count);
    void updateAnim(pf::Ref* object);
    void onHideHUD(pf::Ref* object);
    void onShowHUD(pf::Ref* object);
    void ftuIsCompleted(pf::Ref* object);
    void uberUpgraded(pf::Ref* object);
    void slideRow(float y);
    int cappedSausages(int count) const;

    pf::SpriteBatchNode* hudBatchNode = nullptr;
    pf::SpriteBatchNode* hudBatchNodeSausage = nullptr;
    pf::Node* hudNode = nullptr;
    ItemPushPopup* pushPopup = nullptr;
    pf::SpriteBatchNode* chronoBatchNode = nullptr;
    pf::Sprite* chronoSprite = nullptr;
    bool chronoRunning = false;
    float chronoElapsed = 0.0f;
    int chronoStep = 2;
    float warningScale = 0.0f;
    UbberButton* uberButton = nullptr;
    pf::Sprite* warningSprite = nullptr;
    bool gameStarted = false;
    bool truckVeryNear = false;
    bool saidGo = false;
    bool m_started = false;
};
