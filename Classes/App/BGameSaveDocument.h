#pragma once
// The game's one save document, "BimHopHopSave": the catalogues (items,
// store packs, daily challenges, placements), a few one-time flags, the sound
// volumes, the cohort label and the player's progress under "userData".
// Every manager writes its own sub-object; only save() writes the file.

#include "cloud/KZCloudUserDataDocument.h"

#include <json/value.h>

#include <string>
#include <vector>

class BGameSaveDocument : public kz::KZCloudUserDataDocument {
public:
    class Listener {
    public:
        virtual void BGameSaveDocument_onAUIDChange(const std::string& /*auid*/) {}

    protected:
        ~Listener() = default;
    };

    static const char* const kDataDocumentFilename; // "BimHopHopSave"
    // Tamper evidence only; every build that reads another's saves uses the
    // same text. Never logged.
    static const char* const kDataDocumentHashkey;
    // The packed container of the default data.
    static const char* const kDefaultDataContainer; // "data_01"

    static BGameSaveDocument* sharedDocument();
    // The shared document once made, else null (nothing is made).
    static BGameSaveDocument* madeDocument();

    ~BGameSaveDocument() override;

    // False on a first run (no file): the document then starts from the
    // default data and is saved at once.
    bool load() override;
    // True only when the signed file was written.
    bool save() override;
    // The cloud client's save, which leaves the version and the catalogues.
    using kz::KZCloudUserDataDocument::save;

    void setCloudVersion(int version) override;
    void setCloudUniqueID(int uniqueId) override;
    void setNID(const std::string& nid) override;
    void setAUID(const std::string& auid) override;
    void setDevice(const std::string& device) override;
    void setUserName(const std::string& name) override;

    // The catalogue members; the root keys of the same name are copied from
    // them only by save().
    virtual const Json::Value& getItems() const { return m_items; }
    virtual void setItems(const Json::Value& items) { m_items = items; }
    virtual const Json::Value& getPacks() const { return m_packs; }
    virtual void setPacks(const Json::Value& packs) { m_packs = packs; }
    virtual const Json::Value& getDailyChallenges() const { return m_dailyChallenges; }
    virtual void setDailyChallenges(const Json::Value& challenges) { m_dailyChallenges = challenges; }
    virtual const Json::Value& getPlacements() const { return m_placements; }
    virtual void setPlacements(const Json::Value& placements) { m_placements = placements; }
    virtual const std::string& getCohorteId() const { return m_cohorteId; }
    virtual void setCohorteId(const std::string& id) { m_cohorteId = id; }
    virtual bool getHasSeenTrailer() const { return m_hasSeenTrailer; }
    virtual void setHasSeenTrailer(bool seen) { m_hasSeenTrailer = seen; }
    virtual bool getHasBeenRewardedSuccesFTU() const { return m_hasBeenRewardedSuccesFTU; }
    virtual void setHasBeenRewardedSuccesFTU(bool rewarded) { m_hasBeenRewardedSuccesFTU = rewarded; }
    virtual bool getHasBeenRewardedChristmas2013() const { return m_hasBeenRewardedChristmas2013; }
    virtual void setHasBeenRewardedChristmas2013(bool rewarded) { m_hasBeenRewardedChristmas2013 = rewarded; }
    virtual bool getHasSeenDailyChallenge() const { return m_hasSeenDailyChallenge; }
    virtual void setHasSeenDailyChallenge(bool seen) { m_hasSeenDailyChallenge = seen; }
    virtual bool getIsLoaded() const { return m_isLoaded; }
    virtual float getBackgroundMusic() const { return m_backgroundMusic; }
    virtual void setBackgroundMusic(float volume) { m_backgroundMusic = volume; }
    virtual float getEffectMusic() const { return m_effectMusic; }
    virtual void setEffectMusic(float volume) { m_effectMusic = volume; }

    // Default data from the packed container. The three catalogue loaders
    // set the member and the root key; none of them writes the file.
    void loadPacksFromLocalData();
    void loadItemsFromLocalData();
    void loadDailyChallengesFromLocalData();
    void loadMilestonesFromLocalData();
    void loadAchievement();

    // The UTC cohort label of now, into the member and the root.
    void makeCohorteId();

    static void addListener(Listener* listener);
    // Removes every occurrence.
    static void removeListener(Listener* listener);

private:
    BGameSaveDocument();

    // Makes the root and "userData" objects again when the file held
    // something else, so the managers can write into them.
    void repairRootKinds();
    // A file that held no readable save is moved aside before a first
    // launch's save can replace it.
    void keepUnreadableFile();

    Json::Value m_items;
    Json::Value m_packs;
    Json::Value m_dailyChallenges;
    Json::Value m_placements;
    std::string m_cohorteId;
    bool m_hasSeenTrailer = false;
    bool m_hasBeenRewardedSuccesFTU = false;
    bool m_hasBeenRewardedChristmas2013 = false;
    bool m_hasSeenDailyChallenge = false;
    bool m_isLoaded = false;
    float m_backgroundMusic = 1.0f;
    float m_effectMusic = 1.0f;

    static std::vector<Listener*> s_listeners;
};
