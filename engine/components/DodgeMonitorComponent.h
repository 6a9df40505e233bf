#pragma once
// What the bird and hedgehog monitors share: each tick while the object is
// available, the object starts its own move once the player is in reach, and
// a jump close ahead followed by passing it unhurt is reported once as a dodge.

#include "components/MonitorComponent.h"

namespace vantelo_mzk {

class Player;

class DodgeMonitorComponent : public MonitorComponent {
public:
    void update() override;

    bool isStarted() const { return m_started; }
    bool isDodged() const { return m_dodged; }
    bool isJumped() const { return m_jumped; }
    float getDistance() const { return m_distance; }

protected:
    // The object's edges in world coordinates.
    struct Edges {
        float left = 0.0f;
        float right = 0.0f;
    };

    // `dodgeNotification` is posted with the dodge; the watch distance is ten tiles, scaled.
    DodgeMonitorComponent(Object* owner, pf::Dictionary* properties, const char* dodgeNotification);

    // Asked each tick until it answers true: starts the object's own move
    // when the player is in reach.
    virtual bool startWhenReached(Object* object, Player* player, const Edges& edges) = 0;

private:
    static Edges edgesOf(Object* object);
    // The enemy behaviour of the object hit a player who was not in the super state.
    static bool enemyKilled(Object* object);

    const char* m_dodgeNotification;
    bool m_started = false;
    bool m_dodged = false;
    bool m_jumped = false;
    float m_distance = 0.0f;
};

} // namespace vantelo_mzk
