#pragma once
// Hedgehog: stops walking and rolls up when the player comes near, and
// reports a dodge when the player jumped near it and passed it unhurt.

#include "components/MonitorComponent.h"

namespace vantelo_mzk {

class HedgehogMonitorComponent : public MonitorComponent {
public:
    HedgehogMonitorComponent(Object* owner, pf::Dictionary* properties);
    void update() override;

    bool isStarted() const { return m_started; }
    bool isDodged() const { return m_dodged; }
    bool isJumped() const { return m_jumped; }
    float getDistance() const { return m_distance; }

private:
    float m_distance = 0.0f;
    bool m_started = false;
    bool m_dodged = false;
    bool m_jumped = false;
};

} // namespace vantelo_mzk
