/*
 * Keeps a table of achievements, mirrors their counters into the JSON tree of the cloud user
 * document, and turns sign-in, scores and progress into messages for the Java side. loadWithJSON
 * fills the table; fetchGameSaveDocument then brings in the stored counters, so it has to come
 * after both the load and setCloudUserDocument. Steps of progress go through addToValue, the write
 * into the tree and checkIfCompleted, in that order. achievementData keeps a pointer into the tree
 * with the tree revision it was found at, and the per-achievement counter slots hang on that same
 * revision.
 */
#include "KZGameCenterConnector.h"

#include "KZConsistency.h"
#include "KZFormat.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "gamecenter/KZAchievement.h"
#include "initializer/KZInitializer.h"
#include "pf/base/Array.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/events/NotificationCenter.h"

#include <climits>

namespace kz {

namespace {

// One switch for all connectors. It holds back the progress lines only: data that is ignored or
// cannot be stored is logged whatever its value.
bool s_isLogEnabled = false;

// Callers add or subtract in long long, where two ints cannot overflow, and come back to int
// through here: 2147483647 + 5 stays 2147483647 instead of wrapping to a negative counter.
int clampToInt(long long value)
{
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A definition without a "platform" array counts for every platform, while an empty array matches
// none. The definition must be an object, which loadWithJSON checks first, because a member lookup
// by name is not valid on other JSON types.
bool isForThisPlatform(const Json::Value& definition)
{
    const Json::Value& platforms = definition["platform"];
    if (!platforms.isArray()) return true;
    for (const Json::Value& platform : platforms) {
        // asString fails on an array or object, so entries of another type are passed over and the
        // rest of the list still counts.
        if (!platform.isString()) continue;
        const std::string name = platform.asString();
        if (name == KZGameCenterConnector::ACHIEVEMENT_PLATFORM_DEVICE ||
            name == KZGameCenterConnector::ACHIEVEMENT_PLATFORM_VANTELO)
            return true;
    }
    return false;
}

} // namespace

void KZGameCenterConnector::setIsLogEnabled(bool enabled)
{
    s_isLogEnabled = enabled;
}

bool KZGameCenterConnector::getIsLogEnabled()
{
    return s_isLogEnabled;
}

KZGameCenterConnector::KZGameCenterConnector()
{
    KZ_CONSISTENCY_CHECK(KZInitializer::getIsFrameworkInitialized(), "Framework does not seems to be initialized");
    // The table holds the reference that comes with new; the destructor gives it back.
    m_achievements = new pf::Dictionary();
    pf::JavaBridge::shared()->registerCallback("KZGameCenterConnector::authenticatedPlayerCallback", kCallbackGroup,
                                               this,
                                               bridge_selector(KZGameCenterConnector::authenticatedPlayerCallback));
}

KZGameCenterConnector::~KZGameCenterConnector()
{
    pf::safeRelease(m_achievements);
    // The registered callback points at this object, so it must not outlive it. The bridge may
    // already be gone at this point, hence the null test.
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
}

void KZGameCenterConnector::setAchievements(pf::Dictionary* achievements)
{
    // Setting the current table again leaves the revision alone, so achievements looked up before
    // stay usable.
    if (achievements == m_achievements) return;
    // The table is always there; no dictionary means an empty one.
    pf::assignRetained(m_achievements, achievements ? achievements : pf::Dictionary::create());
    // Tells derived classes that keep looked-up achievements to look them up again.
    ++m_achievementsRevision;
}

// Releases the answer because ownership came with the call. An override that does not call this
// one has to release the dictionary itself.
void KZGameCenterConnector::authenticatedPlayerCallback(pf::Node*, void* data)
{
    if (data) static_cast<pf::Dictionary*>(data)->release();
}

// Only sends the request and does not wait; the answer arrives through
// authenticatedPlayerCallback.
void KZGameCenterConnector::login()
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create("login"), "method");
    pf::JavaBridge::shared()->send(kChannel, params);
    if (s_isLogEnabled) kz::log("[GameCenter] User is logged.");
}

void KZGameCenterConnector::reportScore(int64_t score, const char* leaderboardID)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create("reportScore"), "method");
    // The score travels as decimal text. The cast is there because int64_t is plain long on some
    // platforms, which does not match %lli.
    if (score != 0)
        params->setObject(pf::String::create(kz::createWithFormat("%lli", static_cast<long long>(score))), "score");
    if (leaderboardID) params->setObject(pf::String::create(leaderboardID), "leaderboardID");
    pf::JavaBridge::shared()->send(kChannel, params);
    if (s_isLogEnabled) kz::log("[GameCenter] Score has been reported : %lli", static_cast<long long>(score));
}

