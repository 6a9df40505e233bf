/*
 * Turns game notifications into mission counters and shows the missions banner before a run.
 * init() binds each notification to a handler; a typical handler changes a counter through
 * count(), add() or set(), then calls checkMission(), which announces a watched mission that has
 * succeeded. Tallies for the current run are kept here and copied into the manager's one-game
 * counters, and the reset methods clear both. The banner goes from showMissionBeforeToPlay()
 * through hideMissionBeforeToPlay() to deleteMissionBeforeToPlay(), and the countdown is held back
 * until that last step.
 */
#include "Progression/BimMissionNotificationListener.h"

#include "App/BGameManager.h"
#include "Progression/BimMission.h"
#include "Progression/BimMissionManager.h"
#include "Progression/BimMissionObjective.h"
#include "Social/FacebookManager.h"
#include "Progression/FtuManager.h"
#include "HUD/HUDDefault.h"
#include "KZFormat.h"
#include "KZTableViewLoader.h"
#include "KZTranslation.h"
#include "Scenes/MissionsScene/MissionsToDoViewLoader.h"
#include "App/TranslatedFormat.h"
#include "cloud/KZCloudConnector.h"
#include "core/GameManager.h"
#include "core/World.h"
#include "pf/actions/CallFunc.h"
#include "pf/actions/MoveBy.h"
#include "pf/actions/Sequence.h"
#include "pf/base/CachedCast.h"
#include "pf/base/Integer.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/scheduling/Scheduler.h"
#include "pf/system/Clock.h"
#include "player/Player.h"
#include "world/EnvironmentTransitionStart.h"

#include <string>
#include <unordered_map>

using vantelo_mzk::GameManager;

const char* const BimMissionNotificationListener::kMissionsToDoViewFile = "MissionsToDoView.ccbi";

namespace {

// Zeroed by resetOneGame(). Each key has a matching tally cleared in zeroRunCounts(), so a new
// one-game counter needs an entry in both; with only one, an old count would leak into the next
// run.
const char* const kPerRunKeys[] = {
    "MISSION_JUMP_ONEGAME",           "MISSION_SLIDE_ONEGAME",      "MISSION_DOUBLEJUMP_ONEGAME",
    "MISSION_COLLECTCOINS_ONEGAME",   "MISSION_HITBLOCK_ONEGAME",   "MISSION_GET_X2_ONEGAME",
    "MISSION_COLLECTSAUSAGE_ONEGAME", "MISSION_GET_MAGNET_ONEGAME", "MISSION_GET_SOAP_ONEGAME",
    "MISSION_GETBOX_ONEGAME",
};

constexpr float kBannerSlide = 0.6f;
// Timed from the moment the banner starts to slide in, so 0.6 of the 3.0 goes on the slide and
// about 2.4 is left at rest.
constexpr float kBannerShown = 3.0f;
constexpr float kBannerAboveTop = 20.0f;

// Counter names as texts made once: the handlers run for every pickup and
// every metre, and a name past the short-string size would allocate each time.
const std::string& keyText(const char* key)
{
    // Looked up by address, so a key must be a string that lives as long as the program. The
    // returned reference stays good as the map grows, because an unordered_map does not move its
    // elements.
    static std::unordered_map<const char*, std::string> texts;
    auto found = texts.find(key);
    if (found == texts.end()) found = texts.emplace(key, key).first;
    return found->second;
}

void post(const char* name)
{
    pf::NotificationCenter::shared()->postNotification(name);
}

} // namespace

BimMissionNotificationListener* BimMissionNotificationListener::create()
{
    auto* listener = new BimMissionNotificationListener();
    if (!listener->init()) {
        delete listener;
        return nullptr;
    }
    // The caller receives an autoreleased object and must retain it to keep it.
    listener->autorelease();
    return listener;
}

BimMissionNotificationListener::BimMissionNotificationListener() = default;

