/*
 * Holds the runner's state and splits work on it into three layers: control and contact calls that
 * record input, update() as the per-tick entry point, and private rule methods for the separate
 * special states. The inline setters store their value and do nothing else, so a change has no
 * effect until other code reads the field. Virtual methods, several with empty bodies, leave room
 * for a game's own runner, while the protected setters let it drive flags that outside callers can
 * only read. Outside listeners follow timed periods through registered delegates.
 */
#pragma once
// The runner: moves by its own velocity once per world tick, lets the
// collision manager resolve its contacts, then applies the rules of its
// special state (on foot, car, plane, submarine, mushroom flight), the super
// state, items, invincibility and the gauges of timed periods.

#include "core/Entity.h"

#include <vector>

namespace pf {
// Forward declarations are enough because both types appear here only as pointers. Point and Size
// are held by value, so their full definitions have to arrive through core/Entity.h.
class Action;
class Array;
} // namespace pf

namespace vantelo_mzk {

class Brick;
class Object;
class PlayerJaugeDelegate;

class Player : public Entity {
public:
    // m_item holds one value, so picking up an item replaces the previous one. The magnet
    // behaviour has its own flag: setItem(kPlayerItemMagnet) leaves m_hasMagnetBehavior unchanged.
    enum PlayerItem {
        kPlayerItemNone = 0,
        kPlayerItemSoap = 1,
        kPlayerItemMagnet = 2,
        kPlayerItemCoinDoubler = 3,
    };

    static const char* const kPlayerFloorJumpNotification;
    static const char* const kPlayerAirJumpNotification;

    // The tuning values are declared here without numbers, so they can be changed in their
    // defining source file without touching this header. Code that includes only this header can't
    // use them as compile-time constants.
    static const float kPlayerDefaultAcceleration;
    static const float kPlayerDefaultAccelerationForUberState;
    static const float kPlayerDefaultYAccelerationForSlidePose;
    static const float kPlayerDefaultMaxSpeed;
    static const float kPlayerDefaultYMaxSpeed;
    static const float kPlayerDefaultMaxSpeedForUberState;
    static const float kPlayerDefaultMinDurationForFloorJumpPose;
    static const float kPlayerDefaultMinDurationForAirJumpPose;
    static const float kPlayerDefaultMaxDurationForFloorJumpPose;
    static const float kPlayerDefaultMaxDurationForAirJumpPose;
    // A count stored as a float, while getAirJump() returns an int; comparing the two converts the
    // int, which is exact for small counts.
    static const float kPlayerDefaultMaxCountForAirJumpPose;
    static const float kPlayerDefaultMaxDurationForJumpCar;
    static const float kPlayerDefaultMaxDurationForVehicleBase;
    static const float kPlayerDefaultMaxDurationForVehicleUpgrade1;
    static const float kPlayerDefaultMaxDurationForVehicleUpgrade2;
    static const float kPlayerDefaultMaxDurationForVehicleUpgrade3;
    static const float kPlayerDefaultMaxDurationForVehicleUpgrade4;
    static const float kPlayerDefaultMaxDurationForVehicleUpgrade5;
    static const float kPlayerDefaultMaxDurationForVehicleUpgrade6;
    // Lives have constants for the base level and upgrades 5 and 6 only, unlike the durations,
    // which have one for each level from base to 6.
    static const int kPlayerDefaultLivesForVehicleBase;
    static const int kPlayerDefaultLivesForVehicleUpgrade5;
    static const int kPlayerDefaultLivesForVehicleUpgrade6;
    static const float kPlayerItemDurationBase;
    static const float kPlayerItemDurationUpgrade1;
    static const float kPlayerItemDurationUpgrade2;
    static const float kPlayerItemDurationUpgrade3;
    static const float kPlayerItemDurationUpgrade4;
    static const float kPlayerItemDurationUpgrade5;
    static const float kPlayerItemDurationUpgrade6;
    static const float kUberTime;
    static const float kPlayerDefaultMaxDurationForUberState;

    static Player* create();
    Player();
    ~Player() override;