void KZGameCenterConnector::reportAchievements(pf::Array* achievements, bool showsBanner)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create("reportAchievements"), "method");
    // A null array is sent as an empty one, so the message has its "achievements" entry in either
    // case.
    params->setObject(achievements ? achievements : pf::Array::create(), "achievements");
    params->setObject(pf::Bool::create(showsBanner), "showsPlatformCompletionBanner");
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZGameCenterConnector::reportAchievement(KZAchievement* achievement, bool showsBanner)
{
    if (!achievement) return;
    // A single report is a list of one, so the Java side gets the same message shape as for many.
    reportAchievements(pf::Array::createWithObject(achievement->asJSON()), showsBanner);
}

void KZGameCenterConnector::reportAllAchievements(bool showsBanner, bool)
{
    pf::Array* reports = pf::Array::create();
    for (const pf::Dictionary::Element& element : *m_achievements) {
        // setAchievements accepts any dictionary, so entries of another type are skipped.
        // Unfinished achievements are reported too, with their present percentage.
        auto* achievement = dynamic_cast<KZAchievement*>(element.object);
        if (!achievement) continue;
        reports->addObject(achievement->asJSON());
        if (s_isLogEnabled)
            kz::log("[GameCenter] Achievement has been updated and reported : %s",
                    achievement->getIdPlatform().c_str());
    }
    reportAchievements(reports, showsBanner);
}

void KZGameCenterConnector::loadWithJSON(const Json::Value& definitions)
{
    // Counted up before the definitions are checked: the old entries are dropped even when nothing
    // can be loaded in their place.
    ++m_achievementsRevision;
    m_achievements->removeAllObjects();
    if (!definitions.isObject()) {
        kz::log("[GameCenter] The achievement definitions are not an object; no achievement loaded");
        return;
    }
    for (const std::string& id : definitions.getMemberNames()) {
        const Json::Value& definition = definitions[id];
        if (!definition.isObject() || !isForThisPlatform(definition)) continue;
        const Json::Value& active = definition["active"];
        // An achievement has to be switched on with a real true; a missing "active" or a 1 leaves
        // it out.
        if (!active.isBool() || !active.asBool()) continue;
        const Json::Value& counterName = definition["counterName"];
        // Without a counter name there is no place in the document to keep the progress.
        if (!counterName.isString()) continue;

        KZAchievement* achievement = KZAchievement::create();
        achievement->setIdVantelo(id);
        achievement->setIsActive(true);
        achievement->setCounterName(counterName.asString());
        const Json::Value& ids = definition["ids"];
        if (ids.isObject() && ids[ACHIEVEMENT_PLATFORM_DEVICE].isString())
            achievement->setIdPlatform(ids[ACHIEVEMENT_PLATFORM_DEVICE].asString());
        if (definition["hidden"].isBool()) achievement->setIsHidden(definition["hidden"].asBool());
        // Without an integer goal it stays 0. fetchGameSaveDocument then marks the achievement
        // completed at once, since a value of 0 already reaches it.
        if (definition["goalValue"].isInt()) achievement->setGoalValue(definition["goalValue"].asInt());
        m_achievements->setObject(achievement, id);
    }
    if (s_isLogEnabled)
        kz::log("[GameCenter] We have found %d achievements for device platform : %s",
                static_cast<int>(m_achievements->count()), ACHIEVEMENT_PLATFORM_DEVICE);
}

void KZGameCenterConnector::fetchGameSaveDocument()
{
    if (!m_cloudUserDocument) return;
    for (const pf::Dictionary::Element& element : *m_achievements) {
        auto* achievement = dynamic_cast<KZAchievement*>(element.object);
        if (!achievement) continue;
        const std::string counter = achievement->getCounterName();
        Json::Value* data = achievementData();
        // A counter missing from the document is added with the present value. When two
        // achievements share one, the first adds it, say as 3, and the second finds it and reads
        // 3. Testing isMember first matters, because the non-const [] would itself create the
        // member.
        if (data && !data->isMember(counter)) {
            (*data)[counter] = achievement->getCurrentValue();
        } else if (data && (*data)[counter].isInt()) {
            // The stored value wins over the one in memory, even when it is lower.
            achievement->setCurrentValue((*data)[counter].asInt());
        } else if (data && !(*data)[counter].isNull()) {
            // A counter of another type is left as it is and the achievement keeps its value. A
            // stored null is passed over without a line.
            kz::log("[GameCenter] %s: the counter \"%s\" is not an integer, ignored",
                    m_cloudUserDocument->getFilePath().c_str(), counter.c_str());
        }
        // Worked out afresh both ways and without a report or notification: a stored 50 for a goal
        // of 50 is simply completed, and checkIfCompleted will not announce it later.
        achievement->setIsCompleted(achievement->getCurrentValue() >= achievement->getGoalValue());
        if (s_isLogEnabled)
            kz::log("[GameCenter] %s, value = %d / %d (%.2f%%)", achievement->getIdPlatform().c_str(),
                    achievement->getCurrentValue(), achievement->getGoalValue(), achievement->percentCompleted());
    }
    // One save for the whole table, after all counters are settled.
    m_cloudUserDocument->save();
}

