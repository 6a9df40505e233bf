#pragma once
// Wrapper of the interstitial-ad SDK, the one ad SDK called directly rather
// than through the Java bridge. Headless, it records calls and keeps the
// cached state, which the test peer sets and reads.

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace pf {

class InterstitialDelegate;

namespace test {
class InterstitialSdkPeer;
}

extern const char* const kInterstitialDefaultLocation;

class InterstitialSdk {
public:
    static InterstitialSdk* shared();

    void startWithAppId(const std::string& appId, const std::string& appSignature);
    // Not owned; the delegate clears itself before it goes away.
    void setDelegate(InterstitialDelegate* delegate);
    InterstitialDelegate* getDelegate() const;

    // Asks the delegate's shouldRequestInterstitial first.
    void cacheInterstitial(const std::string& location = kInterstitialDefaultLocation);
    bool hasCachedInterstitial(const std::string& location = kInterstitialDefaultLocation) const;
    // Asks the delegate's shouldDisplayInterstitial first and shows nothing on
    // false; showing uses up the cached ad of the location.
    void showInterstitial(const std::string& location = kInterstitialDefaultLocation);

private:
    friend class test::InterstitialSdkPeer;

    InterstitialSdk() = default;
    void record(const std::string& call);

    mutable std::mutex m_mutex;
    InterstitialDelegate* m_delegate = nullptr;
    std::string m_appId;
    std::string m_appSignature;
    std::set<std::string> m_cached;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_shown;
};

} // namespace pf
