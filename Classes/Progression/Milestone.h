#pragma once
// A distance milestone of the run with its weighted reward groups, and the
// draw that turns a passed milestone into a reward.

#include "Run/Mushroom.h"
#include "Economy/Suit.h"

#include <vector>

class Milestone {
public:
    struct _MilestoneCoin {
        _MilestoneCoin(int probability, int quantity) : probability(probability), quantity(quantity) {}
        int probability;
        int quantity;
    };
    struct _MilestoneBooster {
        _MilestoneBooster(int probability, Mushroom::MushroomType type, int quantity)
            : probability(probability), type(type), quantity(quantity)
        {
        }
        int probability;
        Mushroom::MushroomType type;
        int quantity;
    };
    struct _MilestoneBone {
        _MilestoneBone(int probability, int quantity) : probability(probability), quantity(quantity) {}
        int probability;
        int quantity;
    };
    struct _MilestoneReward {
        explicit _MilestoneReward(int probability) : probability(probability) {}
        int probability;
        std::vector<_MilestoneCoin> coins;
        std::vector<_MilestoneBooster> boosters;
        std::vector<_MilestoneBone> bones;
    };

    // What one pass pays; the caller starts it filled with zeros.
    struct MilestonesReward {
        int coins = 0;
        int boosterQuantity = 0;
        Mushroom::MushroomType boosterType = Mushroom::kMushroomType1;
        bool sharkPiece = false;
        int bones = 0;
        int milestoneId = 0;
        int distance = 0;
        Suit::SuitIdentifier suitIdentifier = Suit::kSuitNone;
    };

    Milestone() = default;
    Milestone(int id, int distance, float multiplier, Suit::SuitIdentifier suit);
    Milestone(const Milestone& other) = default;
    Milestone& operator=(const Milestone& other) = default;
    Milestone(Milestone&& other) noexcept;
    Milestone& operator=(Milestone&& other) noexcept;

    virtual int getID() const { return m_id; }
    virtual int getDistance() const { return m_distance; }
    virtual float getMultiplier() const { return m_multiplier; }
    virtual Suit::SuitIdentifier getSuitIdentifier() const { return m_suitIdentifier; }

    std::vector<_MilestoneReward>& getRewards() { return m_rewards; }
    const std::vector<_MilestoneReward>& getRewards() const { return m_rewards; }

    // Draws with rand(): the group, then its coins when their weights sum to
    // anything but 0, its booster and its bones when theirs sum above 0.
    void generateRewards(MilestonesReward& reward) const;

private:
    int m_id = 0;
    int m_distance = 0;
    float m_multiplier = 0.0f;
    Suit::SuitIdentifier m_suitIdentifier = Suit::kSuitNone;
    std::vector<_MilestoneReward> m_rewards;
};
