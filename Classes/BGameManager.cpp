/*
 * Keeps the player's progress on top of the engine's game manager and writes it into the cloud
 * user data document. One object serves as both the engine's shared manager and this class's own.
 * Steps such as levelUp() change the fields and then call save(), which copies them into the
 * document, saves it, queues the score and asks the connector to synchronize.
 * chooseConflictSolverStrategy() later compares the same accumulated counters with the values last
 * pulled from the cloud.
 */
#include "BGameManager.h"

#include "BGameSaveDocument.h"
#include "DailyChallengeManager.h"
#include "ItemsManager.h"
#include "JsonFields.h"
#include "KZFormat.h"
#include "Milestone.h"
#include "KZTime.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "pf/system/Clock.h"
#include "pf/system/Random.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <ctime>

const char* const BGameManager::kUpgradeItemNotification = "BGameManager::kUpgradeItemNotification";
const char* const BGameManager::kHUDDefaultAddOneSausage = "BGameManager::kHUDDefaultAddOneSausage";

std::vector<BGameManager::BListener*> BGameManager::s_listeners;

namespace {

BGameManager* s_sharedBManager = nullptr;

// The order must match the arrays of local counters in chooseConflictSolverStrategy() and save(),
// which are paired with these keys by index.
const char* const kCounterKeys[] = {"accumulatedCoinsEarned", "accumulatedBonesEarned", "accumulatedCoinsSpent",
                                    "accumulatedBonesSpent", "accumulatedDistance"};

// The date is taken in UTC, so a day changes at midnight UTC and not at the player's local
// midnight.
int julianDayOf(std::time_t time)
{
    std::tm date{};
    gmtime_r(&time, &date);
    return kz::getJulianDay(date.tm_mday, date.tm_mon, date.tm_year);
}

} // namespace

BGameManager* BGameManager::sharedBManager()
{
    // Creates the manager only while the engine has none. If another kind of manager is already
    // installed there, the answer is null.
    if (!s_sharedBManager && !vantelo_mzk::GameManager::sharedManager()) {
        s_sharedBManager = new BGameManager();
        vantelo_mzk::GameManager::m_sharedGameManager = s_sharedBManager;
        pf::SingletonRegistry::add(&s_sharedBManager, pf::SingletonRegistry::kServices, [] {
            BGameManager* manager = s_sharedBManager;
            // The shared pointer is cleared before the release, so code that runs during
            // destruction no longer finds a manager that is going away.
            s_sharedBManager = nullptr;
            s_listeners.clear();
            if (manager) manager->release();
        });
    }
    return s_sharedBManager;
}

void BGameManager::addListener(BListener* listener)
{
    // The listener is registered twice, here for this class's events and below for the engine's.
    // Duplicates are not filtered: one added twice is called twice here, and removeListener()
    // erases both entries.
    s_listeners.push_back(listener);
    vantelo_mzk::GameManager::addListener(listener);
}

void BGameManager::removeListener(BListener* listener)
{
    s_listeners.erase(std::remove(s_listeners.begin(), s_listeners.end(), listener), s_listeners.end());
    vantelo_mzk::GameManager::removeListener(listener);
}

BGameManager::BGameManager() = default;

BGameManager::~BGameManager()
{
    if (s_sharedBManager == this) s_sharedBManager = nullptr;
}

// Answers 0 when the cloud is ahead in no counter, 1 when it is ahead somewhere and behind
// nowhere, and 2 when the sides are mixed or cannot be compared. If only the cloud's earned coins
// are higher, 120 against 100, the answer is 1; if the local distance is also higher, it is 2.
// Equal counters give 0.
int BGameManager::chooseConflictSolverStrategy()
{
    kz::KZCloudConnector* connector = kz::KZCloudConnector::getActiveConnector();
    if (!connector) return 2;
    const Json::Value& results = connector->getLastPulledCloudResultsDocument();
    const Json::Value& data = results.isObject() ? results["data"] : Json::Value::nullSingleton();
    if (!data.isObject()) return 2;

    const unsigned int local[] = {m_accumulatedCoinsEarned, m_accumulatedBonesEarned, m_accumulatedCoinsSpent,
                                  m_accumulatedBonesSpent, m_accumulatedDistance};
    int localAhead = 0;
    int cloudAhead = 0;
    for (std::size_t i = 0; i < std::size(kCounterKeys); ++i) {
        const Json::Value& value = data[kCounterKeys[i]];
        // A counter that is missing or unreadable leaves the choice to the player.
        if (!value.isUInt()) return 2;
        const unsigned int cloud = value.asUInt();
        if (local[i] > cloud) ++localAhead;
        if (cloud > local[i]) ++cloudAhead;
    }
    if (cloudAhead == 0) return 0;
    if (localAhead == 0) return 1;
    return 2;
}

void BGameManager::setMaxDistance(int maxDistance)
{
    m_maxDistance = maxDistance;
    // Loops over a copy, so a listener may add or remove listeners from its callback without
    // breaking the iteration.
    for (BListener* listener : std::vector<BListener*>(s_listeners))
        listener->BGameManager_onMaxDistanceChange(maxDistance);
}

// Counts calendar days in UTC rather than spans of 24 hours: a first save at 23:50 read at 00:10
// the next day gives 1. Before any first save time is known the answer is 0.
int BGameManager::getDayCountSinceFirstTimeSave() const
{
    if (m_firstTimeSave <= 0) return 0;
    return julianDayOf(pf::sys::time(nullptr)) - julianDayOf(static_cast<std::time_t>(m_firstTimeSave));
}

