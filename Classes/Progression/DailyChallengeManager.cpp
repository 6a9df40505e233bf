/*
 * Runs the daily challenge: picks a kind, counts progress, pays the reward and replaces the
 * challenge after local midnight. The saved state is loaded at construction, and updateData then
 * fills the catalogue and starts or renews the challenge. Increment notifications move the
 * progress until the goal is reached, while a repeating tick watches the end time. A type of -1
 * means no challenge throughout. Goal and rewards are drawn once per challenge and saved, because
 * the catalogue draws anew at each call.
 */
#include "Progression/DailyChallengeManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/DailyChallengeData.h"
#include "App/JsonFields.h"
#include "KZFormat.h"
#include "KZTranslation.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "googleanalytics/KZGoogleAnalyticsTracker.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/Director.h"
#include "pf/scheduling/Scheduler.h"
#include "pf/system/Clock.h"
#include "pf/system/Random.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

const char* const DailyChallengeManager::kDailyChallengeDataKey = "DailyChallengeData";
const char* const DailyChallengeManager::kDailyChallengeIncrementNotification =
    "DailyChallengeManager::kDailyChallengeIncrementNotification";
const char* const DailyChallengeManager::kDailyChallengeHasBeenUpdatedNotification =
    "DailyChallengeManager::kDailyChallengeHasBeenUpdatedNotification";
const char* const DailyChallengeManager::kDailyChallengeHasBeenCompletedNotification =
    "DailyChallengeManager::kDailyChallengeHasBeenCompletedNotification";

namespace {

DailyChallengeManager* s_sharedDailyChallengeManager = nullptr;
const char* const kWhere = "DailyChallengeManager";
const char* const kDayKeys[] = {"Day1", "Day2", "Day3", "Day4", "Day5"};
constexpr std::size_t kSharkPieces = 12;

// Days 1 to 4 have their own entry, indexes 0 to 3. Day 5, later days and days below 1 share index
// 4.
int goalIndex(int day)
{
    return day >= 1 && day <= 4 ? day - 1 : 4;
}

// Today's local date one day on, at 00:00:00: the normalising conversion
// carries month and year ends and daylight-saving changes.
std::time_t nextLocalMidnight(std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    // The day may run past the month's end here: on 31 January it becomes 32, which mktime turns
    // into 1 February.
    local.tm_mday += 1;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // A negative flag makes mktime work out whether daylight saving applies at that midnight;
    // keeping today's flag could put the result an hour off when the clocks change.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

} // namespace

DailyChallengeManager* DailyChallengeManager::sharedDailyChallengeManager()
{
    if (!s_sharedDailyChallengeManager) {
        s_sharedDailyChallengeManager = new DailyChallengeManager();
        pf::SingletonRegistry::add(&s_sharedDailyChallengeManager, pf::SingletonRegistry::kServices, [] {
            DailyChallengeManager* manager = s_sharedDailyChallengeManager;
            // Cleared before the release, so the pointer does not refer to the manager while its
            // destructor runs.
            s_sharedDailyChallengeManager = nullptr;
            manager->release();
        });
    }
    return s_sharedDailyChallengeManager;
}

// Runs before the shared pointer is assigned, so nothing called from here may ask for
// sharedDailyChallengeManager: it would find null and build a second instance.
DailyChallengeManager::DailyChallengeManager() : m_challengeData(new pf::Dictionary())
{
    pf::NotificationCenter::shared()->addObserver(this,
                                                  notification_selector(DailyChallengeManager::incrementDailyChallenge),
                                                  kDailyChallengeIncrementNotification);
    load();
    pf::Director::shared()->getScheduler()->scheduleSelector(schedule_selector(DailyChallengeManager::tick), this, 1.0f,
                                                             false);
}

// The scheduler and the notification center both hold this object as a target, so it must be
// withdrawn from both before its memory goes. The director may already be gone by then, hence the
// null check.
DailyChallengeManager::~DailyChallengeManager()
{
    if (pf::Director* director = pf::Director::shared()) director->getScheduler()->unscheduleAllForTarget(this);
    pf::NotificationCenter::shared()->removeAllObservers(this);
    pf::safeRelease(m_challengeData);
}

// Restores the stored fields only. The time left is not computed and an expired challenge is not
// replaced until updateCurrentDailyChallenge runs.
void DailyChallengeManager::load()
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    const Json::Value& root = document->getDocument();
    const std::string whereText = JsonFields::inFile(kWhere, document->getFilePath());
    const char* const where = whereText.c_str();
    const Json::Value& userData = JsonFields::member(root, kz::KZCloudUserDataDocument::kUserDataKey);
    const Json::Value& state = JsonFields::member(userData, kDailyChallengeDataKey);
    // A null state just means nothing has been saved yet, so it passes without a log line; a value
    // of another kind is reported.
    if (!state.isObject()) {
        if (!state.isNull())
            kz::log("%s: \"%s\" is not an object, no challenge is read", where, kDailyChallengeDataKey);
        return;
    }
    JsonFields::readBool(state, "completed", m_completed, where);
    JsonFields::readBool(state, "hasBeenRewarded", m_hasBeenRewarded, where);
    JsonFields::readInt(state, "type", m_type, where);
    JsonFields::readInt(state, "currentValue", m_currentValue, where);
    JsonFields::readInt(state, "goalValue", m_goalValue, where);
    JsonFields::readInt(state, "dayCumulated", m_dayCumulated, where);
    JsonFields::readInt(state, "rewardC1", m_rewardC1, where);
    JsonFields::readInt(state, "rewardC2", m_rewardC2, where);
    JsonFields::readInt(state, "rewardPuzzle", m_rewardPuzzle, where);
    const Json::Value& endDate = JsonFields::member(state, "endDate");
    if (!endDate.isNull()) {
        // Presence is enough, but only a number converts without throwing.
        if (endDate.isUInt64())
            m_endDate = static_cast<std::time_t>(endDate.asUInt64());
        else {
            kz::log("%s: \"endDate\" is not a number, read as 0", where);
            // An end date of 0 lies in the past, so the next updateCurrentDailyChallenge treats
            // the stored challenge as expired.
            m_endDate = 0;
        }
    }
    const Json::Value& goals = JsonFields::member(state, "goalofAllDay");
    for (std::size_t i = 0; i < m_goalOfDay.size(); ++i)
        JsonFields::readInt(goals, kDayKeys[i], m_goalOfDay[i], where);
}

