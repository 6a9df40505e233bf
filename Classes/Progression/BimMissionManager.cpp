/*
 * Holds the mission counters as a JSON object and carries missions through completion, skipping
 * and levelling up. init() copies the counters out of the save document and save() writes them
 * back, so changes in between live in memory. A counter is reached by name, or by a slot that
 * caches its objectives and a pointer to the stored value; two revision numbers tell a slot when
 * either is stale. skipMission() records the mission through addCompletedMission() and may lead to
 * a new level. Resets go to the listener, which calls back into this object.
 */
#include "Progression/BimMissionManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/BimMission.h"
#include "Progression/BimMissionData.h"
#include "Progression/BimMissionNotificationListener.h"
#include "Progression/BimMissionObjective.h"
#include "Progression/BimMissionRewarder.h"
#include "Progression/BimMissionSelector.h"
#include "Economy/CrmManager.h"
#include "Social/FacebookManager.h"
#include "Social/GameCenterManager.h"
#include "App/JsonFields.h"
#include "KZCrashlytics.h"
#include "KZFormat.h"
#include "Scenes/EventScene/EventScene.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "googleanalytics/KZGoogleAnalyticsTracker.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "Scenes/EventScene/EventScene.h"
#include "missions/KZMissionReward.h"
#include "pf/events/NotificationCenter.h"
#include "pf/scene/Director.h"
#include "pf/test/Harness.h"

#include <cstdlib>

const char* const BimMissionManager::kMissionsSaveKey = "missionsSave";
BimMissionManager* BimMissionManager::pSharedMissionManager = nullptr;

namespace {

const char* const kWhere = "BimMissionManager";

} // namespace

BimMissionManager* BimMissionManager::getInstance()
{
    if (!pSharedMissionManager) {
        pSharedMissionManager =
            new BimMissionManager(std::make_unique<BimMissionData>(), std::make_unique<BimMissionSelector>(),
                                  std::make_unique<BimMissionRewarder>());
        // The shared pointer is cleared before the delete, so getInstance() cannot hand out a
        // manager that is being destroyed.
        pf::SingletonRegistry::add(&pSharedMissionManager, pf::SingletonRegistry::kServices, [] {
            BimMissionManager* manager = pSharedMissionManager;
            pSharedMissionManager = nullptr;
            delete manager;
        });
        // The feeder and the counters come after the instance exists: both
        // reach the manager through getInstance().
        pSharedMissionManager->m_listener = BimMissionNotificationListener::create();
        // create() returns an autoreleased listener. This retain keeps it for the manager's life,
        // and the destructor's release balances it.
        pSharedMissionManager->m_listener->retain();
        pSharedMissionManager->init();
    }
    return pSharedMissionManager;
}

// The base is initialised before the members, so the three get() calls run while the parameters
// still own their objects. Moving a unique_ptr does not move the object it owns, so the base's raw
// pointers stay good.
BimMissionManager::BimMissionManager(std::unique_ptr<BimMissionData> data, std::unique_ptr<BimMissionSelector> selector,
                                     std::unique_ptr<BimMissionRewarder> rewarder)
    : kz::KZMissionManager(data.get(), selector.get(), rewarder.get()), m_missionData(std::move(data)),
      m_missionSelector(std::move(selector)), m_missionRewarder(std::move(rewarder))
{
}

BimMissionManager::~BimMissionManager()
{
    if (m_listener) m_listener->release();
}

void BimMissionManager::init()
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    const Json::Value& root = document->getDocument();
    const std::string whereText = JsonFields::inFile(kWhere, document->getFilePath());
    const char* const where = whereText.c_str();
    const Json::Value& userData = JsonFields::member(root, kz::KZCloudUserDataDocument::kUserDataKey);
    const Json::Value& stored = JsonFields::member(userData, kMissionsSaveKey);
    if (stored.isObject()) {
        m_counters = stored;
    } else {
        // A null entry is accepted without a log line; only a value of a wrong kind is reported.
        if (!stored.isNull())
            kz::log("%s: \"%s\" is not an object, the counters start empty", where, kMissionsSaveKey);
        m_counters = Json::Value(Json::objectValue);
    }
    // Replacing m_counters destroys the entries that slots point to. The new revision makes each
    // slot drop its pointer on its next use instead of following a dangling one.
    ++m_countersRevision;
}

void BimMissionManager::save()
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    Json::Value& root = document->getDocument();
    // A root of any other kind could not take a named member, so it is replaced by an empty object
    // first.
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    Json::Value& userData = JsonFields::objectMember(root, kz::KZCloudUserDataDocument::kUserDataKey, kWhere);
    userData[kMissionsSaveKey] = m_counters;
    document->save();
}

bool BimMissionManager::hasTypeMission(const std::string& key) const
{
    for (kz::KZMission* mission : m_current)
        for (kz::KZMissionObjective* objective : mission->getObjectives())
            if (objective && objective->hasType(key)) return true;
    return false;
}

