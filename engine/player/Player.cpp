/*
 * Moves the hero and keeps his jumps, vehicle, super state and invincibility. Each tick update()
 * forgets the old contacts, moves by the velocity, runs the collision pass, then lets the rules of
 * the current m_specialState work out the velocity for the next tick. The states with rules are 0
 * on foot, 1 car, 2 plane, 3 submarine and 7 mushroom; die() sets 5, which has none. Input calls
 * such as startJump() and startSlide() mostly set flags that these rules read later. The super
 * state and the invincibility run on their own timers beside the special state.
 */
#include "player/Player.h"

#include "components/CollideManager.h"
#include "components/CollideSide.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/Truck.h"
#include "core/World.h"
#include "player/PlayerJaugeDelegate.h"
#include "world/Brick.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"

#include "pf/actions/Blink.h"
#include "pf/actions/Repeat.h"
#include "pf/base/Array.h"
#include "pf/base/CachedCast.h"
#include "pf/events/NotificationCenter.h"

#include <algorithm>
#include <cmath>

namespace vantelo_mzk {

const char* const Player::kPlayerFloorJumpNotification = "Player::kPlayerFloorJumpNotification";
const char* const Player::kPlayerAirJumpNotification = "Player::kPlayerAirJumpNotification";

const float Player::kPlayerDefaultAcceleration = 0.2f;
const float Player::kPlayerDefaultAccelerationForUberState = 1.0f;
const float Player::kPlayerDefaultYAccelerationForSlidePose = -2.0f;
const float Player::kPlayerDefaultMaxSpeed = 4.0f;
const float Player::kPlayerDefaultYMaxSpeed = 16.0f;
const float Player::kPlayerDefaultMaxSpeedForUberState = 16.0f;
// Jump holds are in seconds: a release before the minimum is put off until it is reached, and a
// hold is cut at the maximum.
const float Player::kPlayerDefaultMinDurationForFloorJumpPose = 0.08f;
const float Player::kPlayerDefaultMinDurationForAirJumpPose = 0.08f;
const float Player::kPlayerDefaultMaxDurationForFloorJumpPose = 0.15f;
const float Player::kPlayerDefaultMaxDurationForAirJumpPose = 0.15f;
const float Player::kPlayerDefaultMaxCountForAirJumpPose = 1.0f;
const float Player::kPlayerDefaultMaxDurationForJumpCar = 0.5f;
const float Player::kPlayerDefaultMaxDurationForVehicleBase = 10.0f;
const float Player::kPlayerDefaultMaxDurationForVehicleUpgrade1 = 15.0f;
const float Player::kPlayerDefaultMaxDurationForVehicleUpgrade2 = 20.0f;
const float Player::kPlayerDefaultMaxDurationForVehicleUpgrade3 = 30.0f;
const float Player::kPlayerDefaultMaxDurationForVehicleUpgrade4 = 45.0f;
const float Player::kPlayerDefaultMaxDurationForVehicleUpgrade5 = 45.0f;
// The value -1 means no time limit: startSpecialState() then starts neither the timer nor the
// gauges.
const float Player::kPlayerDefaultMaxDurationForVehicleUpgrade6 = -1.0f;
const int Player::kPlayerDefaultLivesForVehicleBase = 0;
const int Player::kPlayerDefaultLivesForVehicleUpgrade5 = 1;
const int Player::kPlayerDefaultLivesForVehicleUpgrade6 = 1;
const float Player::kPlayerItemDurationBase = 5.0f;
const float Player::kPlayerItemDurationUpgrade1 = 15.0f;
const float Player::kPlayerItemDurationUpgrade2 = 25.0f;
const float Player::kPlayerItemDurationUpgrade3 = 35.0f;
const float Player::kPlayerItemDurationUpgrade4 = 45.0f;
const float Player::kPlayerItemDurationUpgrade5 = 55.0f;
const float Player::kPlayerItemDurationUpgrade6 = 65.0f;
const float Player::kUberTime = 2.0f;
const float Player::kPlayerDefaultMaxDurationForUberState = 5.0f;

namespace {

enum Pose {
    kPoseNone = 0,
    kPoseRun = 1,
    kPoseFloorJump = 2,
    kPoseAirJump = 3,
    kPoseFall = 4,
    kPoseSlide = 5,
    kPoseUber = 6,
    kPoseBlocked = 7,
};

constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979f;

GameManager* game()
{
    return GameManager::sharedManager();
}

float gameScale()
{
    GameManager* g = game();
    return g ? g->getScale() : 1.0f;
}

World* world()
{
    GameManager* g = game();
    return g ? g->getWorld() : nullptr;
}

float degreesOf(const pf::Point& v)
{
    // Positive when the velocity points up; the tilt code negates it to get a rotation.
    return std::atan2(v.y, v.x) * kRadiansToDegrees;
}

} // namespace

Player* Player::create()
{
    Player* player = new Player();
    if (!player->init()) {
        // A failed init never reaches the autorelease pool, so the object is deleted directly.
        delete player;
        return nullptr;
    }
    player->autorelease();
    return player;
}

Player::Player()
{
    const float s = gameScale();
    m_acceleration = pf::Point(kPlayerDefaultAcceleration * s, 0.0f);
    m_gravity = pf::Point(0.0f, 0.5f * s);
    m_targetMaxSpeed = kPlayerDefaultMaxSpeed * s;
    m_currentMaxSpeed = kPlayerDefaultMaxSpeed * s;
    m_vehicleMaxVerticalSpeed = 4.0f * s;
    m_particles = new pf::Array();
}

Player::~Player()
{
    // Undoes the registration made in initialize(), which would otherwise leave the notification
    // center with a pointer to a dead player.
    pf::NotificationCenter::shared()->removeObserver(this, GameManager::kUbberStartNotification);
    pf::safeRelease(m_particles);
    pf::safeRelease(m_explosionAction);
    pf::safeRelease(m_blinkAction);
}

void Player::initialize()
{
    buildPlayerAnim();
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(Player::ubberStart),
                                                  GameManager::kUbberStartNotification, nullptr);
}