void DailyChallengeManager::save()
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    Json::Value& root = document->getDocument();
    // Named members can only be set on an object, so a root of another kind is replaced by an
    // empty one.
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    Json::Value& userData = JsonFields::objectMember(root, kz::KZCloudUserDataDocument::kUserDataKey, kWhere);
    // Built from scratch and assigned whole, so a key not written here disappears from the saved
    // state. Keys must match those read in load.
    Json::Value state(Json::objectValue);
    state["completed"] = m_completed;
    state["hasBeenRewarded"] = m_hasBeenRewarded;
    state["type"] = m_type;
    state["currentValue"] = m_currentValue;
    state["goalValue"] = m_goalValue;
    state["dayCumulated"] = m_dayCumulated;
    state["rewardC1"] = m_rewardC1;
    state["rewardC2"] = m_rewardC2;
    state["rewardPuzzle"] = m_rewardPuzzle;
    // A negative time would become a huge number when cast to unsigned, and the challenge would
    // seem never to end.
    state["endDate"] = Json::Value(static_cast<Json::UInt64>(m_endDate < 0 ? 0 : m_endDate));
    Json::Value goals(Json::objectValue);
    for (std::size_t i = 0; i < m_goalOfDay.size(); ++i)
        goals[kDayKeys[i]] = m_goalOfDay[i];
    state["goalofAllDay"] = goals;
    userData[kDailyChallengeDataKey] = state;
    // The game rules' save writes the whole document.
    BGameManager::sharedBManager()->save();
}

