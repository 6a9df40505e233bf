#pragma once
// Bridge to the platform's game service on the Java side (channel
// "gamecenter"): signs the player in, reports leaderboard scores, and keeps
// the achievements of this platform, whose definitions come from the
// achievement JSON and whose counters live in the cloud user document under
// "userData" / "AchievementData". The game's achievements manager derives
// from it.

#include "pf/scene/Node.h"

#include <cstdint>
#include <optional>
#include <string>

#include <json/json.h>

namespace pf {
class Array;
class Dictionary;
} // namespace pf

namespace kz {

class KZAchievement;
class KZCloudUserDataDocument;

class KZGameCenterConnector : public pf::Node {
public:
    static constexpr const char* kChannel = "gamecenter";
    static constexpr const char* kCallbackGroup = "KZGameCenterConnector";
    static constexpr const char* kAchievementDataKey = "AchievementData";
    static constexpr const char* kGameCenterAchievementCompletedNotification =
        "KZGameCenterConnector::kGameCenterAchievementCompletedNotification";
    static constexpr const char* ACHIEVEMENT_PLATFORM_DEVICE = "android";
    static constexpr const char* ACHIEVEMENT_PLATFORM_VANTELO = "vantelo";

    static void setIsLogEnabled(bool enabled);
    static bool getIsLogEnabled();

    // Needs the framework started.
    KZGameCenterConnector();
    ~KZGameCenterConnector() override;

    virtual bool getShowsPlatformCompletionBanner() const { return m_showsPlatformCompletionBanner; }
    virtual void setShowsPlatformCompletionBanner(bool shows) { m_showsPlatformCompletionBanner = shows; }
    virtual KZCloudUserDataDocument* getCloudUserDocument() const { return m_cloudUserDocument; }
    // Not owned.
    virtual void setCloudUserDocument(KZCloudUserDataDocument* document) { m_cloudUserDocument = document; }
    // KZAchievement by maker-side id, in the order they were loaded.
    virtual pf::Dictionary* getAchievements() const { return m_achievements; }
    virtual void setAchievements(pf::Dictionary* achievements);
    // Reads the stored counters into the table, stores the missing ones and
    // saves the document.
    virtual void fetchGameSaveDocument();
    // The Java side's sign-in answer; the callee owns the dictionary (null
    // when none came). Nothing here.
    virtual void authenticatedPlayerCallback(pf::Node* sender, void* data);

    void login();
    // A score of 0 sends no "score"; a null id no "leaderboardID".
    void reportScore(int64_t score, const char* leaderboardID);
    void reportAchievements(pf::Array* achievements, bool showsBanner);
    void reportAchievement(KZAchievement* achievement, bool showsBanner);
    // The second flag has no effect.
    void reportAllAchievements(bool showsBanner, bool flag);

    // Rebuilds the table from the definitions object, keeping the entries
    // active on this platform.
    void loadWithJSON(const Json::Value& definitions);
    void unlockAchievement(const std::string& id);
    // Deltas of 0 or less do nothing.
    void incrementAchievement(const std::string& id, int delta, bool save);
    // Raises the counter to the value; never lowers it.
    void setValueAchievement(const std::string& id, int value, bool save);
    void updateCloudUserDocument(KZAchievement* achievement, bool save);
    void checkIfCompleted(KZAchievement* achievement, bool save);

protected:
    KZAchievement* findAchievement(const std::string& id) const;
    // Changes whenever the table is replaced or reloaded: achievements looked
    // up under an older revision may be gone.
    unsigned getAchievementsRevision() const { return m_achievementsRevision; }
    // As the calls by id, with the achievement already looked up (null when
    // there is none; `id` names it in the log).
    void incrementAchievement(KZAchievement* achievement, const std::string& id, int delta, bool save);
    void setValueAchievement(KZAchievement* achievement, const std::string& id, int value, bool save);
    // setValueAchievement and incrementAchievement, unsaved, for one of
    // several achievements that may share a counter and are raised or added
    // to in turn: `counterWritten` is the value their counter was last given
    // in this turn (empty at its start), and a change that would give it that
    // same value again leaves the document alone.
    void raiseAchievement(KZAchievement* achievement, const std::string& id, int value,
                          std::optional<int>& counterWritten);
    void addToAchievement(KZAchievement* achievement, const std::string& id, int delta,
                          std::optional<int>& counterWritten);

private:
    // Adds a positive delta to the achievement's value; false (a log line
    // for a missing achievement) when nothing changed.
    bool addToValue(KZAchievement* achievement, const std::string& id, int delta);
    // What raises the achievement to `value`; 0 when it is there already or
    // missing (with a log line).
    static int deltaToReach(KZAchievement* achievement, const std::string& id, int value);
    // Writes the achievement's counter into the document; false when there
    // is no achievement or no place for it.
    bool writeCounter(KZAchievement* achievement, bool save);
    // "userData" / "AchievementData" of the document, made an object when it
    // is not one; null when there is no document or its "userData" is not an
    // object (the owner's data is never overwritten).
    Json::Value* achievementData();

    bool m_showsPlatformCompletionBanner = false;
    KZCloudUserDataDocument* m_cloudUserDocument = nullptr;
    pf::Dictionary* m_achievements = nullptr;
    unsigned m_achievementsRevision = 0;
    // The last "AchievementData" found, and the document's tree revision it
    // was found at: good until another hand is on the tree.
    Json::Value* m_data = nullptr;
    unsigned long long m_dataRevision = 0;
};

} // namespace kz
