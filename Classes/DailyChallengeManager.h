#pragma once
// The daily challenge. For now it keeps the table of challenge kinds built
// from the save document's catalogue; the challenge itself (draw, progress,
// reward, timer) comes with the progression.

#include "pf/base/Ref.h"

class DailyChallengeData;

namespace pf {
class Dictionary;
}

class DailyChallengeManager : public pf::Ref {
public:
    static DailyChallengeManager* sharedDailyChallengeManager();

    // Rebuilds the table from BGameSaveDocument::getDailyChallenges().
    void updateData();
    // The record of that kind, or null.
    DailyChallengeData* getDailyChallengeData(int type) const;

    ~DailyChallengeManager() override;

private:
    DailyChallengeManager();

    // Records keyed by their type number in decimal.
    pf::Dictionary* m_challengeData;
};
