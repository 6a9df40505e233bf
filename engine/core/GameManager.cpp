/*
 * Keeps the state of a run and reacts to the events that change it. The constructor subscribes
 * handlers to the notification center; they alter counters, the special state or the running flag,
 * and several post the result onwards. Listeners are a second, direct channel for level,
 * distance-freeze and vehicle changes. Touches, coin pick-ups and distance counting reach the
 * player through m_world and do nothing without one. The special state steers the rest: touch()
 * picks the control from it, startUbber() requires it to be on foot, and specialEnd() picks the
 * transition from it.
 */
#include "core/GameManager.h"

#include "core/Notifier.h"
#include "core/World.h"
#include "components/SausageCollideComponentNotificationObject.h"
#include "player/Player.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/events/NotificationCenter.h"
#include "pf/scene/Director.h"
#include "pf/system/Random.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vantelo_mzk {

namespace {

// The totals stop at the int limits instead of wrapping: a price near the
// limit, or many rewards, must neither mint nor destroy currency.
int saturatingSum(int total, long long n)
{
    // The sum is formed in long long, since an int sum could overflow before the clamp sees it:
    // 2147483647 plus 1 stays 2147483647.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(total) + n, INT_MIN, INT_MAX));
}

} // namespace

// Three spellings of the game-event names: the member's own name, the name
// without its "k", and the class-qualified name.
#define VANTELO_NAME_AS_VALUE(member) const char* const GameManager::member = #member;
// Indexing the string literal at 1 skips the first letter, so kGetCoinNotification holds
// "GetCoinNotification".
#define VANTELO_NAME_WITHOUT_K(member) const char* const GameManager::member = &#member[1];
// The two adjacent literals join into one, so kBirdAppearNotification holds
// "GameManager::kBirdAppearNotification".
#define VANTELO_NAME_QUALIFIED(member) const char* const GameManager::member = "GameManager::" #member;

VANTELO_NAME_AS_VALUE(kAlarmEndVehicleBonusNotification)
VANTELO_NAME_AS_VALUE(kBeatNewFriendNotification)
VANTELO_NAME_AS_VALUE(kBeatOldFriendNotification)
VANTELO_NAME_AS_VALUE(kBoneCountUpdatedNotification)
VANTELO_NAME_AS_VALUE(kBumperNotification)
VANTELO_NAME_AS_VALUE(kDistanceUpdatedIncrementNotification)
VANTELO_NAME_AS_VALUE(kDistanceUpdatedNotification)
VANTELO_NAME_AS_VALUE(kDodgeBirdNotification)
VANTELO_NAME_AS_VALUE(kDodgeHedgeHogNotification)
VANTELO_NAME_AS_VALUE(kEndCloudNotification)
VANTELO_NAME_AS_VALUE(kExpEnvNotification)
VANTELO_NAME_AS_VALUE(kGameStartNotification)
VANTELO_NAME_AS_VALUE(kGetCoinsX2Notification)
VANTELO_NAME_AS_VALUE(kHedgeHogBallNotification)
VANTELO_NAME_AS_VALUE(kHitBirdNotification)
VANTELO_NAME_AS_VALUE(kHitBlockNotification)
VANTELO_NAME_AS_VALUE(kHitHedgeHogNotification)
VANTELO_NAME_AS_VALUE(kLastSoundAlarmNotification)
VANTELO_NAME_AS_VALUE(kBimBigFallNotification)
VANTELO_NAME_AS_VALUE(kPickerNotification)
VANTELO_NAME_AS_VALUE(kPickerNotificationWithSoapNotification)
VANTELO_NAME_AS_VALUE(kPlayerIsDyingNotification)
VANTELO_NAME_AS_VALUE(kRightSlideTouchNotification)
VANTELO_NAME_AS_VALUE(kSkyBumperBehaviorNotification)
VANTELO_NAME_AS_VALUE(kSpecialStateTransitionEndNotification)
VANTELO_NAME_AS_VALUE(kStarAnnimationBeginNotification)
VANTELO_NAME_AS_VALUE(kStarAnnimationEndNotification)
VANTELO_NAME_AS_VALUE(kStartCloudNotification)
VANTELO_NAME_AS_VALUE(kSuccessMissionInGameNotification)
VANTELO_NAME_AS_VALUE(kTouchBlockNotification)
VANTELO_NAME_AS_VALUE(kUbberHitBirdNotification)
VANTELO_NAME_AS_VALUE(kUbberHitBlockNotification)
VANTELO_NAME_AS_VALUE(kUbberHitHedgeHogNotification)