void Player::setContentSize(const pf::Size& size)
{
    pf::Node::setContentSize(size);
    // The bounds follow the content size, so the box change in setStateAndAnimation() also moves
    // the centre that explode() uses.
    m_bounds = pf::Point(size.width, size.height);
    m_halfBounds = pf::Point(size.width / 2.0f, size.height / 2.0f);
}

void Player::setExplosionAction(pf::Action* action)
{
    pf::assignRetained(m_explosionAction, action);
}

// --- Contacts ---

void Player::leftHitWithObject(Object* object)
{
    // One object is kept per side: with several contacts on a side the last one reported stays. It
    // is held only until the next clearCollidedObjects().
    m_leftHit = true;
    m_leftObject = object;
}

void Player::topHitWithObject(Object* object)
{
    m_topHit = true;
    m_topObject = object;
}

void Player::rightHitWithObject(Object* object)
{
    m_rightHit = true;
    m_rightObject = object;
}

void Player::bottomHitWithObject(Object* object)
{
    m_bottomHit = true;
    m_bottomObject = object;
}

void Player::hitWithObject(Object* object, int side)
{
    switch (side) {
    case kCollideSideTop:
        topHitWithObject(object);
        break;
    case kCollideSideBottom:
        bottomHitWithObject(object);
        break;
    case kCollideSideRight:
        rightHitWithObject(object);
        break;
    case kCollideSideLeft:
        leftHitWithObject(object);
        break;
    default:
        break;
    }
}

void Player::clearCollidedObjects()
{
    m_leftHit = m_topHit = m_rightHit = m_bottomHit = false;
    m_leftObject = m_topObject = m_rightObject = m_bottomObject = nullptr;
}

void Player::setCanRun(bool canRun)
{
    m_runAllowed = canRun;
    if (!canRun && m_blinkAction) stopAction(m_blinkAction);
    // Forgetting the block either way lets the next one be announced again, as onFootRules() posts
    // the hit only when not already blocked.
    m_blocked = false;
}

// --- Tick ---

void Player::update(float dt)
{
    // Done before the run test, so a halted hero does not hold on to objects from an earlier tick.
    clearCollidedObjects();
    if (!m_runAllowed) return;

    // While running is not allowed this is not reached, so the remaining invincibility is kept
    // rather than used up.
    if (m_invincibleTime > 0.0f) {
        m_invincibleTime -= dt;
        if (m_invincibleTime <= 0.0f) {
            m_invincibleTime = 0.0f;
            if (m_blinkAction) {
                stopAction(m_blinkAction);
                pf::safeRelease(m_blinkAction);
            }
            // The blink may have been stopped in a hidden phase, so the hero is shown again
            // explicitly.
            setVisible(true);
        }
    }

    // Velocities are distances per sixtieth of a second: a tick of 1/60 s gives k = 1, one of 1/30
    // s gives 2 and moves twice as far.
    const float k = 60.0f * dt;
    setPosition(getPosition() + m_velocity * k);

    GameManager* g = game();
    const float s = gameScale();
    m_onFloor = false;
    if (g) {
        // The floor lies two blocks up: a block size of 32 at scale 2 puts it at 128. It stops the
        // hero only where the current environment has a floor, and it sets m_onFloor, not
        // m_bottomHit.
        const float floorY = 2.0f * static_cast<float>(g->getBlockSize()) * s;
        if (getPositionY() < floorY) {
            Environment* current = EnvironmentManager::sharedManager()->getCurrentEnvironment();
            if (current && current->hasFloor()) {
                setPositionY(floorY);
                m_onFloor = true;
                // Down on a pit's floor the hero gets his air jump back: one
                // spent on the way in would keep him there for good.
                if (m_specialState == 0) m_airJump = 0;
            }
        }
    }

    if (m_specialState == 1 || m_specialState == 2 || m_specialState == 3) truckFallsBehind(dt, k);
    updateSuperTime(dt);
    CollideManager::getCollideManager()->collidePlayer(this);
    // Must come after the collision pass, whose contacts it reads, and before onFootRules(), which
    // reads the pose for the tilt. As m_blocked is set in those rules, the blocked pose shows one
    // tick later.
    if (m_specialState == 0) setStateAndAnimation();

    switch (m_specialState) {
    case 0:
        onFootRules(dt, k);
        break;
    case 1:
        carRules(dt, k);
        break;
    case 2:
        planeRules(dt, k);
        break;
    case 3:
        submarineRules(dt, k);
        break;
    case 7:
        mushroomRules();
        break;
    default:
        break;
    }
}

