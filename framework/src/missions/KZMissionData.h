#pragma once
// Where missions come from: the source creates and keeps every mission, and
// says how many are current at once.

#include <map>
#include <vector>

namespace kz {

class KZMission;

class KZMissionData {
public:
    virtual ~KZMissionData() = default;

    // Every mission by id; the pointers stay the source's.
    virtual std::map<int, KZMission*> getMissions() = 0;
    virtual void save(std::vector<KZMission*>& current, std::vector<KZMission*>& validated) = 0;
    virtual int getNumberOfMissionsNeeded() = 0;
};

} // namespace kz
