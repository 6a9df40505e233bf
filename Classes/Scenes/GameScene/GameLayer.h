#pragma once
// The one playing scene: builds the whole run at once (world, engine, the
// permanent and on-foot HUDs) under the home overlay, turns touches into the
// engine's left, right and slide inputs, swaps the HUD with the vehicle,
// shows the item banner and the tutorial tips, and hands a caught or dead
// player to the revive offer or to the run's end.

#include "Progression/FtuManagerDelegate.h"
#include "pf/scene/Layer.h"

class BWorld;
class HUD;
class HUDDefault;
class HUDPermanent;
namespace pf {
class Array;
class Scene;
} // namespace pf
namespace vantelo_mzk {
class Engine;
}

class GameLayer : public pf::Layer, public FtuManagerDelegate {
public:
    // Children by tag (also their z order, the engine aside).
    static constexpr int kTagWorld = 0;
    static constexpr int kTagHud = 1;
    static constexpr int kTagPermanentHud = 2;
    static constexpr int kTagFtu = 3;
    static constexpr int kTagItemBanner = 4;
    static constexpr int kTagSecondChance = 6;
    // A rightward move of this many points times the game scale is a slide.
    static constexpr float kSlideDistance = 50.0f;
    static constexpr const char* kHomeLayerFile = "HomeLayerv2.ccbi";
    static constexpr const char* kItemSheet = "HUD_item_game.plist";

    static pf::Scene* scene();
    static GameLayer* create();
    // Reads the home overlay and adds it over the game layer; nothing when it can't be read.
    static void addHomeLayer(pf::Scene* scene);

    GameLayer();
    ~GameLayer() override;

    bool init() override;
    void onEnter() override;

    void touchesBegan(const std::vector<pf::Touch*>& touches) override;
    void touchesMoved(const std::vector<pf::Touch*>& touches) override;
    void touchesEnded(const std::vector<pf::Touch*>& touches) override;
    void touchesCancelled(const std::vector<pf::Touch*>& touches) override;
    void keyBackClicked() override;

    void stopdisplayInstructionFTU() override;

    // Builds a run; called by init.
    void start();
    // A fresh run and a new home overlay (the pause menu's retry).
    void restart();
    // Before quitting: the run and the engine's managers go.
    void stop();
    void dispose();

    // Stops and removes the active HUD, then starts this one (null: the on-foot HUD).
    void setHUD(HUD* hud);
    // 1 car, 2 plane, 3 submarine, anything else on foot.
    void HUDSwitch(int state);
    void ItemChange(pf::Ref* item);
    void clearOverHUD();

    void gameStart(pf::Ref* object);
    void ftuHandler(pf::Ref* value);
    void ftuVehicles(pf::Ref* object);
    void endFtuVehicles(pf::Ref* object);
    void ftuBonus(pf::Ref* object);
    void addOneSausage(pf::Ref* object);

    void playerCatched(pf::Ref* object);
    void playerDead(pf::Ref* object);
    void playerReleased(pf::Ref* object);
    void playerResurect(pf::Ref* object);

    // Index of the touch in the used-touch list, or -1.
    int isTouchUsed(int id) const;

    BWorld* getWorld() const { return world; }
    vantelo_mzk::Engine* getEngine() const { return engine; }
    HUDPermanent* getPermanentHud() const { return permanentHud; }
    HUDDefault* getDefaultHud() const { return defaultHud; }

private:
    void onSpecialState(pf::Ref* value);
    void showFtuOverlay();
    void removeFtuOverlay();
    void offerRevive(int kind);
    void showQuitDialog();
    // Left or right press (1) or release (0) for a point; nothing at the exact middle.
    static void postHalf(const pf::Point& location, int pressed);
    static void deleteEngineManagers();

    BWorld* world = nullptr;
    HUDPermanent* permanentHud = nullptr;
    HUDDefault* defaultHud = nullptr;
    vantelo_mzk::Engine* engine = nullptr;
    pf::Array* usedTouches = nullptr;
};
