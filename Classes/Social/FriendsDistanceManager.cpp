/*
 * Turns the run's distance into one indicator for the next friend and signs on the track for those
 * close by. reset has to run before the distances of a run, because it creates the sign array and
 * takes the ranking. Each distance then passes through distanceUpdated: a friend is picked, the
 * indicator gives way to a sign once he is within the look-ahead, and signs are beaten and later
 * removed. signedUsers and ownSignBuilt carry over between distances so that nobody gets a second
 * sign. Catching, releasing and freezing change how the indicator and the signs appear.
 */
#include "Social/FriendsDistanceManager.h"

#include "App/BGameManager.h"
#include "KZFormat.h"
#include "Scenes/FriendSign/FriendSign.h"
#include "Scenes/FriendSign/IndicatorFriend.h"
#include "Social/UsersManager.h"
#include "core/Notifier.h"
#include "core/World.h"
#include "player/Player.h"
#include "pf/base/Array.h"
#include "pf/events/NotificationCenter.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Harness.h"

#include <algorithm>

std::vector<FriendsDistanceManager::Listener*> FriendsDistanceManager::s_listeners;

namespace {

const char* const kWhere = "FriendsDistanceManager";

FriendsDistanceManager* s_sharedManager = nullptr;

vantelo_mzk::GameManager* game()
{
    return vantelo_mzk::GameManager::sharedManager();
}

float distanceOf(pf::Ref* boxed)
{
    return static_cast<float>(vantelo_mzk::Notifier::intValue(boxed, 0));
}

} // namespace

FriendsDistanceManager* FriendsDistanceManager::sharedManager()
{
    if (!s_sharedManager) {
        s_sharedManager = new FriendsDistanceManager();
        pf::SingletonRegistry::add(&s_sharedManager, pf::SingletonRegistry::kServices, [] {
            FriendsDistanceManager* manager = s_sharedManager;
            // Cleared before the release, so code reached from the destructor does not pick up the
            // dying manager.
            s_sharedManager = nullptr;
            s_listeners.clear();
            if (manager) manager->release();
        });
    }
    return s_sharedManager;
}

void FriendsDistanceManager::addListener(Listener* listener)
{
    s_listeners.push_back(listener);
}

void FriendsDistanceManager::removeListener(Listener* listener)
{
    s_listeners.erase(std::remove(s_listeners.begin(), s_listeners.end(), listener), s_listeners.end());
}

FriendsDistanceManager::FriendsDistanceManager()
{
    // Catch and death share one handler, release and resurrection the other, so the indicator has
    // just two looks to switch between.
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->addObserver(this, notification_selector(FriendsDistanceManager::distanceUpdated),
                        vantelo_mzk::GameManager::kDistanceUpdatedNotification);
    center->addObserver(this, notification_selector(FriendsDistanceManager::updateWhenCatching),
                        vantelo_mzk::GameManager::kPlayerCatchedNotification);
    center->addObserver(this, notification_selector(FriendsDistanceManager::updateWhenCatching),
                        vantelo_mzk::GameManager::kPlayerDeadNotification);
    center->addObserver(this, notification_selector(FriendsDistanceManager::updateWhenReleasing),
                        vantelo_mzk::GameManager::kPlayerReleaseNotification);
    center->addObserver(this, notification_selector(FriendsDistanceManager::updateWhenReleasing),
                        vantelo_mzk::GameManager::kPlayerResurectNotification);
    vantelo_mzk::GameManager::addListener(this);
}

FriendsDistanceManager::~FriendsDistanceManager()
{
    // Both registrations hold this object's address and must go before it does.
    pf::NotificationCenter::shared()->removeAllObservers(this);
    vantelo_mzk::GameManager::removeListener(this);
    if (indicator) indicator->removeFromParentAndCleanup(true);
    pf::safeRelease(signs);
    pf::safeRelease(indicator);
}

float FriendsDistanceManager::lookAhead() const
{
    // The look-ahead grows with the pace: at accelerator 1.5 it is 18 metres.
    return kLookAhead * BGameManager::sharedBManager()->getAccelerator();
}

bool FriendsDistanceManager::isPlayer(const UserDataPtr& user) const
{
    UsersManager* users = UsersManager::existingManager();
    return users && user && users->getPlayer() == user;
}

