#pragma once
// One weighted difficulty level of a brick distribution.

#include "pf/base/Ref.h"

namespace vantelo_mzk {

class BrickDistributionValue : public pf::Ref {
public:
    BrickDistributionValue(int level, int counter);

    virtual int getLevel() const;
    // The level's weight in the draw.
    virtual int getCounter() const;

private:
    int level;
    int counter;
};

} // namespace vantelo_mzk
