/*
 * Holds a level together with its weight, both set at construction and read through getters.
 */
#include "BrickDistributionValue.h"

namespace vantelo_mzk {

BrickDistributionValue::BrickDistributionValue(int level, int counter) : level(level), counter(counter) {}

int BrickDistributionValue::getLevel() const
{
    return level;
}

int BrickDistributionValue::getCounter() const
{
    return counter;
}

} // namespace vantelo_mzk