bool BimMissionNotificationListener::init()
{
    using Self = BimMissionNotificationListener;
    struct Row {
        const char* name;
        void (Self::*handler)(pf::Ref*);
    };
    // The one place where a notification is tied to its handler. The destructor removes all
    // observers in a single call, so a new row needs no cleanup of its own.
    const Row rows[] = {
        {GameManager::kGetSoapNotification, &Self::onSoap},
        {GameManager::kGetSausageNotification, &Self::onSausage},
        {kz::KZCloudConnector::kUserDataDidPullNotification, &Self::onUserDataPulled},
        {BGameManager::kUpgradeItemNotification, &Self::onUpgradeItem},
        {FacebookManager::kInviteFriendsNotification, &Self::onInviteFriends},
        {GameManager::kUbberStartNotification, &Self::onUbberStart},
        {GameManager::kUbberEndNotification, &Self::onUbberEnd},
        {GameManager::kGetMagnetNotification, &Self::onMagnet},
        {GameManager::kUseMushroomNotification, &Self::onUseMushroom},
        {BGameManager::kUnlockItemNotification, &Self::onUnlockItem},
        {GameManager::kStartCloudNotification, &Self::onStartCloud},
        {GameManager::kEndCloudNotification, &Self::onEndCloud},
        {GameManager::kBumperNotification, &Self::onBumper},
        {GameManager::kPickerNotification, &Self::onPicker},
        {GameManager::kHitBirdNotification, &Self::onHitBird},
        {GameManager::kHitHedgeHogNotification, &Self::onHitHedgeHog},
        {GameManager::kHitBlockNotification, &Self::onHitBlock},
        {GameManager::kUbberHitBlockNotification, &Self::onUbberHitBlock},
        {GameManager::kUbberHitBirdNotification, &Self::onUbberHitBird},
        {GameManager::kUbberHitHedgeHogNotification, &Self::onUbberHitHedgeHog},
        {GameManager::kGetX2Notification, &Self::onX2},
        {GameManager::kDodgeBirdNotification, &Self::onDodgeBird},
        {GameManager::kDodgeHedgeHogNotification, &Self::onDodgeHedgeHog},
        {GameManager::kDistanceUpdatedNotification, &Self::onDistanceUpdated},
        {GameManager::kGetCoinNotification, &Self::onCoin},
        {GameManager::kPlayerReleaseNotification, &Self::onPlayerRelease},
        {GameManager::kFtuActionNotification, &Self::onFtuAction},
        {vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationBegin,
         &Self::onTransitionBegin},
        {GameManager::kSpecialStateNotification, &Self::onSpecialState},
        {GameManager::kGameEndedNotification, &Self::onGameEnded},
    };
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    // The cast turns a pointer to this class's method into the general selector type. That holds
    // because the target registered with it is this same object.
    for (const Row& row : rows)
        center->addObserver(this, static_cast<pf::SEL_Notification>(row.handler), row.name);
    FriendsDistanceManager::addListener(this);
    return true;
}

BimMissionNotificationListener::~BimMissionNotificationListener()
{
    // Undoes what init() and the banner timer registered with this object as target, so none of
    // them can call it once it is gone. The Director is tested first because it may already have
    // been destroyed at shutdown.
    pf::NotificationCenter::shared()->removeAllObservers(this);
    FriendsDistanceManager::removeListener(this);
    if (pf::Director::shared())
        pf::Director::shared()->getScheduler()->unscheduleSelector(
            schedule_selector(BimMissionNotificationListener::hideMissionBeforeToPlay), this);
    // Balances the retain in showMissionBeforeToPlay() when the listener goes away while a banner
    // is still up.
    if (m_banner) m_banner->release();
}

void BimMissionNotificationListener::count(const char* key)
{
    add(key, 1);
}

// The counter is written before the objectives are updated, so an objective that reads it sees the
// new value. The key must be a lasting string, since the manager keeps its address.
void BimMissionNotificationListener::add(const char* key, int n)
{
    BimMissionManager* manager = BimMissionManager::getInstance();
    const int slot = manager->counterSlot(key);
    manager->addSlotValue(slot, n);
    manager->updateSlotObjectives(slot);
}

// Replaces the counter instead of adding to it, which suits values already totalled elsewhere: run
// tallies, distances and durations.
void BimMissionNotificationListener::set(const char* key, int value)
{
    BimMissionManager* manager = BimMissionManager::getInstance();
    const int slot = manager->counterSlot(key);
    manager->saveSlotValue(slot, value);
    manager->updateSlotObjectives(slot);
}

int BimMissionNotificationListener::intOf(pf::Ref* payload, int fallback)
{
    // A payload that does not cast to pf::Integer gives the fallback. The callers here pass 0,
    // which adds nothing and falls outside the ranges of numbered states.
    auto* boxed = pf::cachedCast<pf::Integer>(payload);
    return boxed ? boxed->getValue() : fallback;
}

// Any missing link, such as no world between runs, counts as not running, so the bird handlers
// ignore the event.
bool BimMissionNotificationListener::heroIsRunning()
{
    GameManager* game = GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    return player && player->isRunning();
}

