/*
 * Turns game notifications into progress on achievements and hands it to the connector base class.
 * Occasional events go through known, which remembers the table entry for an id; distances and
 * coins go through runAchievement, a fixed array resolved in one go. Both hold pointers into the
 * achievement table and look them up again when getAchievementsRevision has changed. On the array
 * path a handler makes one "written" list per notification, so achievements with the same counter
 * name share one write. Apart from that, old progress is reported after a retroactive fetch, and
 * the player's name goes into the save document.
 */
#include "Social/GameCenterManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Economy/ItemsManager.h"
#include "App/JsonFields.h"
#include "KZFormat.h"
#include "components/SausageCollideComponentNotificationObject.h"
#include "core/GameManager.h"
#include "core/Truck.h"
#include "core/World.h"
#include "facebook/KZFacebookConnector.h"
#include "gamecenter/KZAchievement.h"
#include "player/Player.h"
#include "pf/base/CachedCast.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Integer.h"
#include "pf/base/String.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <optional>

// These texts are the keys findAchievement searches the table with, so they must match its ids
// letter for letter.
const char* const GameCenterManager::OpenShopAchievement = "tundrabolt_open_01";
const char* const GameCenterManager::MissionCompletedAchievement = "tundrabolt_mission_01";
const char* const GameCenterManager::HitBlockAchievement = "tundrabolt_hit_01";
const char* const GameCenterManager::HitPikeAchievement = "tundrabolt_hit_02";
const char* const GameCenterManager::GameoverTruckAchievement = "tundrabolt_gameover_01";
const char* const GameCenterManager::AccumulatedDistancePlaneAchievement = "tundrabolt_distance_02";
const char* const GameCenterManager::AccumulatedDistanceCarAchievement = "tundrabolt_distance_03";
const char* const GameCenterManager::AccumulatedDistanceSubmarineAchievement = "tundrabolt_distance_04";
const char* const GameCenterManager::BimCostumeAchievement = "tundrabolt_collect_01";
const char* const GameCenterManager::VehiclesUpgradesAchievement = "tundrabolt_upgrade_01";
const char* const GameCenterManager::HitDuckAchievement = "tundrabolt_hit_03";
const char* const GameCenterManager::HitHedgehogAchievement = "tundrabolt_hit_04";
const char* const GameCenterManager::SuperBimInFrontOfTruckAchievement = "tundrabolt_super_01";
const char* const GameCenterManager::AccumulatedDistanceSlideAchievement = "tundrabolt_distance_05";
const char* const GameCenterManager::ButcherFreedomAchievement = "tundrabolt_freedom_01";
const char* const GameCenterManager::SausagesEarnedAchievement = "tundrabolt_collect_02";
const char* const GameCenterManager::AccumulatedDistanceSkyAchievement = "tundrabolt_distance_06";
const char* const GameCenterManager::JumpOnChuckAchievement = "tundrabolt_jump_01";
const char* const GameCenterManager::DoubleJumpAchievement = "tundrabolt_jump_02";
const char* const GameCenterManager::RocketActivatedAchievement = "tundrabolt_rocket_01";
const char* const GameCenterManager::CarDestroyedAchievement = "tundrabolt_hit_05";
const char* const GameCenterManager::EarnCreditsAchievement = "tundrabolt_collect_03";
const char* const GameCenterManager::EarnSoapAchievement = "tundrabolt_soap_01";
const char* const GameCenterManager::RessurectShopAchievement = "tundrabolt_gameover_02";
// The suffixes do not follow the distances: 100 metres has 13 while 2000 has 07. Take the constant
// rather than working out an id.
const char* const GameCenterManager::ExactDistance100Achievement = "tundrabolt_distance_13";
const char* const GameCenterManager::DistanceReached2000Achievement = "tundrabolt_distance_07";
const char* const GameCenterManager::DistanceReached4000Achievement = "tundrabolt_distance_08";
const char* const GameCenterManager::DistanceReached6000Achievement = "tundrabolt_distance_09";
const char* const GameCenterManager::DistanceReached8000Achievement = "tundrabolt_distance_10";
const char* const GameCenterManager::DistanceReached8950Achievement = "tundrabolt_distance_11";
const char* const GameCenterManager::AccumulatedDistanceAchievement = "tundrabolt_distance_01";
const char* const GameCenterManager::AccumulatedDistance999999Achievement = "tundrabolt_distance_12";
const char* const GameCenterManager::GAMECENTER_LEADERBOARD_SCORE_ID = "tundrabolt_bestscore";

