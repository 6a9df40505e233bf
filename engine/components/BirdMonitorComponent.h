#pragma once
// Bird: starts flying left when it reaches the screen, and reports a dodge
// when the player jumped near it and passed it without being hit.

#include "components/MonitorComponent.h"

namespace vantelo_mzk {

class BirdMonitorComponent : public MonitorComponent {
public:
    BirdMonitorComponent(Object* owner, pf::Dictionary* properties);
    void update() override;

    bool isStarted() const { return m_started; }
    bool isDodged() const { return m_dodged; }
    bool isJumped() const { return m_jumped; }
    float getDistance() const { return m_distance; }

private:
    bool m_started = false;
    bool m_dodged = false;
    bool m_jumped = false;
    float m_distance = 0.0f;
};

} // namespace vantelo_mzk
