#pragma once
// The truck that chases Bim: it eases towards its top speed behind him, keeps
// inside a window around him, brakes with a sound as it comes close, smashes
// what it runs into and starts the catch when its silhouette reaches him. It
// also plays the tutorial's scripted entrance and can be held back before a
// furthest x while a milestone is celebrated. The node itself stays off the
// scene graph; only its sprite is drawn, in the world's layer 2.

#include "core/Truck.h"

#include <array>
#include <cstddef>
#include <vector>

namespace pf {
class Action;
class Array;
class Sprite;
} // namespace pf

namespace vantelo_mzk {
class Object;
class ObjectType;
class Player;
} // namespace vantelo_mzk

class BTruck : public vantelo_mzk::Truck {
public:
    static constexpr float kTargetSpeed = 4.0f;
    static constexpr float kEasing = 0.02f;
    static constexpr float kEntranceCatchUp = 0.04f;
    // In points before scaling.
    static constexpr float kBrakingZone = 120.0f;
    // Points short of its limit at which a braking truck counts as stopped there.
    static constexpr float kAtLimit = 1.0f;
    static constexpr float kAheadOfHero = 75.0f;
    static constexpr float kBrakeSoundBeforeFront = 40.0f;
    static constexpr float kWheelTravelPerTurn = 125.0f;
    // In blocks.
    static constexpr float kWindowBlocks = 36.0f;

    static BTruck* create();
    BTruck();
    ~BTruck() override;

    void update(float dt) override;
    void setVisible(bool visible) override;
    void start() override;
    void stop() override;
    void beginRun() override;

    virtual bool getCanRunTruckStepOne() const { return m_canRunTruckStepOne; }
    virtual void setCanRunTruckStepOne(bool value) { m_canRunTruckStepOne = value; }
    virtual bool getFollowPlayer() const { return m_followPlayer; }
    virtual void setFollowPlayer(bool value) { m_followPlayer = value; }
    virtual bool getCanRunFTU() const { return m_canRunFTU; }
    virtual void setCanRunFTU(bool value) { m_canRunFTU = value; }

    // False, leaving any limit as it is, when the truck is already past x.
    bool setMaxPosition(int x);
    void removeMaxPosition() { m_maxPosition = 0; }
    void apparitionTruck();
    void accelerationTruck() {}
    void finTruck();

    // Explodes every available object, ground aside, under the silhouette.
    void checkCollision();
    // Asks for the catch script when the hero is under the silhouette.
    void checkCatch();

    pf::Sprite* getTruckSprite() const { return m_truckSprite; }
    float getSpeed() const { return m_speed; }
    int getMaxPosition() const { return m_maxPosition; }
    bool getBrakeSoundPlayed() const { return m_brakeSoundPlayed; }

private:
    static vantelo_mzk::Player* hero();
    void buildSprite(float scale);
    // Keeps the picture on the truck and turns the wheels by the distance run.
    void moveSprite(float fromX, float scale);
    void chase(float dt, float heroX, float scale, float blockSize, float framesPerSecond);
    // True when (left, bottom) lies under one of the catch steps.
    bool underSilhouette(float left, float bottom) const;
    // Whether objects of the type are ground, which the truck rolls over;
    // each type's name is read once.
    bool isGround(const vantelo_mzk::ObjectType* type);

    bool m_canRunTruckStepOne = false;
    bool m_followPlayer = false;
    bool m_canRunFTU = true;
    // Kept for the truck's life, also when no world's layer took it.
    pf::Sprite* m_truckSprite = nullptr;
    // Boxed sizes (width, height) from the anchor: the bumper, the cab, the roof.
    pf::Array* m_catchSteps = nullptr;
    // The largest width and height among the steps.
    pf::Size m_reach{-1e30f, -1e30f};
    pf::Array* m_wheels = nullptr;
    pf::Action* m_wobbleAction = nullptr;
    float m_speed = 0.0f;
    bool m_brakeSoundPlayed = false;
    int m_maxPosition = 0;
    // Reused every tick: the objects of one brick under the silhouette.
    std::vector<vantelo_mzk::Object*> m_hit;
    // The types met, held so their addresses stay theirs, reserved ahead.
    std::vector<std::pair<const vantelo_mzk::ObjectType*, bool>> m_groundTypes;
    // In front of that list, by address.
    struct GroundSlot {
        const vantelo_mzk::ObjectType* type = nullptr;
        bool ground = false;
    };
    static constexpr std::size_t kGroundSlots = 32;
    std::array<GroundSlot, kGroundSlots> m_groundSlots{};
};
