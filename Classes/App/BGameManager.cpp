/*
 * Runs the game-specific half of a run and of the player's career on top of the engine's
 * GameManager. During a run, update() turns the hero's movement into metres while pickup, second
 * chance and milestone callbacks change the run's counts; gameEnded() then folds that run once
 * into the lifetime totals and saves. save() and load() move the same fields between the members
 * and one JSON document, the cloud's or the local one, and load() also rebuilds derived state such
 * as the accelerator. Banners pass through a queue that shows one row at a time. reset() has to
 * run between runs, because it reopens the settlement.
 */
#include "App/BGameManager.h"

#include "Services/AdjustIoManager.h"
#include "App/BGameSaveDocument.h"
#include "Services/BInsightEventFactory.h"
#include "Run/BPlayer.h"
#include "App/BSoundManager.h"
#include "Run/BTruck.h"
#include "Progression/BimMissionManager.h"
#include "Economy/CrmManager.h"
#include "Progression/DailyChallengeManager.h"
#include "Social/FacebookManager.h"
#include "Progression/FtuManager.h"
#include "Social/GameCenterManager.h"
#include "HUD/HUDMileStone.h"
#include "Scenes/PauseMenu/PauseMenu.h"
#include "Social/InviteFriendsManager.h"
#include "Economy/ItemsManager.h"
#include "App/JsonFields.h"
#include "KZCrashlytics.h"
#include "KZFormat.h"
#include "KZTime.h"
#include "KZTranslation.h"
#include "Progression/MilestonesManager.h"
#include "Scenes/Cells/MissionToDoCell.h"
#include "Scenes/Cells/MissionToDoCellLoader.h"
#include "Scenes/Popup/Rating/BimRate.h"
#include "Social/UsersManager.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "components/SausageCollideComponentNotificationObject.h"
#include "core/Engine.h"
#include "core/Notifier.h"
#include "core/World.h"
#include "googleanalytics/KZGoogleAnalyticsTracker.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "player/Player.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransitionTypes.h"
#include "world/EnvironmentTransitionsManager.h"
#include "pf/actions/CallFunc.h"
#include "pf/actions/DelayTime.h"
#include "pf/actions/MoveBy.h"
#include "pf/actions/Sequence.h"
#include "pf/base/CachedCast.h"
#include "pf/base/Integer.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/system/Clock.h"
#include "pf/system/Random.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <sstream>

const char* const BGameManager::kRefreshGameScreensNotification = "BGameManager::kRefreshGameScreensNotification";
const char* const BGameManager::kHUDPermanentShowIndicatorNotification =
    "BGameManager::kHUDPermanentShowIndicatorNotification";
const char* const BGameManager::kUpgradeItemNotification = "BGameManager::kUpgradeItemNotification";
const char* const BGameManager::kUnlockItemNotification = "BGameManager::kUnlockItemNotification";
const char* const BGameManager::kShowPopupNotification = "BGameManager::kShowPopupNotification";
const char* const BGameManager::kHidePopupNotification = "BGameManager::kHidePopupNotification";
const char* const BGameManager::kHideMissionsToDoNotification = "BGameManager::kHideMissionsToDoNotification";
const char* const BGameManager::kShowInAppSuccessPopupNotification = "BGameManager::kShowInAppSuccessPopupNotification";
const char* const BGameManager::kCloseInAppSuccessPopupNotification =
    "BGameManager::kCloseInAppSuccessPopupNotification";
const char* const BGameManager::kCantEatMoreSausageNotification = "BGameManager::kCantEatMoreSausageNotification";
const char* const BGameManager::kHUDDefaultAddOneSausage = "BGameManager::kHUDDefaultAddOneSausage";
const char* const BGameManager::kHUDDefaultShowHUDAfterMush = "BGameManager::kHUDDefaultShowHUDAfterMush";
const char* const BGameManager::kHUDMilestoneRemoveNotification = "BGameManager::kHUDMilestoneRemoveNotification";
const char* const BGameManager::kpassMilestoneInGameNotification = "kpassMilestoneInGameNotification";
const char* const BGameManager::kLevelDailyAndMileRewardNotification = "kLevelDailyAndMileRewardNotification";

// Raw pointers that are not owned here, so a listener must be removed before it is destroyed. The
// list is static and is emptied when the shared manager is torn down.
std::vector<BGameManager::BListener*> BGameManager::s_listeners;

namespace {

const char* const kWhere = "BGameManager";
// Spelled out as text, so the observer registered in the constructor hears only a notification
// posted under exactly this string.
const char* const kDailyChallengeCompletedNotification =
    "DailyChallengeManager::kDailyChallengeHasBeenCompletedNotification";
// removeHUDMilestone() finds the milestone display on the running scene by this tag alone, so no
// other child of a scene should use it.
constexpr int kMilestoneDisplayTag = 55;
// Applies only while the tutorial is unfinished: gameStart() holds the truck back and update()
// lets it go once the distance is above this, so from 201 metres on.
constexpr int kTruckHeldUntilMetres = 200;
// Pieces are numbered from 1 to this count, and holding this many entries grants the shark
// costume.
constexpr int kSharkPieces = 12;
constexpr int kMusketeerObjectsForSuit = 5;
constexpr Suit::SuitIdentifier kSuitAccelerator = Suit::kSuitHerobim;
constexpr unsigned int kCurrencyCoins = 0;
constexpr unsigned int kCurrencyBones = 1;
const char* const kUberItem = "uber";
const char* const kCloudsEnvironment = "clouds";
const char* const kUpdateSausagesSuitNotification = "update_sausagesSuit";
// The bonus coin of the clouds costume, and the viking's bonus sausage (31 in 100).
constexpr int kCoinBonus = 50;
constexpr long kVikingBonusChance = 30;
constexpr int kUberClickEvent = 20;
constexpr unsigned int kSecondChanceRelease = 2;
constexpr unsigned int kSecondChanceRevive = 3;
constexpr int kFtuActionAirJump = 4;
constexpr int kExactDistanceAchievementMetres = 100;
const char* const kDailyChallengeWonKey = "DAILY_CHALLENGE_RESULTWIN";
// The banner row, its size in design points and its slide.
const char* const kBannerClass = "MissionToDoCell";
const char* const kBannerFile = "MissionToDoCell.ccbi";
constexpr float kBannerWidth = 254.0f;
constexpr float kBannerHeight = 40.0f;
// The row starts at the scene's top edge, comes down by this much, and leaves to the same amount
// above the edge.
constexpr float kBannerSlide = 40.0f;
constexpr float kBannerIn = 0.5f;
constexpr float kBannerHeld = 2.0f;
constexpr float kBannerOut = 1.0f;

// The same object is also installed as the engine's shared manager; creation and destruction have
// to keep both pointers in step.
BGameManager* s_sharedBManager = nullptr;

// A lifetime counter moves by whatever amount is asked for but stops at its
// ends instead of wrapping.
void addToCounter(unsigned int& counter, long long n)
{
    // Summed in 64 bits so that neither end can wrap before the clamp: a counter of 10 moved by
    // -25 gives -15 and is stored as 0, and 4294967295 moved by 1 stays where it is.
    const long long sum = static_cast<long long>(counter) + n;
    counter = static_cast<unsigned int>(std::clamp<long long>(sum, 0, UINT_MAX));
}

// save() and chooseConflictSolverStrategy() each pair these keys by position with an array of
// members, so a reordered or added key needs the same change in both arrays.
const char* const kCounterKeys[] = {"accumulatedCoinsEarned", "accumulatedBonesEarned", "accumulatedCoinsSpent",
                                    "accumulatedBonesSpent", "accumulatedDistance"};

int julianDayOf(std::time_t time)
{
    std::tm date{};
    // The date is taken in UTC, so the day changes at the same instant whatever time zone the
    // device is set to.
    gmtime_r(&time, &date);
    // The day-number formula counts months from 1 and years from 0; fed the
    // calendar's 0-based month and 1900-based year it drifts by days across
    // month ends, so two dates 40 days apart could read 37.
    return kz::getJulianDay(static_cast<unsigned int>(date.tm_mday), static_cast<unsigned int>(date.tm_mon + 1),
                            static_cast<unsigned int>(date.tm_year + 1900));
}

// An int list written as an array, or null when empty.
Json::Value intList(const std::vector<int>& list)
{
    // A default value is null and becomes an array with the first append. An empty list is
    // therefore stored as null, which readIntList() reads back as an empty list.
    Json::Value value;
    for (int item : list)
        value.append(item);
    return value;
}

// The elements of a stored int list, null being the empty list; a value of
// another kind counts as absent.
bool readIntList(const Json::Value& container, const char* key, std::vector<int>& out, const char* where)
{
    // A false result leaves the output untouched, so callers can tell a missing list from an empty
    // one and keep what they hold.
    if (!container.isObject() || !container.isMember(key)) return false;
    const Json::Value& value = container[key];
    if (value.isNull()) {
        out.clear();
        return true;
    }
    if (!value.isArray()) {
        kz::log("%s: \"%s\" is not a list, read as absent", where, key);
        return false;
    }
    // Collected apart and moved at the end, so the output is replaced rather than extended.
    // Elements that are not ints are dropped, which can make the result shorter than the stored
    // list.
    std::vector<int> list;
    for (const Json::Value& element : value) {
        int item = 0;
        if (JsonFields::asInt(element, item, where)) list.push_back(item);
    }
    out = std::move(list);
    return true;
}

// Returns false and leaves the output as it was when the key is missing, null or not an unsigned
// number; load() relies on this to choose its own start date.
bool readUInt64(const Json::Value& container, const char* key, unsigned long long& out, const char* where)
{
    const Json::Value& value = JsonFields::member(container, key);
    if (value.isNull()) return false;
    if (!value.isUInt64()) {
        kz::log("%s: \"%s\" is not an unsigned number, read as absent", where, key);
        return false;
    }
    out = value.asUInt64();
    return true;
}

// Gives null both for an identifier outside the catalogue and for an entry that holds no costume,
// so each caller tests the result before using it.
Suit* suitOf(Suit::SuitIdentifier identifier)
{
    const auto& suits = ItemsManager::sharedItemsManager()->getSuitList();
    const auto found = suits.find(identifier);
    return found == suits.end() ? nullptr : found->second;
}

// The tracker takes the metric by address, so the int is first widened into a local long long that
// exists for the length of this call.
void setMetric(unsigned int index, int value)
{
    const long long metric = value;
    kz::KZGoogleAnalyticsTracker::sharedTracker()->setCustomMetric(index, &metric);
}

void addInsightsEvent(const kz::KZInsightsEvent& event)
{
    kz::KZInsightsConnector::getActiveConnector()->addEvent(event);
}

// The analytics stop the process on an event index of 1000 or more; levels
// and milestone ids come from the save and the data, so a large one is only logged.
bool fitsEventIndex(int index, const char* what)
{
    if (index >= 0 && index < static_cast<int>(kz::KZInsightsEventFactory::kIndexLimit)) return true;
    kz::log("%s: %s %d is out of the analytics' range, no event", kWhere, what, index);
    return false;
}

// The catalogue name of a mushroom type, or null for another number.
const char* mushroomName(int type)
{
    static const char* const kNames[] = {"mushroom1", "mushroom2", "mushroom3"};
    // Types count from 1 while the array counts from 0. Type 0 and anything above 3 give null,
    // which addMilestone() takes as no mushroom to give and eatMushroom() as an error to log.
    return type >= 1 && type <= 3 ? kNames[type - 1] : nullptr;
}

// Uses the existing environment manager without creating one; with no manager or no current
// environment the answer is simply no.
bool inTheClouds()
{
    vantelo_mzk::EnvironmentManager* environments = vantelo_mzk::EnvironmentManager::existingManager();
    vantelo_mzk::Environment* current = environments ? environments->getCurrentEnvironment() : nullptr;
    return current && current->getName() == kCloudsEnvironment;
}

} // namespace