// Rebuilds the catalogue, then renews the challenge. The order matters because a new challenge is
// drawn from the catalogue. A reply that is not a list leaves both the old catalogue and the
// current challenge in place.
void DailyChallengeManager::updateData()
{
    const Json::Value& rows = BGameSaveDocument::sharedDocument()->getDailyChallenges();
    if (!rows.isArray()) {
        kz::log("%s: the challenge catalogue is not a list, nothing changes", kWhere);
        return;
    }
    m_challengeData->removeAllObjects();
    for (const Json::Value& row : rows) {
        if (!row.isObject()) {
            kz::log("%s: a challenge row that is not an object, skipped", kWhere);
            continue;
        }
        auto* data = new DailyChallengeData(row);
        if (data->getType() != -1) {
            // A later record of the kind replaces the earlier and goes last.
            const std::string key = std::to_string(data->getType());
            m_challengeData->removeObjectForKey(key);
            m_challengeData->setObject(data, key);
        }
        // Gives up the reference from new; a row without a usable type is destroyed here.
        data->release();
    }
    updateCurrentDailyChallenge();
}

// Null when the catalogue has no such kind, which can happen with a type restored from the save,
// so callers must check.
DailyChallengeData* DailyChallengeManager::getDailyChallengeData(DailyChallengeType type) const
{
    return static_cast<DailyChallengeData*>(m_challengeData->objectForKey(std::to_string(type)));
}

// Starts a challenge if there is none, replaces one whose time is over, and otherwise leaves it
// alone. The notification goes out in each of these cases, so observers can't take it as a sign of
// a new challenge.
void DailyChallengeManager::updateCurrentDailyChallenge()
{
    if (m_type == -1) {
        m_dayCumulated = 1;
        createNewDailyChallenge();
    } else if (checkTimerIsOver()) {
        kz::log("Timer is over, create new challenge");
        // Must come before createNewDailyChallenge, which sets the rewards to 0: an unclaimed
        // reward would otherwise be lost.
        if (m_completed && !m_hasBeenRewarded) rewardPlayer();
        // A stored streak at the top of the range stays there rather than wrap.
        m_dayCumulated = !m_completed ? 1 : m_dayCumulated < INT_MAX ? m_dayCumulated + 1 : m_dayCumulated;
        createNewDailyChallenge();
    }
    pf::NotificationCenter::shared()->postNotification(kDailyChallengeHasBeenUpdatedNotification);
}

double DailyChallengeManager::secondsToEnd() const
{
    return std::difftime(m_endDate, pf::sys::time(nullptr));
}

// Not a pure test: while time remains it also refreshes m_timeLeft, which tick needs above 0 to do
// its work after a load.
bool DailyChallengeManager::checkTimerIsOver()
{
    const double left = secondsToEnd();
    if (left <= 0) return true;
    m_timeLeft = left;
    return false;
}

// Expects m_dayCumulated to be set already, since the kind, goal and rewards are all drawn for
// that day. The result is saved even when no kind could be drawn.
void DailyChallengeManager::createNewDailyChallenge()
{
    m_completed = false;
    m_hasBeenRewarded = false;
    m_currentValue = m_goalValue = m_rewardC1 = m_rewardC2 = m_rewardPuzzle = 0;
    m_endDate = 0;
    m_type = getRandomChallengeTypeWithDay(m_dayCumulated);
    if (m_type == -1) {
        // With nothing drawn the streak falls back to day 1, and the end date stays 0.
        m_dayCumulated = 1;
    } else if (DailyChallengeData* data = getDailyChallengeData(m_type)) {
        // Drawn once and kept in members, so that the goal and the rewards stay the same for the
        // whole life of the challenge.
        m_goalValue = data->getGoalValueWithDay(m_dayCumulated);
        m_rewardC1 = data->getC1WithDay(m_dayCumulated);
        m_rewardC2 = data->getC2WithDay(m_dayCumulated);
        m_rewardPuzzle = data->getPuzzleWithDay(m_dayCumulated);
    }
    if (m_type != -1) {
        m_endDate = nextLocalMidnight(pf::sys::time(nullptr));
        m_timeLeft = std::max(secondsToEnd(), 0.0);
        // Lets checkShowPopup return true once for the new challenge.
        BGameSaveDocument::sharedDocument()->setHasSeenDailyChallenge(false);
    }
    save();
}

