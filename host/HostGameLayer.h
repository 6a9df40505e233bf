#pragma once
// The host's main game layer: builds a run in the game's order (world, game
// state, engine), turns touches on the two halves of the window into the
// engine's touch notifications, and notes how the run ended.

#include "pf/scene/Layer.h"

#include <map>
#include <string>

namespace vantelo_mzk {
class Engine;
}
class HostHud;
class HostWorld;

class HostGameLayer : public pf::Layer {
public:
    static HostGameLayer* create();
    ~HostGameLayer() override;
    bool init() override;

    // Builds the run; the generator is seeded after the world's own seeding,
    // so the same seed gives the same run. False when the world can't be made.
    bool buildRun(long seed);
    // Stops the engine and lets the run's scripts go.
    void endRun();

    HostWorld* getWorld() const { return m_world; }
    HostHud* getHud() const { return m_hud; }
    vantelo_mzk::Engine* getEngine() const { return m_engine; }
    bool hasEnded() const { return !m_endReason.empty(); }
    // "caught by the truck", "died"; empty while the run goes on.
    const std::string& getEndReason() const { return m_endReason; }

    bool touchBegan(pf::Touch* touch) override;
    void touchMoved(pf::Touch* touch) override;
    void touchEnded(pf::Touch* touch) override;
    void touchCancelled(pf::Touch* touch) override;

private:
    struct Finger {
        bool left;
        float startX;
        bool usedForSwipe;
    };

    void playerCatched(pf::Ref* object);
    void playerDead(pf::Ref* object);
    void release(pf::Touch* touch);

    HostWorld* m_world = nullptr;
    vantelo_mzk::Engine* m_engine = nullptr;
    HostHud* m_hud = nullptr;
    std::map<int, Finger> m_fingers;
    std::string m_endReason;
};