void FriendsDistanceManager::reset()
{
    if (indicator) indicator->removeFromParentAndCleanup(true);
    pf::safeRelease(signs);
    pf::safeRelease(indicator);
    vantelo_mzk::World* world = game() ? game()->getWorld() : nullptr;
    // The layer is not retained, so it is looked up afresh in the world of the new run.
    signLayer = world ? world->getChildByTag(kSignLayerTag) : nullptr;
    if (!signLayer) kz::log("%s: the world has no sign layer, signs stay off the track", kWhere);
    signs = pf::Array::create();
    // The array has to outlive the current autorelease pool; reset and the destructor release it.
    signs->retain();
    signedUsers.clear();
    indicatorUnavailable = false;
    refreshRankingList();
}

void FriendsDistanceManager::refreshRankingList()
{
    // Lets the player's own sign be considered again. If this runs during a run, signedUsers still
    // stops a second sign for the same record.
    ownSignBuilt = false;
    ranking = UsersManager::sharedManager()->getFriendsRank();
    std::sort(ranking.begin(), ranking.end(), UserData::SortMaxDistanceAsc);
}

void FriendsDistanceManager::distanceUpdated(pf::Ref* distance)
{
    // While an indicator exists its friend is kept, and the ranking is not searched.
    if (!indicator && !indicatorUnavailable) {
        UserDataPtr next = getNextFriendToBeat(distance);
        if (next) buildFriendIndicator(next);
    }
    // The indicator goes first because it may add a sign, which the sign pass then handles for the
    // same distance.
    updateIndicatorFriend(distance);
    updateFriendsSign(distance);
}

UserDataPtr FriendsDistanceManager::getNextFriendToBeat(pf::Ref* distance)
{
    // Relies on the ranking being in ascending order, so the first hit is the nearest. At 100
    // metres and accelerator 1 the reach is 112: a best of 112 is skipped, 113 is taken. Null
    // means nobody is left ahead.
    const float reach = distanceOf(distance) + lookAhead();
    for (const UserDataPtr& user : ranking)
        if (static_cast<float>(user->getMaxDistance()) > reach) return user;
    return nullptr;
}

void FriendsDistanceManager::buildFriendIndicator(UserDataPtr user)
{
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    IndicatorFriend* made = scene ? IndicatorFriend::createIndicatorFriend() : nullptr;
    if (!made) {
        kz::log("%s: no friend indicator in this run", kWhere);
        // Stops a new attempt and a new log line at every distance until reset clears it.
        indicatorUnavailable = true;
        return;
    }
    indicator = made;
    indicator->retain();
    const float scale = game() ? game()->getScale() : 1.0f;
    const pf::Size window = pf::Director::shared()->getWinSize();
    indicator->setPosition(pf::Point(window.width - 90.0f * scale, 5.0f * scale));
    scene->addChild(indicator);
    indicator->setUser(user);
}

void FriendsDistanceManager::updateIndicatorFriend(pf::Ref* distance)
{
    if (!indicator) return;
    indicator->updateDistance(distance);
    UserDataPtr user = indicator->getUser();
    // With a best of 150 and a look-ahead of 12 the indicator stays up to 138 metres. At 139 it is
    // replaced by a sign, and the next distance looks for another friend.
    if (!user || distanceOf(distance) + lookAhead() <= static_cast<float>(user->getMaxDistance())) return;
    buildFriendSign(user);
    // The player's own best reached through the indicator counts as his sign.
    if (isPlayer(user)) ownSignBuilt = true;
    indicator->removeFromParentAndCleanup(true);
    pf::safeRelease(indicator);
}

float FriendsDistanceManager::signX(int maxDistance) const
{
    vantelo_mzk::GameManager* state = game();
    vantelo_mzk::World* world = state ? state->getWorld() : nullptr;
    vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    const float playerX = player ? player->getPositionX() : 0.0f;
    // The gap in metres is shortened by the pace and cut to a whole number: best 150 at distance
    // 139 is 11 metres at accelerator 1, but 5 at accelerator 2. A best already passed gives a
    // negative gap and a place behind the runner.
    const int gap = maxDistance - (state ? state->getDistance() : 0);
    // Whole metres ahead, at the run's pace.
    const int metres = static_cast<int>(static_cast<float>(gap) / BGameManager::sharedBManager()->getAccelerator());
    return playerX + static_cast<float>(state ? state->convertDistanceIntoPixels(metres) : 0);
}