VANTELO_NAME_WITHOUT_K(kCoinCountUpdatedNotification)
VANTELO_NAME_WITHOUT_K(kGameEndedNotification)
VANTELO_NAME_WITHOUT_K(kGetBoneNotification)
VANTELO_NAME_WITHOUT_K(kGetBoxNotification)
VANTELO_NAME_WITHOUT_K(kGetCoinDrawedNotification)
VANTELO_NAME_WITHOUT_K(kGetCoinIncrementNotification)
VANTELO_NAME_WITHOUT_K(kGetCoinNotification)
VANTELO_NAME_WITHOUT_K(kGetMagnetNotification)
VANTELO_NAME_WITHOUT_K(kGetSausageNotification)
VANTELO_NAME_WITHOUT_K(kGetSoapNotification)
VANTELO_NAME_WITHOUT_K(kGetStarNotification)
VANTELO_NAME_WITHOUT_K(kGetX2Notification)
VANTELO_NAME_WITHOUT_K(kLeftTouchNotification)
VANTELO_NAME_WITHOUT_K(kLostBubbleNotification)
VANTELO_NAME_WITHOUT_K(kLostMagnetNotification)
VANTELO_NAME_WITHOUT_K(kPickerGameEndNotification)
VANTELO_NAME_WITHOUT_K(kPlayerCatchedNotification)
VANTELO_NAME_WITHOUT_K(kPlayerDeadNotification)
VANTELO_NAME_WITHOUT_K(kPlayerReleaseNotification)
VANTELO_NAME_WITHOUT_K(kPlayerResurectNotification)
VANTELO_NAME_WITHOUT_K(kRightTouchNotification)
VANTELO_NAME_WITHOUT_K(kSpecialStateEndDestroyedNotification)
VANTELO_NAME_WITHOUT_K(kSpecialStateEndNotification)
VANTELO_NAME_WITHOUT_K(kSpecialStateStartNotification)
VANTELO_NAME_WITHOUT_K(kUbberEndNotification)
VANTELO_NAME_WITHOUT_K(kUbberStartNotification)

VANTELO_NAME_QUALIFIED(kBirdAppearNotification)
VANTELO_NAME_QUALIFIED(kFtuActionNotification)
VANTELO_NAME_QUALIFIED(kFtuIsCompleteNotification)
VANTELO_NAME_QUALIFIED(kFtuVehiclesActionNotification)
VANTELO_NAME_QUALIFIED(kLooseCoinNotification)
VANTELO_NAME_QUALIFIED(kShowFtuActionNotification)
VANTELO_NAME_QUALIFIED(kUseMushroomNotification)

#undef VANTELO_NAME_AS_VALUE
#undef VANTELO_NAME_WITHOUT_K
#undef VANTELO_NAME_QUALIFIED

const char* const GameManager::kUpdateCoinsNotification = "update_coins";
const char* const GameManager::kUpdateBoneNotification = "update_bone";
const char* const GameManager::kUpdateSausagesNotification = "update_sausages";
const char* const GameManager::kUpdateAnimNotification = "update_anim";
const char* const GameManager::kSpecialStateNotification = "special_state";

GameManager* GameManager::m_sharedGameManager = nullptr;
// Static, so registrations outlive a single GameManager instance. The pointers are not owned.
std::vector<GameManager::Listener*> GameManager::s_listeners;

