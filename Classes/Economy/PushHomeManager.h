#pragma once
// Paces the home screen: every third visit from player level 4 it pushes an
// offer popup (a booster offer or the permanent coin doubler), and it says
// when an interstitial ad may be shown instead. The visit count is saved.

#include "pf/base/Ref.h"

namespace kz {
class KZPopup;
}

class PushHomeManager : public pf::Ref {
public:
    static PushHomeManager* getInstance();

    void init();

    // Counts the visit and saves.
    bool shouldPushOnHome();
    // A new autoreleased popup; the caller shows it.
    kz::KZPopup* getPushPopup();
    // Counts the visit; true from the third one until pubShown().
    bool shouldShowPub();
    void pubShown();
    void save();

    int getDisplayCount() const { return m_displayCount; }
    int getPubCount() const { return m_pubCount; }

private:
    PushHomeManager() = default;

    int m_displayCount = 0;
    // Not saved: every launch starts over.
    int m_pubCount = 0;
};