namespace {

GameCenterManager* s_sharedGameCenterManager = nullptr;

// A boxed integer's value; false for anything else.
bool boxedInt(pf::Ref* object, int& value)
{
    // An object of another type leaves value untouched, and the handlers then ignore the
    // notification.
    const auto* boxed = pf::cachedCast<const pf::Integer>(object);
    if (!boxed) return false;
    value = boxed->getValue();
    return true;
}

} // namespace

GameCenterManager* GameCenterManager::sharedGameCenterManager()
{
    if (!s_sharedGameCenterManager) {
        s_sharedGameCenterManager = new GameCenterManager();
        s_sharedGameCenterManager->init();
        pf::SingletonRegistry::add(&s_sharedGameCenterManager, pf::SingletonRegistry::kServices, [] {
            GameCenterManager* manager = s_sharedGameCenterManager;
            // The global is emptied before the release, so nothing called from the destructor
            // finds the old manager.
            s_sharedGameCenterManager = nullptr;
            manager->release();
        });
    }
    return s_sharedGameCenterManager;
}

GameCenterManager::GameCenterManager()
{
    using vantelo_mzk::GameManager;
    struct Observer {
        const char* name;
        pf::SEL_Notification selector;
    };
    // Distance arrives in two forms that must not be swapped. reachDistance takes the total and
    // raises a counter to it, while addAccumulatedDistance takes the step since the last post and
    // adds it. Adding totals would count the same metres again and again.
    const Observer observers[] = {
        {GameManager::kDistanceUpdatedNotification, notification_selector(GameCenterManager::reachDistance)},
        {GameManager::kDistanceUpdatedIncrementNotification,
         notification_selector(GameCenterManager::addAccumulatedDistance)},
        {GameManager::kHitBlockNotification, notification_selector(GameCenterManager::onBlockHit)},
        {GameManager::kPickerGameEndNotification, notification_selector(GameCenterManager::onPikeGameOver)},
        {GameManager::kPlayerCatchedNotification, notification_selector(GameCenterManager::onPlayerCatchedByTruck)},
        {GameManager::kPlayerReleaseNotification, notification_selector(GameCenterManager::onPlayerReleasedByTruck)},
        {GameManager::kPlayerResurectNotification, notification_selector(GameCenterManager::onPlayerRessurect)},
        {GameManager::kGetCoinIncrementNotification, notification_selector(GameCenterManager::onCoinsCollected)},
        {GameManager::kGetSausageNotification, notification_selector(GameCenterManager::onSausagesCollected)},
        {GameManager::kGetSoapNotification, notification_selector(GameCenterManager::onSoapCollected)},
        {GameManager::kSpecialStateEndDestroyedNotification,
         notification_selector(GameCenterManager::onEndSpecialStateDestroyed)},
        {GameManager::kHitBirdNotification, notification_selector(GameCenterManager::onHitBird)},
        {GameManager::kHitHedgeHogNotification, notification_selector(GameCenterManager::onHitNPC)},
        {GameManager::kSkyBumperBehaviorNotification, notification_selector(GameCenterManager::onSkyBumperCollide)},
        {GameManager::kUbberStartNotification, notification_selector(GameCenterManager::onStarUber)},
    };
    pf::NotificationCenter* centre = pf::NotificationCenter::shared();
    for (const Observer& observer : observers)
        centre->addObserver(this, observer.selector, observer.name);
}

GameCenterManager::~GameCenterManager()
{
    // The centre holds this object's address for every row of the constructor's table.
    pf::NotificationCenter::shared()->removeAllObservers(this);
}