// Creates the manager on first use, but only while the engine has no shared manager yet. If
// another one is already installed, nothing is created and the result stays null.
BGameManager* BGameManager::sharedBManager()
{
    if (!s_sharedBManager && !vantelo_mzk::GameManager::sharedManager()) {
        s_sharedBManager = new BGameManager();
        vantelo_mzk::GameManager::m_sharedGameManager = s_sharedBManager;
        // At teardown the shared pointer is cleared and the listeners are dropped before the
        // release, so code reached from the destructor finds neither a half-destroyed manager nor
        // a listener to call. The destructor clears the engine's pointer itself.
        pf::SingletonRegistry::add(&s_sharedBManager, pf::SingletonRegistry::kServices, [] {
            BGameManager* manager = s_sharedBManager;
            s_sharedBManager = nullptr;
            s_listeners.clear();
            if (manager) manager->release();
        });
    }
    return s_sharedBManager;
}

// The listener goes into this class's list and the engine's, since each notifies its own
// callbacks. Duplicates are not filtered: one added twice is called twice until removeListener()
// takes out every copy.
void BGameManager::addListener(BListener* listener)
{
    s_listeners.push_back(listener);
    vantelo_mzk::GameManager::addListener(listener);
}

void BGameManager::removeListener(BListener* listener)
{
    s_listeners.erase(std::remove(s_listeners.begin(), s_listeners.end(), listener), s_listeners.end());
    // The engine's list may hold it more than once too; a copy left behind
    // would be called after the listener is gone.
    const auto& engineList = vantelo_mzk::GameManager::getListeners();
    while (std::find(engineList.begin(), engineList.end(), listener) != engineList.end())
        vantelo_mzk::GameManager::removeListener(listener);
}

// Looks only at the running scene, so a display attached to a scene that has since been replaced
// is not found here.
void BGameManager::removeHUDMilestone()
{
    if (pf::Scene* scene = pf::Director::shared()->getRunningScene()) scene->removeChildByTag(kMilestoneDisplayTag);
}

// Every registration made here has its counterpart in the destructor; add the two together, or a
// callback could reach a destroyed manager.
BGameManager::BGameManager()
{
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->addObserver(this, notification_selector(BGameManager::gameEnded),
                        vantelo_mzk::GameManager::kGameEndedNotification);
    center->addObserver(this, notification_selector(BGameManager::onHUDMilestoneRemove),
                        kHUDMilestoneRemoveNotification);
    center->addObserver(this, notification_selector(BGameManager::onUserDataPulled),
                        kz::KZCloudConnector::kUserDataDidPullNotification);
    center->addObserver(this, notification_selector(BGameManager::playerResurect),
                        vantelo_mzk::GameManager::kPlayerResurectNotification);
    center->addObserver(this, notification_selector(BGameManager::playerAirJump),
                        vantelo_mzk::Player::kPlayerAirJumpNotification);
    center->addObserver(this, notification_selector(BGameManager::dailyChallengeCompleted),
                        kDailyChallengeCompletedNotification);
    FtuManager::addDelegate(this);
    MilestonesManager::addListener(this);
    FriendsDistanceManager::addListener(this);
    vantelo_mzk::MusketeerCollideComponent::addListener(this);
}

// Registrations go first so that nothing calls back during the teardown. The banner row must go
// too, because its action sequence ends in a call to this object.
BGameManager::~BGameManager()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
    FtuManager::removeDelegate(this);
    MilestonesManager::removeListener(this);
    FriendsDistanceManager::removeListener(this);
    vantelo_mzk::MusketeerCollideComponent::removeListener(this);
    removeBanner();
    pf::safeRelease(m_bannerLoaderLibrary);
    if (s_sharedBManager == this) s_sharedBManager = nullptr;
    if (vantelo_mzk::GameManager::m_sharedGameManager == this) vantelo_mzk::GameManager::m_sharedGameManager = nullptr;
}

// The flag is raised only around this load(). It makes load() refuse pulled coin, bone and level
// values that are not proper amounts, and keep the local ones instead.
void BGameManager::onUserDataPulled(pf::Ref*)
{
    m_loadingPulledSave = true;
    load();
    m_loadingPulledSave = false;
}

void BGameManager::onHUDMilestoneRemove(pf::Ref*)
{
    removeHUDMilestone();
}

vantelo_mzk::Player* BGameManager::hero() const
{
    vantelo_mzk::World* world = getWorld();
    return world ? world->getPlayer() : nullptr;
}

// The hero's own state wins whenever there is a hero; the manager's state is the fallback when no
// world or player exists.
int BGameManager::heroSpecialState() const
{
    vantelo_mzk::Player* player = hero();
    return player ? player->getSpecialState() : getSpecialState();
}

// Both callers run this before they send their view, so the level and day count are already set on
// the tracker when the view goes out.
void BGameManager::setAnalyticsLevelAndDay()
{
    kz::KZGoogleAnalyticsTracker* tracker = kz::KZGoogleAnalyticsTracker::sharedTracker();
    tracker->setCustomDimension(3, std::to_string(getLevel()).c_str());
    tracker->setCustomDimension(7, std::to_string(getDayCountSinceFirstTimeSave()).c_str());
}

// ---- the run ----