bool Player::holdReachedMinimum() const
{
    // An air jump takes over from the floor jump: once m_airJump is above 0 only the air limit
    // counts. With neither jump under way the result is false.
    return (m_airJump > 0 && m_jumpTime >= kPlayerDefaultMinDurationForAirJumpPose) ||
           (m_airJump == 0 && m_floorJump && m_jumpTime >= kPlayerDefaultMinDurationForFloorJumpPose);
}

void Player::onFootRules(float dt, float k)
{
    const float s = gameScale();

    // Finishes a release that stopJump() had put off. At 60 ticks a second a quick tap still
    // pushes for five ticks, since four give 0.067 s and five 0.083 s.
    if (m_jumpReleasePending && holdReachedMinimum()) {
        m_jumpReleasePending = false;
        stopJump();
    }

    // Ground under the feet gives back both jumps and posts a big fall noted while in the air.
    if (m_bottomHit) {
        if (m_bigFallPending) {
            m_bigFallPending = false;
            Notifier::post(GameManager::kBimBigFallNotification);
        }
        m_jumpTime = 0.0f;
        m_floorJump = false;
        m_airJump = 0;
    }

    // A wall touched in the air does not block; it takes ground and wall together. m_blocked makes
    // the notification go out once, not on every tick against the wall.
    if (m_bottomHit && m_rightHit && !m_blocked) {
        m_blocked = true;
        Notifier::post(GameManager::kHitBlockNotification);
        m_velocity.x = 0.0f;
    }
    // Only leaving the ground ends the block here; losing the wall contact alone does not.
    if (m_blocked && !m_bottomHit) m_blocked = false;

    if (!m_blocked) m_velocity += m_acceleration;

    // The speed limit closes a tenth of the gap to its target each tick, so changes are gradual:
    // from 4 towards 16 it goes to 5.2, then 6.28.
    m_currentMaxSpeed = 0.9f * m_currentMaxSpeed + 0.1f * m_targetMaxSpeed;
    m_velocity.x = std::min(m_velocity.x, m_currentMaxSpeed);

    float tilt = 0.0f;
    // Rising at 45 degrees asks for -45 and is held to -15; the rotation then takes a tenth of
    // that per tick. A slow or sliding hero is brought back level.
    if (m_velocity.length() > 1.0f && m_pose != kPoseSlide) tilt = std::clamp(-degreesOf(m_velocity), -15.0f, 15.0f);
    setRotation(0.9f * getRotation() + 0.1f * tilt);

    if (m_gravitySensitive) m_velocity -= m_gravity * k;

    if (m_doSlide) {
        // One step of gravity from rest is not yet a fall: with gravity 0.5 and k = 1, a speed of
        // -0.5 does not count but -0.6 does. The landing then posts the notification.
        if (m_velocity.y < -m_gravity.y) m_bigFallPending = true;
        m_velocity.y += kPlayerDefaultYAccelerationForSlidePose * s * k;
    }

    if (m_doJump) {
        m_jumpTime += dt;
        // The push outweighs the gravity taken off above. At scale 1 and k = 1 the net gain is 0.5
        // per tick up to the minimum hold and 0.1 after it, so a longer hold rises higher but ever
        // more gently.
        if (holdReachedMinimum())
            m_velocity.y += 1.2f * m_gravity.y * k;
        else
            m_velocity.y += 2.0f * m_gravity.y * k;
    }

    m_velocity.y = std::min(m_velocity.y, kPlayerDefaultYMaxSpeed * s);
    m_velocity.y = std::max(m_velocity.y, -kPlayerDefaultYMaxSpeed * s);

    // The last case covers a landing while the jump is still held: the ground cleared both jump
    // marks above, so the push ends at once.
    if (m_doJump && ((m_airJump > 0 && m_jumpTime >= kPlayerDefaultMaxDurationForAirJumpPose) ||
                     (m_airJump == 0 && m_floorJump && m_jumpTime >= kPlayerDefaultMaxDurationForFloorJumpPose) ||
                     (m_airJump == 0 && !m_floorJump))) {
        // Set before stopJump(), which would otherwise also post the short jump's value 1 after
        // this 2.
        m_isLongJump = true;
        Notifier::postInt(GameManager::kFtuActionNotification, 2);
        stopJump();
    }

    // Just under the fall limit of 16 times the scale, so a long enough drop counts as a big fall
    // without a slide.
    if (m_velocity.y <= -15.0f * s) m_bigFallPending = true;
}