// Announces at most one mission per call. If the first and third watched missions succeed
// together, the first is shown now and the third on the next call, from whichever handler that
// comes.
void BimMissionNotificationListener::checkMission()
{
    for (auto it = m_watchList.begin(); it != m_watchList.end(); ++it) {
        kz::KZMission* mission = *it;
        if (!mission) continue;
        mission->check();
        if (mission->isSuccessful()) {
            // Taken off the list before the message is shown, so it is not announced again until
            // the list is refilled. The erase invalidates the iterator, so the loop must end here.
            m_watchList.erase(it);
            showCompletedMission(mission);
            return;
        }
    }
}

std::string BimMissionNotificationListener::completedMissionText(kz::KZMission* mission)
{
    // The cast is unchecked: the watch list may hold only BimMission objects. The objective's type
    // doubles as the translation key, and its target number is put into the translated format.
    BimMissionObjective* objective = static_cast<BimMission*>(mission)->getObjective();
    if (!objective) return std::string();
    const std::string key = objective->getType();
    const MessageString* translation = kz::getTranslation(key.c_str());
    const std::string format(translation->text, static_cast<std::size_t>(translation->length));
    return TranslatedFormat::withInt(format, objective->getIntObjective());
}

void BimMissionNotificationListener::showCompletedMission(kz::KZMission* mission)
{
    BGameManager::sharedBManager()->showCompletedMessage(completedMissionText(mission), "", true, true);
}

void BimMissionNotificationListener::FriendsDistanceManager_friendBeaten(UserDataPtr)
{
    count("MISSION_BEATSCORE_FRIEND");
    checkMission();
}

void BimMissionNotificationListener::visitShop()
{
    count("MISSION_VISITSHOP");
    // The document is written only when a current mission counts shop visits; otherwise the
    // counter did not change. No check is made here, so a mission finished by the visit is
    // announced by the next handler that calls checkMission().
    if (BimMissionManager::getInstance()->hasTypeMission(keyText("MISSION_VISITSHOP")))
        BimMissionManager::getInstance()->save();
}

void BimMissionNotificationListener::resetOneGame()
{
    BimMissionManager* manager = BimMissionManager::getInstance();
    for (const char* key : kPerRunKeys)
        manager->removeValue(keyText(key));
}

// Covers only the tallies and the once-per-run best distance flag. The one-game counters in the
// manager are cleared separately by resetOneGame().
void BimMissionNotificationListener::zeroRunCounts()
{
    m_soaps = m_magnets = m_boxes = m_blockHits = m_coinDoublers = 0;
    m_jumps = m_doubleJumps = m_slides = m_sausages = m_coins = 0;
    m_bestDistancePassed = false;
}

void BimMissionNotificationListener::watchCurrentMissions()
{
    // A copy of the manager's list, so the erasing in checkMission() does not remove missions from
    // the manager.
    m_watchList = BimMissionManager::getInstance()->getCurrentMissions();
}

void BimMissionNotificationListener::resetVariable()
{
    m_watchList.clear();
    resetOneGame();
    zeroRunCounts();
}

// The counters are zeroed before the objectives are updated, so these do not pick up figures from
// the previous run.
void BimMissionNotificationListener::resetWithoutdeleteMission()
{
    resetVariable();
    watchCurrentMissions();
    BimMissionManager::getInstance()->updateAllObjectives();
}

// Clears the run and watches the current missions again, but does not update the objectives as
// resetWithoutdeleteMission() does.
void BimMissionNotificationListener::reset()
{
    m_watchList.clear();
    resetOneGame();
    watchCurrentMissions();
    zeroRunCounts();
}

void BimMissionNotificationListener::allReset()
{
    m_watchList.clear();
    resetOneGame();
    BimMissionManager* manager = BimMissionManager::getInstance();
    // The counters are reloaded before the missions, so load() and the objective update work with
    // the stored values. The watch list is filled after checkMissions() and so holds the missions
    // that are current by then.
    manager->init();
    manager->load();
    manager->updateAllObjectives();
    manager->checkMissions();
    watchCurrentMissions();
    zeroRunCounts();
}