void BGameManager::update(float)
{
    vantelo_mzk::World* world = getWorld();
    vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    if (!player) return;
    const float x = player->getPositionX();
    // Movement is scaled as it is added, so a change of accelerator affects only later steps: 10
    // pixels at an accelerator of 1.2 add 12. While the distance is frozen or the game is not
    // running, nothing is added.
    if (!isDistanceFreeze() && getGameRunning()) m_runPixels += (x - m_lastPlayerX) * getAccelerator();
    const int metres = convertPixelsIntoDistance(static_cast<int>(m_runPixels));
    // The distance never goes down here, so a hero moving backwards posts nothing until the
    // previous best metre of the run is passed again.
    if (metres > m_distance) {
        // Posted as the hero runs: by names resolved once.
        static const auto increment = pf::NotificationCenter::name(kDistanceUpdatedIncrementNotification);
        static const auto updated = pf::NotificationCenter::name(kDistanceUpdatedNotification);
        // The step must be posted before m_distance is overwritten, since it is the difference to
        // the old value. Going from 41 to 43 metres posts an increment of 2 and then an update of
        // 43.
        vantelo_mzk::Notifier::postInt(increment, metres - m_distance);
        m_distance = metres;
        vantelo_mzk::Notifier::postInt(updated, m_distance);
    }
    // Stored even while the distance is frozen or the game is not running, so the stretch covered
    // in that time is not added in one jump afterwards.
    m_lastPlayerX = x;

    auto* truck = pf::cachedCast<BTruck>(world->getTruck());
    // Ends the hold set by gameStart(). The flag is tested first, so it is set once and not on
    // each frame past the limit.
    if (truck && !truck->getCanRunFTU() && m_distance > kTruckHeldUntilMetres) truck->setCanRunFTU(true);
}

// The engine's start runs first, then the truck is looked up in the world. With the tutorial
// completed the truck's flag is left alone; otherwise it is held until update() releases it.
void BGameManager::gameStart(pf::Ref* object)
{
    vantelo_mzk::GameManager::gameStart(object);
    if (getFtuIsCompleted()) return;
    vantelo_mzk::World* world = getWorld();
    if (auto* truck = dynamic_cast<BTruck*>(world ? world->getTruck() : nullptr)) truck->setCanRunFTU(false);
}

void BGameManager::reset()
{
    // The waiting banners are dropped before the visible one is removed, so none from the old run
    // can appear in the next.
    m_messages.clear();
    // The row lives on the running scene and only its own sequence would
    // clear the flag; a scene replaced mid-banner would block every later one.
    removeBanner();
    // Lets gameEnded() settle again; while this stays set, every further end of a run is ignored.
    m_runSettled = false;
    // Closes the banner gate for the new run: messages are queued but not shown until the flag is
    // set again, as eatMushroom() does.
    m_beginNotif = false;
    m_nbRelease = 0;
    m_coinBonusCounter = 0;
    m_friendBeaten.reset();
    m_isNewBestScore = false;
    m_destroyBrickForMilestone = false;
    m_nbSausageLose = 0;
    vantelo_mzk::GameManager::reset();
}

// The costume's bonus is added on reading and never stored, so taking the costume off removes it
// by itself. A stored 1.2 reads as 1.3 while it is worn.
float BGameManager::getAccelerator() const
{
    return m_currentSuit == kSuitAccelerator ? m_accelerator + 0.1f : m_accelerator;
}

// Follows the same rule as getAccelerator(): a stored count of 4 reads as 9 with the accelerator
// costume and as 4 with any other.
int BGameManager::getNbAccelerator() const
{
    return static_cast<int>(m_currentSuit == kSuitAccelerator ? m_acceleratorCount + 5.0f : m_acceleratorCount);
}

// save() writes neither the accelerator nor its count. load() rebuilds both from the milestone
// ids, so a bonus that belongs to no saved milestone id does not outlast the session.
void BGameManager::addAccelerator(float value)
{
    m_acceleratorCount += 1.0f;
    m_accelerator += value;
    const float count = static_cast<float>(getNbAccelerator());
    // Iterates over a copy because a callback may add or remove listeners, which would invalidate
    // an iteration over the real list. Such changes count from the next round.
    for (BListener* listener : std::vector<BListener*>(s_listeners))
        listener->BGameManager_onAcceleratorBonusUpdate(count);
}

// Use this when the listeners should hear of the change; load() and gameEnded() write the field
// directly and tell nobody here.
void BGameManager::setMaxDistance(int maxDistance)
{
    m_maxDistance = maxDistance;
    for (BListener* listener : std::vector<BListener*>(s_listeners))
        listener->BGameManager_onMaxDistanceChange(maxDistance);
}

// Sets only the pixel total. m_distance follows in the next update(), which posts the difference,
// and since update() only counts upwards a smaller value does not lower it.
void BGameManager::setDistance(int metres)
{
    m_runPixels = static_cast<float>(convertDistanceIntoPixels(metres));
}

void BGameManager::getBox(int)
{
    // The vehicle is always drawn at random.
    vantelo_mzk::GameManager::getBox(0);
}

void BGameManager::startMushroom()
{
    setSpecialState(kSpecialStateMushroom);
}

void BGameManager::stopMushroom()
{
    setSpecialState(kSpecialStateOnFoot);
}

void BGameManager::FriendsDistanceManager_friendBeaten(std::shared_ptr<UserData> user)
{
    m_friendBeaten = std::move(user);
}

void BGameManager::MusketeerCollideComponent_collid(vantelo_mzk::MusketeerCollideComponent*)
{
    addMusketeerObjects(1);
}

// ---- currencies ----
// The lifetime counters count every amount asked for, also when the engine
// floors the bone total at 0.

void BGameManager::addCoins(int n)
{
    // The lifetime counter, the metric and the event all take the amount of this one movement and
    // not the balance. None of the four currency methods calls save() itself, so the caller has to
    // see to it.
    addToCounter(m_accumulatedCoinsEarned, n);
    setMetric(3, n);
    vantelo_mzk::GameManager::addCoins(n);
    addInsightsEvent(kz::KZInsightsEventFactory::createEarnEvent(kCurrencyCoins, std::to_string(n)));
    FacebookManager::sharedFacebookManager()->sendOpenGraph(kOpenGraphStoryEarnCoins, nullptr);
}

// Mirrors addCoins() with the spent counter and a spend event, but publishes no story.
void BGameManager::subCoins(int n)
{
    addToCounter(m_accumulatedCoinsSpent, n);
    setMetric(5, n);
    vantelo_mzk::GameManager::subCoins(n);
    addInsightsEvent(kz::KZInsightsEventFactory::createSpendEvent(kCurrencyCoins, std::to_string(n)));
}

void BGameManager::addBones(int n)
{
    addToCounter(m_accumulatedBonesEarned, n);
    setMetric(4, n);
    vantelo_mzk::GameManager::addBones(n);
    addInsightsEvent(kz::KZInsightsEventFactory::createEarnEvent(kCurrencyBones, std::to_string(n)));
    FacebookManager::sharedFacebookManager()->sendOpenGraph(kOpenGraphStoryEarnBones, nullptr);
}

// The spent counter and the event take the full amount even when the balance was smaller:
// subtracting 5 from 3 bones still counts 5 as spent.
void BGameManager::subBones(int n)
{
    addToCounter(m_accumulatedBonesSpent, n);
    setMetric(6, n);
    vantelo_mzk::GameManager::subBones(n);
    addInsightsEvent(kz::KZInsightsEventFactory::createSpendEvent(kCurrencyBones, std::to_string(n)));
}

// May be called again for a costume the player already has: both steps are skipped then. load(),
// addPiecesShark() and addMusketeerObjects() rely on that, since they call it whenever their
// condition holds. An identifier without a catalogue entry does nothing.
void BGameManager::grantSuit(Suit::SuitIdentifier identifier)
{
    Suit* suit = suitOf(identifier);
    if (!suit) return;
    if (suit->getIsLock()) suit->unlock();
    // A costume already owned is never charged again.
    if (!suit->getIsBought()) suit->buy(kCreditsShopTypeCoins);
}

// ---- pause ----

void BGameManager::pauseHandler(bool showMenu)
{
    // The settlement clears the engine; a late pause button or popup finds none.
    if (!m_engine) {
        kz::log("%s: no run to pause or resume", kWhere);
        return;
    }
    // One entry point toggles both ways, with the engine's pause flag deciding the direction. The
    // showMenu argument matters only when pausing.
    if (m_engine->getPause()) {
        kz::KZCrashlytics::log("pause_stop");
        setGameRunning(true);
        m_engine->setPause(false);
    } else {
        pf::Scene* scene = pf::Director::shared()->getRunningScene();
        // Without a running scene the pause still goes ahead, just with no menu. The menu is
        // created before anything is paused, so a failure here leaves the run untouched.
        if (showMenu && scene) {
            // A pause nobody can leave is worse than none.
            PauseMenu* menu = PauseMenu::createPauseMenu(scene);
            if (!menu) {
                kz::log("%s: no pause menu to show, the run goes on", kWhere);
                return;
            }
            scene->addChild(menu);
        }
        kz::KZCrashlytics::log("pause_start");
        setGameRunning(false);
        m_engine->setPause(true);
    }
    // Has to follow setPause(), because pauseChildren() reads the new state from the engine. It
    // walks the world only, so the menu, a child of the scene, keeps its own actions running.
    pauseChildren(getWorld());
}

