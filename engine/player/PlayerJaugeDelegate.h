#pragma once
// Listener of the player's timed periods (vehicle time, items): told when a
// period starts, each tick with the time left, and when it stops.

namespace vantelo_mzk {

class PlayerJaugeDelegate {
public:
    virtual void startJauge(float seconds) = 0;
    virtual void updateJauge(float secondsLeft) = 0;
    virtual void stopJauge() = 0;

protected:
    ~PlayerJaugeDelegate() = default;
};

} // namespace vantelo_mzk
