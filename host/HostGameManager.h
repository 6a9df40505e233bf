#pragma once
// The host's game state: the least of the game layer's subclass that a run
// needs. It installs itself as the engine's shared instance, with the scale
// fitted to the window, and counts the run's pickups for the summary.

#include "core/GameManager.h"

class HostGameManager : public vantelo_mzk::GameManager {
public:
    // Creates and installs the one instance; the platform's reset tears it down.
    static HostGameManager* install(float windowWidth, float windowHeight);
    static HostGameManager* shared();

    // Design resolution 480 x 320 scaled to fit the window's short side.
    static float scaleForWindow(float width, float height);

    void reset() override;
    // One sausage per pickup, at most kMaxSausages held.
    void updateSausages(pf::Ref* payload) override;
    // Counted here: the engine's own observers already hold these names for this object.
    void updateCoins(pf::Ref* value) override;
    void updateBones(pf::Ref* value) override;
    void getBox(int kind) override;

    static constexpr int kMaxSausages = 3;

    int getStarsPicked() const { return m_stars; }
    int getSausagesPicked() const { return m_sausagesPicked; }
    int getBoxesPicked() const { return m_boxes; }
    int getItemsPicked() const { return m_items; }
    int getCoinsPicked() const { return m_coins; }
    int getBonesPicked() const { return m_bones; }

private:
    HostGameManager();
    ~HostGameManager() override;

    void onItem(pf::Ref* value);
    // The engine leaves bones to the game: each pickup adds its value.
    void onBone(pf::Ref* value);

    int m_coins = 0;
    int m_bones = 0;
    int m_stars = 0;
    int m_sausagesPicked = 0;
    int m_boxes = 0;
    int m_items = 0;
};