void GameCenterManager::fetchGameSaveDocument()
{
    kz::KZGameCenterConnector::fetchGameSaveDocument();
    // The rest is for progress made before the achievements were counted, taken from what the save
    // already knows.
    if (!m_isRetroactive) return;
    if (getIsLogEnabled())
        kz::log("[GameCenter] Retroactive achievements, get old values and send to platform webservice");
    BGameManager* game = BGameManager::sharedBManager();
    setValueKnownAchievement(MissionCompletedAchievement, static_cast<int>(game->getCompletedMissions().size()), false);
    ItemsManager* items = ItemsManager::sharedItemsManager();
    // The states of the six items are summed: 2, 1, 3, 0, 0 and 0 give 6 upgrades.
    int upgrades = 0;
    for (const char* vehicle : {"car", "car_magnet", "plane", "plane_magnet", "submarine", "submarine_magnet"})
        upgrades += items->getCurrentItemStateByName(vehicle);
    // The total is set, not added, so another retroactive fetch does not count the same upgrades
    // twice.
    setValueKnownAchievement(VehiclesUpgradesAchievement, upgrades, false);
    reportAllAchievements(false, false);
}

void GameCenterManager::authenticatedPlayerCallback(pf::Node*, void* data)
{
    // This method owns the answer and releases it at the end.
    auto* answer = static_cast<pf::Dictionary*>(data);
    if (!answer) return;
    // A missing name and one of the wrong type both give null here; the second is also logged.
    const auto* name = dynamic_cast<const pf::String*>(answer->objectForKey("name"));
    if (answer->objectForKey("name") && !name) kz::log("GameCenterManager: the player's \"name\" is not a text");
    // The social network's name wins while the player is logged in there.
    if (name && !kz::KZFacebookConnector::sharedConnector()->getIsSessionOpen()) {
        Json::Value& userData = JsonFields::objectMember(BGameSaveDocument::sharedDocument()->getDocument(), "userData",
                                                         "GameCenterManager");
        userData["leaderboardName"] = name->getString();
        // Emptied together with the new name, so that the entry does not pair this name with the
        // id of a social account.
        userData["leaderboardFbID"] = "";
    }
    // The name belongs to the answer, so the release has to wait until the text is in the
    // document. The save follows even when no name was taken.
    answer->release();
    BGameManager::sharedBManager()->save();
}

const std::string& GameCenterManager::runAchievementId(RunAchievement which)
{
    // The array is indexed by RunAchievement, so its order must be that of the enum. A new value
    // needs its id at the same position. The strings are built once, which spares a conversion at
    // every metre.
    static const std::string ids[kRunAchievementCount] = {
        DistanceReached2000Achievement,      DistanceReached4000Achievement,      DistanceReached6000Achievement,
        DistanceReached8000Achievement,      DistanceReached8950Achievement,      AccumulatedDistanceAchievement,
        AccumulatedDistance999999Achievement, AccumulatedDistanceCarAchievement,   AccumulatedDistancePlaneAchievement,
        AccumulatedDistanceSubmarineAchievement, AccumulatedDistanceSlideAchievement,
        AccumulatedDistanceSkyAchievement,   EarnCreditsAchievement,
    };
    return ids[which];
}

kz::KZAchievement* GameCenterManager::runAchievement(RunAchievement which)
{
    // Posted every metre and every coin: the table is searched by name only
    // when it was loaded or replaced since the last look.
    if (!m_runAchievementsResolved || m_runAchievementsRevision != getAchievementsRevision()) {
        // An id the table does not have leaves null in its place, and the methods below pass that
        // null on with the id.
        for (int i = 0; i < kRunAchievementCount; ++i)
            m_runAchievements[i] = findAchievement(runAchievementId(static_cast<RunAchievement>(i)));
        for (int i = 0; i < kRunAchievementCount; ++i) {
            // The owner is the lowest index with the same counter name. If entries 0 to 4 share a
            // counter, all five have owner 0; an entry with a counter of its own, or without an
            // achievement, is its own owner.
            m_counterOwner[i] = i;
            for (int j = 0; j < i && m_runAchievements[i]; ++j)
                if (m_runAchievements[j] &&
                    m_runAchievements[j]->getCounterName() == m_runAchievements[i]->getCounterName()) {
                    m_counterOwner[i] = j;
                    break;
                }
        }
        // The pointers stand for this revision of the table; another revision makes the next call
        // resolve them again.
        m_runAchievementsRevision = getAchievementsRevision();
        m_runAchievementsResolved = true;
    }
    return m_runAchievements[which];
}

