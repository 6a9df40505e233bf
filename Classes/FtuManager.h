#pragma once
// The tutorial of the first run. For now a tutorial without steps: starting
// it completes it at once, so the run behaves as after the tutorial.

#include "FtuManagerDelegate.h"

#include <string>
#include <vector>

class FtuManager {
public:
    // The tutorial of the current run; created on first use.
    static FtuManager* getActiveManager();

    static void addDelegate(FtuManagerDelegate* delegate);
    // Removes every occurrence.
    static void removeDelegate(FtuManagerDelegate* delegate);

    void clear();
    // Marks the tutorial done, saves it and posts the completion notice.
    void start();
    bool getCanUSeUber() const { return false; }
    void setUserUber(bool value) { m_userUber = value; }
    void displayMessageVehiculeAndBonus(int /*kind*/) {}
    std::string loadText(const std::string& key) const;

    static const std::vector<FtuManagerDelegate*>& getDelegates() { return s_delegates; }

private:
    FtuManager() = default;

    bool m_userUber = false;
    static std::vector<FtuManagerDelegate*> s_delegates;
};
