#pragma once
// The game's rating prompt: the rate-the-app counters kept in the save
// document under "BimRate". The prompt itself comes with the home screens.

#include "KZRate.h"

class BimRate : public KZRate {
public:
    static const char* const kKeyBimRateSave; // "BimRate"

    // Created on first use and kept.
    static BimRate* getInstance();

    void load() override;
    // Writes the counters into the document's "BimRate"; not the file.
    void save() override;

private:
    BimRate() = default;
};