// Applies the engine's current state to every descendant but not to the node passed in. Without an
// engine the state counts as not paused, so the children are resumed.
void BGameManager::pauseChildren(pf::Node* node)
{
    if (!node) return;
    const bool paused = m_engine && m_engine->getPause();
    // A copy of the child list, so a change to the children during the walk cannot invalidate the
    // loop.
    for (pf::Node* child : std::vector<pf::Node*>(node->getChildren())) {
        if (paused) {
            child->pauseSchedulerAndActions();
        } else {
            child->resumeSchedulerAndActions();
        }
        if (child->getChildrenCount() > 0) pauseChildren(child);
    }
}

// ---- persistence ----

kz::KZCloudUserDataDocument* BGameManager::document()
{
    // The cloud's document is used when an active connector has one, else the local save. The
    // choice is made afresh on each call, so code that reads and then writes should hold on to one
    // result, as save() and load() do.
    if (kz::KZCloudConnector* connector = kz::KZCloudConnector::getActiveConnector())
        if (kz::KZCloudUserDataDocument* document = connector->getUserDataDocument()) return document;
    return BGameSaveDocument::sharedDocument();
}

// Updates keys in the existing document instead of building a new one, so entries not named here
// survive, such as the mission slots and social flags written by the two modif methods. The result
// tells only whether the document was written.
bool BGameManager::save()
{
    kz::KZCloudUserDataDocument* doc = document();
    Json::Value& root = doc->getDocument();
    // Members can be set by name only on an object, so a root of another kind is replaced and its
    // old content is lost.
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    Json::Value& userData = JsonFields::objectMember(root, kz::KZCloudUserDataDocument::kUserDataKey, kWhere);

    // The costume is stored by its catalogue index and not by its identifier; load() searches the
    // catalogue for that index. With no matching costume, 0 is written.
    int suitIndex = 0;
    if (Suit* suit = suitOf(m_currentSuit)) suitIndex = suit->getIndex();
    userData["CurrentSuit"] = suitIndex;
    userData["popupMusketeerHasDisplayed"] = m_popupMusketeerHasDisplayed;
    userData["popupCoinsDoublerHasDisplayed"] = m_popupCoinsDoublerHasDisplayed;
    userData["coinCount"] = getCoinCount();
    userData["sessionCount"] = m_sessionCount;
    userData["boneCount"] = getBoneCount();
    userData["musketeerObjects"] = m_musketeerObjects;
    userData["maxDistance"] = m_maxDistance;
    userData["nbCatch"] = getNbCatch();
    userData["nbPlay"] = m_nbPlays;
    userData["avgDistance"] = m_avgDistance;
    userData["levelProgression"] = m_levelProgression;
    userData["currentLevel"] = getLevel();
    userData["ftuIsCompleted2"] = getFtuIsCompleted();
    userData["ftuUberIsCompleted2"] = getFtuUberIsCompleted();
    userData["ftuCarIsCompleted"] = getFtuCarIsCompleted();
    userData["ftuPlaneIsCompleted"] = getFtuPlaneIsCompleted();
    userData["ftuSMIsCompleted"] = getFtuSMIsCompleted();
    userData["hasPermanentCoinsDoubler"] = m_hasPermanentCoinsDoubler;
    userData["ftuMagnetIsCompleted"] = m_ftuMagnetIsCompleted;
    userData["ftuSoapIsCompleted"] = m_ftuSoapIsCompleted;
    userData["ftuX2IsCompleted"] = m_ftuX2IsCompleted;
    userData["hasShowUberInfo"] = m_hasShowUberInfo;
    // The ids become one comma-separated string, such as 12,7,31, with no trailing comma; load()
    // splits it at the commas again.
    std::string joined;
    for (std::size_t i = 0; i < m_completedMissions.size(); ++i) {
        if (i > 0) joined += ",";
        joined += m_completedMissions[i];
    }
    userData["completedMissions"] = joined;
    // Written on the first save only. Later saves must leave it alone, as the day count is
    // measured from it.
    if (!userData.isMember("firstTimeSave")) {
        m_firstTimeSave = static_cast<unsigned long long>(pf::sys::time(nullptr));
        userData["firstTimeSave"] = Json::Value(static_cast<Json::UInt64>(m_firstTimeSave));
    }
    userData["milestonesID"] = intList(m_milestonesID);
    userData["nbPiecesShark"] = intList(m_nbPiecesShark);
    // The order has to match kCounterKeys entry by entry, or the totals would be stored under each
    // other's names.
    const unsigned int counters[] = {m_accumulatedCoinsEarned, m_accumulatedBonesEarned, m_accumulatedCoinsSpent,
                                     m_accumulatedBonesSpent, m_accumulatedDistance};
    for (std::size_t i = 0; i < std::size(kCounterKeys); ++i)
        userData[kCounterKeys[i]] = Json::Value(counters[i]);
    userData["isFacebookConnectionGiftEarned"] = m_isFacebookConnectionGiftEarned;
    userData["NbCloseVideoPopup"] = m_nbCloseVideo;

    // The managers keep their parts in the game's own save document.
    if (dynamic_cast<BGameSaveDocument*>(doc)) {
        InviteFriendsManager::sharedManager()->save();
        ItemsManager::sharedItemsManager()->save();
        UsersManager::sharedManager()->save();
    }
    // Comes after the managers have put in their parts, so that one write covers them as well.
    const bool written = doc->save();
    if (!written) kz::log("%s: the progress could not be written; it stays in memory for the next save", kWhere);

    // The best distance is queued and a synchronisation started even when the write above failed;
    // neither affects the returned value.
    if (kz::KZCloudConnector* connector = kz::KZCloudConnector::getActiveConnector()) {
        connector->addRequestBack(connector->createRequest(connector->setMyScore(m_maxDistance), false), true);
        connector->synchronize(false);
    }
    return written;
}

