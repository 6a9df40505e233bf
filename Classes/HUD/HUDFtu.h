#pragma once
// The tutorial's overlay for one step: the state machine's instruction
// labels (borrowed, given back when it goes), a hand showing the gesture and,
// for the one-shot tips, one text. What it shows is decided once, at build,
// from its step and the machine's phase at that moment.

#include "Progression/FtuManagerDelegate.h"
#include "HUD/HUD.h"

#include <vector>

namespace pf {
class LabelTTF;
class Sprite;
class SpriteBatchNode;
} // namespace pf

class HUDFtu : public HUD, public FtuManagerDelegate {
public:
    static constexpr const char* kSheet = "HUD_ftu.plist";
    static constexpr int kCoinsToCollect = 10;

    static HUDFtu* create(vantelo_mzk::GameManager::FtuState step);

    ~HUDFtu() override;

    void start() override {}
    void stop() override {}

    virtual vantelo_mzk::GameManager::FtuState getFtuState() const { return ftuState; }
    virtual void setFtuState(vantelo_mzk::GameManager::FtuState step) { ftuState = step; }
    void updateCoinStepJump(int coins) override;

    // 1: one tap; any other kind: a double tap.
    void handAnimation(int kind);
    // One sweep of the hand over the super-state picture; it starts the next.
    void uberAnimation();
    void startTouch() {}

    void onExit() override;
    void cleanup() override;

    pf::Sprite* getHandSprite() const { return handSprite; }
    pf::Sprite* getClickSprite() const { return clickSprite; }
    pf::Sprite* getUberSprite() const { return uberSprite; }
    // The tip's own text, none outside the tips.
    pf::LabelTTF* getTipLabel() const { return tipLabel; }
    const std::string& getCountdownText() const { return countdownText; }
    // The state machine's labels on screen, in the order they were added.
    const std::vector<pf::LabelTTF*>& getBorrowedLabels() const { return borrowed; }

private:
    bool build();
    // The label's shadow twin first, then the label, each taken from any
    // earlier parent.
    void addInstruction(pf::LabelTTF* label, pf::LabelTTF* shadow);
    void addTip(const char* key, const pf::Point& at, bool vanishes);
    void giveLabelsBack();

    vantelo_mzk::GameManager::FtuState ftuState = 0;
    pf::SpriteBatchNode* spriteBatch = nullptr;
    std::string countdownText;
    pf::Sprite* handSprite = nullptr;
    pf::Sprite* clickSprite = nullptr;
    pf::Sprite* uberSprite = nullptr;
    pf::LabelTTF* tipLabel = nullptr;
    // Retained while on this overlay, so giving them back never meets a
    // label the machine has dropped meanwhile.
    std::vector<pf::LabelTTF*> borrowed;
};