void BimMissionManager::addIntValue(const std::string& key, int n)
{
    // With no current mission of this type the amount is dropped, not kept for later, so a
    // mission's count covers only what happens while it is current.
    if (!hasTypeMission(key)) return;
    // A stored value of another kind counts as absent rather than throwing.
    m_counters[key] = getIntValue(key) + n;
}

void BimMissionManager::saveIntValue(const std::string& key, int n)
{
    if (hasTypeMission(key)) m_counters[key] = n;
}

Json::Value BimMissionManager::getValue(const std::string& key) const
{
    // find() takes the key as a begin and end pointer and does not insert, so asking for an
    // unknown counter leaves the stored object unchanged.
    const Json::Value* value = m_counters.find(key.data(), key.data() + key.size());
    return value ? *value : Json::Value(0);
}

int BimMissionManager::getIntValue(const std::string& key) const
{
    const Json::Value* value = m_counters.find(key.data(), key.data() + key.size());
    // Absent and null are ordinary cases and read as 0 silently. A text such as "7" is logged and
    // also reads as 0.
    if (!value || value->isNull()) return 0;
    if (!value->isInt()) {
        // The counters came from the save; the line names its file.
        kz::log("%s: %s: the counter \"%s\" is not an integer, read as 0", kWhere,
                BGameSaveDocument::sharedDocument()->getFilePath().c_str(), key.c_str());
        return 0;
    }
    return value->asInt();
}

void BimMissionManager::removeValue(const std::string& key)
{
    // The entry is overwritten in place rather than erased, so pointers cached by slots stay
    // valid. The membership test keeps a reset from adding keys that were never counted.
    if (m_counters.isMember(key)) m_counters[key] = 0;
}

// The map compares the pointer, not the text. Equal texts at two addresses get two slots, which
// still share one entry in m_counters.
int BimMissionManager::counterSlot(const char* key)
{
    auto found = m_slotByKey.find(key);
    if (found != m_slotByKey.end()) return found->second;
    CounterSlot made;
    made.name = key;
    // Its objectives are found on its first use.
    made.missionsRevision = m_missionsRevision - 1;
    m_slots.push_back(std::move(made));
    const int index = static_cast<int>(m_slots.size()) - 1;
    m_slotByKey.emplace(key, index);
    return index;
}

// Compares the current missions with the last seen list, then refreshes only what is stale in the
// requested slot. Other slots catch up when they are used themselves. The returned reference lasts
// until counterSlot() adds a slot, since that may move the vector's storage.
BimMissionManager::CounterSlot& BimMissionManager::slot(int index)
{
    // The current missions come from the data's table, which keeps them for
    // the manager's life: the same pointers are the same missions.
    bool same = m_slotMissions.size() == m_current.size();
    // Pointer by pointer: the vectors' own compare is a memory compare.
    for (std::size_t i = 0; same && i < m_current.size(); ++i)
        same = m_slotMissions[i] == m_current[i];
    if (!same) {
        m_slotMissions = m_current;
        ++m_missionsRevision;
    }
    CounterSlot& slot = m_slots[static_cast<std::size_t>(index)];
    if (slot.missionsRevision != m_missionsRevision) {
        slot.objectives.clear();
        for (kz::KZMission* mission : m_current)
            for (kz::KZMissionObjective* objective : mission->getObjectives())
                if (objective && objective->hasType(slot.name)) slot.objectives.push_back(objective);
        slot.missionsRevision = m_missionsRevision;
    }
    // Only the pointer is dropped here; slotCounter() looks the entry up again when it is needed.
    if (slot.countersRevision != m_countersRevision) {
        slot.counter = nullptr;
        slot.countersRevision = m_countersRevision;
    }
    return slot;
}

Json::Value* BimMissionManager::slotCounter(CounterSlot& slot)
{
    // Entries of the counters stay where they are until the counters are
    // replaced, which the revision tells.
    if (!slot.counter)
        slot.counter =
            const_cast<Json::Value*>(m_counters.find(slot.name.data(), slot.name.data() + slot.name.size()));
    return slot.counter;
}

void BimMissionManager::addSlotValue(int index, int n)
{
    CounterSlot& s = slot(index);
    // The same rule as hasTypeMission() in the calls by name, answered from the cached list: no
    // matching objective, no write.
    if (s.objectives.empty()) return;
    int current = 0;
    if (const Json::Value* value = slotCounter(s); value && !value->isNull()) {
        if (value->isInt())
            current = value->asInt();
        else
            kz::log("%s: the counter \"%s\" is not an integer, read as 0", kWhere, s.name.c_str());
    }
    // The lookup above has already run, so null here means the entry is absent, and operator[]
    // creates it. With 4 stored and n = 3 the entry becomes 7; a new one becomes 3.
    if (!s.counter) s.counter = &m_counters[s.name];
    *s.counter = current + n;
}

void BimMissionManager::saveSlotValue(int index, int n)
{
    CounterSlot& s = slot(index);
    if (s.objectives.empty()) return;
    if (!slotCounter(s)) s.counter = &m_counters[s.name];
    *s.counter = n;
}

