#pragma once
// The truck that chases the runner: the chase flags, the catch event, its
// distance in metres and hiding at a kept distance during the clouds. The
// chase itself belongs to the game layer's subclass.

#include "pf/scene/Node.h"

namespace vantelo_mzk {

class Truck : public pf::Node {
public:
    static Truck* create();

    virtual void start();
    virtual void stop() { m_started = false; }
    virtual void catchPlayer();
    virtual void beginRun() {}
    virtual bool getIsWaiting() const { return m_isWaiting; }
    virtual void setIsWaiting(bool value) { m_isWaiting = value; }
    virtual bool getCanCatch() const { return m_canCatch; }
    virtual void setCanCatch(bool value) { m_canCatch = value; }

    bool isStarted() const { return m_started; }
    int getDistance() const;
    void hide();
    void show();
    void setDistanceToPlayer(float distance) { m_distanceToPlayer = distance; }
    float getDistanceToPlayer() const { return m_distanceToPlayer; }

private:
    bool m_isWaiting = false;
    bool m_canCatch = false;
    bool m_started = true;
    float m_distanceToPlayer = 0.0f;
};

} // namespace vantelo_mzk
