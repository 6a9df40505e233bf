#include "BrickDistributionManager.h"

#include "BrickDistribution.h"
#include "BrickDistributionValue.h"
#include "pf/base/Array.h"
#include "pf/system/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

using vantelo_mzk::BrickDistribution;
using vantelo_mzk::BrickDistributionManager;
using vantelo_mzk::BrickDistributionValue;

namespace {

using Weights = std::vector<std::pair<int, int>>; // (level, counter)

void addRange(int min, int max, const Weights& weights)
{
    auto* distribution = new BrickDistribution(min, max);
    for (const auto& w : weights) {
        auto* value = new BrickDistributionValue(w.first, w.second);
        distribution->addValue(value);
        value->release();
    }
    BrickDistributionManager::sharedManager()->addDistribution(distribution);
    distribution->release();
}

} // namespace

TEST(BrickDistributionManager, LastRangeFoundKeepsApplyingUntilCleared)
{
    addRange(1, 10, {{0, 1}});
    addRange(11, 50, {{4, 1}});
    addRange(5, 20, {{9, 1}}); // overlaps both: only reached while it is current
    auto* manager = BrickDistributionManager::sharedManager();

    struct Step {
        int brick;
        int expectedMin; // of the distribution returned, 0 for none
        bool clearFirst;
    };
    const Step steps[] = {
        {60, 0, false},                                  // nothing found yet
        {3, 1, false},   {60, 1, false},                 // past every range: the last one found
        {20, 11, false}, {60, 11, false}, {7, 1, false}, // 11..50 does not cover 7: scan again from the first
        {60, 0, true},                                   // a fresh run finds nothing for 60
        {15, 11, true},
    };
    for (const auto& step : steps) {
        if (step.clearFirst) manager->clear();
        BrickDistribution* found = manager->getDistributionByBrick(step.brick);
        EXPECT_EQ(found ? found->getMin() : 0, step.expectedMin) << "brick " << step.brick;
    }
    manager->clear();
    EXPECT_EQ(manager->getLevelByBrick(60), 0);
}

TEST(BrickDistributionManager, LevelIsDrawnByWeightInFileOrder)
{
    addRange(1, 100, {{2, 3}, {5, 1}});
    auto* manager = BrickDistributionManager::sharedManager();

    // Replays the generator: r = lrand48() % 4, levels 2 for r < 3, else 5.
    srand48(1234);
    std::vector<long> draws;
    for (int i = 0; i < 400; ++i)
        draws.push_back(lrand48() % 4);

    srand48(1234);
    int fives = 0;
    for (int i = 0; i < 400; ++i) {
        const int level = manager->getLevelByBrick(1 + i % 100);
        EXPECT_EQ(level, draws[static_cast<std::size_t>(i)] < 3 ? 2 : 5) << "draw " << i;
        fives += level == 5;
    }
    EXPECT_NEAR(fives / 400.0, 0.25, 0.08);

    // Scripted draws pin the walk: r < 3 falls in level 2's weight, r = 3 in level 5's.
    pf::test::Rng::scriptLrand48({2, 3, 7, 4, 0});
    const int expected[] = {2, 5, 5, 2, 2};
    for (int level : expected)
        EXPECT_EQ(manager->getLevelByBrick(50), level);
    EXPECT_EQ(pf::test::Rng::pending(), 0u);
}

TEST(BrickDistributionManager, NothingToDrawGivesLevelZeroWithoutUsingTheGenerator)
{
    addRange(1, 10, {});                // a range without values
    addRange(11, 20, {{3, 0}, {7, 0}}); // every weight 0
    for (int brick : {5, 15}) {
        srand48(99);
        const long first = lrand48();
        srand48(99);
        EXPECT_EQ(BrickDistributionManager::sharedManager()->getLevelByBrick(brick), 0) << "brick " << brick;
        EXPECT_EQ(lrand48(), first) << "brick " << brick << ": no draw may be consumed";
    }
}

TEST(BrickDistributionManager, EmptyManagerAlwaysGivesZero)
{
    auto* manager = BrickDistributionManager::sharedManager();
    EXPECT_EQ(manager->getDistributionByBrick(1), nullptr);
    EXPECT_EQ(manager->getLevelByBrick(1), 0);
    manager->addDistribution(nullptr);
    EXPECT_EQ(manager->getDistributions()->count(), 0u);
}
