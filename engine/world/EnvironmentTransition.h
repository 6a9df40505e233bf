#pragma once
// Base of the scripted environment transitions: a short script that takes
// over the player, the camera, the truck and the environment manager,
// started once, stepped once per world tick until it ends itself (from its
// step, a notification handler or an animation's completion).

#include "world/EnvironmentTransitionTypes.h"

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"
#include "pf/base/Selectors.h"

namespace pf {
class Sprite;
class SpriteBatchNode;
} // namespace pf

namespace vantelo_mzk {

class Camera;
class EnvironmentManager;
class GameManager;
class Player;
class Truck;
class World;

class EnvironmentTransition : public pf::Ref {
public:
    using Type = EnvironmentTransitionTypes::EnvironmentTransitionType;

    explicit EnvironmentTransition(Type type) : m_type(type) {}
    ~EnvironmentTransition() override;

    // Runs updateCall while started and not done.
    void update(float dt) override;
    virtual Type getType() const { return m_type; }
    virtual bool getIsDone() const { return m_isDone; }
    virtual bool getIsStarted() const { return m_isStarted; }
    virtual void startCall() = 0;
    virtual void updateCall(float dt) = 0;
    virtual void endCall() = 0;

    // The script's current step; scripts of a single step stay at 0.
    int getStep() const { return m_step; }

    // Once: a started or done transition ignores it.
    void start();
    // No guard: a second end() runs endCall() again.
    void end();

    // True while start, update or end of this transition is on the stack, so
    // its owner must not destroy it there.
    bool isBusy() const { return m_busy > 0; }
    // Removes every notification observer of this transition.
    void stopObserving();

protected:
    static GameManager* game();
    static World* world();
    static Player* player();
    static Truck* truck();
    static Camera* camera();
    static EnvironmentManager* environments();
    // The game scale s.
    static float scale();
    static pf::Size winSize();
    static void setTouchSensitive(bool sensitive);
    static void setBypassCollisions(bool bypass);
    static void postSpecialState(int state);
    // Moves the world down by d and, when `layerTag` is set, that layer back up by d.
    static void shiftWorld(float d, int layerTag = -1);

    // Once the hero has fallen a screen below the level, drops it and asks
    // for a standard one; true when it did.
    static bool replaceLevelOnceFallen(Player* p);
    // The standard level is in: its backgrounds come back and the hero drops
    // in from three screens up, the world (and layer `layerTag`) moved with
    // him so nothing jumps on the screen; collisions resume.
    static void fallIntoNewLevel(Player* p, int layerTag = -1);
    // Puts the hero at height y and moves the world (and layer `layerTag`) by
    // as much, so the screen does not jump.
    static void movePlayerKeepingScreen(Player* p, float y, int layerTag = -1);

    void observe(const char* name, pf::SEL_Notification selector);
    void stopObserving(const char* name);

    // Loads the sheet and adds a retained batch node on its texture to the
    // world layer tagged 2; none when the sheet or the layer is missing.
    static pf::SpriteBatchNode* addTruckBatch(const char* sheet);
    // Removes and releases the batch, and the sheet's frames.
    static void removeTruckBatch(pf::SpriteBatchNode*& batch, const char* sheet);
    // A sprite of the frame laid exactly over the truck; none when the frame is missing.
    static pf::Sprite* truckSprite(const char* frameName);

    // The "go" sign over the game, gone after 1 s; retained for the caller.
    static pf::Sprite* showStartSign();
    // Releases the sign and drops the sheet's frames.
    static void releaseStartSign(pf::Sprite*& sign);

    int m_step = 0;

private:
    class BusyScope;

    Type m_type;
    bool m_isDone = false;
    bool m_isStarted = false;
    int m_busy = 0;
};

} // namespace vantelo_mzk