GameManager::GameManager()
{
    pf::Director* director = pf::Director::shared();
    const pf::Size win = director->getWinSize();
    // The sizes below are taken from the window once, here. A window 480 wide gives a creation
    // threshold of 960 and a deletion threshold of -120.
    m_screenHalfSize = pf::Point(win.width / 2.0f, win.height / 2.0f);
    m_brickCreationThreshold = 2.0f * win.width;
    m_brickDeletionThreshold = -0.25f * win.width;
    // Member initializers run before this body, so the frame rate already holds its default of 60
    // here.
    director->setAnimationInterval(1.0 / m_framesPerSecond);

    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    // Each handler is bound to this instance, and the destructor drops all of these bindings in
    // one call.
    center->addObserver(this, notification_selector(GameManager::updateCoins), kGetCoinNotification, nullptr);
    center->addObserver(this, notification_selector(GameManager::ubberEnd), kUbberEndNotification, nullptr);
    center->addObserver(this, notification_selector(GameManager::updateSausages), kGetSausageNotification, nullptr);
    center->addObserver(this, notification_selector(GameManager::updateBones), kGetStarNotification, nullptr);
    center->addObserver(this, notification_selector(GameManager::leftTouch), kLeftTouchNotification, nullptr);
    center->addObserver(this, notification_selector(GameManager::rightTouch), kRightTouchNotification, nullptr);
    center->addObserver(this, notification_selector(GameManager::RightSlideTouch), kRightSlideTouchNotification,
                        nullptr);
    center->addObserver(this, notification_selector(GameManager::getBoxNotification), kGetBoxNotification, nullptr);
    center->addObserver(this, notification_selector(GameManager::specialEnd), kSpecialStateEndNotification, nullptr);
    center->addObserver(this, notification_selector(GameManager::gameEnd), kPickerGameEndNotification, nullptr);
    center->addObserver(this, notification_selector(GameManager::looseCoin), kLooseCoinNotification, nullptr);
    center->addObserver(this, notification_selector(GameManager::playerCatched), kPlayerCatchedNotification, nullptr);
    center->addObserver(this, notification_selector(GameManager::playerRelease), kPlayerReleaseNotification, nullptr);
    center->addObserver(this, notification_selector(GameManager::gameStart), kGameStartNotification, nullptr);
}

GameManager::~GameManager()
{
    // Goes first, so that no notification posted during the teardown below reaches a
    // half-destroyed object.
    pf::NotificationCenter::shared()->removeAllObservers(this);
    // Forgotten first: the world's destructor may ask the game state for it.
    World* world = m_world;
    m_world = nullptr;
    // Gives back the reference that setWorld() took.
    if (world) world->release();
    // Another instance may already be installed as the shared one; only this instance's own entry
    // is cleared.
    if (m_sharedGameManager == this) m_sharedGameManager = nullptr;
}

void GameManager::addListener(Listener* listener)
{
    // Duplicates are not filtered: a listener added twice is called twice for each change.
    s_listeners.push_back(listener);
}

void GameManager::removeListener(Listener* listener)
{
    // Removes every entry of this listener, including duplicates. An unknown listener leaves the
    // list as it is.
    s_listeners.erase(std::remove(s_listeners.begin(), s_listeners.end(), listener), s_listeners.end());
}

void GameManager::setWorld(World* world)
{
    pf::assignRetained(m_world, world);
}

void GameManager::reset()
{
    // The next update() measures from x = 0, so a player standing at x = 100 adds 100 points on
    // that tick.
    m_lastPlayerX = 0.0f;
    m_runPixels = 0.0f;
    m_distance = 0;
    // Goes through the setter rather than the field, so listeners hear of a vehicle stop when the
    // reset interrupts a ride.
    setSpecialState(kSpecialStateOnFoot);
    // Only the counters of the run are cleared. The coin and bone totals, the level and the
    // tutorial flags are kept.
    m_currentCoinCount = 0;
    m_currentSausageCount = 0;
    m_touchSensitive = true;
    m_started = false;
    m_gameRunning = false;
    m_distanceFreeze = false;
}