// Draws a kind in proportion to its weight for the day. Weights 10, 0 and 30 give running totals
// 10, 10 and 40; r = 9 picks the first kind and r = 10 the third. A weight of 0 adds nothing to
// the total, so that kind is not picked. Returns -1 below the required level or when the weights
// add up to nothing.
DailyChallengeType DailyChallengeManager::getRandomChallengeTypeWithDay(int day) const
{
    BGameManager* game = BGameManager::sharedBManager();
    if (!game || game->getLevel() < DAILY_CHALLENGE_MINIMUM_LEVEL_REQUIRED) return -1;
    // Weights come from the server: summed in 64 bits so they cannot wrap.
    std::int64_t total = 0;
    std::vector<std::pair<std::int64_t, int>> running;
    for (const auto& element : *m_challengeData) {
        auto* data = static_cast<DailyChallengeData*>(element.object);
        total += data->getDailyChallengeProbabilityWithDay(day);
        running.emplace_back(total, data->getType());
    }
    if (total <= 0) return -1;
    const std::int64_t r = static_cast<std::int64_t>(pf::sys::lrand48()) % total;
    for (const auto& entry : running)
        if (entry.first > r) return entry.second;
    return -1;
}

// The payload must be an Integer holding the kind that advanced. A null payload, another kind or
// an already completed challenge changes nothing.
void DailyChallengeManager::incrementDailyChallenge(pf::Ref* value)
{
    auto* kind = dynamic_cast<pf::Integer*>(value);
    if (!kind || kind->getValue() != m_type || m_type == -1 || m_completed) return;
    // Widened: a stored count may sit at the top of the range.
    const long long next = static_cast<long long>(m_currentValue) + 1;
    // Held between 0 and the goal, because checkIfCompleted tests for equality: with a goal of 10,
    // a stored 12 comes back to 10 and still completes.
    m_currentValue = static_cast<int>(std::min(std::max(0LL, next), static_cast<long long>(m_goalValue)));
    checkIfCompleted();
}

// Serves both as translation key and in the analytics label; the number stands in when the
// catalogue lacks the kind.
std::string DailyChallengeManager::getTypeText() const
{
    DailyChallengeData* data = getDailyChallengeData(m_type);
    return data ? data->getTypeName() : std::to_string(m_type);
}

// Completes the challenge when the goal is met, otherwise shows the progress. The early return
// keeps a finished challenge from being saved, announced and tracked twice.
bool DailyChallengeManager::checkIfCompleted()
{
    if (m_completed) return true;
    if (m_currentValue == m_goalValue) {
        modifyGoalByDay(m_dayCumulated, m_goalValue);
        // Set before the save, so the completion is stored, and before the notification, so
        // observers already find the challenge completed.
        m_completed = true;
        save();
        pf::NotificationCenter::shared()->postNotification(kDailyChallengeHasBeenCompletedNotification);
        const std::string action = kz::createWithFormat("day_%d", m_dayCumulated);
        const std::string label = kz::createWithFormat("%d_%s", m_type, getTypeText().c_str());
        // A challenge of type 1 finished on day 3 sends the action "day_3" and a label starting
        // with "1_".
        kz::KZGoogleAnalyticsTracker::sharedTracker()->sendEvent("challenge", action.c_str(), label.c_str(), nullptr);
        return true;
    }
    const MessageString* title = kz::getTranslation(getTypeText().c_str());
    // The message reads like "3/10": current value, then goal.
    BGameManager::sharedBManager()->showCompletedMessage(
        std::string(title->text, static_cast<std::size_t>(title->length)),
        kz::createWithFormat("%i/%i", m_currentValue, m_goalValue), false, false);
    return false;
}

