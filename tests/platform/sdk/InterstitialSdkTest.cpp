/*
 * Checks that showing an interstitial takes both the delegate's consent and a cached ad. The peer
 * stands on the far side of the SDK: it delivers events, sets the cached state and records the
 * requests and the ads shown, which the tests compare with what they expect.
 */
#include "pf/sdk/InterstitialSdk.h"

#include "pf/base/Thread.h"
#include "pf/sdk/InterstitialDelegate.h"
#include "pf/test/InterstitialSdkPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using Peer = pf::test::InterstitialSdkPeer;

struct OncePerLaunch : pf::InterstitialDelegate {
    bool shown = false;
    std::vector<std::string> events;
    // Atomic because the click can arrive on another thread than the one that reads the flag.
    std::atomic<bool> calledOffMain{false};

    bool shouldDisplayInterstitial(const std::string&) override { return !shown; }
    void didCloseInterstitial(const std::string& location) override
    {
        shown = true;
        events.push_back("close " + location);
    }
    void didClickInterstitial(const std::string& location) override
    {
        shown = true;
        events.push_back("click " + location);
        if (!pf::isMainThread()) calledOffMain = true;
    }
};

class InterstitialSdkTest : public testing::Test {
protected:
    void SetUp() override { sdk->setDelegate(&delegate); }
    // The SDK object is shared and outlives the fixture, so it must not keep a pointer to the
    // delegate member.
    void TearDown() override { sdk->setDelegate(nullptr); }
    pf::InterstitialSdk* sdk = pf::InterstitialSdk::shared();
    OncePerLaunch delegate;
};

} // namespace

TEST_F(InterstitialSdkTest, ShowNeedsTheDelegatesConsentAndACachedAd)
{
    sdk->startWithAppId("app", "sig");
    sdk->cacheInterstitial();
    EXPECT_FALSE(sdk->hasCachedInterstitial());
    // cacheInterstitial is only a request; the ad counts as cached once this event arrives.
    Peer::fire(Peer::Event::Cache, pf::kInterstitialDefaultLocation);
    EXPECT_TRUE(sdk->hasCachedInterstitial(pf::kInterstitialDefaultLocation));

    sdk->showInterstitial();
    EXPECT_EQ(Peer::shown(), std::vector<std::string>{"Default"});
    EXPECT_FALSE(sdk->hasCachedInterstitial()) << "showing uses the ad up";
    Peer::fire(Peer::Event::Click, "Default", true);
    EXPECT_TRUE(delegate.calledOffMain);

    // Puts an ad back so that only the delegate can stop the second show; its shown flag was set
    // by the click.
    Peer::setCached("Default", true);
    sdk->showInterstitial();
    EXPECT_EQ(Peer::shown().size(), 1u) << "the delegate declined the second one";
    EXPECT_TRUE(sdk->hasCachedInterstitial());
    // Requests are recorded even when declined, hence two show calls against one ad shown.
    EXPECT_EQ(Peer::calls(), (std::vector<std::string>{"startWithAppId app", "cacheInterstitial Default",
                                                       "showInterstitial Default", "showInterstitial Default"}));
    EXPECT_EQ(Peer::appSignature(), "sig");
}

TEST_F(InterstitialSdkTest, DefaultDelegateAgreesAndIgnoresEvents)
{
    pf::InterstitialDelegate defaults;
    sdk->setDelegate(&defaults);
    EXPECT_TRUE(defaults.shouldRequestInterstitial("x"));
    EXPECT_TRUE(defaults.shouldRequestInterstitialsInFirstSession());
    Peer::fire(Peer::Event::Close, "x");
    Peer::setCached("x", true);
    sdk->showInterstitial("x");
    EXPECT_EQ(Peer::shown(), std::vector<std::string>{"x"});
    sdk->showInterstitial("x");
    EXPECT_EQ(Peer::shown().size(), 1u) << "nothing cached any more";
}