void Player::setStateAndAnimation()
{
    // The super state wins over everything, then ground contact, then the sign of the vertical
    // speed; a speed of exactly 0 in the air is a fall.
    int pose;
    if (m_uber)
        pose = kPoseUber;
    else if (m_bottomHit)
        pose = m_blocked ? kPoseBlocked : ((m_doSlide || m_topHit) ? kPoseSlide : kPoseRun);
    else if (m_velocity.y > 0.0f)
        pose = m_airJump == 0 ? kPoseFloorJump : kPoseAirJump;
    else
        pose = kPoseFall;

    // The box is set only when the pose changes. Code that needs it applied again sets m_pose to
    // kPoseNone, as resurect() and uberStateEnded() do.
    if (pose == m_pose) return;
    // Running, jumping, falling and blocked share the run box; only the slide and the super state
    // have their own.
    const pf::Size& box = pose == kPoseSlide ? m_slideSize : (pose == kPoseUber ? m_superSize : m_runSize);
    setContentSize(box);
    m_pose = pose;
}

// --- Jumps and slides ---

int Player::startJump()
{
    // Returns 1 for a floor jump, 2 for an air jump and 0 when none is left. The ground contact
    // used is the one from the last tick. A new jump cancels a release still waiting and ends a
    // slide.
    m_jumpReleasePending = false;
    m_isLongJump = false;
    if (m_doSlide) stopSlide();
    const float s = gameScale();
    if (m_bottomHit) {
        m_velocity.y = 3.0f * s;
        m_blocked = false;
        m_floorJump = true;
        m_doJump = true;
        static const auto floorJump = pf::NotificationCenter::name(kPlayerFloorJumpNotification);
        Notifier::post(floorJump);
        return 1;
    }
    // With a maximum of 1 there is one air jump until the next landing. Walking off an edge leaves
    // it available, as only this branch uses it up.
    if (static_cast<float>(m_airJump) < kPlayerDefaultMaxCountForAirJumpPose) {
        m_velocity.y = 3.0f * s;
        m_blocked = false;
        m_airJump += 1;
        m_doJump = true;
        Notifier::post(kPlayerAirJumpNotification);
        return 2;
    }
    return 0;
}

bool Player::stopJump()
{
    // Too early to let go: the wish is remembered, the push goes on, and onFootRules() calls again
    // once the minimum is reached. The caller sees false.
    if ((m_airJump > 0 && m_jumpTime < kPlayerDefaultMinDurationForAirJumpPose) ||
        (m_airJump == 0 && m_floorJump && m_jumpTime < kPlayerDefaultMinDurationForFloorJumpPose)) {
        m_jumpReleasePending = true;
        return false;
    }
    m_jumpReleasePending = false;
    m_doJump = false;
    m_jumpTime = 0.0f;
    // Value 1 tells of a jump released before its limit; the limit itself posts 2 in
    // onFootRules().
    if (!m_isLongJump) Notifier::postInt(GameManager::kFtuActionNotification, 1);
    return true;
}

bool Player::startSlide()
{
    // A jump still under its minimum hold is not cut here but goes on beside the slide until that
    // time is reached.
    if (m_doJump) stopJump();
    m_doSlide = true;
    return true;
}

bool Player::stopSlide()
{
    m_doSlide = false;
    return true;
}

void Player::die()
{
    // State 5 has no rules in update(), so with the velocity cleared nothing there sets the hero
    // moving again until resurect().
    m_acceleration = pf::Point(0.0f, 0.0f);
    m_velocity = pf::Point(0.0f, 0.0f);
    CollideManager::getCollideManager()->setBypassCollisions(true);
    m_specialState = 5;
}