// Remembers the goal met on a streak day. From day 5 on, each completion overwrites the same last
// entry.
void DailyChallengeManager::modifyGoalByDay(int day, int goal)
{
    m_goalOfDay[static_cast<std::size_t>(goalIndex(day))] = goal;
}

int DailyChallengeManager::getValueByDaySucc(int day) const
{
    return m_goalOfDay[static_cast<std::size_t>(goalIndex(day))];
}

// For the current day this is the stored reward that rewardPlayer will pay. Another day gets a
// fresh draw, so repeated calls may give different amounts, and 0 if the kind is not in the
// catalogue. The C2 and puzzle versions work the same way.
int DailyChallengeManager::getRewardC1(int day) const
{
    if (day == m_dayCumulated) return m_rewardC1;
    DailyChallengeData* data = getDailyChallengeData(m_type);
    return data ? data->getC1WithDay(day) : 0;
}

int DailyChallengeManager::getRewardC2(int day) const
{
    if (day == m_dayCumulated) return m_rewardC2;
    DailyChallengeData* data = getDailyChallengeData(m_type);
    return data ? data->getC2WithDay(day) : 0;
}

int DailyChallengeManager::getRewardPuzzle(int day) const
{
    if (day == m_dayCumulated) return m_rewardPuzzle;
    DailyChallengeData* data = getDailyChallengeData(m_type);
    return data ? data->getPuzzleWithDay(day) : 0;
}

// An icon named after the game's placement takes precedence over the type. If there is no
// placement, or its sprite can't be created, the type decides, and types other than 0, 1 and 3 get
// the car.
pf::Sprite* DailyChallengeManager::getChallengeIconWithType(DailyChallengeType type) const
{
    BGameManager* game = BGameManager::sharedBManager();
    const std::string placement = game ? game->getPlacement() : std::string();
    if (!placement.empty()) {
        if (pf::Sprite* sprite =
                pf::Sprite::create(kz::createWithFormat("dailychallenge-icon-%s.png", placement.c_str())))
            return sprite;
    }
    switch (type) {
    case 0:
        return pf::Sprite::create("dailychallenge-icon-bim.png");
    case 1:
        return pf::Sprite::create("dailychallenge-icon-submarine.png");
    case 3:
        return pf::Sprite::create("dailychallenge-icon-plane.png");
    default:
        return pf::Sprite::create("dailychallenge-icon-car.png");
    }
}

// Pays at most once per challenge: m_hasBeenRewarded blocks a second call, and being saved it does
// so after a restart too. Both the expiry path and outside callers can therefore call it.
void DailyChallengeManager::rewardPlayer()
{
    if (m_type == -1 || !m_completed || m_hasBeenRewarded) return;
    BGameManager* game = BGameManager::sharedBManager();
    game->addCoins(m_rewardC1);
    game->addBones(m_rewardC2);
    // A piece is added only for a drawn value of exactly 1 and while fewer than 12 are held.
    if (m_rewardPuzzle == 1 && game->getNbPiecesShark().size() < kSharkPieces) game->addPiecesShark();
    m_hasBeenRewarded = true;
    save();
}

// Returning true also marks the challenge as seen and saves that, so call it only when the popup
// will really be shown. The level must be 2 or more and the challenge still open.
bool DailyChallengeManager::checkShowPopup()
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    BGameManager* game = BGameManager::sharedBManager();
    if (document->getHasSeenDailyChallenge() || m_completed || game->getLevel() <= 1) return false;
    document->setHasSeenDailyChallenge(true);
    document->save();
    return true;
}

// Recomputes the time left from the clock instead of subtracting the step, so time spent suspended
// is counted. Reaching 0 triggers the renewal, which sets a new end date or, if no kind can be
// drawn, a type of -1 that stops this method at its first line.
void DailyChallengeManager::tick(float)
{
    if (m_type == -1 || m_timeLeft <= 0) return;
    m_timeLeft = std::max(secondsToEnd(), 0.0);
    if (m_timeLeft == 0) updateCurrentDailyChallenge();
}