// Runs at start and again for each pulled cloud save, so it must cope with members that are
// already filled: lists are replaced or merged without doubling, and bonuses are not applied
// twice. The order matters, since the fallbacks use totals read earlier and the migration needs
// all of them.
void BGameManager::load()
{
    kz::KZCloudUserDataDocument* doc = document();
    const Json::Value& root = doc->getDocument();
    // A copy: the migration and the costume purchases below write the document.
    const Json::Value userData = JsonFields::member(root, kz::KZCloudUserDataDocument::kUserDataKey);
    const std::string whereText = JsonFields::inFile(kWhere, doc->getFilePath());
    const char* const where = whereText.c_str();
    int value = 0;
    bool flag = false;

    JsonFields::readBool(userData, "popupMusketeerHasDisplayed", m_popupMusketeerHasDisplayed, where);
    JsonFields::readBool(userData, "popupCoinsDoublerHasDisplayed", m_popupCoinsDoublerHasDisplayed, where);
    JsonFields::readInt(userData, "NbCloseVideoPopup", m_nbCloseVideo, where);
    // The local save may hold a negative coin total (spending has no floor);
    // a pulled one must be an amount, or the local total stays and the save
    // is given it back.
    bool keptLocal = false;
    const auto readTotal = [&](const char* key, int& total) {
        if (!m_loadingPulledSave) {
            JsonFields::readInt(userData, key, total, where);
            return;
        }
        // Only an invalid amount gets past this line. With 300 coins locally and a pulled value of
        // -5, the member stays 300, the live document gets 300 written over the -5, and the flag
        // makes load() write the document near its end.
        if (JsonFields::readAmount(userData, key, total) != JsonFields::Amount::kInvalid) return;
        kz::log("%s: the pulled \"%s\" is not a whole number from 0 to %d; the local %d stays", where, key, INT_MAX,
                total);
        doc->getDocument()[kz::KZCloudUserDataDocument::kUserDataKey][key] = total;
        keptLocal = true;
    };
    // The coin and bone totals must be read before the lifetime counters, which fall back on them
    // when a save has no counters.
    readTotal("coinCount", m_coinCount);
    JsonFields::readInt(userData, "maxDistance", m_maxDistance, where);
    readTotal("boneCount", m_boneCount);
    JsonFields::readInt(userData, "musketeerObjects", m_musketeerObjects, where);
    JsonFields::readInt(userData, "nbCatch", m_nbCatch, where);
    JsonFields::readInt(userData, "nbPlay", m_nbPlays, where);
    JsonFields::readInt(userData, "avgDistance", m_avgDistance, where);
    std::string missions;
    if (JsonFields::readString(userData, "completedMissions", missions, where)) {
        // Cleared only once the string could be read, so a second load replaces the list. Empty
        // pieces are skipped: an empty string gives no missions, and 4,,9 gives two.
        m_completedMissions.clear();
        std::stringstream stream(missions);
        std::string id;
        while (std::getline(stream, id, ','))
            if (!id.empty()) m_completedMissions.push_back(id);
    }
    if (!readUInt64(userData, "firstTimeSave", m_firstTimeSave, where))
        m_firstTimeSave = static_cast<unsigned long long>(pf::sys::time(nullptr));
    // The stored count is that of the previous session, so a stored 7 becomes 8; without a
    // readable count this is session 1.
    m_sessionCount = JsonFields::readInt(userData, "sessionCount", value, where) ? value + 1 : 1;

    // Starts from no costume, so an index that matches nothing in the catalogue leaves the hero
    // without one instead of keeping the previous choice.
    m_currentSuit = Suit::kSuitNone;
    if (JsonFields::readInt(userData, "CurrentSuit", value, where)) {
        for (const auto& entry : ItemsManager::sharedItemsManager()->getSuitList())
            if (entry.second && entry.second->getIndex() == value) m_currentSuit = entry.second->getSuitIdentifier();
    }

    // A save without counters gets an estimate: what the player holds now is taken as everything
    // earned so far.
    if (!JsonFields::readUInt(userData, "accumulatedCoinsEarned", m_accumulatedCoinsEarned, where))
        m_accumulatedCoinsEarned = static_cast<unsigned int>(getCoinCount());
    if (!JsonFields::readUInt(userData, "accumulatedBonesEarned", m_accumulatedBonesEarned, where))
        m_accumulatedBonesEarned = static_cast<unsigned int>(getBoneCount());
    JsonFields::readUInt(userData, "accumulatedCoinsSpent", m_accumulatedCoinsSpent, where);
    JsonFields::readUInt(userData, "accumulatedBonesSpent", m_accumulatedBonesSpent, where);
    // Rebuilt from the average when missing: 10 plays at an average of 120 metres give 1200.
    if (!JsonFields::readUInt(userData, "accumulatedDistance", m_accumulatedDistance, where))
        m_accumulatedDistance = static_cast<unsigned int>(m_avgDistance) * static_cast<unsigned int>(m_nbPlays);
    // When the key is missing from the user data, the flag is looked for under another name at the
    // root of the document.
    if (!JsonFields::readBool(userData, "isFacebookConnectionGiftEarned", m_isFacebookConnectionGiftEarned, where))
        JsonFields::readBool(root, "facebookConnected", m_isFacebookConnectionGiftEarned, where);

    // From here on the fields are read with an explicit default, so a key that is missing falls
    // back to it. For the level progression that is 2, not 0.
    m_levelProgression = JsonFields::intOr(userData, "levelProgression", 2, where);
    // A pulled level is held to the same rule as coins and bones, starting from the current level
    // so that an invalid one changes nothing. In the other cases a missing level means level 1.
    if (JsonFields::has(userData, "currentLevel") && m_loadingPulledSave) {
        int level = getLevel();
        readTotal("currentLevel", level);
        setLevel(level);
    } else {
        setLevel(JsonFields::intOr(userData, "currentLevel", 1, where));
    }
    setFtuIsCompleted(JsonFields::boolOr(userData, "ftuIsCompleted2", false, where));
    setFtuUberIsCompleted(JsonFields::boolOr(userData, "ftuUberIsCompleted2", false, where));
    setFtuCarIsCompleted(JsonFields::boolOr(userData, "ftuCarIsCompleted", false, where));
    setFtuPlaneIsCompleted(JsonFields::boolOr(userData, "ftuPlaneIsCompleted", false, where));
    setFtuSMIsCompleted(JsonFields::boolOr(userData, "ftuSMIsCompleted", false, where));
    m_hasPermanentCoinsDoubler = JsonFields::boolOr(userData, "hasPermanentCoinsDoubler", false, where);
    m_ftuMagnetIsCompleted = JsonFields::boolOr(userData, "ftuMagnetIsCompleted", false, where);
    m_ftuSoapIsCompleted = JsonFields::boolOr(userData, "ftuSoapIsCompleted", false, where);
    m_ftuX2IsCompleted = JsonFields::boolOr(userData, "ftuX2IsCompleted", false, where);
    m_hasShowUberInfo = JsonFields::boolOr(userData, "hasShowUberInfo", false, where);

    // Each flag is taken over only if it could be read, so a save without this object leaves the
    // three members as they are.
    const Json::Value& social = JsonFields::member(userData, "freeLinkSocialNetwork");
    if (JsonFields::readBool(social, "AsFacebook", flag, where)) m_asFacebook = flag;
    if (JsonFields::readBool(social, "AsTwitter", flag, where)) m_asTwitter = flag;
    if (JsonFields::readBool(social, "AsGoogle", flag, where)) m_asGoogle = flag;
    const Json::Value& slots = JsonFields::member(userData, "currentMissionToDo");
    JsonFields::readInt(slots, "MissionOne", m_missionOne, where);
    JsonFields::readInt(slots, "MissionTwo", m_missionTwo, where);
    JsonFields::readInt(slots, "MissionThree", m_missionThree, where);

    std::vector<int> stored;
    // The stored ids are merged into those already held. An id the milestone manager does not know
    // is dropped, and one already in the list is skipped.
    if (readIntList(userData, "milestonesID", stored, where)) {
        MilestonesManager* milestones = MilestonesManager::sharedManager();
        for (int id : stored) {
            Milestone* milestone = milestones->getById(id);
            if (!milestone) continue;
            // Without this test a second load would add the same multiplier again. With 3 held and
            // 3 and 5 stored, only 5 adds its multiplier and one to the count.
            if (std::find(m_milestonesID.begin(), m_milestonesID.end(), id) != m_milestonesID.end()) continue;
            m_milestonesID.push_back(id);
            m_accelerator += milestone->getMultiplier();
            m_acceleratorCount += 1.0f;
            Suit* suit = suitOf(milestone->getSuitIdentifier());
            // Reaching the milestone only unlocks its costume; it is not bought here.
            if (suit && suit->getIsLock()) suit->unlock();
        }
        std::sort(m_milestonesID.begin(), m_milestonesID.end());
        milestones->init();
    }

    stored.clear();
    // Unlike the milestones, the pieces replace the ones in memory. A full set grants the costume
    // again on each load, which changes nothing once it is owned.
    if (readIntList(userData, "nbPiecesShark", stored, where)) {
        m_nbPiecesShark = stored;
        if (static_cast<int>(m_nbPiecesShark.size()) == kSharkPieces) grantSuit(Suit::kSuitShark);
    }

    // A save without a version number counts as version 1 and goes through every migration step.
    unsigned int version = 1;
    JsonFields::readUInt(userData, "version", version, where);
    // Comes after all fields are loaded, because the first step recomputes level and bones from
    // the completed missions and the migration ends with a full save().
    if (version != kSaveVersion) migrateSave(static_cast<int>(version));

    // The corrected amounts were so far only put into the document in memory; this writes them
    // out.
    if (keptLocal) doc->save();

    // Posted last, so screens that refresh on it read the loaded and migrated values.
    pf::NotificationCenter::shared()->postNotification(kRefreshGameScreensNotification);
    m_isLoaded = true;

    const long long now = static_cast<long long>(pf::sys::time(nullptr));
    if (now - static_cast<long long>(doc->getLastSaveTimestamp()) > kReturningAfterSeconds)
        m_returningAfterTenDays = true;
}

// The steps build on each other and run from the save's version upwards: version 1 takes all of
// them, version 4 only the last. A new step belongs before the final save() with the next higher
// bound.
void BGameManager::migrateSave(int version)
{
    if (version <= 1) {
        kz::log("migrate save to version 2");
        // Taken before setLevel() below, since the bone correction compares the old level with the
        // recomputed one.
        const int oldLevel = getLevel();
        int sum = 0;
        for (const std::string& text : m_completedMissions) {
            float reward = 0.0f;
            if (!BimMissionManager::getInstance()->getFirstRewardValue(std::atoi(text.c_str()), reward)) continue;
            // The sum is cut back to a whole number after each mission, so fractions are lost one
            // by one: 4 plus 2.5 gives 6.
            sum = static_cast<int>(static_cast<float>(sum) + reward);
        }
        // Five reward points make a level, counted from level 1. A sum of 23 gives 23 / 5 + 1 =
        // level 5 with 3 points of progression left over.
        m_levelProgression = sum % 5;
        setLevel(sum / 5 + 1);
        // Each level of difference is worth two bones. Old level 7 and new level 5 take 4 bones
        // away; old level 3 and new level 5 give 4.
        const long long n = 2 * (static_cast<long long>(oldLevel) - getLevel());
        const int before = m_boneCount;
        m_boneCount = static_cast<int>(std::clamp<long long>(m_boneCount - n, 0, INT_MAX));
        // The counter moves by what really changed after the clamp: from 3 bones with 4 to take,
        // the balance becomes 0 and the counter drops by 3.
        addToCounter(m_accumulatedBonesEarned, static_cast<long long>(m_boneCount) - before);
    }
    if (version <= 2) {
        kz::log("migrate save to version 3 (flag to YES)");
        GameCenterManager::sharedGameCenterManager()->setIsRetroactive(true);
    }
    if (version <= 3) {
        Json::Value& root = document()->getDocument();
        if (root.isObject()) {
            // Looking up a missing key on a writable value adds it as null; the object and array
            // tests then skip it.
            Json::Value& ranking = root["ranking"];
            if (ranking.isObject()) {
                for (const std::string& key : ranking.getMemberNames()) {
                    Json::Value& data = ranking[key]["data"];
                    if (data.isObject() && data.isMember("beaten")) data["beaten"] = false;
                }
            }
            Json::Value& world = root["worldLeaderboard"];
            if (world.isObject() && world["leaderboard"].isArray())
                for (Json::Value& entry : world["leaderboard"])
                    if (entry.isObject()) entry["beaten"] = false;
        }
    }
    if (version <= 4) modifLinkSocialNetwork(false, false, false);
    // One save for all the steps, so the migrated values reach the document together.
    save();
}