void Player::resurect()
{
    m_acceleration = pf::Point(kPlayerDefaultAcceleration * gameScale(), 0.0f);
    m_velocity = pf::Point(0.0f, 0.0f);
    CollideManager::getCollideManager()->setBypassCollisions(false);
    m_specialState = 0;
    // No pose matches this, so the next tick on foot sets the box again.
    m_pose = kPoseNone;
}

// --- Vehicles ---

void Player::setSpecialState(int state)
{
    m_specialState = state;
    // Clears the lives and the timer of the previous state, so startSpecialState() has to be
    // called after this method, not before.
    resetAndStopSpecialStateDuration();
    if (state == 1) m_carJumpHeld = false;
    if (state == 3) m_submarineFlows = false;
    // Back on foot, a jump or slide flag left from before the vehicle must not act on the hero.
    if (state == 0) {
        m_doSlide = false;
        m_doJump = false;
    }
}

void Player::startSpecialState()
{
    // Lives are granted before the duration test, so an upgrade without a time limit gets them
    // too.
    vehicleLives = getVehicleNbLives(m_vehicleCurrentUpgrade);
    const float duration = getMaxSpecialStateDuration(m_vehicleCurrentUpgrade);
    if (duration == -1.0f) return;
    m_specialStateTimerRunning = true;
    startJaugeDelegates(duration);
}

void Player::resetAndStopSpecialStateDuration()
{
    m_specialStateElapsed = 0.0f;
    vehicleLives = 0;
    m_specialStateTimerRunning = false;
    stopJaugeDelegates();
}

float Player::getMaxSpecialStateDuration(int upgrade)
{
    switch (upgrade) {
    case 0:
        return kPlayerDefaultMaxDurationForVehicleBase;
    case 1:
        return kPlayerDefaultMaxDurationForVehicleUpgrade1;
    case 2:
        return kPlayerDefaultMaxDurationForVehicleUpgrade2;
    case 3:
        return kPlayerDefaultMaxDurationForVehicleUpgrade3;
    case 4:
        return kPlayerDefaultMaxDurationForVehicleUpgrade4;
    case 5:
        return kPlayerDefaultMaxDurationForVehicleUpgrade5;
    // Upgrade 6 and any number outside 0 to 5 end here, without a time limit.
    default:
        return kPlayerDefaultMaxDurationForVehicleUpgrade6;
    }
}

int Player::getVehicleNbLives(int upgrade)
{
    if (upgrade == 5) return kPlayerDefaultLivesForVehicleUpgrade5;
    if (upgrade == 6) return kPlayerDefaultLivesForVehicleUpgrade6;
    return kPlayerDefaultLivesForVehicleBase;
}

void Player::car_startJump()
{
    // The right to jump is used up here and given back by carRules() once the car stands with the
    // jump let go.
    if (!m_carCanJump) return;
    m_carJumpHeld = true;
    m_carCanJump = false;
    // The counter is shared with the jumps on foot, so it has to start from zero for the car's own
    // hold limit.
    m_jumpTime = 0.0f;
    car_startJumpAnimation();
}

void Player::explode()
{
    if (!m_explosionNode || !m_explosionAction) return;
    // The middle of the hero's current box. The same action is stopped before it runs again, so a
    // second explosion restarts it.
    m_explosionNode->setPosition(m_halfBounds);
    m_explosionNode->stopAction(m_explosionAction);
    m_explosionNode->runAction(m_explosionAction);
}

void Player::slow(bool slowed)
{
    const float s = gameScale();
    // Slowed, the target is 3.2 instead of 4 at scale 1; m_currentMaxSpeed then eases towards it
    // in the rules.
    m_targetMaxSpeed = slowed ? kPlayerDefaultMaxSpeed * s * 0.8f : kPlayerDefaultMaxSpeed * s;
}

void Player::truckFallsBehind(float dt, float k)
{
    World* w = world();
    Truck* truck = w ? w->getTruck() : nullptr;
    GameManager* g = game();
    if (!truck || !g) return;
    const float s = g->getScale();
    const float blocks = 2.0f * static_cast<float>(g->getBlockSize());
    // The truck loses ground at a fixed rate but gains whatever the hero runs above the speed of
    // 4. With block size 32, scale 1, a tick of 1/60 s and a speed of 6, it moves by -1.28 + 6 - 4
    // = 0.72.
    const float t = truck->getPositionX() - 1.2f * s * blocks * dt + m_velocity.x * k - 4.0f * s * k;
    // A result of zero or less is dropped, so the truck stays at its last positive position.
    if (t > 0.0f) truck->setPositionX(t);
}