void KZGameCenterConnector::unlockAchievement(const std::string& id)
{
    KZAchievement* achievement = findAchievement(id);
    if (!achievement) {
        if (s_isLogEnabled)
            kz::log("[GameCenter] #setValueAchievement Achievement not found : %s (maybe not valid for this platform "
                    ": %s ?)",
                    id.c_str(), ACHIEVEMENT_PLATFORM_DEVICE);
        return;
    }
    // Keeps a repeated unlock from saving and reporting again.
    if (achievement->getIsCompleted()) {
        if (s_isLogEnabled)
            kz::log("[GameCenter] #unlockAchievement (Achievement %s is already completed.)",
                    achievement->getIdPlatform().c_str());
        return;
    }
    // The counter jumps to the goal so that the next fetchGameSaveDocument, which judges by the
    // counter alone, finds it completed too.
    achievement->setCurrentValue(achievement->getGoalValue());
    achievement->setIsCompleted(true);
    updateCloudUserDocument(achievement, true);
    // Reports directly instead of through checkIfCompleted, which would return early now that the
    // flag is set; the completed notification is not posted on this path.
    reportAchievement(achievement, m_showsPlatformCompletionBanner);
    if (s_isLogEnabled)
        kz::log("[GameCenter] #unlockAchievement (Achievement %s has been unlocked, 100%% completed.)",
                achievement->getIdPlatform().c_str());
}

void KZGameCenterConnector::incrementAchievement(const std::string& id, int delta, bool save)
{
    // A null result is passed on as it is: addToValue handles it and names the id in the log.
    incrementAchievement(findAchievement(id), id, delta, save);
}

void KZGameCenterConnector::setValueAchievement(const std::string& id, int value, bool save)
{
    setValueAchievement(findAchievement(id), id, value, save);
}

bool KZGameCenterConnector::addToValue(KZAchievement* achievement, const std::string& id, int delta)
{
    if (!achievement) {
        if (s_isLogEnabled)
            kz::log("[GameCenter] #setValueAchievement Achievement not found : %s (maybe not valid/active for this "
                    "platform: %s ?)",
                    id.c_str(), ACHIEVEMENT_PLATFORM_DEVICE);
        return false;
    }
    // False makes the callers stop here, with no write, save or completion check.
    if (delta <= 0) return false;
    achievement->setCurrentValue(clampToInt(static_cast<long long>(achievement->getCurrentValue()) + delta));
    return true;
}

int KZGameCenterConnector::deltaToReach(KZAchievement* achievement, const std::string& id, int value)
{
    if (!achievement) {
        if (s_isLogEnabled)
            kz::log("[GameCenter] #setValueAchievement Achievement not found : %s (maybe not valid for this platform "
                    ": %s ?)",
                    id.c_str(), ACHIEVEMENT_PLATFORM_DEVICE);
        return 0;
    }
    // From a counter of 30, a value of 50 gives 20, and a value of 30 or less gives 0, which
    // callers take as nothing to do.
    if (achievement->getCurrentValue() >= value) return 0;
    return clampToInt(static_cast<long long>(value) - achievement->getCurrentValue());
}

void KZGameCenterConnector::incrementAchievement(KZAchievement* achievement, const std::string& id, int delta,
                                                 bool save)
{
    if (!addToValue(achievement, id, delta)) return;
    updateCloudUserDocument(achievement, save);
    // The flag is turned round so that the counter is saved once: a call with save has just done
    // it, and one without gets its save at the moment the goal is reached.
    checkIfCompleted(achievement, !save);
}

void KZGameCenterConnector::setValueAchievement(KZAchievement* achievement, const std::string& id, int value, bool save)
{
    if (const int delta = deltaToReach(achievement, id, value)) incrementAchievement(achievement, id, delta, save);
}

void KZGameCenterConnector::updateCloudUserDocument(KZAchievement* achievement, bool save)
{
    writeCounter(achievement, save);
}