void BGameManager::save()
{
    kz::KZCloudConnector* connector = kz::KZCloudConnector::getActiveConnector();
    // A missing connector gives a missing document, so the single check below covers both and the
    // connector can be used freely after it.
    kz::KZCloudUserDataDocument* document = connector ? connector->getUserDataDocument() : nullptr;
    if (!document) {
        kz::log("BGameManager: no save document to write the progress into");
        return;
    }

    // These are references into the document, so replacing a value of another kind repairs the
    // document itself.
    Json::Value& root = document->getDocument();
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    Json::Value& userData = root[kz::KZCloudUserDataDocument::kUserDataKey];
    if (!userData.isObject()) userData = Json::Value(Json::objectValue);
    userData["coinCount"] = getCoinCount();
    userData["boneCount"] = getBoneCount();
    userData["maxDistance"] = m_maxDistance;
    userData["currentLevel"] = getLevel();
    userData["nbPlay"] = m_nbPlays;
    userData["avgDistance"] = m_avgDistance;
    userData["hasPermanentCoinsDoubler"] = m_hasPermanentCoinsDoubler;
    // Written only when the key is absent, because overwriting it at later saves would restart the
    // count of days since the first save.
    if (!userData.isMember("firstTimeSave")) {
        m_firstTimeSave = static_cast<long long>(pf::sys::time(nullptr));
        userData["firstTimeSave"] = Json::Value(static_cast<Json::UInt64>(m_firstTimeSave));
    }
    const unsigned int counters[] = {m_accumulatedCoinsEarned, m_accumulatedBonesEarned, m_accumulatedCoinsSpent,
                                     m_accumulatedBonesSpent, m_accumulatedDistance};
    for (std::size_t i = 0; i < std::size(kCounterKeys); ++i)
        userData[kCounterKeys[i]] = Json::Value(counters[i]);
    userData["isFacebookConnectionGiftEarned"] = m_isFacebookConnectionGiftEarned;
    // The document is saved before the score is queued and the synchronization starts, so both
    // follow an up-to-date document.
    document->save();

    connector->addRequestBack(connector->createRequest(connector->setMyScore(m_maxDistance), false), true);
    connector->synchronize(false);
}

// Replaces the whole currentMissionToDo entry with the three current slots, so nothing of an
// earlier entry remains. Only the document in memory changes here; this method does not save it.
void BGameManager::modifCurrentMission()
{
    Json::Value& root = BGameSaveDocument::sharedDocument()->getDocument();
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    Json::Value& userData = JsonFields::objectMember(root, kz::KZCloudUserDataDocument::kUserDataKey, "BGameManager");
    Json::Value slots(Json::objectValue);
    slots["MissionOne"] = m_missionOne;
    slots["MissionTwo"] = m_missionTwo;
    slots["MissionThree"] = m_missionThree;
    userData["currentMissionToDo"] = slots;
}

void BGameManager::addCompletedMission(int id)
{
    m_completedMissions.push_back(std::to_string(id));
    save();
}

void BGameManager::levelUp()
{
    setLevel(getLevel() + 1);
    save();
    // Tested for equality so that updateData() runs at the one level-up that reaches the required
    // level and not at each later one.
    if (getLevel() == DailyChallengeManager::DAILY_CHALLENGE_MINIMUM_LEVEL_REQUIRED)
        DailyChallengeManager::sharedDailyChallengeManager()->updateData();
}

void BGameManager::addMilestone(Milestone* milestone)
{
    if (!milestone) return;
    Milestone::MilestonesReward reward;
    milestone->generateRewards(reward);
    m_milestonesID.push_back(milestone->getID());
    addCoins(reward.coins);
    // A shark piece takes the place of the bones, so a milestone gives one or the other.
    if (reward.sharkPiece)
        addPiecesShark();
    else
        addBones(reward.bones);
    static const char* const mushrooms[] = {"mushroom1", "mushroom2", "mushroom3"};
    const int booster = static_cast<int>(reward.boosterType);
    // Booster types 1 to 3 select the mushroom with that number, 2 giving "mushroom2"; other types
    // or a quantity of 0 give nothing.
    if (booster >= 1 && booster <= 3 && reward.boosterQuantity > 0)
        ItemsManager::sharedItemsManager()->giveMushroom(mushrooms[booster - 1], reward.boosterQuantity);
}

// Draws at random among the pieces from 1 to 12 not yet owned, so no piece is given twice. With 1
// to 10 owned, 11 and 12 are left, and a random 7 picks index 7 % 2 = 1, which is piece 12.
void BGameManager::addPiecesShark()
{
    std::vector<int> missing;
    for (int piece = 1; piece <= 12; ++piece)
        if (std::find(m_nbPiecesShark.begin(), m_nbPiecesShark.end(), piece) == m_nbPiecesShark.end())
            missing.push_back(piece);
    // With the set complete there is nothing to give, and the modulo below would divide by zero.
    if (missing.empty()) return;
    m_nbPiecesShark.push_back(missing[static_cast<std::size_t>(pf::sys::lrand48()) % missing.size()]);
}

// Only adds the message at the end of m_completeMessages; nothing is displayed from here.
void BGameManager::showCompletedMessage(const std::string& title, const std::string& subtitle, bool completed,
                                        bool isMission)
{
    m_completeMessages.push_back({title, subtitle, completed, isMission});
}