void Player::placeParticles(float yOffset)
{
    const pf::Point at(getPositionX(), getPositionY() - yOffset);
    for (unsigned int i = 0; i < m_particles->count(); ++i) {
        // Cast by the entry's type through a kept table: this runs every tick in a vehicle.
        if (auto* node = pf::cachedCast<pf::Node>(m_particles->objectAtIndex(i))) node->setPosition(at);
    }
}

void Player::carRules(float dt, float /*k*/)
{
    const float s = gameScale();
    // The floor holds the car like the ground: the fall stops there. Gravity
    // would otherwise pile up with no vertical limit and no jump could lift it.
    if (m_onFloor && m_velocity.y < 0.0f) m_velocity.y = 0.0f;
    m_velocity += m_acceleration;
    // The car heads for twice the speed on foot, a fifth of the gap per tick: at scale 1 from 4 to
    // 4.8, then 5.44.
    m_currentMaxSpeed = 0.8f * m_currentMaxSpeed + 0.2f * (8.0f * s);
    m_velocity.x = std::min(m_velocity.x, m_currentMaxSpeed);

    if (m_gravitySensitive) m_velocity -= m_gravity;
    // The first tick of a jump gives one kick of 10 times the scale; for the rest of the half
    // second the hold only cancels half of gravity. m_carImpulseDone keeps the kick from repeating
    // and is cleared once the jump is over.
    if (m_carJumpHeld && m_jumpTime < kPlayerDefaultMaxDurationForJumpCar) {
        m_jumpTime += dt;
        if (!m_carImpulseDone) {
            m_carImpulseDone = true;
            m_velocity.y += 10.0f * s;
        } else {
            m_velocity.y += 0.5f * m_gravity.y;
        }
    } else {
        m_carImpulseDone = false;
    }

    float tilt = 0.0f;
    // A car at rest on the floor has exactly one step of gravity as its vertical speed, which must
    // not tip its nose.
    if (m_velocity.length() > 1.0f && m_velocity.y != -m_gravity.y) {
        const float a = degreesOf(m_velocity);
        // The nose goes down by at most 8 degrees in a fall and up by at most 15 in a climb;
        // between these it follows the path, so a climb of 10 gives -10.
        if (a < -8.0f)
            tilt = 8.0f;
        else if (a < 15.0f)
            tilt = -a;
        else
            tilt = -15.0f;
    }
    setRotation(0.4f * getRotation() + 0.6f * tilt);

    // Down a hole narrower than the car, the floor is all it stands on: it must
    // be able to jump out, or the run can neither go on nor end.
    if ((m_bottomHit || m_onFloor) && !m_carJumpHeld) {
        m_carCanJump = true;
        m_carJumpHeld = false;
    }

    vehicleTimer(dt, 1);
}

void Player::planeRules(float dt, float /*k*/)
{
    const float s = gameScale();
    placeParticles(10.0f * s);

    m_velocity += m_acceleration;
    m_currentMaxSpeed = 0.9f * m_currentMaxSpeed + 0.2f * m_targetMaxSpeed;
    m_velocity.x = std::min(m_velocity.x, m_currentMaxSpeed);

    // Rising and sinking use the same 0.6 of gravity in opposite directions. With gravity switched
    // off neither applies, and the rise is dropped.
    if (m_planeRising) {
        if (m_gravitySensitive)
            m_velocity.y += 0.6f * m_gravity.y;
        else
            m_planeRising = false;
    }
    if (!m_planeRising && m_gravitySensitive) m_velocity.y -= 0.6f * m_gravity.y;

    // Fades the vertical limit near the top and bottom, only while moving towards that edge, so
    // turning back is at full speed. With block size 32 at scale 1 the top is 640 and the band
    // 128: climbing at 576 gives 1 - 64 / 128 = 0.5.
    float f = 1.0f;
    GameManager* g = game();
    if (g && g->getTouchSensitive()) {
        const float block = static_cast<float>(g->getBlockSize());
        const float top = 20.0f * block * s;
        const float bottom = 0.0f;
        const float band = 4.0f * block * s;
        const float y = getPositionY();
        if (y > top - band && m_velocity.y > 0.0f) f = 1.0f - (y - (top - band)) / band;
        if (y < bottom + band && m_velocity.y < 0.0f) f = (y - bottom) / band;
        f = std::clamp(f, 0.0f, 1.0f);
    }
    m_velocity.y = std::clamp(m_velocity.y, -f * m_vehicleMaxVerticalSpeed, f * m_vehicleMaxVerticalSpeed);

    const float tilt = m_velocity.length() > 1.0f ? -degreesOf(m_velocity) : 0.0f;
    setRotation(0.9f * getRotation() + 0.1f * tilt);

    vehicleTimer(dt, 2);
}