void BimMissionManager::updateSlotObjectives(int index)
{
    for (kz::KZMissionObjective* objective : slot(index).objectives)
        if (!objective->isComplete()) objective->update();
}

bool BimMissionManager::missionIsCompleted(int id) const
{
    for (const std::string& text : BGameManager::sharedBManager()->getCompletedMissions()) {
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // The pointer test rejects text with no leading number. strtol gives 0 for it, which would
        // otherwise match a mission with id 0.
        if (end != text.c_str() && value == id) return true;
    }
    return false;
}

kz::KZMission* BimMissionManager::validate(kz::KZMission* mission)
{
    // Null and unsuccessful missions stop here and give null; only a successful one reaches the
    // base class.
    if (!mission || !mission->isSuccessful()) return nullptr;
    return kz::KZMissionManager::validate(mission);
}

void BimMissionManager::addCompletedMission(BimMission* mission)
{
    // Makes a repeated call harmless: a mission already recorded is neither counted nor reported a
    // second time.
    if (!mission || missionIsCompleted(mission->getId())) return;
    kz::KZCrashlytics::log(kz::createWithFormat("mission_%i", mission->getId()).c_str());
    // Counters are shared by type, so they go back to 0 here; otherwise a later mission of the
    // same type would start with this one's count.
    for (kz::KZMissionObjective* objective : mission->getObjectives())
        if (objective) removeValue(objective->getType());
    CrmManager::getInstance()->addAchievementsDelta();
    CrmManager::getInstance()->save();
    BGameManager::sharedBManager()->addCompletedMission(mission->getId());
    kz::KZGoogleAnalyticsTracker::sharedTracker()->sendEvent("mission", mission->getType().c_str(),
                                                             mission->getDescription().c_str(), nullptr);
    FacebookManager::sharedFacebookManager()->sendOpenGraph(kOpenGraphStoryMissionCompleted, mission);
    if (kz::KZInsightsConnector* insights = kz::KZInsightsConnector::getActiveConnector())
        insights->addEvent(
            kz::KZInsightsEventFactory::createCompleteMissionEvent(static_cast<unsigned int>(mission->getId())));
    GameCenterManager::sharedGameCenterManager()->incrementKnownAchievement(
        GameCenterManager::MissionCompletedAchievement, 1, false);
}

void BimMissionManager::skipMission(BimMission* mission)
{
    if (!mission) return;
    BGameManager* game = BGameManager::sharedBManager();
    const int id = mission->getId();
    // Whichever of the three places holds this id is emptied. An id found in none of them changes
    // nothing here, and the skip still goes on.
    if (game->getMissionOne() == id)
        game->setMissionOne(0);
    else if (game->getMissionTwo() == id)
        game->setMissionTwo(0);
    else if (game->getMissionThree() == id)
        game->setMissionThree(0);
    game->modifCurrentMission();

    const std::vector<kz::KZMissionReward*>& rewards = mission->getRewards();
    // A missing or null first reward is worth 0, and the cast drops any fraction, so 2.5 gives 2.
    const int stars = rewards.empty() || !rewards.front() ? 0 : static_cast<int>(rewards.front()->getReward());
    mission->skipMission();
    game->addLevelProgression(stars);
    validate(mission);
    addCompletedMission(mission);
    // Five points make a level and the rest carries over: a progression of 6 leaves 1 and opens
    // the level-up scene.
    if (game->getLevelProgression() > 4) {
        game->setLevelProgression(game->getLevelProgression() - 5);
        levelUpScene();
    }
    // Comes after the completion has zeroed the mission's counters, so the stored copy holds the
    // zeros too.
    save();
    pf::NotificationCenter::shared()->postNotification(BGameManager::kRefreshGameScreensNotification);
}

void BimMissionManager::levelUpScene()
{
    BGameManager::sharedBManager()->levelUp();
    pf::Director::shared()->replaceScene(EventScene::create(0, 2));
}

bool BimMissionManager::getFirstRewardValue(int missionId, float& value)
{
    // Once any override is set, the table is not consulted at all: an id without an override
    // returns false even if the table has it. On false, value is left untouched.
    if (!m_firstRewards.empty()) {
        const auto given = m_firstRewards.find(missionId);
        if (given == m_firstRewards.end()) return false;
        value = given->second;
        return true;
    }
    const std::map<int, kz::KZMission*> missions = m_missionData->getMissions();
    const auto found = missions.find(missionId);
    if (found == missions.end() || !found->second || found->second->getRewards().empty()) return false;
    kz::KZMissionReward* reward = found->second->getRewards().front();
    if (!reward) return false;
    value = reward->getReward();
    return true;
}

void BimMissionManager::reset()
{
    // The per-run tallies and the watch list belong to the listener, so the reset is done there.
    m_listener->resetWithoutdeleteMission();
}

void BimMissionManager::allReset()
{
    m_listener->allReset();
}
