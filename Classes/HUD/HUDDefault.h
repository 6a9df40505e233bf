#pragma once
// The on-foot HUD: the 3-2-1-GO countdown on unpaused seconds (at GO the
// truck chases from behind the hero and the run starts), the sausage row
// with its "+" info button, the three boosters offered before GO, the truck
// warning with its alerts, and a hint hand over the super-state picture
// when the truck is very near and a sausage could save Bim.

#include "Progression/FtuManagerDelegate.h"
#include "HUD/HUD.h"

class ItemPushPopup;
class UbberButton;
class UbberInfoButton;
namespace pf {
class Sprite;
class SpriteBatchNode;
} // namespace pf

class HUDDefault : public HUD, public FtuManagerDelegate {
public:
    static const char* const kHUDDefaultStartCountDownNotification;
    // Blocks behind the hero where the truck starts its chase.
    static constexpr float kTruckStartBlocks = 36.0f;
    static constexpr const char* kChronoSheet = "start.plist";
    static constexpr const char* kHudSheet = "HUD_default.plist";
    static constexpr const char* kFtuSheet = "HUD_ftu.plist";
    static constexpr const char* kMushroomSheet = "HUD_button_mushroom.plist";
    // The info button's place assumes slots of this width, whatever the frame.
    static constexpr float kSlotWidth = 28.5f;

    // Live on-foot HUDs: the last one to go unloads the shared sheet.
    static int getCount() { return s_count; }

    static HUDDefault* create();
    HUDDefault();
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

    // The tutorial reaches its super-state step: the row comes in.
    void stepStart(vantelo_mzk::GameManager::FtuState step) override;

    void showUberInfoButton();
    void showMushrooms();
    void hideMushrooms();
    void annimationHand();
    void stopAnnimationHand();
    // The costume's sausages handed out as the row comes in.
    void annimationSausageSuit();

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
    UbberInfoButton* getUberInfoButton() const { return uberInfoButton; }
    pf::SpriteBatchNode* getMushroomBatchNode() const { return mushroomBatchNode; }
    pf::Sprite* getHandSprite() const { return handSprite; }
    pf::Sprite* getUberHintSprite() const { return uberHintSprite; }
    bool isHandAnimating() const { return handAnimating; }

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
    void onShowMushrooms(pf::Ref* object);
    void addSausageSuit();
    void loseSausageSuit();
    pf::Point heroWorldPoint() const;
    float infoButtonX() const;
    void ftuIsCompleted(pf::Ref* object);
    void uberUpgraded(pf::Ref* object);
    void slideRow(float y);
    int cappedSausages(int count) const;

    pf::SpriteBatchNode* hudBatchNode = nullptr;
    pf::SpriteBatchNode* hudBatchNodeSausage = nullptr;
    pf::Node* hudNode = nullptr;
    ItemPushPopup* pushPopup = nullptr;
    pf::Sprite* handSprite = nullptr;
    pf::Sprite* uberHintSprite = nullptr;
    pf::Point handPlace;
    pf::SpriteBatchNode* chronoBatchNode = nullptr;
    pf::Sprite* chronoSprite = nullptr;
    bool chronoRunning = false;
    bool handAnimating = false;
    float chronoElapsed = 0.0f;
    int chronoStep = 2;
    float warningScale = 0.0f;
    UbberButton* uberButton = nullptr;
    UbberInfoButton* uberInfoButton = nullptr;
    pf::SpriteBatchNode* mushroomBatchNode = nullptr;
    pf::Sprite* warningSprite = nullptr;
    bool gameStarted = false;
    bool truckVeryNear = false;
    bool saidGo = false;
    bool m_started = false;

    static int s_count;
};
