#pragma once
// The game's save-conflict popup: on entering the scene it lists the coins,
// bones, level and best distance of the local save and of the cloud's copy,
// dims the smaller value of each pair, and reports views and choices to web
// analytics.

#include "cloud/KZCloudConflictPopup.h"

#include <string>

class BCloudConflictPopup : public kz::KZCloudConflictPopup {
public:
    PF_CREATE_FUNC(BCloudConflictPopup)

    static constexpr int kDimmedOpacity = 128;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void useLocal() override;
    void useDistant() override;
    void closePopup() override;

private:
    struct Values {
        int coins = 0;
        int bones = 0;
        int level = 0;
        int distance = 0;
    };

    static Values localValues();
    static Values distantValues();
    // Four labels from the top of the column down; each smaller than its
    // counterpart is dimmed.
    static void fillColumn(pf::Node* column, const Values& values, const Values& other);
};