void GameManager::update(float /*dt*/)
{
    Player* player = m_world ? m_world->getPlayer() : nullptr;
    if (!player) return;
    const float x = player->getPositionX();
    // While frozen, movement is left out of the sum but m_lastPlayerX still follows the player.
    // Going from 100 to 150 frozen and then to 160 unfrozen adds 10, not 60.
    if (!m_distanceFreeze) m_runPixels += x - m_lastPlayerX;
    const int metres = convertPixelsIntoDistance(static_cast<int>(m_runPixels));
    // Distance only grows here: a player who moves back lowers m_runPixels, but m_distance keeps
    // its highest value until the points pass it again.
    if (m_distance < metres) {
        const int gained = metres - m_distance;
        // The gain is posted before the new distance is stored, and the total after it. Going from
        // 12 to 14 metres posts 2, then 14.
        Notifier::postInt(kDistanceUpdatedIncrementNotification, gained);
        m_distance = metres;
        Notifier::postInt(kDistanceUpdatedNotification, m_distance);
    }
    // Stored on frozen ticks too; otherwise the first tick after a freeze would count the whole
    // frozen stretch at once.
    m_lastPlayerX = x;
}

int GameManager::convertPixelsIntoDistance(int points) const
{
    // Removes the scale and rounds to a whole point; the division by two blocks per metre is then
    // cut off, not rounded. With scale 2 and block size 16, 100 points become 50, and 50 / 32
    // gives 1 metre. Scale and block size must not be zero.
    const float nearest = std::round(static_cast<float>(points) / m_scale);
    return static_cast<int>(nearest / static_cast<float>(2 * m_blockSize));
}

int GameManager::convertDistanceIntoPixels(int metres) const
{
    // With scale 2 and block size 16, 3 metres give 3 * 16 * 2 = 96, then 192 points.
    return static_cast<int>(static_cast<float>(metres * m_blockSize * 2) * m_scale);
}

void GameManager::freezeDistance()
{
    // The flag is set before the calls, so a listener that asks isDistanceFreeze() gets the new
    // value. Freezing twice calls the listeners twice.
    m_distanceFreeze = true;
    for (Listener* listener : s_listeners)
        listener->GameManager_onDistanceFreezeChange(m_distanceFreeze);
}

void GameManager::unfreezeDistance()
{
    m_distanceFreeze = false;
    for (Listener* listener : s_listeners)
        listener->GameManager_onDistanceFreezeChange(m_distanceFreeze);
}

void GameManager::setSpecialState(SpecialState state)
{
    // The old state is kept because the field is overwritten before the listeners are called;
    // during the stop call getSpecialState() already returns the new state.
    const SpecialState old = m_specialState;
    m_specialState = state;
    // Both tests can hold. Changing from car to plane gives a stop and then a start, and so does
    // setting the same vehicle state again.
    if (isSpecialStateVehicle(old)) {
        for (Listener* listener : s_listeners)
            listener->GameManager_onVehicleStop();
    }
    if (isSpecialStateVehicle(state)) {
        for (Listener* listener : s_listeners)
            listener->GameManager_onVehicleStart();
    }
}

void GameManager::setLevel(int level)
{
    // Listeners are told even when the level is unchanged.
    m_level = level;
    for (Listener* listener : s_listeners)
        listener->GameManager_onLevelChange(m_level);
}

void GameManager::setFramesPerSecond(float fps)
{
    // The rate must not be zero, as it is a divisor here and in the coefficient below.
    pf::Director::shared()->setAnimationInterval(1.0 / fps);
    m_framesPerSecond = fps;
    // At 30 frames per second the coefficient is 60 / 30 = 2, so a per-frame amount tuned for 60
    // can be doubled.
    m_idealFrameDeltaCoef = m_idealFramesPerSecond / fps;
}

void GameManager::addCoins(int n)
{
    // Changes the lasting total, not the run's counter. The notification carries no number, so an
    // observer has to read getCoinCount().
    m_coinCount = saturatingSum(m_coinCount, n);
    Notifier::post(kCoinCountUpdatedNotification);
}

void GameManager::subCoins(int n)
{
    // Widened before the sign is turned, because the negation of INT_MIN does not fit in an int.
    m_coinCount = saturatingSum(m_coinCount, -static_cast<long long>(n));
    Notifier::post(kCoinCountUpdatedNotification);
}

void GameManager::addBones(int n)
{
    m_boneCount = saturatingSum(m_boneCount, n);
    Notifier::post(kBoneCountUpdatedNotification);
}

