#pragma once
// The host's world: places the host's hero and truck, as the game's world
// does, and counts the fixed ticks it runs.

#include "core/World.h"

#include <functional>
#include <utility>

class HostWorld : public vantelo_mzk::World {
public:
    // Not autoreleased: the game state holds the world of the run.
    static HostWorld* createForRun();

    void placePlayer() override;
    void update(float dt) override;

    long getTicks() const { return m_ticks; }
    // Told after every tick.
    void setTickObserver(std::function<void()> observer) { m_tickObserver = std::move(observer); }

private:
    long m_ticks = 0;
    std::function<void()> m_tickObserver;
};
