// The interstitial delegate: one preload at launch, at most one interstitial
// closed or clicked per launch, callbacks from the SDK's own thread handed to
// the main thread.

#include "Services/ChartboostManager.h"

#include "pf/events/NotificationCenter.h"
#include "pf/sdk/InterstitialSdk.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"
#include "pf/test/InterstitialSdkPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pf::test::InterstitialSdkPeer;
using Event = InterstitialSdkPeer::Event;

class ChartboostManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The spy captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed; a later post would otherwise call into a dead object.
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref*) {
            if (name == ChartboostManager::kInterstitialDoneNotification) ++done;
        });
        manager = ChartboostManager::sharedManager();
        // Both calls belong to the launch: once they have run, the manager is the SDK's delegate
        // and one cache call is recorded.
        manager->init();
        manager->cacheInterstitial();
    }
    void TearDown() override { pf::NotificationCenter::shared()->setPostSpy(nullptr); }

    void frame() { pf::test::step(1.0f / 60.0f); }

    ChartboostManager* manager = nullptr;
    int done = 0;
};

const std::string kLocation = pf::kInterstitialDefaultLocation;

} // namespace

TEST_F(ChartboostManagerTest, TheLaunchPreloadsOneInterstitial)
{
    EXPECT_EQ(pf::InterstitialSdk::shared()->getDelegate(), manager);
    EXPECT_EQ(InterstitialSdkPeer::calls(), std::vector<std::string>{"cacheInterstitial " + kLocation});
}

TEST_F(ChartboostManagerTest, EachEndingCallbackPostsDoneOnTheMainThread)
{
    struct Case {
        const char* name;
        Event event;
        // A failed load leaves the launch's interstitial available; a close or a click uses it up.
        bool stillAllowed;
    };
    const Case cases[] = {
        {"failed to load", Event::FailToLoad, true},
        {"closed", Event::Close, false},
        {"clicked", Event::Click, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp is called by hand because the framework runs it once per test, not once per case.
        // After the reset it fetches the manager and installs the spy again.
        pf::test::resetAll();
        done = 0;
        SetUp();
        InterstitialSdkPeer::fire(c.event, kLocation, true);
        // The answer has already changed here, before the frame runs; the post alone waits for the
        // frame.
        EXPECT_EQ(manager->shouldDisplayInterstitial(kLocation), c.stillAllowed);
        EXPECT_EQ(done, 0); // handed over, not posted from the SDK's thread
        frame();
        EXPECT_EQ(done, 1);
    }
}

TEST_F(ChartboostManagerTest, AfterAClickShowingOnlyPostsDone)
{
    InterstitialSdkPeer::fire(Event::Cache, kLocation);
    manager->showInterstitial();
    EXPECT_EQ(InterstitialSdkPeer::shown(), std::vector<std::string>{kLocation});
    InterstitialSdkPeer::fire(Event::Click, kLocation);
    frame();
    ASSERT_EQ(done, 1);

    // A second interstitial is cached, so the refusal below comes from the click and not from an
    // empty cache.
    InterstitialSdkPeer::fire(Event::Cache, kLocation);
    const std::size_t calls = InterstitialSdkPeer::calls().size();
    manager->showInterstitial();
    frame();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(InterstitialSdkPeer::calls().size(), calls);
    EXPECT_EQ(InterstitialSdkPeer::shown().size(), 1u);
}

TEST_F(ChartboostManagerTest, ShowingWithNothingCachedEndsAtOnce)
{
    // No Cache event has arrived for the preload. Done is still posted, and the launch's
    // interstitial is not used up.
    manager->showInterstitial();
    EXPECT_TRUE(InterstitialSdkPeer::shown().empty());
    frame();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(manager->shouldDisplayInterstitial(kLocation));
}
