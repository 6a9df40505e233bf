/*
 * Steps the shared TimeoutManager and ScheduleManager by hand and checks which callbacks run, in
 * what order, and what stays registered afterwards. Time moves on only through the update calls
 * made here, so the remaining times can be worked out exactly. Many of the tests call back into
 * the manager from inside a running pass, to pin down what an add, a removal, a deletion or a
 * further step does to entries still being walked. Such callbacks fetch the manager through
 * sharedManager() again, because the instance that started the pass may already have been given
 * up.
 */
#include "core/TimeoutManager.h"

#include "core/ScheduleManager.h"
#include "support/AllocationCount.h"

#include "pf/base/Ref.h"
#include "pf/base/RefRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vantelo_mzk;

namespace {
// About 0.0167 s, so a timeout of 0.01 s ends on its first step and one of 0.05 s needs three.
constexpr float kStep = 1.0f / 60.0f;
// Shared as one pointer because tags are matched by address, not by their text.
const char* const kTag = "tag";
} // namespace

TEST(TimeoutManager, FiftyMillisecondsEndOnTheThirdTick)
{
    TimeoutManager* timeouts = TimeoutManager::sharedManager();
    std::vector<float> ticks;
    int finished = 0;
    timeouts->addTimeout(
        kTag, 0.05f, [&] { ++finished; }, [&](float left) { ticks.push_back(left); });
    for (int i = 0; i < 3; ++i)
        timeouts->update(kStep);
    // The time left goes 0.05, 0.0333, 0.0167 and then about zero. The step that uses it up calls
    // the finish callback instead of the tick, hence two ticks for three steps.
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_NEAR(ticks[0], 0.0333f, 1e-4f);
    EXPECT_NEAR(ticks[1], 0.0167f, 1e-4f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(timeouts->hasTimeout(kTag));
}

TEST(TimeoutManager, TagsCompareByAddress)
{
    TimeoutManager* timeouts = TimeoutManager::sharedManager();
    // Two separate arrays are guaranteed different addresses. Two equal string literals could be
    // merged into one, which would make both tags the same.
    static const char first[] = "same";
    static const char second[] = "same";
    int a = 0, b = 0, dropped = 0;
    timeouts->addTimeout(first, 0.01f, [&] { ++a; });
    // The tag is still pending, so this add is ignored: the first callback stays in place and the
    // count below is 2, not 3.
    timeouts->addTimeout(first, 0.01f, [&] { ++dropped; });
    timeouts->addTimeout(second, 0.01f, [&] { ++b; });
    EXPECT_EQ(timeouts->count(), 2u);
    timeouts->update(kStep);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(dropped, 0);
}

TEST(TimeoutManager, ReAddingFromOwnFinishIsLost)
{
    TimeoutManager* timeouts = TimeoutManager::sharedManager();
    int finished = 0;
    timeouts->addTimeout(kTag, 0.01f, [&] {
        ++finished;
        // The entry still holds its tag while its finish callback runs, so this add counts as a
        // duplicate and is dropped. The second update confirms that nothing was queued for later.
        TimeoutManager::sharedManager()->addTimeout(kTag, 0.01f, [&] { ++finished; });
    });
    timeouts->update(kStep);
    timeouts->update(kStep);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(timeouts->count(), 0u);
}

// Replaces a pending timeout from inside a callback and checks that only the new one is left to
// end. Unlike a plain re-add from the finish callback, the explicit removal frees the tag first,
// so the add is accepted even while the old entry is being processed.
TEST(TimeoutManager, RemovedAndAddedAgainInOnePassRunsTheNewTimeout)
{
    static const char a[] = "a";
    static const char b[] = "b";
    struct Case {
        const char* label;
        const char* runner; // whose callback replaces the target
        const char* target;
        bool fromFinish; // the runner's end instead of its tick
        bool removedAgain;
    };
    const Case cases[] = {
        {"own tick", a, a, false, false},          {"own finish", a, a, true, false},
        {"other tag, a runs", a, b, false, false}, {"other tag, b runs", b, a, false, false},
        {"removed again", a, a, false, true},
    };
    for (const Case& c : cases) {
        // Drops what the previous case left behind, such as a 10 s runner whose callbacks refer to
        // that case's locals.
        TimeoutManager::deleteManager();
        TimeoutManager* timeouts = TimeoutManager::sharedManager();
        int replaced = 0;
        int newEnds = 0;
        auto replace = [&] {
            // A runner with a different target stays registered and ticks on every later pass, so
            // only its first call may do the replacing.
            if (replaced++) return;
            TimeoutManager* t = TimeoutManager::sharedManager();
            t->removeTimeout(c.target);
            t->addTimeout(c.target, 0.05f, [&] { ++newEnds; });
            if (c.removedAgain) t->removeTimeout(c.target);
        };
        // With 10 s to go, the old target can't end within the four steps of a case, so a call
        // here means the removed entry was still run.
        if (c.runner != c.target) timeouts->addTimeout(c.target, 10.0f, [] { ADD_FAILURE() << "old one ended"; });
        timeouts->addTimeout(
            c.runner, c.fromFinish ? 0.01f : 10.0f,
            [&] {
                if (c.fromFinish) replace();
            },
            [&](float) {
                if (!c.fromFinish) replace();
            });
        timeouts->update(kStep);
        // Checked after the first pass only, since a runner that stays alive raises the counter
        // again on later ones.
        EXPECT_EQ(replaced, 1) << c.label;
        EXPECT_EQ(timeouts->hasTimeout(c.target), !c.removedAgain) << c.label;
        // The new one starts counting on the next pass: 0.05 s ends on its third tick.
        timeouts->update(kStep);
        timeouts->update(kStep);
        EXPECT_EQ(newEnds, 0) << c.label;
        timeouts->update(kStep);
        EXPECT_EQ(newEnds, c.removedAgain ? 0 : 1) << c.label;
        EXPECT_FALSE(timeouts->hasTimeout(c.target)) << c.label;
    }
}

// Whichever callback runs first takes both entries away, a by removing the two tags and b by
// clearing the manager. The other must then be skipped in the same pass, which leaves one recorded
// call, and the second update must find nothing to run.
TEST(TimeoutManager, CallbacksMayRemoveAndClearDuringThePass)
{
    TimeoutManager* timeouts = TimeoutManager::sharedManager();
    static const char a[] = "a";
    static const char b[] = "b";
    std::vector<std::string> calls;
    // Pointer order decides which runs first; both orders must stay valid.
    timeouts->addTimeout(
        a, 1.0f, [] {},
        [&](float) {
            calls.push_back("a");
            TimeoutManager::sharedManager()->removeTimeout(a);
            TimeoutManager::sharedManager()->removeTimeout(b);
        });
    timeouts->addTimeout(
        b, 1.0f, [] {},
        [&](float) {
            calls.push_back("b");
            TimeoutManager::sharedManager()->clear();
        });
    timeouts->update(kStep);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(timeouts->count(), 0u);
    timeouts->update(kStep);
    EXPECT_EQ(calls.size(), 1u);
}

TEST(TimeoutManager, DeleteManagerStartsAFreshOne)
{
    TimeoutManager::sharedManager()->addTimeout(kTag, 1.0f, [] {});
    TimeoutManager::deleteManager();
    EXPECT_EQ(TimeoutManager::sharedManager()->count(), 0u);
}

namespace {
class Counter : public pf::Ref {
public:
    void update(float dt) override
    {
        ++calls;
        total += dt;
        // Runs after the counters are raised, so a hook sees the current call included. The check
        // is needed because calling an empty std::function throws.
        if (onUpdate) onUpdate();
    }
    int calls = 0;
    float total = 0.0f;
    std::function<void()> onUpdate;
};
} // namespace

// Registrations aren't merged: two adds give two calls and 2/60 s in one pass. Removal goes by
// object and takes out both, so the second pass leaves the count at 2.
TEST(ScheduleManager, AddedTwiceUpdatesTwiceAndOneRemovalRemovesBoth)
{
    ScheduleManager* schedule = ScheduleManager::sharedManager();
    auto* counter = new Counter();
    schedule->addUpdateSchedule(counter);
    schedule->addUpdateSchedule(counter);
    schedule->updateSchedule(kStep);
    EXPECT_EQ(counter->calls, 2);
    EXPECT_FLOAT_EQ(counter->total, 2 * kStep);
    schedule->removeUpdateSchedule(counter);
    schedule->updateSchedule(kStep);
    EXPECT_EQ(counter->calls, 2);
    counter->release();
}

TEST(ScheduleManager, RemovalDuringThePassSkipsTheRest)
{
    ScheduleManager* schedule = ScheduleManager::sharedManager();
    auto* first = new Counter();
    auto* second = new Counter();
    // The first counter was added first and so runs first. It takes the second one out before its
    // turn comes in the same pass.
    first->onUpdate = [&] { ScheduleManager::sharedManager()->removeUpdateSchedule(second); };
    schedule->addUpdateSchedule(first);
    schedule->addUpdateSchedule(second);
    schedule->updateSchedule(kStep);
    EXPECT_EQ(second->calls, 0);
    EXPECT_EQ(schedule->count(), 1u);
    // Empties the schedule while first is still alive, as it remains registered at this point.
    schedule->clearManager();
    first->release();
    second->release();
}

TEST(ScheduleManager, DestroyedEntryIsDroppedAsDangling)
{
    auto* counter = new Counter();
    ScheduleManager::sharedManager()->addUpdateSchedule(counter);
    counter->release();
    // The count falls to 0 before any pass runs, which shows that being scheduled doesn't keep an
    // object alive.
    EXPECT_EQ(ScheduleManager::sharedManager()->count(), 0u);
    ScheduleManager::sharedManager()->updateSchedule(kStep);
    pf::RefRegistry::clearDanglingWarnings();
}

TEST(TimeoutManager, DeletedFromItsOwnCallbackGoesWhenThePassEnds)
{
    // Tags walk in address order; the first to end tears the run down, the
    // others of the pass are dropped with the manager.
    static const char tags[3][2] = {"a", "b", "c"};
    TimeoutManager* timeouts = TimeoutManager::sharedManager();
    int finished = 0;
    // All three are shorter than one step and so fall due in the same pass. The rows of one array
    // lie at rising addresses, which makes tags[0] the first to end.
    for (const char* tag : {tags[0], tags[1], tags[2]})
        timeouts->addTimeout(tag, 0.01f, [&] {
            ++finished;
            TimeoutManager::deleteManager();
        });
    timeouts->update(kStep);
    EXPECT_EQ(finished, 1);
    // The old manager is gone once update returns, so the local pointer must not be used from here
    // on. The next sharedManager() call builds an empty one.
    EXPECT_EQ(TimeoutManager::s_timeoutManager, nullptr);
    EXPECT_EQ(TimeoutManager::sharedManager()->count(), 0u);
}

TEST(TimeoutManager, ANewManagerMadeInsideTheDeletingPassIsKept)
{
    TimeoutManager* timeouts = TimeoutManager::sharedManager();
    int later = 0;
    timeouts->addTimeout(kTag, 0.01f, [&] {
        TimeoutManager::deleteManager();
        // The same tag is accepted here because it goes to a new manager, not to the one whose
        // pass is running. The end of the old pass must leave the shared pointer to this new
        // instance alone.
        TimeoutManager::sharedManager()->addTimeout(kTag, 0.01f, [&] { ++later; });
    });
    timeouts->update(kStep);
    ASSERT_NE(TimeoutManager::s_timeoutManager, nullptr);
    EXPECT_TRUE(TimeoutManager::sharedManager()->hasTimeout(kTag));
    TimeoutManager::sharedManager()->update(kStep);
    EXPECT_EQ(later, 1);
}

TEST(TimeoutManager, AStepAskedForInsideAPassRunsWhenItEnds)
{
    static const char tags[2][2] = {"a", "b"};
    TimeoutManager* timeouts = TimeoutManager::sharedManager();
    std::vector<std::string> order;
    bool nested = false;
    timeouts->addTimeout(
        tags[0], 1.0f, [&] { order.push_back("a done"); },
        [&](float left) {
            // Adding 0.5 rounds to the nearest hundredth, as a plain cast could turn a value just
            // under 35 into 34.
            order.push_back("a " + std::to_string(static_cast<int>(left * 100.0f + 0.5f)));
            if (!nested) {
                nested = true;
                TimeoutManager::sharedManager()->update(0.5f);
            }
        });
    timeouts->addTimeout(
        tags[1], 0.6f, [&] { order.push_back("b done"); },
        [&](float left) { order.push_back("b " + std::to_string(static_cast<int>(left * 100.0f + 0.5f))); });
    timeouts->update(0.25f);
    // The outer pass finishes with both entries, then the nested step of 0.5 s runs.
    const std::vector<std::string> expected = {"a 75", "b 35", "a 25", "b done"};
    EXPECT_EQ(order, expected);
    // First pass: 1.0 - 0.25 = 0.75 and 0.6 - 0.25 = 0.35. The postponed 0.5 s then leaves a with
    // 0.25 and ends b, so only a remains.
    EXPECT_EQ(timeouts->count(), 1u);
}

TEST(TimeoutManager, StepsAskedForFromEveryTickStillEnd)
{
    TimeoutManager* timeouts = TimeoutManager::sharedManager();
    int ticks = 0;
    timeouts->addTimeout(
        kTag, 100.0f, [] {},
        [&](float) {
            ++ticks;
            // A step of zero takes nothing off the 100 s, so the timeout can't stop the chain by
            // ending. The manager has to limit the follow-up steps itself, and the test accepts up
            // to ten ticks.
            TimeoutManager::sharedManager()->update(0.0f);
        });
    timeouts->update(kStep);
    EXPECT_LE(ticks, 10);
    EXPECT_TRUE(timeouts->hasTimeout(kTag));
}

TEST(TimeoutManager, PassesAfterTheAddsAllocateNothing)
{
    if (!testsupport::canCountAllocations()) GTEST_SKIP() << "no allocation hooks in this build";
    TimeoutManager* timeouts = TimeoutManager::sharedManager();
    // More entries than any pass held before, each ending on a later tick.
    static const char* const kTags[] = {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"};
    int finished = 0;
    for (int i = 0; i < 10; ++i)
        timeouts->addTimeout(kTags[i], 0.01f * static_cast<float>(i + 1), [&finished] { ++finished; });
    // Only the passes are measured, not the adds. Four steps cover about 0.067 s, so the timeouts
    // of 0.01 to 0.06 s end inside the measured part and the removal of entries is covered too.
    EXPECT_EQ(testsupport::allocationsDuring([&] {
                  for (int i = 0; i < 4; ++i)
                      timeouts->update(kStep);
              }),
              0);
    EXPECT_GT(finished, 0);
    // The four longest timeouts are still pending and refer to the local counter, so they have to
    // go before it does.
    TimeoutManager::deleteManager();
}