    // Being virtual, this reaches a subclass's override only once the object is fully constructed;
    // called from Player's own constructor, it would run this class's version.
    virtual void initialize();
    // An empty hook: on a plain Player it resets no field, so state that must go has to be cleared
    // by an override or by other calls.
    virtual void clear() {}
    virtual pf::Point getBounds() const { return m_bounds; }
    // The half bounds are stored separately and don't follow. With a width of 40 and a half of 20,
    // setting the width to 60 still leaves 20 until setHalfBounds() is given 30.
    virtual void setBounds(const pf::Point& bounds) { m_bounds = bounds; }
    virtual pf::Point getHalfBounds() const { return m_halfBounds; }
    virtual void setHalfBounds(const pf::Point& halfBounds) { m_halfBounds = halfBounds; }
    // Returns a copy, so changing the result doesn't alter the runner's motion; read it, modify it
    // and pass it back to setVelocity().
    virtual pf::Point getVelocity() const { return m_velocity; }
    virtual void setVelocity(const pf::Point& velocity) { m_velocity = velocity; }
    virtual pf::Point getDistanceProgress() const { return m_distanceProgress; }
    virtual void setDistanceProgress(const pf::Point& value) { m_distanceProgress = value; }
    virtual pf::Point getAcceleration() const { return m_acceleration; }
    virtual void setAcceleration(const pf::Point& value) { m_acceleration = value; }
    virtual bool getIsLongJump() const { return m_isLongJump; }
    virtual void setIsLongJump(bool value) { m_isLongJump = value; }
    virtual bool getGravitySensitive() const { return m_gravitySensitive; }
    virtual void setGravitySensitive(bool value) { m_gravitySensitive = value; }
    virtual pf::Point getRealPosition() const { return m_realPosition; }
    virtual void setRealPosition(const pf::Point& value) { m_realPosition = value; }
    virtual PlayerItem getItem() const { return m_item; }
    virtual void setItem(PlayerItem item) { m_item = item; }
    virtual void buildPlayerAnim() {}
    virtual int startJump();
    virtual bool stopJump();
    virtual bool startSlide();
    virtual bool stopSlide();
    virtual bool getHasMagnetBehavior() const { return m_hasMagnetBehavior; }
    virtual void setHasMagnetBehavior(bool value) { m_hasMagnetBehavior = value; }
    // A hold flag: it stays set until plane_stopRise(), repeated calls change nothing more, and
    // the current special state isn't checked here. The submarine pair works the same way.
    virtual void plane_startRise() { m_planeRising = true; }
    virtual void plane_stopRise() { m_planeRising = false; }
    virtual void submarine_startFlows() { m_submarineFlows = true; }
    virtual void submarine_stopFlows() { m_submarineFlows = false; }
    // One more super-state step: entered unless already in the super state.
    virtual void startUberState();
    virtual void removeUberStep();
    virtual int getSpecialState() const { return m_specialState; }
    virtual void setSpecialState(int state);
    virtual void car_startJumpAnimation() {}
    virtual void car_stopJumpAnimation() {}
    // Stores the level without a range check and leaves vehicleLives and the elapsed time alone,
    // so those have to be brought in line separately.
    virtual void setVehicleCurrentUpgrade(int upgrade) { m_vehicleCurrentUpgrade = upgrade; }
    virtual void startSpecialState();
    virtual void die();
    virtual void resurect();
    virtual void waitStart() {}
    virtual void fear() {}
    virtual bool getDoSlide() const { return m_doSlide; }
    virtual float getSubmarineMaxHeight() const { return m_submarineMaxHeight; }
    virtual void setSubmarineMaxHeight(float height) { m_submarineMaxHeight = height; }
    // Virtual, so a subclass can change how long its special states last; getMaxItemDuration() is
    // static and can't be overridden that way.
    virtual float getMaxSpecialStateDuration(int upgrade);
    virtual bool getFloorJump() const { return m_floorJump; }
    virtual int getAirJump() const { return m_airJump; }
    virtual void uberStateEnded();

    void update(float dt) override;
    void setContentSize(const pf::Size& size) override;
    void draw() override {}

    // Controls.
    void car_startJump();
    // Clears only the held flag, exactly as setCarJumpHeld(false) does. m_carCanJump and the
    // velocity keep their values, so releasing the control doesn't itself end a jump.
    void car_stopJump() { m_carJumpHeld = false; }
    // One flag covers both directions: held means down, not held means up. There is no neutral
    // value, and up is the initial state.
    void startMushroomMoveDown() { m_mushroomHeld = true; }
    void startMushroomMoveUp() { m_mushroomHeld = false; }
    bool isDoJump() const { return m_doJump; }
    void setCanRun(bool canRun);
    bool getCanRun() const { return m_runAllowed; }

