#pragma once
// The weighted difficulty levels that apply to a range of brick numbers.

#include "pf/base/Ref.h"

namespace pf {
class Array;
}

namespace vantelo_mzk {

class BrickDistributionValue;

class BrickDistribution : public pf::Ref {
public:
    // Inclusive range of brick numbers.
    BrickDistribution(int min, int max);
    ~BrickDistribution() override;

    virtual int getMin() const;
    virtual int getMax() const;

    // The BrickDistributionValues, in file order.
    pf::Array* getDitribution() const { return ditribution; }
    void addValue(BrickDistributionValue* value);

    bool covers(int n) const { return min <= n && n <= max; }

private:
    int min;
    int max;
    pf::Array* ditribution;
};

} // namespace vantelo_mzk
