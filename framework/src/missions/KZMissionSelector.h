#pragma once
// Keeps the missions that may still be offered and picks the next one; the
// subclass decides which.

#include <vector>

namespace kz {

class KZMission;

class KZMissionSelector {
public:
    // A mission of `available`, or null; reads both lists and changes neither.
    virtual KZMission* getNextAvailableMission(std::vector<KZMission*>& current,
                                               std::vector<KZMission*>& available) = 0;
    virtual ~KZMissionSelector() = default;

    // A mission not yet available is reset and appended.
    void addMissionAvailable(KZMission* mission);
    // Empties the available list; the missions are untouched.
    void reset() { m_available.clear(); }
    // The subclass's pick, taken out of the available list and made current.
    KZMission* selectMission(std::vector<KZMission*>& current);

protected:
    std::vector<KZMission*> m_available;
};

} // namespace kz
