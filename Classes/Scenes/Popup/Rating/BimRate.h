#pragma once
// The game's rating prompt: the rate-the-app counters kept in the save
// document under "BimRate", and the rating popup shown from level 3 on.

#include "KZRate.h"

class BimRate : public KZRate {
public:
    static const char* const kKeyBimRateSave; // "BimRate"

    // Created on first use and kept.
    static BimRate* getInstance();

    // Level 2 or below shows nothing; otherwise the popup in the view
    // parent, with the counts restarted.
    void showRating() override;
    void load() override;
    // Writes the counters into the document's "BimRate"; not the file.
    void save() override;

private:
    BimRate() = default;
};
