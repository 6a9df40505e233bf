#pragma once
// One person the game compares the player with: the player himself, a friend
// from the social network or a world-ranking entry. Always shared through a
// std::shared_ptr, so screens, track signs and change records see one object.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class UserData {
public:
    enum UserDataRankingType {
        kRankingFriends = 0,
        kRankingWorld = 1,
    };

    // Smaller best distance first.
    static bool SortMaxDistanceAsc(const std::shared_ptr<UserData>& a, const std::shared_ptr<UserData>& b);
    // Larger best distance first.
    static bool SortMaxDistanceDesc(const std::shared_ptr<UserData>& a, const std::shared_ptr<UserData>& b);

    const std::string& getFacebookId() const { return facebookId; }
    void setFacebookId(const std::string& id) { facebookId = id; }
    const std::string& getName() const { return name; }
    void setName(const std::string& text) { name = text; }
    int getAuid() const { return auid; }
    void setAuid(int id) { auid = id; }
    int getMaxDistance() const { return maxDistance; }
    void setMaxDistance(int distance) { maxDistance = distance; }
    // 0 for a ranking never set.
    int getRank(UserDataRankingType type) const;
    void setRank(UserDataRankingType type, int value) { rank[type] = value; }
    bool hasRank(UserDataRankingType type) const { return rank.count(type) != 0; }
    int getCurrentLevel() const { return currentLevel; }
    void setCurrentLevel(int level) { currentLevel = level; }
    bool getIsBeaten() const { return isBeaten; }
    void setIsBeaten(bool beaten) { isBeaten = beaten; }
    const std::string& getPictureUrl() const { return pictureUrl; }
    void setPictureUrl(const std::string& url) { pictureUrl = url; }
    std::int64_t getTimestamp() const { return timestamp; }
    void setTimestamp(std::int64_t seconds) { timestamp = seconds; }

private:
    std::string facebookId;
    std::string name;
    int auid = 0;
    int maxDistance = 0;
    std::map<UserDataRankingType, int> rank;
    int currentLevel = 0;
    bool isBeaten = false;
    std::string pictureUrl;
    std::int64_t timestamp = 0;
};

using UserDataPtr = std::shared_ptr<UserData>;
