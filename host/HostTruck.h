#pragma once
// The host's truck: the chase of the game's truck without its artwork and
// sounds. It eases towards its top speed behind the hero, keeps inside a
// window around him, smashes what it runs into and asks for the catch script
// when its silhouette reaches him.

#include "core/Truck.h"

#include <array>
#include <vector>

namespace vantelo_mzk {
class Object;
class ObjectType;
class Player;
} // namespace vantelo_mzk

class HostTruck : public vantelo_mzk::Truck {
public:
    static constexpr float kTargetSpeed = 4.0f;
    static constexpr float kEasing = 0.02f;

    // Not autoreleased: the world takes over the reference.
    static HostTruck* createForWorld();
    bool init() override;

    void update(float dt) override;
    void setVisible(bool visible) override;
    void stop() override;

    float getSpeed() const { return m_speed; }
    bool getFollowPlayer() const { return m_followPlayer; }
    // The caught-by-the-truck test of one tick, true when a catch was asked for.
    bool checkCatch();

private:
    void checkCollision();
    bool isGround(const vantelo_mzk::ObjectType* type);
    vantelo_mzk::Player* player() const;

    // (width, height) from the anchor: the bumper, the cab and the roof.
    std::array<pf::Size, 3> m_catchSteps{};
    float m_speed = 0.0f;
    bool m_followPlayer = false;
    const vantelo_mzk::ObjectType* m_groundType = nullptr;
    // Reused every tick: the objects a brick's check hit.
    std::vector<vantelo_mzk::Object*> m_hit;
};