// Returns 0 to keep the local progress, 1 to take the cloud's and 2 when neither is clearly ahead
// or no comparison is possible. It relies on the lifetime counters growing with play, which the
// coin and bone balances do not.
int BGameManager::chooseConflictSolverStrategy()
{
    kz::KZCloudConnector* connector = kz::KZCloudConnector::getActiveConnector();
    if (!connector) return 2;
    const Json::Value& data = JsonFields::member(connector->getLastPulledCloudResultsDocument(), "data");
    if (!data.isObject()) return 2;

    // Same order as kCounterKeys, so that each counter is compared with its own cloud value.
    const unsigned int local[] = {m_accumulatedCoinsEarned, m_accumulatedBonesEarned, m_accumulatedCoinsSpent,
                                  m_accumulatedBonesSpent, m_accumulatedDistance};
    int localAhead = 0;
    int cloudAhead = 0;
    for (std::size_t i = 0; i < std::size(kCounterKeys); ++i) {
        const Json::Value& value = data[kCounterKeys[i]];
        // A counter that is missing or not an unsigned number leaves the choice to the player.
        if (!value.isUInt()) return 2;
        const unsigned int cloud = value.asUInt();
        if (local[i] > cloud) ++localAhead;
        if (cloud > local[i]) ++cloudAhead;
    }
    // Equal on all five counters also ends here and keeps the local side. If local has more coins
    // spent but the cloud has more distance, both tallies are above zero and the result is 2.
    if (cloudAhead == 0) return 0;
    if (localAhead == 0) return 1;
    return 2;
}

// Changes only the document in memory. save() does not touch this key, so the slots go out with
// the next write of the document.
void BGameManager::modifCurrentMission()
{
    Json::Value& userData =
        JsonFields::objectMember(document()->getDocument(), kz::KZCloudUserDataDocument::kUserDataKey, kWhere);
    Json::Value slots(Json::objectValue);
    slots["MissionOne"] = m_missionOne;
    slots["MissionTwo"] = m_missionTwo;
    slots["MissionThree"] = m_missionThree;
    userData["currentMissionToDo"] = slots;
}

// Replaces the whole object in the document but leaves the members m_asFacebook, m_asTwitter and
// m_asGoogle alone; load() is what copies these values into them. Nothing is written to storage
// here.
void BGameManager::modifLinkSocialNetwork(bool facebook, bool twitter, bool google)
{
    Json::Value& userData =
        JsonFields::objectMember(document()->getDocument(), kz::KZCloudUserDataDocument::kUserDataKey, kWhere);
    Json::Value social(Json::objectValue);
    social["AsFacebook"] = facebook;
    social["AsTwitter"] = twitter;
    social["AsGoogle"] = google;
    userData["freeLinkSocialNetwork"] = social;
}

// Saves at once, so the caller should have finished its other changes first. Duplicates are not
// filtered, and migrateSave() would count a repeated id twice.
void BGameManager::addCompletedMission(int missionId)
{
    m_completedMissions.push_back(std::to_string(missionId));
    save();
}

// Counts calendar days in UTC and not spans of 24 hours: a first save at 23:50 and a look at 00:10
// already give 1. Without a start date the answer is 0.
int BGameManager::getDayCountSinceFirstTimeSave() const
{
    if (m_firstTimeSave == 0) return 0;
    return julianDayOf(pf::sys::time(nullptr)) - julianDayOf(static_cast<std::time_t>(m_firstTimeSave));
}

// ---- coins, sausages and the super state ----

void BGameManager::updateCoins(pf::Ref* value)
{
    auto* boxed = pf::cachedCast<pf::Integer>(value);
    if (!boxed) {
        kz::log("%s: a coin pickup without its value is not counted", kWhere);
        return;
    }
    int coin = boxed->getValue();
    int multiplier = 1;
    vantelo_mzk::Player* player = hero();
    // The X2 notification goes out before the coin ones, and it is posted for each pickup made
    // while the doubler is active.
    if (player && player->getItem() == vantelo_mzk::Player::kPlayerItemCoinDoubler) {
        vantelo_mzk::Notifier::post(kGetCoinsX2Notification);
        multiplier = 2;
    }
    if (m_currentSuit == Suit::kSuitEasterChicken && inTheClouds()) {
        // Counts pickups and not their value, and only those made in the clouds with this costume.
        // Reaching the period starts the count again from 0.
        if (++m_coinBonusCounter == m_coinBonusPeriod) {
            m_coinBonusCounter = 0;
            coin += kCoinBonus;
        }
    }
    // The bonus is added before the multiplier and is doubled with the coin: a coin of 1 with the
    // bonus is 51, and 102 with the doubler.
    const int added = multiplier * coin;
    static const auto increment = pf::NotificationCenter::name(kGetCoinIncrementNotification);
    static const auto updated = pf::NotificationCenter::name(kUpdateCoinsNotification);
    vantelo_mzk::Notifier::postInt(increment, added);
    // Only the run's own count grows here; the player's balance gets the coins when gameEnded()
    // settles the run. The increment is posted before this change and the new total after it.
    setCurrentCoinCount(getCurrentCoinCount() + added);
    vantelo_mzk::Notifier::postInt(updated, getCurrentCoinCount());
}

// The upgrade state counts from 0 and the first sausage is free of it: state 0 holds one sausage,
// state 2 holds three.
int BGameManager::getSausageCapacity() const
{
    return ItemsManager::sharedItemsManager()->getCurrentItemStateByName(kUberItem) + 1;
}

void BGameManager::updateSausages(pf::Ref* object)
{
    auto* pickup = dynamic_cast<vantelo_mzk::SausageCollideComponentNotificationObject*>(object);
    if (!pickup) {
        kz::log("%s: a sausage pickup without its record is not counted", kWhere);
        return;
    }
    const int capacity = getSausageCapacity();
    // A pickup that does not fit is refused as a whole. With room for 3 and 2 held, a pickup of 1
    // still fits; at 3 it is refused, and the player is told so only while on foot.
    if (getCurrentSausageCount() + pickup->getNbSausage() > capacity) {
        if (heroSpecialState() == kSpecialStateOnFoot)
            vantelo_mzk::Notifier::post(kCantEatMoreSausageNotification, pickup);
        return;
    }
    setCurrentSausageCount(getCurrentSausageCount() + 1);
    vantelo_mzk::Notifier::post(kUpdateSausagesNotification, pickup);
    if (m_currentSuit == Suit::kSuitViking) {
        const long draw = pf::sys::lrand48() % 100;
        // Capacity is tested again because the sausage just added may have filled the last place.
        // The extra one gets its own notification, so observers see two single steps.
        if (draw <= kVikingBonusChance && getCurrentSausageCount() < capacity) {
            setCurrentSausageCount(getCurrentSausageCount() + 1);
            vantelo_mzk::Notifier::post(kUpdateSausagesNotification, pickup);
        }
    }
    vantelo_mzk::GameManager::updateSausages(pickup);
}

// Adds nothing when the capacity is reached, and then posts nothing either. Its notification
// carries the new count, unlike the pickup's, which carries the pickup record.
void BGameManager::addOneSausage()
{
    if (getCurrentSausageCount() >= getSausageCapacity()) return;
    setCurrentSausageCount(getCurrentSausageCount() + 1);
    vantelo_mzk::Notifier::postInt(kUpdateSausagesSuitNotification, getCurrentSausageCount());
}

// Works out how many sausages the costume gives, without adding any: one field takes those that
// fit, the other the surplus. It does nothing before the tutorial is completed.
void BGameManager::addSausageSuit()
{
    if (!getFtuIsCompleted()) return;
    m_nbSausageUnLockSuit = 0;
    m_nbSausageloseSuit = 0;
    const int capacity = getSausageCapacity();
    int wanted = 0;
    if (m_currentSuit == Suit::kSuitMexican) {
        // The draw runs from 0 to 100: 50 of the 101 values give one sausage, 30 give two and 21
        // give three.
        const long draw = pf::sys::lrand48() % 101;
        wanted = draw < 50 ? 1 : (draw < 80 ? 2 : 3);
    } else if (m_currentSuit == Suit::kSuitMusketeer) {
        wanted = capacity;
    }
    // With room for 2 and 3 wanted, 2 are given and 1 is recorded as lost. Costumes without a gift
    // want 0 and leave both fields at 0.
    if (capacity >= wanted) {
        m_nbSausageUnLockSuit = wanted;
    } else {
        m_nbSausageUnLockSuit = capacity;
        m_nbSausageloseSuit = wanted - capacity;
    }
}

