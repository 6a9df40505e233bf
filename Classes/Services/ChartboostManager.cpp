/*
 * Drives the interstitial SDK and turns its outcomes into one done notification. A close or a
 * click sets the shown flag, after which showInterstitial asks the SDK for nothing and only posts
 * done. init must run before the SDK's answers can reach this object.
 */
#include "Services/ChartboostManager.h"

#include "pf/events/NotificationCenter.h"
#include "pf/sdk/InterstitialSdk.h"
#include "pf/system/MainThread.h"
#include "pf/test/Harness.h"

const char* const ChartboostManager::kInterstitialDoneNotification = "ChartboostManager::kInterstitialDoneNotification";

namespace {

ChartboostManager* s_sharedChartboostManager = nullptr;

} // namespace

ChartboostManager* ChartboostManager::sharedManager()
{
    if (!s_sharedChartboostManager) {
        s_sharedChartboostManager = new ChartboostManager();
        pf::SingletonRegistry::addDeleting(s_sharedChartboostManager, pf::SingletonRegistry::kServices);
    }
    return s_sharedChartboostManager;
}

ChartboostManager::~ChartboostManager()
{
    pf::InterstitialSdk* sdk = pf::InterstitialSdk::shared();
    // Another delegate may have been set since, and it must not be cleared.
    if (sdk->getDelegate() == this) sdk->setDelegate(nullptr);
}

void ChartboostManager::init()
{
    pf::InterstitialSdk::shared()->setDelegate(this);
}

void ChartboostManager::cacheInterstitial()
{
    pf::InterstitialSdk::shared()->cacheInterstitial(pf::kInterstitialDefaultLocation);
}

void ChartboostManager::showInterstitial()
{
    // A refused show still posts done, since the caller may be waiting for it.
    if (!shouldDisplayInterstitial(pf::kInterstitialDefaultLocation)) {
        postDone();
        return;
    }
    pf::InterstitialSdk* sdk = pf::InterstitialSdk::shared();
    bool cached = sdk->hasCachedInterstitial(pf::kInterstitialDefaultLocation);
    sdk->showInterstitial(pf::kInterstitialDefaultLocation);
    // Nothing to show means no close or click will ever come: end at once so
    // a caller waiting for the done post is not left waiting.
    if (!cached) postDone();
}

bool ChartboostManager::shouldDisplayInterstitial(const std::string& /*location*/)
{
    return !m_shown.load();
}

void ChartboostManager::didCacheInterstitial(const std::string& /*location*/) {}

void ChartboostManager::didFailToLoadInterstitial(const std::string& /*location*/)
{
    // The flag stays unset, so a later show is still allowed. A failed preload posts too, so
    // observers can hear done without having asked for a show.
    postDone();
}

void ChartboostManager::didCloseInterstitial(const std::string& /*location*/)
{
    // Set before the post, so an observer that asks for another show on hearing done is refused.
    m_shown.store(true);
    postDone();
}

void ChartboostManager::didClickInterstitial(const std::string& /*location*/)
{
    m_shown.store(true);
    postDone();
}

void ChartboostManager::postDone()
{
    pf::runOnMainThread(
        [] { pf::NotificationCenter::shared()->postNotification(ChartboostManager::kInterstitialDoneNotification); });
}