void Player::submarineRules(float dt, float /*k*/)
{
    const float s = gameScale();
    placeParticles(21.0f * s);

    // Cleared before the forces below, so a submarine on the ground builds up no downward speed
    // and can lift off at once.
    if (m_bottomHit) m_velocity.y = 0.0f;

    const float v = 6.0f * s;
    // Above its maximum height the submarine gets no lift and full gravity pulls it back. Below
    // it, it drifts up by 0.55 of gravity, or down by as much while m_submarineFlows is set.
    if (getPositionY() > m_submarineMaxHeight) {
        m_velocity.x += m_acceleration.x;
        m_currentMaxSpeed = 0.6f * m_currentMaxSpeed + 0.4f * v;
        m_velocity.y -= m_gravity.y;
    } else {
        m_velocity += m_acceleration;
        m_currentMaxSpeed = 0.6f * m_currentMaxSpeed + 0.4f * v;
        if (m_submarineFlows)
            m_velocity.y -= 0.55f * m_gravity.y;
        else
            m_velocity.y += 0.55f * m_gravity.y;
    }

    m_velocity.x = std::min(m_velocity.x, m_currentMaxSpeed);
    m_velocity.y = std::clamp(m_velocity.y, -5.0f * s, 5.0f * s);

    float tilt = 0.0f;
    if (m_velocity.length() > 1.0f) {
        const float a = degreesOf(m_velocity);
        if (a < -10.0f)
            tilt = 10.0f;
        else if (a < 10.0f)
            tilt = -a;
        else
            tilt = -10.0f;
    }
    setRotation(0.9f * getRotation() + 0.1f * tilt);

    vehicleTimer(dt, 3);
}

void Player::mushroomRules()
{
    setRotation(0.0f);
    GameManager* g = game();
    const float s = gameScale();
    const float baseHeight = g ? g->getBaseResolution().height : 0.0f;
    // The hero's own height is taken off, so his top edge stops at the top of the base resolution.
    const float ceiling = baseHeight * s - getContentSize().height;

    m_velocity += m_acceleration;
    m_currentMaxSpeed = 0.9f * m_currentMaxSpeed + 0.1f * m_targetMaxSpeed;
    m_velocity.x = std::min(m_velocity.x, m_currentMaxSpeed);

    if (getPositionY() > ceiling) {
        m_velocity.y = 0.0f;
        setPositionY(ceiling);
        // Leaves before the lift below, so a held mushroom does not gather speed against the
        // ceiling.
        return;
    }
    // Holding cancels a fall at once instead of slowing it: at scale 1 a speed of -3 becomes 0,
    // then grows by 0.175 per tick.
    if (m_mushroomHeld)
        m_velocity.y = std::max(0.0f, m_velocity.y + 0.35f * m_gravity.y);
    else
        m_velocity.y -= 0.35f * m_gravity.y;
}

void Player::vehicleTimer(float dt, int state)
{
    GameManager* g = game();
    // The vehicle's time stands still while the distance is frozen, and it does not run at all for
    // an upgrade without a limit.
    if (!m_specialStateTimerRunning || !g || g->isDistanceFreeze()) return;
    m_specialStateElapsed += dt;
    const float duration = getMaxSpecialStateDuration(m_vehicleCurrentUpgrade);
    const float left = duration - m_specialStateElapsed;

    // Counts down one alarm per second left: starting at 3, the first is posted below 3 seconds,
    // the next below 2, and the last sound below 1.
    if (m_alarmVehicleAndBonus != 0 && static_cast<float>(m_alarmVehicleAndBonus) > left) {
        Notifier::post(m_alarmVehicleAndBonus > 1 ? GameManager::kAlarmEndVehicleBonusNotification
                                                  : GameManager::kLastSoundAlarmNotification);
        m_alarmVehicleAndBonus -= 1;
    }

    updateJaugeDelegates(left);

    if (m_specialStateElapsed >= duration) {
        // Reset before the notification, so an observer that starts a new state from it does not
        // have its timer wiped. m_specialState itself stays as it is until setSpecialState().
        resetAndStopSpecialStateDuration();
        g->setendTimeVehicle(true);
        if (state == 1) {
            m_carCanJump = true;
            m_carJumpHeld = false;
        }
        Notifier::postInt(GameManager::kSpecialStateEndNotification, state);
    }
}

// --- Super state and items ---

void Player::ubberStart(pf::Ref* /*object*/)
{
    startUberState();
}

void Player::startUberState()
{
    // Each start adds a step to the queue, but only the first begins at once; the others follow
    // from removeUberStep().
    m_uberSteps += 1;
    if (!m_uber) addUberStep();
}