void GameCenterManager::addToRunAchievement(RunAchievement which, int delta, std::optional<int>* written)
{
    // Must come before m_counterOwner is read, because this call is what fills or refreshes the
    // owners.
    kz::KZAchievement* achievement = runAchievement(which);
    addToAchievement(achievement, runAchievementId(which), delta, written[m_counterOwner[which]]);
}

void GameCenterManager::reachDistance(pf::Ref* distance)
{
    int metres = 0;
    if (!boxedInt(distance, metres)) return;
    // They share one counter: it is written once per distance, not once each.
    std::optional<int> written[kRunAchievementCount];
    // No threshold is tested here: each of the five gets the full distance. With one counter
    // between them they all use the same element of written.
    for (RunAchievement which : {kReached2000, kReached4000, kReached6000, kReached8000, kReached8950}) {
        kz::KZAchievement* achievement = runAchievement(which);
        raiseAchievement(achievement, runAchievementId(which), metres, written[m_counterOwner[which]]);
    }
}

void GameCenterManager::addAccumulatedDistance(pf::Ref* increment)
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    int metres = 0;
    // Without a player nothing is added, not even to the overall distance, as the way he travels
    // is unknown.
    if (!player || !boxedInt(increment, metres)) return;
    // One list covers all the calls below. If two achievements share a counter, a step of 1 must
    // move it by 1 and not by 2. A list kept beyond this notification would hold back the next
    // step.
    std::optional<int> written[kRunAchievementCount];
    addToRunAchievement(kAccumulated, metres, written);
    addToRunAchievement(kAccumulated999999, metres, written);
    // At most one vehicle counts for a step, while sliding and clouds are checked separately. A
    // metre by car inside a cloud goes to both overall achievements, the car and the sky.
    switch (player->getSpecialState()) {
    case 1:
        addToRunAchievement(kAccumulatedCar, metres, written);
        break;
    case 2:
        addToRunAchievement(kAccumulatedPlane, metres, written);
        break;
    case 3:
        addToRunAchievement(kAccumulatedSubmarine, metres, written);
        break;
    default:
        break;
    }
    if (player->getDoSlide()) addToRunAchievement(kAccumulatedSlide, metres, written);
    if (game->getIsInCloud()) addToRunAchievement(kAccumulatedSky, metres, written);
}

GameCenterManager::Known& GameCenterManager::known(const char* id)
{
    // A linear search is enough for the few ids used here.
    auto found = std::find_if(m_known.begin(), m_known.end(), [id](const Known& k) { return k.id == id; });
    if (found == m_known.end()) {
        m_known.push_back(Known{id, id ? id : "", nullptr, 0});
        // Appending may move the entries, so the iterator is taken again. For the same reason the
        // returned reference holds only until another id is added; the two callers use it at once.
        found = m_known.end() - 1;
        // Looked up by the entry's own text, which stays with it and spares building a string at
        // each event.
        found->achievement = findAchievement(found->text);
        found->revision = getAchievementsRevision();
    } else if (found->revision != getAchievementsRevision()) {
        // The table was loaded or replaced since the last use, so the old pointer may no longer be
        // valid.
        found->achievement = findAchievement(found->text);
        found->revision = getAchievementsRevision();
    }
    return *found;
}

void GameCenterManager::incrementKnownAchievement(const char* id, int delta, bool save)
{
    Known& entry = known(id);
    // The achievement may be null when the table lacks the id; the text goes along so the base
    // class still knows which one was meant.
    incrementAchievement(entry.achievement, entry.text, delta, save);
}

