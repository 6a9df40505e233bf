/*
 * Checks the rule that one environment transition runs at a time, and when a replaced one is
 * destroyed. doEnvironmentTransition accepts a request only if the current transition is absent,
 * not yet started or ended; it then drops the old one and starts its successor at once. Probes
 * take the place of real transitions: they count the calls the base class lets through, can act
 * from inside a step or an end, and report their destruction. sharedManager builds a new manager
 * after deleteManager, so tests fetch it anew instead of keeping a pointer.
 */
#include "world/EnvironmentTransitionsManager.h"

#include "core/Notifier.h"
#include "engine/world/StageFixture.h"
#include "world/EnvironmentTransition.h"
#include "world/EnvironmentTransitionNone.h"

#include "pf/base/AutoreleasePool.h"
#include "pf/events/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantelo_mzk;

namespace {

// Counts its calls; its end can run a hook; its destruction is posted.
class ProbeTransition : public EnvironmentTransition {
public:
    explicit ProbeTransition(bool* destroyed = nullptr)
        : EnvironmentTransition(EnvironmentTransitionTypes::ToCar), m_destroyed(destroyed)
    {
    }
    ~ProbeTransition() override
    {
        // The flag belongs to the test and is written during destruction, so it has to outlive the
        // probe.
        if (m_destroyed) *m_destroyed = true;
        Notifier::post("probe_gone");
    }

    void startCall() override { ++starts; }
    void updateCall(float) override
    {
        ++updates;
        if (onUpdate) onUpdate();
    }
    void endCall() override
    {
        ++ends;
        if (onEnd) onEnd();
    }

    int starts = 0;
    int updates = 0;
    int ends = 0;
    std::function<void()> onEnd;
    std::function<void()> onUpdate;

private:
    bool* m_destroyed;
};

class EnvironmentTransitionsManagerTest : public stagetest::StageFixture {
protected:
    EnvironmentTransitionsManager* manager() const { return EnvironmentTransitionsManager::sharedManager(); }

    // A probe installed as the current transition, held by the manager alone.
    ProbeTransition* install(bool* destroyed = nullptr)
    {
        // Reference count: 1 from new, 2 once the manager retains it, 1 after release. The
        // returned pointer is therefore borrowed and dangles as soon as the manager drops the
        // probe.
        auto* probe = new ProbeTransition(destroyed);
        manager()->setCurrentTransition(probe);
        probe->release();
        return probe;
    }
};

} // namespace

TEST_F(EnvironmentTransitionsManagerTest, EveryTypeRefusesRequestsUntilItHasEnded)
{
    for (int type = 1; type <= 12; ++type) {
        // A fresh manager per type empties the request list, which the check below compares from
        // its first entry.
        EnvironmentTransitionsManager::deleteManager();
        manager()->doEnvironmentTransition(type);
        EnvironmentTransition* current = manager()->getCurrentTransition();
        ASSERT_NE(current, nullptr) << type;
        EXPECT_EQ(current->getType(), type);
        EXPECT_TRUE(current->getIsStarted()) << "started inside the request";
        EXPECT_FALSE(current->getIsDone()) << type;
        EXPECT_FALSE(manager()->canDoNewTransition());

        // Keeps the second request different from the running type: 3 is followed by 4, but 4 by
        // 5.
        const int other = type == 4 ? 5 : 4;
        manager()->doEnvironmentTransition(other);
        manager()->doEnvironmentTransition(0);
        EXPECT_EQ(manager()->getCurrentTransition(), current) << "dropped, not queued: " << type;
        // Refused requests are recorded too, 0 included, so for type 4 the list reads 4, 5, 0.
        EXPECT_EQ(manager()->getRequestedTransitions(), (std::vector<int>{type, other, 0}));

        current->end();
        EXPECT_TRUE(manager()->canDoNewTransition());
    }
}

TEST_F(EnvironmentTransitionsManagerTest, TheEndedOneGoesWithItsObserversBeforeItsSuccessorStarts)
{
    manager()->doEnvironmentTransition(EnvironmentTransitionTypes::Start);
    pf::NotificationCenter* centre = pf::NotificationCenter::shared();
    EXPECT_EQ(centre->observerCount("EnvironmentTransitionStartNotificationCountDown"), 1u);
    // The start transition listens for this post and ends on it, which frees the manager for the
    // next request.
    Notifier::post("EnvironmentTransitionStartNotificationCountDown");
    ASSERT_TRUE(manager()->getCurrentTransition()->getIsDone());

    manager()->doEnvironmentTransition(EnvironmentTransitionTypes::ToSubmarine);
    EXPECT_EQ(centre->observerCount("EnvironmentTransitionStartNotificationCountDown"), 0u);
    EXPECT_EQ(centre->observerCount("TransitionToSubmarineFinishNotification"), 1u);
    EXPECT_EQ(manager()->getCurrentTransition()->getType(), EnvironmentTransitionTypes::ToSubmarine);

    bool destroyed = false;
    ProbeTransition* probe = install(&destroyed);
    probe->start();
    probe->end();
    clearPosts();
    manager()->doEnvironmentTransition(EnvironmentTransitionTypes::ToCar);
    EXPECT_TRUE(destroyed);
    // The car entry's start posts its special state; the probe was gone before.
    EXPECT_EQ(postedNames(), (std::vector<std::string>{"probe_gone", "special_state"}));
}

