// The runner's game events: every observer reads the posted number back,
// and the small numbers the run posts all the time need no new box.
#include "core/Notifier.h"

#include "support/AllocationCount.h"

#include "pf/events/NotificationCenter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const char* const kEvent = "NotifierTest::event";

struct Listener : pf::Ref {
    // The -999 fallback makes a post that carries no number show up in values as -999 instead of
    // going unseen.
    void onEvent(pf::Ref* object) { values.push_back(vantelo_mzk::Notifier::intValue(object, -999)); }
    std::vector<int> values;
};

class NotifierTest : public testing::Test {
protected:
    void SetUp() override
    {
        pf::NotificationCenter::shared()->addObserver(&listener, notification_selector(Listener::onEvent), kEvent);
    }
    // The notification center is shared and the listener dies with the fixture, so it must be
    // unregistered here, or posts from a later test would still be addressed to it.
    void TearDown() override { pf::NotificationCenter::shared()->removeAllObservers(&listener); }
    Listener listener;
};

} // namespace

TEST_F(NotifierTest, ObserversReadThePostedNumbers)
{
    const std::vector<int> posted = {0, 1, 2, 2, 15, 16, -1, 1000, 1};
    for (int value : posted)
        vantelo_mzk::Notifier::postInt(kEvent, value);
    vantelo_mzk::Notifier::post(kEvent);
    std::vector<int> expected = posted;
    expected.push_back(-999);
    EXPECT_EQ(listener.values, expected);
}

TEST_F(NotifierTest, SmallNumbersArePostedWithoutTheHeap)
{
    if (!testsupport::canCountAllocations()) GTEST_SKIP() << "no allocation hooks in this build";
    // Posting 1 and 2 once before counting lets any first-use allocation for this event and these
    // two values happen outside the measured part.
    vantelo_mzk::Notifier::postInt(kEvent, 1);
    vantelo_mzk::Notifier::postInt(kEvent, 2);
    // The 2 values already stored plus the 20 to come fit in 64, so the listener's own vector
    // can't grow and spoil the count.
    listener.values.reserve(64);
    const long made = testsupport::allocationsDuring([] {
        for (int i = 0; i < 20; ++i)
            vantelo_mzk::Notifier::postInt(kEvent, 1 + i % 2);
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(listener.values.size(), 22u);
}