void GameManager::subBones(int n)
{
    // The bone total stops at zero: taking 8 from 5 leaves 0, not -3.
    m_boneCount = std::max(0, saturatingSum(m_boneCount, -static_cast<long long>(n)));
    Notifier::post(kBoneCountUpdatedNotification);
}

void GameManager::updateCoins(pf::Ref* value)
{
    Player* player = m_world ? m_world->getPlayer() : nullptr;
    // Without a player the item is unknown, and the pick-up is dropped without a notification.
    if (!player) return;
    const int factor = player->getItem() == Player::kPlayerItemCoinDoubler ? 2 : 1;
    if (factor == 2) Notifier::post(kGetCoinsX2Notification);
    // With the coin doubler a payload of 5 adds 10. The increment posted next is the doubled
    // amount, followed by the run's new count.
    const int added = Notifier::intValue(value) * factor;
    Notifier::postInt(kGetCoinIncrementNotification, added);
    m_currentCoinCount += added;
    Notifier::postInt(kUpdateCoinsNotification, m_currentCoinCount);
}

void GameManager::updateSausages(pf::Ref* /*payload*/) {}

void GameManager::updateBones(pf::Ref* value)
{
    // Stars feed the lasting bone total directly, there being no bone counter for the run. The new
    // total goes out as the payload of its own notification.
    m_boneCount = saturatingSum(m_boneCount, Notifier::intValue(value));
    Notifier::postInt(kUpdateBoneNotification, m_boneCount);
}

void GameManager::ubberEnd(pf::Ref* /*object*/)
{
    // Reports the sausages left in the run, paired with a zero point as position.
    Notifier::post(kUpdateSausagesNotification,
                   SausageCollideComponentNotificationObject::create(pf::Point(0, 0), m_currentSausageCount));
}

void GameManager::leftTouch(pf::Ref* value)
{
    touch(value, true);
}

void GameManager::rightTouch(pf::Ref* value)
{
    touch(value, false);
}

void GameManager::touch(pf::Ref* value, bool left)
{
    // With touch switched off, releases are ignored as well as presses.
    if (!m_touchSensitive) return;
    Player* player = m_world ? m_world->getPlayer() : nullptr;
    if (!player) return;
    // A payload above zero is a press; zero or less is a release.
    const bool press = Notifier::intValue(value) > 0;
    // The side of the screen matters only on foot, where left slides and right jumps. In the other
    // handled states both sides drive the same control.
    switch (m_specialState) {
    case kSpecialStateOnFoot:
        if (left) {
            if (press)
                player->startSlide();
            else
                player->stopSlide();
        } else {
            if (press)
                player->startJump();
            else
                player->stopJump();
        }
        break;
    case kSpecialStateCar:
        if (press)
            player->car_startJump();
        else
            player->car_stopJump();
        break;
    case kSpecialStatePlane:
        if (press)
            player->plane_startRise();
        else
            player->plane_stopRise();
        break;
    case kSpecialStateSubmarine:
        if (press)
            player->submarine_startFlows();
        else
            player->submarine_stopFlows();
        break;
    case kSpecialStateMushroom:
        // Reversed compared with the plane: pressing moves down and letting go moves up.
        if (press)
            player->startMushroomMoveDown();
        else
            player->startMushroomMoveUp();
        break;
    // Caught, ended and unused states take no touch input.
    default:
        break;
    }
}

void GameManager::RightSlideTouch(pf::Ref* /*object*/)
{
    // The result is not needed: a refused start changes nothing.
    if (m_touchSensitive) startUbber();
}

bool GameManager::startUbber()
{
    // Without a player nobody would answer the request: keep the sausage.
    Player* player = m_world ? m_world->getPlayer() : nullptr;
    if (!player) return false;
    // The sausage is spent only on foot and outside a cloud.
    if (m_specialState != kSpecialStateOnFoot || m_isInCloud) return false;
    // The checks all come before the first change, so a refusal leaves the count and the player's
    // item untouched.
    if (m_currentSausageCount <= 0) return false;
    m_currentSausageCount = std::max(0, m_currentSausageCount - 1);
    // The held item is taken away before the start is announced, so the request goes out with the
    // player's item already cleared.
    player->setItem(Player::kPlayerItemNone);
    Notifier::postInt(kUbberStartNotification, m_distance);
    return true;
}