TEST_F(EnvironmentTransitionsManagerTest, TypeZeroOrAnUnknownTypeLeavesNoTransition)
{
    // 13 and -1 lie outside the types 1 to 12 used above and are treated like 0. The probe is
    // destroyed at once, without a pool drain, since none of its methods is on the stack.
    for (int type : {0, 13, -1}) {
        bool destroyed = false;
        install(&destroyed);
        // Not started: replaceable.
        EXPECT_TRUE(manager()->canDoNewTransition());
        manager()->doEnvironmentTransition(type);
        EXPECT_TRUE(destroyed) << type;
        EXPECT_EQ(manager()->getCurrentTransition(), nullptr) << type;
        manager()->update(kStep);
        EXPECT_TRUE(manager()->canDoNewTransition());
    }
    EnvironmentTransitionNone none;
    none.start();
    none.update(kStep);
    EXPECT_EQ(none.getType(), EnvironmentTransitionTypes::None);
}

TEST_F(EnvironmentTransitionsManagerTest, StartOnceUpdateWhileRunningEndWithoutGuard)
{
    ProbeTransition* probe = install();
    manager()->update(kStep);
    EXPECT_EQ(probe->updates, 0) << "not started";
    probe->start();
    // The repeated start is stopped in the base class before startCall, so the count stays at 1.
    probe->start();
    EXPECT_EQ(probe->starts, 1);
    manager()->update(kStep);
    manager()->update(kStep);
    EXPECT_EQ(probe->updates, 2);
    probe->end();
    manager()->update(kStep);
    EXPECT_EQ(probe->updates, 2) << "done: no more steps";
    // Ending does not rearm the probe: start stays spent, whereas end has no such check and
    // reaches endCall again.
    probe->start();
    EXPECT_EQ(probe->starts, 1);
    probe->end();
    EXPECT_EQ(probe->ends, 2) << "a second end runs the end again";
}

TEST_F(EnvironmentTransitionsManagerTest, SetCurrentTransitionRetainsTheNewAndReleasesTheOld)
{
    bool firstGone = false;
    auto* first = new ProbeTransition(&firstGone);
    manager()->setCurrentTransition(first);
    EXPECT_EQ(first->retainCount(), 2u);
    first->release();
    // By now the manager holds the only reference, so releasing the old pointer before retaining
    // the new one would destroy the very object being set.
    manager()->setCurrentTransition(first);
    EXPECT_FALSE(firstGone) << "setting the same one again keeps it";

    auto* second = new ProbeTransition();
    manager()->setCurrentTransition(second);
    second->release();
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(manager()->getCurrentTransition(), second);
    manager()->setCurrentTransition(nullptr);
    EXPECT_EQ(manager()->getCurrentTransition(), nullptr);
}

TEST_F(EnvironmentTransitionsManagerTest, DeletingTheManagerEndsARunStuckInDeath)
{
    manager()->doEnvironmentTransition(EnvironmentTransitionTypes::Die);
    manager()->doEnvironmentTransition(EnvironmentTransitionTypes::Start);
    EXPECT_EQ(manager()->getCurrentTransition()->getType(), EnvironmentTransitionTypes::Die);
    // Death is still running and blocks the start request; dropping the manager releases it along
    // with its observer.
    EnvironmentTransitionsManager::deleteManager();
    EXPECT_EQ(pf::NotificationCenter::shared()->observerCount("PlayerResurectNotification"), 0u);
    EXPECT_EQ(manager()->getCurrentTransition(), nullptr);
    manager()->doEnvironmentTransition(EnvironmentTransitionTypes::Start);
    EXPECT_EQ(manager()->getCurrentTransition()->getType(), EnvironmentTransitionTypes::Start);
}

TEST_F(EnvironmentTransitionsManagerTest, ARequestFromInsideAnEndingScriptWaitsForTheFrameToDropIt)
{
    bool destroyed = false;
    ProbeTransition* probe = install(&destroyed);
    // Runs inside endCall, where the probe must already count as done, or the request would be
    // refused.
    probe->onEnd = [this] { manager()->doEnvironmentTransition(EnvironmentTransitionTypes::ToCar); };
    probe->start();
    probe->end();
    EXPECT_EQ(manager()->getCurrentTransition()->getType(), EnvironmentTransitionTypes::ToCar);
    // The last reference sits in the autorelease pool, because destroying the probe here would
    // free it while its own end is still running. The drain stands for the end of the frame.
    EXPECT_FALSE(destroyed) << "still on the stack when it was replaced";
    pf::AutoreleasePool::shared().drain();
    EXPECT_TRUE(destroyed);

    // Deleting the manager from inside a script is just as safe.
    destroyed = false;
    probe = install(&destroyed);
    probe->onEnd = [] { EnvironmentTransitionsManager::deleteManager(); };
    probe->start();
    probe->end();
    EXPECT_FALSE(destroyed);
    pf::AutoreleasePool::shared().drain();
    EXPECT_TRUE(destroyed);
}

TEST_F(EnvironmentTransitionsManagerTest, DeletingTheManagerFromInsideAStepWaitsForTheFrame)
{
    bool destroyed = false;
    ProbeTransition* probe = install(&destroyed);
    // A step needs the same delay as an end: the hook drops the manager while the manager's update
    // and the probe's updateCall are both on the stack.
    probe->onUpdate = [] { EnvironmentTransitionsManager::deleteManager(); };
    probe->start();
    manager()->update(1.0f / 60.0f);
    EXPECT_EQ(probe->updates, 1);
    EXPECT_FALSE(destroyed) << "still on the stack when its manager went";
    pf::AutoreleasePool::shared().drain();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager()->getCurrentTransition(), nullptr);
}
