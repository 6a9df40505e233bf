/*
 * Turns a passed milestone into a reward by weighted draws. generateRewards() first picks one
 * group, then draws coins, a booster and bones from that group alone, and last applies the gift
 * for a returning player, which can replace the bones. The shark pieces and the mark of the return
 * are kept by the game manager.
 */
#include "Progression/Milestone.h"

#include "App/BGameManager.h"
#include "pf/system/Random.h"

#include <cstdlib>
#include <utility>

namespace {

// The weighted pick of the whole system: r = rand() % total, the first entry
// with r below its weight wins, r lowered by each weight passed. Null when
// nothing is picked.
template <class Entry> const Entry* pick(const std::vector<Entry>& entries, int total)
{
    // The total must not be 0, and it is the callers that check it. With weights 50, 30 and 20, r
    // = 65 passes the first entry, becomes 15 and picks the second.
    int r = pf::sys::rand() % total;
    for (const Entry& entry : entries) {
        if (r < entry.probability) return &entry;
        r -= entry.probability;
    }
    return nullptr;
}

template <class Entry> int weightSum(const std::vector<Entry>& entries)
{
    int total = 0;
    for (const Entry& entry : entries)
        total += entry.probability;
    return total;
}

constexpr std::size_t kSharkPieces = 12;

} // namespace

Milestone::Milestone(int id, int distance, float multiplier, Suit::SuitIdentifier suit)
    : m_id(id), m_distance(distance), m_multiplier(multiplier), m_suitIdentifier(suit)
{
}

Milestone::Milestone(Milestone&& other) noexcept
    : m_id(other.m_id), m_distance(other.m_distance), m_multiplier(other.m_multiplier),
      m_suitIdentifier(other.m_suitIdentifier), m_rewards(std::move(other.m_rewards))
{
}

Milestone& Milestone::operator=(Milestone&& other) noexcept
{
    m_id = other.m_id;
    m_distance = other.m_distance;
    m_multiplier = other.m_multiplier;
    m_suitIdentifier = other.m_suitIdentifier;
    m_rewards = std::move(other.m_rewards);
    return *this;
}

void Milestone::generateRewards(MilestonesReward& reward) const
{
    reward.milestoneId = m_id;
    reward.distance = m_distance;
    reward.suitIdentifier = m_suitIdentifier;

    const int total = weightSum(m_rewards);
    const _MilestoneReward* group = total > 0 ? pick(m_rewards, total) : nullptr;
    if (!group) {
        // bones and sharkPiece are not written on this path, so they keep the zeros the caller
        // started with, and the gift for a returning player is not looked at.
        reward.coins = 0;
        reward.boosterType = Mushroom::kMushroomType1;
        reward.boosterQuantity = 0;
        return;
    }

    const int coinTotal = weightSum(group->coins);
    // Coins draw on any non-zero sum, even a negative one (then nothing wins).
    const _MilestoneCoin* coin = coinTotal != 0 ? pick(group->coins, coinTotal) : nullptr;
    reward.coins = coin ? coin->quantity : 0;

    const int boosterTotal = weightSum(group->boosters);
    const _MilestoneBooster* booster = boosterTotal > 0 ? pick(group->boosters, boosterTotal) : nullptr;
    reward.boosterQuantity = booster ? booster->quantity : 0;
    reward.boosterType = booster ? booster->type : Mushroom::kMushroomType1;

    BGameManager* game = BGameManager::sharedBManager();
    const int boneTotal = weightSum(group->bones);
    const _MilestoneBone* bone = boneTotal > 0 ? pick(group->bones, boneTotal) : nullptr;
    if (bone) {
        reward.bones = bone->quantity;
        reward.sharkPiece = game->getNbPiecesShark().size() < kSharkPieces;
    } else {
        reward.bones = 0;
    }

    // Replaces the drawn bones, so a draw of 3 becomes 1. The flag is cleared here, so the gift is
    // paid once; with 12 pieces owned it is neither paid nor cleared.
    if (game->getNbPiecesShark().size() < kSharkPieces && game->isReturningAfterTenDays()) {
        reward.sharkPiece = true;
        reward.bones = 1;
        game->setReturningAfterTenDays(false);
    }
}