bool KZGameCenterConnector::writeCounter(KZAchievement* achievement, bool save)
{
    if (!achievement) return false;
    // Has to come before the slot is asked for, because it brings m_dataRevision up to date; a
    // slot kept under an older revision is then refused.
    Json::Value* data = achievementData();
    if (!data) return false;
    // Found by name once per shape of the tree, not at every metre run.
    Json::Value* counter = achievement->getCounterSlot(m_dataRevision);
    if (!counter) {
        // [] creates the counter when it is missing, so the slot is never null after this.
        counter = &(*data)[achievement->getCounterName()];
        achievement->keepCounterSlot(counter, m_dataRevision);
    }
    *counter = achievement->getCurrentValue();
    if (save) m_cloudUserDocument->save();
    return true;
}

void KZGameCenterConnector::raiseAchievement(KZAchievement* achievement, const std::string& id, int value,
                                             std::optional<int>& counterWritten)
{
    if (const int delta = deltaToReach(achievement, id, value))
        addToAchievement(achievement, id, delta, counterWritten);
}

void KZGameCenterConnector::addToAchievement(KZAchievement* achievement, const std::string& id, int delta,
                                             std::optional<int>& counterWritten)
{
    // Example with two achievements on one counter, both at 10 and given 5: the first writes 15
    // and notes it in counterWritten, the second also comes to 15 and leaves the tree alone. Had
    // the second stood at 12, it would write 17.
    if (!addToValue(achievement, id, delta)) return;
    // Writing the value the counter was just given would change nothing.
    if (!counterWritten || *counterWritten != achievement->getCurrentValue()) {
        // The value is noted only when it was really stored; otherwise the note is cleared and the
        // next achievement in the turn tries again.
        if (writeCounter(achievement, false))
            counterWritten = achievement->getCurrentValue();
        else
            counterWritten.reset();
    }
    // The write above was unsaved, so reaching the goal has to save the document.
    checkIfCompleted(achievement, true);
}

void KZGameCenterConnector::checkIfCompleted(KZAchievement* achievement, bool save)
{
    if (!achievement || achievement->getIsCompleted()) return;
    if (achievement->getCurrentValue() < achievement->getGoalValue()) return;
    // Set before the report and the notification, so an observer that adds progress to this
    // achievement cannot complete it a second time.
    achievement->setIsCompleted(true);
    if (save && m_cloudUserDocument) m_cloudUserDocument->save();
    reportAchievement(achievement, m_showsPlatformCompletionBanner);
    if (s_isLogEnabled)
        kz::log("[GameCenter] Achievement is completed : %s (send it to device platform webservice : %s)",
                achievement->getIdPlatform().c_str(), ACHIEVEMENT_PLATFORM_DEVICE);
    pf::NotificationCenter::shared()->postNotification(kGameCenterAchievementCompletedNotification, achievement);
}

KZAchievement* KZGameCenterConnector::findAchievement(const std::string& id) const
{
    // The cast turns both a missing entry and an object of another type into null.
    return dynamic_cast<KZAchievement*>(m_achievements->objectForKey(id));
}

Json::Value* KZGameCenterConnector::achievementData()
{
    if (!m_cloudUserDocument) return nullptr;
    // The same object while no other hand has been on the tree since.
    if (m_data && m_dataRevision == m_cloudUserDocument->getTreeRevision()) return m_data;
    // Cleared first, so the early returns below leave no pointer into a tree that has changed.
    m_data = nullptr;
    Json::Value& root = m_cloudUserDocument->getDocument();
    // A null root or "userData" is a document not filled yet and becomes an object; another type
    // is left untouched and progress is not stored.
    if (root.isNull()) root = Json::Value(Json::objectValue);
    if (!root.isObject()) {
        kz::log("[GameCenter] The cloud document is not an object; achievement progress is not stored");
        return nullptr;
    }
    Json::Value& userData = root[KZCloudUserDataDocument::kUserDataKey];
    if (userData.isNull()) userData = Json::Value(Json::objectValue);
    if (!userData.isObject()) {
        kz::log("[GameCenter] \"userData\" is not an object; achievement progress is not stored");
        return nullptr;
    }
    Json::Value& data = userData[kAchievementDataKey];
    // Unlike "userData", this entry belongs to the connector, so a value of the wrong type is
    // replaced.
    if (!data.isObject()) {
        if (!data.isNull())
            kz::log("[GameCenter] %s: \"AchievementData\" is not an object; it starts again empty",
                    m_cloudUserDocument->getFilePath().c_str());
        data = Json::Value(Json::objectValue);
    }
    m_data = &data;
    // Read last, so that a revision change during the steps above does not make the new pointer
    // look outdated at the next call.
    m_dataRevision = m_cloudUserDocument->getTreeRevision();
    return &data;
}

} // namespace kz
