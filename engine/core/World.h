#pragma once
// The level node: nine layers, the camera, the player, the truck and the
// placed bricks. Its update is the one fixed tick of every runner subsystem,
// run in a fixed order.

#include "pf/scene/Node.h"

namespace pf {
class Array;
}

namespace vantelo_mzk {

class Brick;
class Camera;
class Layer;
class Player;
class Truck;

class World : public pf::Node {
public:
    static constexpr int kLayerCount = 9;

    World();
    ~World() override;

    virtual Camera* getCamera() const { return m_camera; }
    virtual pf::Array* getBricks() const { return m_bricks; }
    virtual Player* getPlayer() const { return m_player; }
    // Not retained: the player belongs to layer 4.
    virtual void setPlayer(Player* player) { m_player = player; }
    virtual Truck* getTruck() const { return m_truck; }
    // Takes over the caller's reference (not retained); the world releases it.
    virtual void setTruck(Truck* truck);
    // Filled by the game layer: provides the player and the truck.
    virtual void placePlayer() {}
    virtual void initialize();

    // One fixed tick; called by the engine, not by the node scheduler.
    void update(float dt) override;

    void buildLayers();
    void updateBricks();
    Brick* getCurrentBrick() const;
    Brick* getNextBrick() const;
    // Layer with tag 1 to 9, or none.
    Layer* getLayer(int tag) const;

private:
    int currentBrickIndex() const;

    Camera* m_camera = nullptr;
    pf::Array* m_bricks = nullptr;
    Player* m_player = nullptr;
    Truck* m_truck = nullptr;
};

} // namespace vantelo_mzk
