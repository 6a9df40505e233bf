#pragma once
// Delegate of the interstitial-ad SDK: preloads one interstitial at launch
// and lets at most one be closed or clicked per launch. The SDK calls it on
// its own thread, so the flag is atomic and the posts go to the main thread.

#include "pf/sdk/InterstitialDelegate.h"

#include <atomic>
#include <string>

class ChartboostManager : public pf::InterstitialDelegate {
public:
    static const char* const kInterstitialDoneNotification; // "ChartboostManager::kInterstitialDoneNotification"

    static ChartboostManager* sharedManager();

    ~ChartboostManager() override;

    void init();
    void cacheInterstitial();
    void showInterstitial();

    bool shouldDisplayInterstitial(const std::string& location) override;
    void didCacheInterstitial(const std::string& location) override;
    void didFailToLoadInterstitial(const std::string& location) override;
    void didCloseInterstitial(const std::string& location) override;
    void didClickInterstitial(const std::string& location) override;

private:
    ChartboostManager() = default;
    static void postDone();

    std::atomic<bool> m_shown{false};
};