    // Contacts of this tick.
    void leftHitWithObject(Object* object);
    void topHitWithObject(Object* object);
    void rightHitWithObject(Object* object);
    void bottomHitWithObject(Object* object);
    // Records the contact on the given side (a CollideSide); other values are ignored.
    void hitWithObject(Object* object, int side);
    void clearCollidedObjects();
    // Reading a contact doesn't consume it: repeated calls give the same answer until a hit is
    // recorded or the contacts are cleared.
    bool getLeftHit() const { return m_leftHit; }
    bool getTopHit() const { return m_topHit; }
    bool getRightHit() const { return m_rightHit; }
    bool getBottomHit() const { return m_bottomHit; }
    Object* getLeftObject() const { return m_leftObject; }
    Object* getTopObject() const { return m_topObject; }
    Object* getRightObject() const { return m_rightObject; }
    Object* getBottomObject() const { return m_bottomObject; }

    // Vehicles.
    static int getVehicleNbLives(int upgrade);
    int getVehicleCurrentUpgrade() const { return m_vehicleCurrentUpgrade; }
    void resetAndStopSpecialStateDuration();
    int getAlarmVehicleAndBonus() const { return m_alarmVehicleAndBonus; }
    // Replaces the number rather than adding to it. To count one more alarm, read it first: from
    // 2, passing getAlarmVehicleAndBonus() + 1 stores 3.
    void setAlarmVehicleAndBonus(int alarms) { m_alarmVehicleAndBonus = alarms; }
    float getSpecialStateElapsed() const { return m_specialStateElapsed; }
    bool isSpecialStateTimerRunning() const { return m_specialStateTimerRunning; }
    bool getCarCanJump() const { return m_carCanJump; }
    bool getCarJumpHeld() const { return m_carJumpHeld; }
    // The car transitions set the jump flags directly.
    void setCarCanJump(bool value) { m_carCanJump = value; }
    void setCarJumpHeld(bool value) { m_carJumpHeld = value; }
    bool getPlaneRising() const { return m_planeRising; }
    bool getSubmarineFlows() const { return m_submarineFlows; }
    bool getMushroomHeld() const { return m_mushroomHeld; }
    void explode();
    void slow(bool slowed);
    // Hands out the runner's own array, not a copy, so changes made through it affect the runner.
    // The pointer starts as null.
    pf::Array* getParticles() const { return m_particles; }
    // Stores the bare pointer and takes no reference, unlike the explosion action below, so
    // something else must keep the node alive while it is set here.
    void setExplosionNode(pf::Node* node) { m_explosionNode = node; }
    pf::Node* getExplosionNode() const { return m_explosionNode; }
    // Retained.
    void setExplosionAction(pf::Action* action);
    pf::Action* getExplosionAction() const { return m_explosionAction; }

    // Super state, items, invincibility.
    // Observer of the super-state request; hands over to startUberState().
    void ubberStart(pf::Ref* object);
    void addUberStep();
    bool isUber() const { return m_uber; }
    bool isBreakBlocks() const { return m_breakBlocks; }
    float getUberTime() const { return m_uberTime; }
    int getUberSteps() const { return m_uberSteps; }
    Brick* getSuperBrick() const { return m_superBrick; }
    static float getMaxItemDuration(int upgrade);
    void setInvincible(float seconds);
    // Derived from the remaining time, so no second flag can disagree with it: 0.5 gives true,
    // while 0 or a countdown that overshoots to -0.01 gives false.
    bool isInvincible() const { return m_invincibleTime > 0.0f; }
    float getInvincibleTime() const { return m_invincibleTime; }
    pf::Action* getBlinkAction() const { return m_blinkAction; }

    // Gauges.
    void addJaugeDelegate(PlayerJaugeDelegate* delegate);
    // The list holds raw pointers, so a delegate has to be removed before it is destroyed.
    void removeJaugeDelegate(PlayerJaugeDelegate* delegate);
    void startJaugeDelegates(float seconds);
    void updateJaugeDelegates(float secondsLeft);
    void stopJaugeDelegates();

    // Poses and speed limits.
    int getPose() const { return m_pose; }
    void setPose(int pose) { m_pose = pose; }
    float getTargetMaxSpeed() const { return m_targetMaxSpeed; }
    // Leaves the current limit alone: with a current limit of 5, setting a target of 8 still makes
    // getCurrentMaxSpeed() return 5 until that field is changed too.
    void setTargetMaxSpeed(float value) { m_targetMaxSpeed = value; }
    float getCurrentMaxSpeed() const { return m_currentMaxSpeed; }
    void setCurrentMaxSpeed(float value) { m_currentMaxSpeed = value; }
    float getJumpTime() const { return m_jumpTime; }
    bool getJumpReleasePending() const { return m_jumpReleasePending; }
    bool getBlocked() const { return m_blocked; }
    bool getBigFallPending() const { return m_bigFallPending; }
    pf::Point getGravity() const { return m_gravity; }
    void setGravity(const pf::Point& gravity) { m_gravity = gravity; }
    // The three sizes are only remembered; storing one doesn't resize the runner, even if that
    // pose is in use.
    void setRunSize(const pf::Size& size) { m_runSize = size; }
    void setSlideSize(const pf::Size& size) { m_slideSize = size; }
    void setSuperSize(const pf::Size& size) { m_superSize = size; }
    float getVehicleMaxVerticalSpeed() const { return m_vehicleMaxVerticalSpeed; }