// Only a start the engine accepted is counted and reported; gameEnded() sends the count as a
// metric.
bool BGameManager::startUbber()
{
    if (!vantelo_mzk::GameManager::startUbber()) return false;
    ++m_ubberActivationCountPerSession;
    addInsightsEvent(kz::KZInsightsEventFactory::createActionGameClickEvent(kUberClickEvent));
    return true;
}

// ---- costumes and collections ----

void BGameManager::changeCurrentSuit(Suit::SuitIdentifier suit)
{
    // Set before the listeners are called, so that getAccelerator() and getNbAccelerator() already
    // answer for the new costume.
    m_currentSuit = suit;
    for (BListener* listener : std::vector<BListener*>(s_listeners))
        listener->BGameManager_onCostumeChange(suit);
    save();
}

// Draws among the pieces still missing, so a piece is never given twice; with pieces 1 to 11 held,
// only 12 can come out. With a full set nothing happens, and the last missing piece grants the
// costume.
void BGameManager::addPiecesShark()
{
    std::vector<int> candidates;
    for (int piece = 1; piece <= kSharkPieces; ++piece)
        if (std::find(m_nbPiecesShark.begin(), m_nbPiecesShark.end(), piece) == m_nbPiecesShark.end())
            candidates.push_back(piece);
    if (candidates.empty()) return;
    m_nbPiecesShark.push_back(candidates[static_cast<std::size_t>(pf::sys::lrand48()) % candidates.size()]);
    if (static_cast<int>(m_nbPiecesShark.size()) == kSharkPieces) grantSuit(Suit::kSuitShark);
}

// Reaching the threshold grants the costume, and going further calls for it again without effect.
// The count itself keeps growing and is saved as it is.
void BGameManager::addMusketeerObjects(int count)
{
    m_musketeerObjects += count;
    if (m_musketeerObjects >= kMusketeerObjectsForSuit) grantSuit(Suit::kSuitMusketeer);
}

// ---- milestones, mushrooms and levels ----

void BGameManager::addMilestone(Milestone* milestone)
{
    if (!milestone) {
        kz::log("%s: no milestone to grant", kWhere);
        return;
    }
    // The generated reward stays in the list after this call, and everything below uses a copy of
    // that entry.
    m_milestoneRewards.emplace_back();
    milestone->generateRewards(m_milestoneRewards.back());
    // A copy: the granting below may reach code that reads the list.
    const Milestone::MilestonesReward reward = m_milestoneRewards.back();
    // Recorded in the order of granting; load() sorts the ids later. This method does not change
    // the accelerator, so a caller that wants the multiplier now needs addAccelerator().
    m_milestonesID.push_back(milestone->getID());
    FacebookManager::sharedFacebookManager()->sendOpenGraph(kOpenGraphStoryMilestone, milestone);
    addCoins(reward.coins);
    // A shark piece takes the place of the bones; a reward never hands out both.
    if (reward.sharkPiece) {
        addPiecesShark();
    } else {
        addBones(reward.bones);
    }
    if (const char* name = mushroomName(reward.boosterType))
        ItemsManager::sharedItemsManager()->giveMushroom(name, reward.boosterQuantity);
    int suitIndex = 0;
    // Only the lock is removed, so the player still has to buy the costume, unlike with
    // grantSuit(). The event reports index 0 when the reward names no costume from the catalogue.
    if (Suit* suit = suitOf(reward.suitIdentifier)) {
        suit->setIsLock(false);
        suitIndex = suit->getIndex();
    }
    if (fitsEventIndex(milestone->getID(), "milestone"))
        addInsightsEvent(BInsightEventFactory::createMilestoneEvent(static_cast<unsigned int>(milestone->getID()),
                                                                    reward.coins, reward.boosterQuantity, reward.bones,
                                                                    suitIndex));
}

// With the distance frozen, update() stops adding metres but keeps following the hero's position.
// The mushroom is ended through the player, and only if it is active.
void BGameManager::milestonesManagerStopPassCallback(Milestone*, vantelo_mzk::Object*)
{
    freezeDistance();
    if (heroSpecialState() == kSpecialStateMushroom)
        if (auto* player = dynamic_cast<BPlayer*>(hero())) player->stopMushroom();
}

void BGameManager::milestonesManagerMilestonePassCallback(Milestone* milestone, vantelo_mzk::Object* milestoneSign)
{
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    if (!scene) {
        kz::log("%s: no running scene for the milestone display", kWhere);
        return;
    }
    // The scene takes the display under the tag that removeHUDMilestone() searches for. If no
    // display could be created, nothing is added.
    if (HUDMileStone* display = HUDMileStone::create(milestone, milestoneSign))
        scene->addChild(display, 0, kMilestoneDisplayTag);
}

void BGameManager::eatMushroom(int type)
{
    const char* name = mushroomName(type);
    if (!name) {
        kz::log("%s: no mushroom of type %d", kWhere, type);
        return;
    }
    // Opens the banner gate for this run, even if the catalogue lookup below fails. It does not
    // show anything by itself: messages already waiting appear on the next call of
    // showCompletedMessage() or lancement().
    m_beginNotif = true;
    ItemsManager* items = ItemsManager::sharedItemsManager();
    ItemData* booster = items->getByName(name);
    if (!booster) {
        kz::log("%s: the catalogue has no \"%s\"", kWhere, name);
        return;
    }
    items->eatMushroom(booster);
}

// Only adds the stars. It does not check for a full level, so the caller decides when levelUp() is
// due and what remains of the progression.
void BGameManager::addLevelProgression(int stars)
{
    m_levelProgression += stars;
}

// The new level is saved before any reporting, so it is kept whatever the services below do. The
// progression towards the next level is left as it is.
void BGameManager::levelUp()
{
    // Set directly: the level listeners are not told of a level-up.
    m_level += 1;
    const int level = m_level;
    BimRate::getInstance()->setHasTriggerEvent(true);
    save();
    setAnalyticsLevelAndDay();
    kz::KZGoogleAnalyticsTracker::sharedTracker()->sendView(
        kz::createWithFormat("app/play/levelup?lvl=%i", level).c_str());
    if (fitsEventIndex(level, "level"))
        addInsightsEvent(kz::KZInsightsEventFactory::createReachLevelEvent(static_cast<unsigned int>(level)));
    FacebookManager::sharedFacebookManager()->sendOpenGraph(kOpenGraphStoryLevelUp, &level);
    AdjustIoManager::getInstance()->trackLevelCompletion(static_cast<unsigned int>(level));
    // Tested for equality, so the daily challenge data is updated only on arriving at that level
    // and not on later ones.
    if (level == DailyChallengeManager::DAILY_CHALLENGE_MINIMUM_LEVEL_REQUIRED)
        DailyChallengeManager::sharedDailyChallengeManager()->updateData();
}

// ---- banners ----

void BGameManager::showCompletedMessage(const std::string& title, const std::string& subtitle, bool completed,
                                        bool isMission)
{
    // Always queued first, even if the banner could show at once, so that messages appear in the
    // order they came in.
    m_messages.push_back(CompleteMessage{title, subtitle, completed, isMission});
    showNextMessage();
}

// Gives the queue a push when messages were added while the gate was still closed.
void BGameManager::lancement()
{
    showNextMessage();
}

void BGameManager::dailyChallengeCompleted(pf::Ref*)
{
    showCompletedMessage(kz::getTranslation(kDailyChallengeWonKey)->text, "", true, false);
}

// Shows the oldest message if no banner is up, the gate is open and a scene is running; otherwise
// the message stays in the queue. m_messageShowing acts as the lock: it is taken here and given
// back by hideCompletedMessage() or removeBanner().
void BGameManager::showNextMessage()
{
    if (m_messageShowing || !m_beginNotif || m_messages.empty()) return;
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    if (!scene) return;
    m_messageShowing = true;
    // Copied, since the entry is destroyed by the pop that follows.
    const CompleteMessage message = m_messages.front();
    m_messages.pop_front();

    const float s = getScale();
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kBannerClass, MissionToDoCellLoader::loader());
    // The member holds a reference to the library of the latest banner; the next banner replaces
    // it and the destructor releases it.
    pf::assignRetained(m_bannerLoaderLibrary, library);
    auto* reader = new pf::LayoutReader(library);
    pf::Node* row = reader->readNodeGraphFromFile(kBannerFile, this, pf::Size(kBannerWidth * s, kBannerHeight * s));
    reader->release();
    auto* cell = dynamic_cast<MissionToDoCell*>(row);
    if (!cell) {
        // Without its row the banner is dropped, so the next one may still show.
        kz::log("%s: %s gave no banner row", kWhere, kBannerFile);
        m_messageShowing = false;
        return;
    }

    const pf::Size size = scene->getContentSize();
    const pf::Size window = pf::Director::shared()->getWinSize();
    const float slide = kBannerSlide * s;
    cell->setPosition(pf::Point(size.width / 4.0f, size.height));
    scene->addChild(cell);
    // An extra reference, so removeBanner() can still reach the row after the scene has let go of
    // it.
    pf::assignRetained(m_bannerRow, static_cast<pf::Node*>(cell));
    cell->setNotification(message.isMission, message.completed, message.title, message.subtitle);
    // The sequence takes 3.5 seconds: half a second in, two held, one out. At a scene height of
    // 320 and a scale of 1 the row goes from 320 down to 280 and then up to 360. The final
    // callback frees the lock and starts the next message; without it the queue would stand still.
    cell->runAction(pf::Sequence::create(
        pf::MoveTo::create(kBannerIn, pf::Point(window.width / 4.0f, size.height - slide)),
        pf::DelayTime::create(kBannerHeld),
        pf::MoveTo::create(kBannerOut, pf::Point(window.width / 4.0f, size.height + slide)),
        pf::CallFuncN::create(this, callfuncN_selector(BGameManager::hideCompletedMessage)), nullptr));
    BSoundManager::sharedSoundManager()->playEffect(BSoundManager::kFXMissionSuccess);
}

