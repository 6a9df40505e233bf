#pragma once
// A themed area of the track: its bricks now in the world, the run-distance
// bookkeeping that asks for the next environment, and its vehicle-box count.

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

#include <string>

namespace pf {
class Array;
}

namespace vantelo_mzk {

class Brick;

class Environment : public pf::Ref {
public:
    // 0 standard, 1 transitional, 2 special.
    Environment(const std::string& name, int type);
    ~Environment() override;

    virtual const std::string& getName() const { return m_name; }
    virtual int getType() const { return m_type; }
    virtual pf::Array* getBricks() const { return m_bricks; }
    virtual float getRunDistance() const { return m_runDistance; }
    virtual bool getCanCountRunDistance() const { return m_canCountRunDistance; }
    virtual int getBoxCount() const { return m_boxCount; }

    void setPlayerDistanceOnEnter(float x);
    void updateRunDistance(float x);
    float getPlayerDistanceOnEnter() const { return m_playerDistanceOnEnter; }
    bool getIsNextEnvironmentRequested() const { return m_isNextEnvironmentRequested; }

    bool haveBricks() const;
    // Places the brick in the world (objects on layer 1, brick on layer 8).
    void addBrick(Brick* brick, const pf::Point& point);
    void removeBrick(Brick* brick);
    void removeAllBricks();

    void addBoxCount() { ++m_boxCount; }
    void subBoxCount() { --m_boxCount; }

private:
    std::string m_name;
    int m_type = 0;
    pf::Array* m_bricks = nullptr;
    float m_runDistance = 0.0f;
    bool m_canCountRunDistance = false;
    int m_boxCount = 0;
    float m_playerDistanceOnEnter = 0.0f;
    float m_nextEnvironmentDistance = 0.0f;
    bool m_isNextEnvironmentRequested = false;
};

} // namespace vantelo_mzk