    // Hits a vehicle can still take; the explode behaviour lowers it.
    int vehicleLives = 0;

protected:
    // For the game's runner, which starts and ends its own special states,
    // super-state steps and wall stops.
    void setBreakBlocks(bool value) { m_breakBlocks = value; }
    void setBlocked(bool value) { m_blocked = value; }
    // Writes the count alone: m_uber and m_uberTime stay as they were, so this neither enters nor
    // leaves the super state.
    void setUberSteps(int steps) { m_uberSteps = steps; }
    // Pauses or resumes without losing progress: stopped at 4 seconds elapsed and started again,
    // the value is still 4 at that moment.
    void setSpecialStateTimerRunning(bool value) { m_specialStateTimerRunning = value; }

private:
    bool holdReachedMinimum() const;
    void setStateAndAnimation();
    // These rule methods are private and non-virtual, so a subclass can't replace the rules of a
    // single state; it has to work through update() or the virtual hooks.
    void onFootRules(float dt, float k);
    void carRules(float dt, float k);
    void planeRules(float dt, float k);
    void submarineRules(float dt, float k);
    void mushroomRules();
    void truckFallsBehind(float dt, float k);
    void updateSuperTime(float dt);
    void vehicleTimer(float dt, int state);
    void placeParticles(float yOffset);

    // Points and sizes have no initial value here and rely on their own default constructors,
    // whereas the plain numbers, flags and pointers below are initialised in place.
    pf::Point m_bounds;
    pf::Point m_halfBounds;
    pf::Point m_velocity;
    pf::Point m_distanceProgress;
    pf::Point m_acceleration;
    bool m_isLongJump = false;
    bool m_gravitySensitive = true;
    pf::Point m_realPosition;
    PlayerItem m_item = kPlayerItemNone;
    bool m_hasMagnetBehavior = false;
    int m_specialState = 0;
    bool m_carCanJump = true;
    bool m_carJumpHeld = false;
    int m_vehicleCurrentUpgrade = 0;
    pf::Point m_gravity;
    pf::Size m_runSize;
    pf::Size m_slideSize;
    pf::Size m_superSize;
    pf::Node* m_explosionNode = nullptr;
    pf::Action* m_explosionAction = nullptr;
    pf::Array* m_particles = nullptr;
    int m_pose = 1;
    float m_targetMaxSpeed = 0.0f;
    float m_currentMaxSpeed = 0.0f;
    // Starts true, so running is permitted without a prior setCanRun(true).
    bool m_runAllowed = true;
    int m_alarmVehicleAndBonus = 0;
    bool m_doJump = false;
    bool m_jumpReleasePending = false;
    bool m_doSlide = false;
    bool m_planeRising = false;
    bool m_mushroomHeld = false;
    bool m_bigFallPending = false;
    bool m_submarineFlows = false;
    float m_submarineMaxHeight = 0.0f;
    bool m_breakBlocks = false;
    bool m_uber = false;
    float m_uberTime = 0.0f;
    int m_uberSteps = 0;
    float m_jumpTime = 0.0f;
    bool m_floorJump = false;
    // A number rather than a flag like m_floorJump, because several air jumps can be told apart.
    int m_airJump = 0;
    bool m_leftHit = false;
    Object* m_leftObject = nullptr;
    bool m_topHit = false;
    Object* m_topObject = nullptr;
    bool m_rightHit = false;
    Object* m_rightObject = nullptr;
    bool m_bottomHit = false;
    Object* m_bottomObject = nullptr;
    Brick* m_superBrick = nullptr;
    float m_specialStateElapsed = 0.0f;
    bool m_specialStateTimerRunning = false;
    bool m_carImpulseDone = false;
    float m_vehicleMaxVerticalSpeed = 0.0f;
    bool m_blocked = false;
    // Held up by the two-block floor this tick rather than by a tile (down a hole).
    bool m_onFloor = false;
    float m_invincibleTime = 0.0f;
    pf::Action* m_blinkAction = nullptr;
    // Not owned: the delegate's destructor is protected, so the runner can't delete through these
    // pointers and each listener's lifetime belongs to whoever created it.
    std::vector<PlayerJaugeDelegate*> m_jaugeDelegates;
};

} // namespace vantelo_mzk