void Player::addUberStep()
{
    stopSlide();
    m_uber = true;
    m_breakBlocks = true;
    m_uberTime += kUberTime;
    m_blocked = false;
    const float s = gameScale();
    m_acceleration = pf::Point(kPlayerDefaultAccelerationForUberState * s, m_acceleration.y);
    m_targetMaxSpeed = kPlayerDefaultMaxSpeedForUberState * s;
    // Without a recorded brick, updateSuperTime() waits for this step's time to run out before it
    // notes one.
    m_superBrick = nullptr;
}

void Player::removeUberStep()
{
    m_uberSteps -= 1;
    // Started twice, the count goes from 2 to 1 here and a second step begins without leaving the
    // super state; the next call ends it.
    if (m_uberSteps > 0) {
        Notifier::post(GameManager::kUpdateAnimNotification);
        addUberStep();
    } else {
        uberStateEnded();
    }
}

void Player::updateSuperTime(float dt)
{
    if (!m_uber) return;
    m_uberTime = std::max(0.0f, m_uberTime - dt);
    // Running out of time does not end the step. The brick the hero is then on is noted, and the
    // step ends only when the current brick has changed, so it can last longer than its 2 seconds.
    if (m_uberTime != 0.0f) return;
    World* w = world();
    Brick* current = w ? w->getCurrentBrick() : nullptr;
    if (!m_superBrick)
        m_superBrick = current;
    else if (m_superBrick != current)
        removeUberStep();
}

void Player::uberStateEnded()
{
    // Also drops steps still queued, for a call that does not come from removeUberStep().
    m_uberSteps = 0;
    m_uberTime = 0.0f;
    m_uber = false;
    m_breakBlocks = false;
    const float s = gameScale();
    m_acceleration = pf::Point(kPlayerDefaultAcceleration * s, m_acceleration.y);
    Notifier::post(GameManager::kUbberEndNotification);
    // Makes the next tick on foot choose the pose and box afresh, since the super box no longer
    // applies.
    m_pose = kPoseNone;
    m_targetMaxSpeed = kPlayerDefaultMaxSpeed * s;
    m_superBrick = nullptr;
    World* w = world();
    // Clears the current brick, so the hero does not drop out of the super state among obstacles
    // he could break until now.
    if (Brick* brick = w ? w->getCurrentBrick() : nullptr) brick->explodeObjects();
}

float Player::getMaxItemDuration(int upgrade)
{
    switch (upgrade) {
    case 0:
        return kPlayerItemDurationBase;
    case 1:
        return kPlayerItemDurationUpgrade1;
    case 2:
        return kPlayerItemDurationUpgrade2;
    case 3:
        return kPlayerItemDurationUpgrade3;
    case 4:
        return kPlayerItemDurationUpgrade4;
    case 5:
        return kPlayerItemDurationUpgrade5;
    default:
        return kPlayerItemDurationUpgrade6;
    }
}

void Player::setInvincible(float seconds)
{
    // A second call while still invincible only adds its seconds to what is left, and the blink
    // already running goes on.
    if (m_invincibleTime == 0.0f) {
        if (m_blinkAction) {
            stopAction(m_blinkAction);
            pf::safeRelease(m_blinkAction);
        }
        // Five blinks per second for as long as the invincibility lasts.
        m_blinkAction = pf::RepeatForever::create(pf::Blink::create(1.0f, 5));
        // Retained because update() and setCanRun() later stop the action through this pointer.
        m_blinkAction->retain();
        runAction(m_blinkAction);
    }
    m_invincibleTime += seconds;
}

// --- Gauges ---

void Player::addJaugeDelegate(PlayerJaugeDelegate* delegate)
{
    // Stored as a plain pointer: a delegate has to be removed before it is destroyed.
    m_jaugeDelegates.push_back(delegate);
}

void Player::removeJaugeDelegate(PlayerJaugeDelegate* delegate)
{
    auto it = std::find(m_jaugeDelegates.begin(), m_jaugeDelegates.end(), delegate);
    // Removing an unknown delegate does nothing, and one added twice loses a single entry per
    // call.
    if (it != m_jaugeDelegates.end()) m_jaugeDelegates.erase(it);
}

void Player::startJaugeDelegates(float seconds)
{
    // A delegate must not add or remove delegates from inside its callback, as that would
    // invalidate the running loop; the same holds for the two loops below.
    for (PlayerJaugeDelegate* delegate : m_jaugeDelegates)
        delegate->startJauge(seconds);
}

void Player::updateJaugeDelegates(float secondsLeft)
{
    for (PlayerJaugeDelegate* delegate : m_jaugeDelegates)
        delegate->updateJauge(secondsLeft);
}

void Player::stopJaugeDelegates()
{
    for (PlayerJaugeDelegate* delegate : m_jaugeDelegates)
        delegate->stopJauge();
}

} // namespace vantelo_mzk
