#pragma once
// The texts every mission row shows: the objective's translated line with its
// target, and the progress capped at the target.

#include <string>

class BimMission;

class MissionText {
public:
    // The type key's translation formatted with the integer target, or the
    // mission's description when the key has no translation.
    static std::string name(BimMission* mission);
    // " %.f/%d" of the progress (at most the target) and the target.
    static std::string progress(BimMission* mission);

private:
    MissionText() = delete;
};