// Ends a banner that ran its full course. The row leaves its parent while the member still holds
// it, and only then is that reference released.
void BGameManager::hideCompletedMessage(pf::Node* row)
{
    if (row) row->removeFromParent();
    if (row == m_bannerRow) pf::safeRelease(m_bannerRow);
    m_messageShowing = false;
    // Comes after the lock is released, or the next message would be turned away.
    showNextMessage();
}

// Ends a banner early without starting the next one. Stopping the actions first keeps the sequence
// from reaching hideCompletedMessage(), which would carry on with the queue.
void BGameManager::removeBanner()
{
    if (m_bannerRow) {
        m_bannerRow->stopAllActions();
        m_bannerRow->removeFromParent();
        pf::safeRelease(m_bannerRow);
    }
    m_messageShowing = false;
}

// ---- second chances and the tutorial ----

void BGameManager::playerRelease(pf::Ref* value)
{
    // The value is the price in bones; without it nothing is charged and the hero is not released.
    auto* bones = dynamic_cast<pf::Integer*>(value);
    if (!bones) return;
    subBones(bones->getValue());
    // Counts second chances of both kinds, here and in playerResurect(), until reset() starts a
    // new run.
    ++m_nbRelease;
    vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->doEnvironmentTransition(
        vantelo_mzk::EnvironmentTransitionTypes::Release);
    vantelo_mzk::GameManager::playerRelease(value);
    addInsightsEvent(BInsightEventFactory::createSecondeChanceEvent(kSecondChanceRelease,
                                                                    kz::createWithFormat(" %i", bones->getValue())));
}

// Charges and counts like playerRelease(), but starts no environment transition and does not call
// the engine, because it only answers the engine's own notification.
void BGameManager::playerResurect(pf::Ref* value)
{
    auto* bones = dynamic_cast<pf::Integer*>(value);
    if (!bones) return;
    subBones(bones->getValue());
    ++m_nbRelease;
    addInsightsEvent(BInsightEventFactory::createSecondeChanceEvent(kSecondChanceRevive,
                                                                    kz::createWithFormat(" %i", bones->getValue())));
}

void BGameManager::playerAirJump(pf::Ref*)
{
    vantelo_mzk::Player* player = hero();
    // An air jump counts for the tutorial and the achievement only when the player reports a floor
    // jump; others are ignored.
    if (!player || !player->getFloorJump()) return;
    vantelo_mzk::Notifier::postInt(kFtuActionNotification, kFtuActionAirJump);
    GameCenterManager::sharedGameCenterManager()->incrementKnownAchievement(GameCenterManager::DoubleJumpAchievement, 1,
                                                                            false);
}

void BGameManager::stepValidated(vantelo_mzk::GameManager::FtuState step)
{
    struct StepAnalytics {
        int step;
        const char* view;
        int event; // 0: none
    };
    // Event numbers do not follow the step numbers: step 3 sends event 2, step 5 sends 5 and step
    // 6 sends 4. Step 2 has a view but no event, and step 6 an event but no view. A step missing
    // from the table is ignored.
    static const StepAnalytics kSteps[] = {
        {1, "app/play/ftu1_singlejump", 1}, {2, "app/play/ftu2_singlelongjump", 0},
        {3, "app/play/ftu3_slide", 2},      {4, "app/play/ftu4_doublejump", 3},
        {5, "app/play/ftu5_end", 5},        {6, nullptr, 4},
    };
    for (const StepAnalytics& entry : kSteps) {
        if (entry.step != step) continue;
        if (entry.view) kz::KZGoogleAnalyticsTracker::sharedTracker()->sendView(entry.view);
        if (entry.event != 0)
            addInsightsEvent(kz::KZInsightsEventFactory::createFTUStepEvent(static_cast<unsigned int>(entry.event)));
        // Restarts the play count at the end of the tutorial. gameEnded() raises it before
        // reporting, so the next run is reported as number 1.
        if (step == 5) m_sessionPlayCount = 0;
        return;
    }
}

// ---- the run's settlement ----

void BGameManager::gameEnded(pf::Ref*)
{
    // A death during the truck's catch can end one run twice.
    if (m_runSettled) {
        kz::log("%s: this run is settled already", kWhere);
        return;
    }
    // Set before any of the work below, so a second end arriving during the settlement is turned
    // away too.
    m_runSettled = true;
    // From here on pauseHandler() refuses to act on this run.
    m_engine = nullptr;
    const int distance = getDistance();
    m_accumulatedDistance += static_cast<unsigned int>(distance);
    // The permanent doubler works on the whole run at once, on top of any doubled pickups: 80
    // collected coins become 160 before they reach the balance.
    if (m_hasPermanentCoinsDoubler) setCurrentCoinCount(getCurrentCoinCount() * 2);
    addCoins(getCurrentCoinCount());

    // In 64 bits: average times plays overflows 32 bits on long careers.
    const long long total = static_cast<long long>(m_avgDistance) * m_nbPlays + distance;
    // The average is rebuilt from its total: 100 metres over 4 plays and a run of 250 give 650 / 5
    // = 130. m_nbPlays must be raised only afterwards, as both lines need the old count. The
    // result is cut to whole metres.
    m_avgDistance = static_cast<int>(total / (static_cast<long long>(m_nbPlays) + 1));
    ++m_nbPlays;
    ++m_sessionPlayCount;

    // Only a longer run is a new record; equalling the old one is not.
    if (distance > m_maxDistance) {
        m_maxDistance = distance;
        m_isNewBestScore = true;
        BimRate::getInstance()->setHasTriggerEvent(true);
        FacebookManager::sharedFacebookManager()->sendOpenGraph(kOpenGraphStoryNewRecord, &m_maxDistance);
    }
    GameCenterManager* achievements = GameCenterManager::sharedGameCenterManager();
    achievements->reportScore(static_cast<int64_t>(distance), GameCenterManager::GAMECENTER_LEADERBOARD_SCORE_ID);

    BimMissionManager* missions = BimMissionManager::getInstance();
    // The objectives are brought up to date before the missions are checked against them, and both
    // come after the totals and the record above have taken in this run.
    missions->updateAllObjectives();
    missions->checkMissions();

    setAnalyticsLevelAndDay();
    setMetric(1, 1);
    setMetric(2, distance);
    setMetric(7, m_ubberActivationCountPerSession);
    // Runs made before the tutorial is completed are reported under a separate view; the number is
    // the play count of the session, already raised above.
    const char* view = getFtuIsCompleted() ? "app/play/myresult?ID=%i" : "app/play/ftu_myresult?ID=%i";
    kz::KZGoogleAnalyticsTracker::sharedTracker()->sendView(kz::createWithFormat(view, m_sessionPlayCount).c_str());

    BimRate::getInstance()->incEventCount();
    CrmManager* crm = CrmManager::getInstance();
    crm->addScoresDelta();
    crm->addActionsDelta();
    crm->sendCRM();
    crm->save();
    addInsightsEvent(kz::KZInsightsEventFactory::createEndPlayEvent(0));
    FacebookManager::sharedFacebookManager()->sendOpenGraph(kOpenGraphStoryDistance, &distance);
    BimRate::getInstance()->save();
    // A longer run leaves the achievement's value untouched; a run of up to 100 metres reports its
    // own distance, so 100 is the highest value ever set here.
    if (distance <= kExactDistanceAchievementMetres)
        achievements->setValueKnownAchievement(GameCenterManager::ExactDistance100Achievement, distance, false);
    achievements->reportAllAchievements(false, true);

    if (kz::KZCloudConnector* connector = kz::KZCloudConnector::getActiveConnector())
        connector->addRequestBack(connector->createRequest(connector->setMyScore(m_maxDistance), false), true);
    // Last, so that one save covers the coins, the averages, the record and the missions. If it
    // fails, the values stay in the members and the next successful save writes them.
    if (!save()) kz::log("%s: the run is settled in memory only until the next save", kWhere);
}