void GameManager::startTransition(int type)
{
    EnvironmentTransitionsManager::sharedManager()->doEnvironmentTransition(type);
}

void GameManager::getBox(int kind)
{
    // The draw is made whatever the kind, so the generator advances the same way.
    const int drawn = static_cast<int>(pf::sys::lrand48() % 3) + 1;
    // Zero asks for the drawn value, which is 1 to 3: a remainder of 2 gives 3, the car. A
    // non-zero kind overrides the draw, and one outside 1 to 3 changes nothing.
    const int used = kind != 0 ? kind : drawn;
    switch (used) {
    // Box kinds are numbered differently from SpecialState: kind 1 is the submarine, whose state
    // is 3, and kind 3 is the car, whose state is 1.
    case 1:
        // The state is set before the transition is requested, so the vehicle listeners have been
        // called by then.
        setSpecialState(kSpecialStateSubmarine);
        startTransition(EnvironmentTransitionTypes::ToSubmarine);
        break;
    case 2:
        setSpecialState(kSpecialStatePlane);
        startTransition(EnvironmentTransitionTypes::ToPlane);
        break;
    case 3:
        setSpecialState(kSpecialStateCar);
        startTransition(EnvironmentTransitionTypes::ToCar);
        break;
    default:
        break;
    }
}

void GameManager::getBoxNotification(pf::Ref* /*object*/)
{
    // The payload is ignored; a box picked up in the run is always a random one.
    getBox(0);
}

void GameManager::specialEnd(pf::Ref* /*object*/)
{
    // The transition must be chosen before the state returns to on foot, since the state is the
    // only record of which vehicle is ending.
    int transition = EnvironmentTransitionTypes::None;
    switch (m_specialState) {
    case kSpecialStateCar:
        transition = EnvironmentTransitionTypes::FromCar;
        break;
    case kSpecialStatePlane:
        transition = EnvironmentTransitionTypes::FromPlane;
        break;
    case kSpecialStateSubmarine:
        transition = EnvironmentTransitionTypes::FromSubmarine;
        break;
    default:
        break;
    }
    // Outside the three vehicles this still runs, and the transition requested is None.
    setSpecialState(kSpecialStateOnFoot);
    startTransition(transition);
}

void GameManager::gameEnd(pf::Ref* /*object*/)
{
    m_gameRunning = false;
    // The ended state shuts off touch() and startUbber(), and leaving a vehicle this way tells
    // listeners of the stop.
    setSpecialState(kSpecialStateEnded);
    startTransition(EnvironmentTransitionTypes::Die);
}

void GameManager::looseCoin(pf::Ref* /*object*/)
{
    // Takes 10 coins from the run's counter and stops at zero: 25 becomes 15, and 7 becomes 0. The
    // total is not touched.
    m_currentCoinCount = std::max(0, m_currentCoinCount - 10);
    Notifier::postInt(kUpdateCoinsNotification, m_currentCoinCount);
}

void GameManager::playerCatched(pf::Ref* /*object*/)
{
    // Only the flag changes; the special state stays as it was until another handler sets it.
    m_gameRunning = false;
}

void GameManager::playerRelease(pf::Ref* /*value*/)
{
    // Undoes the flag change of playerCatched(). The special state is not touched, unlike in
    // resurect().
    m_gameRunning = true;
    EnvironmentManager::sharedManager()->subNbBricks(20);
}

void GameManager::gameStart(pf::Ref* /*object*/)
{
    // A flag left from an earlier vehicle ride must not carry over. The counters are not cleared
    // here; that is the work of reset().
    m_endTimeVehicle = false;
    m_gameRunning = true;
}

void GameManager::resurect()
{
    m_gameRunning = true;
    // Leaves the ended state set by gameEnd(); without this, touch() would keep ignoring all input
    // after the revive.
    setSpecialState(kSpecialStateOnFoot);
    EnvironmentManager::sharedManager()->subNbBricks(20);
}

} // namespace vantelo_mzk