void FriendsDistanceManager::buildFriendSign(UserDataPtr user)
{
    if (!user || !signs) return;
    // The entry outlasts the sign itself, so a record whose sign was passed and removed gets no
    // new one before reset.
    if (std::find(signedUsers.begin(), signedUsers.end(), user.get()) != signedUsers.end()) return;
    signedUsers.push_back(user.get());

    FriendSign* sign = FriendSign::createFriendSign();
    sign->displayFriends(user);
    // A sign made during a freeze starts hidden; the end of the freeze places it again and shows
    // it.
    sign->setVisible(!(game() && game()->isDistanceFreeze()));
    const float scale = game() ? game()->getScale() : 1.0f;
    sign->setPosition(pf::Point(signX(user->getMaxDistance()), 10.0f * scale));
    // Without a layer the sign is still listed below, so passing it still counts as a beat.
    if (signLayer) signLayer->addChild(sign);
    signs->addObject(sign);
}

void FriendsDistanceManager::updateFriendsSign(pf::Ref* distance)
{
    if (!signs) return;
    const float d = distanceOf(distance);
    const float reach = lookAhead();
    // By index, without a copy on this frequent path: a removed sign leaves
    // the index where it is, so no sign is skipped or seen twice.
    unsigned int index = 0;
    while (index < signs->count()) {
        auto* sign = static_cast<FriendSign*>(signs->objectAtIndex(index));
        UserDataPtr user = sign->getUserData();
        const float best = user ? static_cast<float>(user->getMaxDistance()) : 0.0f;
        // Equalling a best is not enough: a best of 150 is beaten from 151.
        if (!user || d <= best) {
            ++index;
            continue;
        }
        // A beaten sign stays listed for a while, and this check keeps later distances from
        // announcing it again.
        if (!sign->isBeaten()) {
            sign->beat();
            user->setIsBeaten(true);
            // Passing his own best is no friend beaten.
            if (!isPlayer(user)) {
                // Copied because a listener may add or remove listeners while it is being told.
                const std::vector<Listener*> listeners = s_listeners;
                for (Listener* listener : listeners)
                    listener->FriendsDistanceManager_friendBeaten(user);
            }
        }
        // Removed once it is more than the look-ahead behind: best 150 and reach 12 give 163. The
        // sign is compared again because a listener may have changed the array.
        if (best + reach < d && signs->objectAtIndex(index) == sign) {
            // Detached while the array still holds it; removing it from the array may drop the
            // last reference.
            sign->removeFromParentAndCleanup(true);
            signs->removeObjectAtIndex(index);
        } else {
            ++index;
        }
    }

    const int best = BGameManager::sharedBManager()->getMaxDistance();
    // A best of 0 means there is nothing to mark. With a best of 200 and a reach of 12 the sign is
    // due from 189 metres, unless the indicator already led to it.
    if (!ownSignBuilt && best != 0 && static_cast<float>(best) < d + reach) {
        ownSignBuilt = true;
        if (UsersManager* users = UsersManager::existingManager()) buildFriendSign(users->getPlayer());
    }
}

void FriendsDistanceManager::updateWhenCatching(pf::Ref*)
{
    if (indicator) indicator->setTypeIndicator(0);
}

void FriendsDistanceManager::updateWhenReleasing(pf::Ref*)
{
    if (indicator) indicator->setTypeIndicator(1);
}

void FriendsDistanceManager::GameManager_onDistanceFreezeChange(bool frozen)
{
    if (!signs) return;
    for (pf::Ref* object : *signs) {
        auto* sign = static_cast<FriendSign*>(object);
        // Beaten signs keep their place and visibility through a freeze.
        if (sign->isBeaten()) continue;
        if (frozen) {
            sign->setVisible(false);
        } else {
            const UserDataPtr user = sign->getUserData();
            // The place depends on where the runner is and on the distance now, and the two may
            // have drifted apart during the freeze.
            if (user) sign->setPosition(pf::Point(signX(user->getMaxDistance()), sign->getPositionY()));
            sign->setVisible(true);
        }
    }
}
