/*
 * Turns a brick number into a difficulty level by a weighted random draw. A request first finds
 * the distribution that covers the brick and remembers it for the next call, then adds up its
 * weights and walks its values until the drawn number is used up. The remembered distribution also
 * answers for bricks outside the ranges, so results can depend on earlier calls until clear is
 * called.
 */
#include "BrickDistributionManager.h"

#include "BrickDistribution.h"
#include "BrickDistributionValue.h"
#include "pf/base/Array.h"
#include "pf/system/Random.h"
#include "pf/test/Harness.h"

namespace vantelo_mzk {

BrickDistributionManager* BrickDistributionManager::s_sharedManager = nullptr;

BrickDistributionManager* BrickDistributionManager::sharedManager()
{
    if (!s_sharedManager) {
        s_sharedManager = new BrickDistributionManager();
        pf::SingletonRegistry::addDeleting(s_sharedManager, pf::SingletonRegistry::kServices);
    }
    return s_sharedManager;
}

BrickDistributionManager::BrickDistributionManager() : distributions(new pf::Array()) {}

BrickDistributionManager::~BrickDistributionManager()
{
    pf::safeRelease(distributions);
}

void BrickDistributionManager::addDistribution(BrickDistribution* distribution)
{
    if (distribution) distributions->addObject(distribution);
}

BrickDistribution* BrickDistributionManager::getDistributionByBrick(int n)
{
    if (currentDistribution && currentDistribution->covers(n)) return currentDistribution;
    for (pf::Ref* object : *distributions) {
        auto* distribution = static_cast<BrickDistribution*>(object);
        if (distribution->covers(n)) {
            currentDistribution = distribution;
            break;
        }
    }
    return currentDistribution;
}

int BrickDistributionManager::getLevelByBrick(int n)
{
    BrickDistribution* distribution = getDistributionByBrick(n);
    if (!distribution) return 0;
    const pf::Array* values = distribution->getDitribution();

    long long sum = 0;
    for (pf::Ref* object : *values)
        sum += static_cast<BrickDistributionValue*>(object)->getCounter();
    // No draw is taken when nothing can be drawn (and no modulo by zero).
    long long r = sum > 0 ? pf::sys::lrand48() % sum : 0;
    for (pf::Ref* object : *values) {
        auto* value = static_cast<BrickDistributionValue*>(object);
        // With weights 2, 3 and 5 the sum is 10 and r starts between 0 and 9. A draw of 4 becomes
        // 2, then -1, so the second level is returned.
        r -= value->getCounter();
        if (r < 0) return value->getLevel();
    }
    return 0;
}

void BrickDistributionManager::clear()
{
    currentDistribution = nullptr;
}

} // namespace vantelo_mzk