void BimMissionNotificationListener::showMissionBeforeToPlay()
{
    GameManager* game = GameManager::sharedManager();
    // Until the first-time tutorial is complete there is no banner, so what its removal would post
    // is posted at once and the run can start.
    if (!game || !game->getFtuIsCompleted()) {
        post(BGameManager::kHUDPermanentShowIndicatorNotification);
        post(vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationshowMushroom);
        post(HUDDefault::kHUDDefaultStartCountDownNotification);
        return;
    }
    // The pointer stays set until the slide-out has ended, so a second transition in that time
    // neither stacks a banner nor starts another timer.
    if (m_banner) return;

    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader("MissionsToDoView", MissionsToDoViewLoader::loader());
    library->registerNodeLoader("KZTableView", kz::KZTableViewLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    pf::Node* node = reader->readNodeGraphFromFile(kMissionsToDoViewFile, this);
    reader->release();
    pf::Director* director = pf::Director::shared();
    pf::Scene* scene = director->getRunningScene();
    if (!node || !scene) {
        // Without a banner nothing would remove it, and the countdown would
        // never be released: release it at once, in the removal's order.
        kz::log("BimMissionNotificationListener: no missions banner (%s), the countdown starts at once",
                kMissionsToDoViewFile);
        post(vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationshowMushroom);
        post(HUDDefault::kHUDDefaultStartCountDownNotification);
        post(BGameManager::kHUDPermanentShowIndicatorNotification);
        return;
    }
    m_banner = node;
    // A reference of our own beside the scene's, so the pointer stays valid even if the scene
    // drops the node first.
    m_banner->retain();
    const pf::Size size = scene->getContentSize();
    // Starts 20 above the top edge and moves down by its own height. In a scene 320 high, a banner
    // 100 high goes from y = 340 to y = 240.
    m_banner->setPosition(size.width / 4, size.height + kBannerAboveTop);
    scene->addChild(m_banner);
    m_banner->runAction(pf::MoveBy::create(kBannerSlide, pf::Point(0, -m_banner->getContentSize().height)));
    director->getScheduler()->scheduleSelector(
        schedule_selector(BimMissionNotificationListener::hideMissionBeforeToPlay), this, kBannerShown, false);
}

void BimMissionNotificationListener::hideMissionBeforeToPlay(float)
{
    if (!m_banner) return;
    // Removed from the schedule first, so the timer cannot fire again and start a second
    // slide-out.
    pf::Director::shared()->getScheduler()->unscheduleSelector(
        schedule_selector(BimMissionNotificationListener::hideMissionBeforeToPlay), this);
    // Moves back up by the same height, and only then calls the deletion, so the countdown waits
    // for the end of the slide.
    m_banner->runAction(pf::Sequence::createWithTwoActions(
        pf::MoveBy::create(kBannerSlide, pf::Point(0, m_banner->getContentSize().height)),
        pf::CallFunc::create(this, callfunc_selector(BimMissionNotificationListener::deleteMissionBeforeToPlay))));
    post(BGameManager::kHideMissionsToDoNotification);
}

void BimMissionNotificationListener::deleteMissionBeforeToPlay()
{
    if (!m_banner) return;
    pf::Node* banner = m_banner;
    // Cleared before the notifications go out, so code that reacts to them finds no banner, and a
    // repeated call stops at the test above instead of starting the countdown twice.
    m_banner = nullptr;
    banner->removeFromParentAndCleanup(true);
    banner->release();
    post(vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationshowMushroom);
    post(HUDDefault::kHUDDefaultStartCountDownNotification);
    post(BGameManager::kHUDPermanentShowIndicatorNotification);
}

void BimMissionNotificationListener::onSoap(pf::Ref*)
{
    // The pattern for pickups with two counters. On the third soap of a run the tally is 3, the
    // running counter grows by 1 and the one-game counter is set to 3. The tally grows even when
    // no mission wants it, so a mission that becomes current during the run gets the full figure.
    ++m_soaps;
    count("MISSION_GET_SOAP");
    set("MISSION_GET_SOAP_ONEGAME", m_soaps);
    checkMission();
}

void BimMissionNotificationListener::onSausage(pf::Ref*)
{
    count("MISSION_COLLECTSAUSAGE");
    ++m_sausages;
    set("MISSION_COLLECTSAUSAGE_ONEGAME", m_sausages);
    checkMission();
}

void BimMissionNotificationListener::onUserDataPulled(pf::Ref*)
{
    // Tallies and one-game counters from before the pull are dropped, and the watch list is taken
    // again from the manager.
    reset();
}

void BimMissionNotificationListener::onUpgradeItem(pf::Ref*)
{
    count("MISSION_UPGRADEITEM");
    // Saved at once, but only if a current mission counts upgrades.
    if (BimMissionManager::getInstance()->hasTypeMission(keyText("MISSION_UPGRADEITEM")))
        BimMissionManager::getInstance()->save();
}

void BimMissionNotificationListener::onInviteFriends(pf::Ref* payload)
{
    // The payload carries how many friends were invited, so a single event can add several.
    add("MISSION_FRIEND", intOf(payload, 0));
    if (BimMissionManager::getInstance()->hasTypeMission(keyText("MISSION_FRIEND")))
        BimMissionManager::getInstance()->save();
}

void BimMissionNotificationListener::onUbberStart(pf::Ref* payload)
{
    // Kept for onUbberEnd(), which adds the difference: a start at 120 and an end at 300 add 180.
    // Several stretches add up, because add() is used rather than set().
    m_uberStartDistance = intOf(payload, 0);
    count("MISSION_UBER_FTU");
    checkMission();
}

void BimMissionNotificationListener::onUbberEnd(pf::Ref*)
{
    GameManager* game = GameManager::sharedManager();
    add("MISSION_DISTANCE_UBER", (game ? game->getDistance() : 0) - m_uberStartDistance);
    checkMission();
}

void BimMissionNotificationListener::onMagnet(pf::Ref*)
{
    ++m_magnets;
    count("MISSION_GET_MAGNET");
    set("MISSION_GET_MAGNET_ONEGAME", m_magnets);
    checkMission();
}

void BimMissionNotificationListener::onUseMushroom(pf::Ref* payload)
{
    static const char* const keys[] = {"MISSION_USE_BOOSTER1", "MISSION_USE_BOOSTER2", "MISSION_USE_BOOSTER3"};
    const int level = intOf(payload, 0);
    // Levels 1 to 3 map to indexes 0 to 2. Any other level, including the 0 of an unreadable
    // payload, counts nothing.
    if (level >= 1 && level <= 3) count(keys[level - 1]);
    checkMission();
}

void BimMissionNotificationListener::onUnlockItem(pf::Ref* payload)
{
    add("MISSION_USE_KEYS", intOf(payload, 0));
    checkMission();
}

void BimMissionNotificationListener::onStartCloud(pf::Ref*)
{
    // The start time for onEndCloud(), which stores the length of this ride alone: from 100 to 112
    // gives 12, replacing the figure of the ride before.
    m_cloudStart = pf::sys::time(nullptr);
    count("MISSION_CHICKEN");
    checkMission();
}

void BimMissionNotificationListener::onEndCloud(pf::Ref*)
{
    set("MISSION_DURATION_CHICKEN", static_cast<int>(pf::sys::time(nullptr) - m_cloudStart));
    checkMission();
}

void BimMissionNotificationListener::onBumper(pf::Ref*)
{
    count("MISSION_SPRING");
    checkMission();
}

void BimMissionNotificationListener::onPicker(pf::Ref*)
{
    count("MISSION_PIKES");
    checkMission();
}

void BimMissionNotificationListener::onHitBird(pf::Ref*)
{
    // Bird contacts count only while the hero is running; the hedgehog handlers have no such
    // condition.
    if (!heroIsRunning()) return;
    count("MISSION_TOUCH_BIRD");
    checkMission();
}

void BimMissionNotificationListener::onHitHedgeHog(pf::Ref*)
{
    count("MISSION_TOUCH_EDGEHOG");
    checkMission();
}

void BimMissionNotificationListener::onHitBlock(pf::Ref*)
{
    // The tally goes up before it is copied, so the one-game counter includes this hit.
    ++m_blockHits;
    count("MISSION_HITBLOCK");
    set("MISSION_HITBLOCK_ONEGAME", m_blockHits);
    checkMission();
}

void BimMissionNotificationListener::onUbberHitBlock(pf::Ref*)
{
    count("MISSION_UBERDESTRUCTION");
    checkMission();
}

void BimMissionNotificationListener::onUbberHitBird(pf::Ref*)
{
    count("MISSION_UBERTOUCH_BIRD");
    checkMission();
}

void BimMissionNotificationListener::onUbberHitHedgeHog(pf::Ref*)
{
    count("MISSION_UBERTOUCH_EDGEHOG");
    checkMission();
}

void BimMissionNotificationListener::onX2(pf::Ref*)
{
    ++m_coinDoublers;
    count("MISSION_GET_X2");
    set("MISSION_GET_X2_ONEGAME", m_coinDoublers);
    checkMission();
}

void BimMissionNotificationListener::onDodgeBird(pf::Ref*)
{
    if (!heroIsRunning()) return;
    count("MISSION_DODGE_BIRD");
    checkMission();
}

void BimMissionNotificationListener::onDodgeHedgeHog(pf::Ref*)
{
    count("MISSION_DODGE_EDGEHOG");
    checkMission();
}

void BimMissionNotificationListener::onDistanceUpdated(pf::Ref* payload)
{
    const int distance = intOf(payload, 0);
    set("MISSION_DISTANCE", distance);
    // The flag limits this to one count per run. With a best of 500, reaching 501 counts and 502
    // does not; zeroRunCounts() clears the flag for the next run.
    if (distance > BGameManager::sharedBManager()->getMaxDistance() && !m_bestDistancePassed) {
        m_bestDistancePassed = true;
        count("MISSION_BESTSCORE");
    }
    checkMission();
}

void BimMissionNotificationListener::onCoin(pf::Ref*)
{
    FtuManager::getActiveManager()->addCoin();
    BimMissionManager* manager = BimMissionManager::getInstance();
    ++m_coins;
    // Written out instead of using count() and set(), so that both counters hold their new values
    // before the objectives of either are updated.
    const int total = manager->counterSlot("MISSION_COLLECTCOINS");
    const int oneGame = manager->counterSlot("MISSION_COLLECTCOINS_ONEGAME");
    manager->addSlotValue(total, 1);
    manager->saveSlotValue(oneGame, m_coins);
    manager->updateSlotObjectives(total);
    manager->updateSlotObjectives(oneGame);
    checkMission();
}

void BimMissionNotificationListener::onPlayerRelease(pf::Ref*)
{
    count("MISSION_RELEASEDOG");
    checkMission();
}

void BimMissionNotificationListener::onFtuAction(pf::Ref* payload)
{
    switch (intOf(payload, 0)) {
    // Actions 1 and 2 both count as a jump, 3 as a slide and 4 as a double jump. Any other value
    // changes no counter, yet the check below still runs.
    case 1:
    case 2:
        ++m_jumps;
        count("MISSION_JUMP_FTU");
        set("MISSION_JUMP_ONEGAME", m_jumps);
        break;
    case 3:
        ++m_slides;
        count("MISSION_SLIDE_FTU");
        set("MISSION_SLIDE_ONEGAME", m_slides);
        break;
    case 4:
        ++m_doubleJumps;
        count("MISSION_DOUBLEJUMP_FTU");
        set("MISSION_DOUBLEJUMP_ONEGAME", m_doubleJumps);
        break;
    default:
        break;
    }
    checkMission();
}

void BimMissionNotificationListener::onTransitionBegin(pf::Ref*)
{
    showMissionBeforeToPlay();
}

void BimMissionNotificationListener::onSpecialState(pf::Ref* payload)
{
    static const char* const durations[] = {"MISSION_DURATION_CAR", "MISSION_DURATION_PLANE",
                                            "MISSION_DURATION_SUBMARINE"};
    static const char* const collects[] = {"MISSION_COLLECT_CAR", "MISSION_COLLECT_PLANE", "MISSION_COLLECT_SUBMARINE"};
    const int state = intOf(payload, 0);
    const std::time_t now = pf::sys::time(nullptr);
    // Runs on the return to state 0 and must come before the start time and current state are
    // overwritten below. State 2 entered at 1000 and left at 1025 stores 25 under the plane's
    // duration.
    if (state == 0 && m_currentSpecialState >= 1 && m_currentSpecialState <= 3)
        set(durations[m_currentSpecialState - 1], static_cast<int>(now - m_specialStateStart));
    // States 1 to 3 pick the matching key. A higher state has no collect key but still counts as a
    // box below.
    if (state >= 1 && state <= 3) count(collects[state - 1]);
    if (state <= 0) {
        m_specialStateStart = 0;
    } else {
        m_specialStateStart = now;
        ++m_boxes;
        count("MISSION_GETBOX");
        set("MISSION_GETBOX_ONEGAME", m_boxes);
    }
    // Remembered last, because the duration step above needs the state that is being left.
    m_currentSpecialState = state;
    checkMission();
}

void BimMissionNotificationListener::onGameEnded(pf::Ref*)
{
    count("MISSION_GAMES");
    checkMission();
    // Pickup handlers change the counters only in memory, so this is where the run's progress is
    // written to the document.
    BimMissionManager::getInstance()->save();
}
