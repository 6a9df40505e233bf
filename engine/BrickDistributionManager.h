#pragma once
// Holds the difficulty distributions by brick number and draws the level of
// the next brick, so the track gets harder as the run goes on.

namespace pf {
class Array;
}

namespace vantelo_mzk {

class BrickDistribution;

class BrickDistributionManager {
public:
    static BrickDistributionManager* sharedManager();

    virtual ~BrickDistributionManager();

    // Appends (and retains) a distribution; ranges are searched in this order.
    void addDistribution(BrickDistribution* distribution);
    // The distribution covering brick number n; past the last range the last
    // one found keeps applying. Null when none has been found yet.
    BrickDistribution* getDistributionByBrick(int n);
    // A level drawn by weight from the distribution of brick number n; 0
    // without a distribution or when every weight is 0.
    int getLevelByBrick(int n);
    // Forgets the current distribution, so the next request scans from the first.
    void clear();

    pf::Array* getDistributions() const { return distributions; }

private:
    BrickDistributionManager();
    BrickDistributionManager(const BrickDistributionManager&) = delete;
    BrickDistributionManager& operator=(const BrickDistributionManager&) = delete;

    pf::Array* distributions;
    BrickDistribution* currentDistribution = nullptr; // not owned

    static BrickDistributionManager* s_sharedManager;
};

} // namespace vantelo_mzk