void GameCenterManager::setValueKnownAchievement(const char* id, int value, bool save)
{
    Known& entry = known(id);
    setValueAchievement(entry.achievement, entry.text, value, save);
}

void GameCenterManager::onBlockHit(pf::Ref*)
{
    // The payload is not read: one notification is one hit. Like the other handlers, this one
    // passes false for save, as hits can come quickly during a run.
    incrementKnownAchievement(HitBlockAchievement, 1, false);
}

void GameCenterManager::onPikeGameOver(pf::Ref*)
{
    incrementKnownAchievement(HitPikeAchievement, 1, false);
}

void GameCenterManager::onPlayerCatchedByTruck(pf::Ref*)
{
    // Counts the catch itself, even if the player gets free afterwards; the release then counts
    // for ButcherFreedomAchievement.
    incrementKnownAchievement(GameoverTruckAchievement, 1, false);
}

void GameCenterManager::onPlayerReleasedByTruck(pf::Ref*)
{
    incrementKnownAchievement(ButcherFreedomAchievement, 1, false);
}

void GameCenterManager::onPlayerRessurect(pf::Ref*)
{
    incrementKnownAchievement(RessurectShopAchievement, 1, false);
}

void GameCenterManager::onCoinsCollected(pf::Ref* coins)
{
    int count = 0;
    // Coins come often enough to use the array path, which needs a list even for a single
    // achievement.
    std::optional<int> written[kRunAchievementCount];
    if (boxedInt(coins, count)) addToRunAchievement(kEarnCredits, count, written);
}

void GameCenterManager::onSausagesCollected(pf::Ref* sausages)
{
    // One pickup can be worth several sausages, so the record's number is added instead of 1. A
    // payload of another type is ignored.
    if (const auto* record = pf::cachedCast<const vantelo_mzk::SausageCollideComponentNotificationObject>(sausages))
        incrementKnownAchievement(SausagesEarnedAchievement, record->getNbSausage(), false);
}

void GameCenterManager::onSoapCollected(pf::Ref*)
{
    incrementKnownAchievement(EarnSoapAchievement, 1, false);
}

void GameCenterManager::onEndSpecialStateDestroyed(pf::Ref* state)
{
    int ended = 0;
    // State 1 is the one addAccumulatedDistance counts as the car; the end of any other state is
    // ignored.
    if (boxedInt(state, ended) && ended == 1) incrementKnownAchievement(CarDestroyedAchievement, 1, false);
}

void GameCenterManager::onHitBird(pf::Ref*)
{
    incrementKnownAchievement(HitDuckAchievement, 1, false);
}

void GameCenterManager::onHitNPC(pf::Ref*)
{
    incrementKnownAchievement(HitHedgehogAchievement, 1, false);
}

void GameCenterManager::onSkyBumperCollide(pf::Ref*)
{
    incrementKnownAchievement(JumpOnChuckAchievement, 1, false);
}

void GameCenterManager::onStarUber(pf::Ref*)
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    // Both positions are needed for the gap, so without a player or a truck nothing is counted.
    if (!world || !world->getPlayer() || !world->getTruck()) return;
    // A metre is two blocks wide on screen: blocks of 32 at scale 1.5 make it 96 pixels.
    const float metre = 2.0f * static_cast<float>(game->getBlockSize()) * game->getScale();
    // A zero block size or scale would otherwise lead to a division by zero.
    if (metre <= 0.0f) return;
    const float gap = (world->getPlayer()->getPositionX() - world->getTruck()->getPositionX()) / metre;
    // Counts from level with the truck up to 3 metres ahead of it. With 96 pixels to the metre, a
    // lead of 240 is 2.5 and counts, 300 is 3.125 and does not. A player behind the truck has a
    // negative gap.
    if (gap >= 0.0f && gap <= 3.0f) incrementKnownAchievement(SuperBimInFrontOfTruckAchievement, 1, false);
}
