/*
 * Keeps a range of brick numbers and an array of weighted values, which it creates and releases
 * itself; addValue appends to the array and ignores a null pointer.
 */
#include "BrickDistribution.h"

#include "BrickDistributionValue.h"
#include "pf/base/Array.h"

namespace vantelo_mzk {

BrickDistribution::BrickDistribution(int min, int max) : min(min), max(max), ditribution(new pf::Array()) {}

BrickDistribution::~BrickDistribution()
{
    pf::safeRelease(ditribution);
}

int BrickDistribution::getMin() const
{
    return min;
}

int BrickDistribution::getMax() const
{
    return max;
}

void BrickDistribution::addValue(BrickDistributionValue* value)
{
    if (value) ditribution->addObject(value);
}

} // namespace vantelo_mzk
