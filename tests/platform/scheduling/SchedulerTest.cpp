/*
 * Checks when the scheduler calls its targets, by stepping frames of a chosen length and reading
 * what the targets recorded. Probes note the dt, the frame number and, through a shared log, the
 * order of their calls; their onFire hook changes the schedule from inside a pass. A target has to
 * be unscheduled before its last release, except in the one test that is about leaving this out.
 */
#include "pf/scheduling/Scheduler.h"

#include "pf/actions/CallFunc.h"
#include "pf/base/RefRegistry.h"
#include "pf/scene/Director.h"
#include "pf/scene/Node.h"
#include "pf/scene/Scene.h"
#include "pf/system/MainThread.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using pf::Scheduler;

// A plain (non-node) target that records when and with what dt it fires.
class Probe : public pf::Ref {
public:
    Probe(std::vector<std::string>* log = nullptr, std::string name = "") : m_log(log), m_name(std::move(name)) {}

    // The record is written first and the hook runs last, because onFire may unschedule the probe,
    // clear itself or drop the probe's last reference; code after it could not count on the
    // members.
    void fire(float dt)
    {
        dts.push_back(dt);
        frames.push_back(pf::Director::shared()->getTotalFrames());
        if (m_log) m_log->push_back(m_name);
        if (onFire) onFire();
    }
    void other(float) { ++otherCount; }
    // Records into the same lists as fire, so a size check on dts covers timer and update calls
    // together.
    void update(float dt) override
    {
        dts.push_back(dt);
        frames.push_back(pf::Director::shared()->getTotalFrames());
        if (m_log) m_log->push_back(m_name);
        if (onFire) onFire();
    }

    std::vector<float> dts;
    // The director's total frame count at each call, index for index with dts; the first frame
    // after a reset is 1.
    std::vector<unsigned int> frames;
    int otherCount = 0;
    std::function<void()> onFire;

private:
    // Borrowed and may be null. Several probes can share one list, which then shows the order of
    // calls across them; it is a local of the test body, so no probe may fire once the body has
    // ended.
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
};

Scheduler* scheduler()
{
    return pf::Director::shared()->getScheduler();
}

// Owns the probes of a test; they are unscheduled before they go.
class SchedulerTest : public testing::Test {
protected:
    // The fixture keeps the reference that new gives, so a test must not release a probe it got
    // here. Tests that end a probe's life themselves use new directly.
    Probe* make(std::vector<std::string>* log = nullptr, std::string name = "")
    {
        m_probes.push_back(new Probe(log, std::move(name)));
        return m_probes.back();
    }
    void TearDown() override
    {
        // Unscheduling comes before the release because a target destroyed with entries left is
        // reported as dangling.
        for (Probe* p : m_probes) {
            scheduler()->unscheduleAllForTarget(p);
            p->release();
        }
    }

private:
    std::vector<Probe*> m_probes;
};

const auto kFire = schedule_selector(Probe::fire);
const auto kOther = schedule_selector(Probe::other);

TEST_F(SchedulerTest, SelectorTiming)
{
    struct Case {
        const char* name;
        float interval;
        unsigned int repeat;
        float delay;
        float dt;
        int frames;
        // Frames that should fire, counted from 1. With interval 0.5 and dt 0.25 the sum reaches
        // the interval on every second frame, so 2, 4 and 6; a delay of 0.5 with interval 0.25
        // gives the first call in frame 2 and one in every frame after.
        std::vector<unsigned int> fires;
    };
    const Case cases[] = {
        {"interval 0 fires every frame", 0.0f, pf::kRepeatForever, 0.0f, 0.25f, 3, {1, 2, 3}},
        {"accumulates to the interval", 0.5f, pf::kRepeatForever, 0.0f, 0.25f, 6, {2, 4, 6}},
        {"0.05 s at 1/60 fires on tick 3", 0.05f, pf::kRepeatForever, 0.0f, 1.0f / 60.0f, 7, {3, 6}},
        {"at most one fire per frame", 0.1f, pf::kRepeatForever, 0.0f, 0.25f, 3, {1, 2, 3}},
        {"delay first, then the interval", 0.25f, pf::kRepeatForever, 0.5f, 0.25f, 4, {2, 3, 4}},
        {"repeat 2 means three fires", 0.0f, 2, 0.0f, 0.25f, 6, {1, 2, 3}},
        {"one shot with delay 0 fires next frame", 0.0f, 0, 0.0f, 0.25f, 3, {1}},
        {"one shot after its delay", 0.0f, 0, 0.75f, 0.25f, 5, {3}},
    };
    for (const Case& c : cases) {
        pf::test::resetAll();
        Probe* p = new Probe();
        scheduler()->scheduleSelector(kFire, p, c.interval, c.repeat, c.delay, false);
        pf::test::runFrames(c.frames, c.dt);
        EXPECT_EQ(p->frames, c.fires) << c.name;
        // An entry with a finite repeat has to remove itself after its last call; an endless one
        // is still there and is dropped below.
        if (c.repeat != pf::kRepeatForever) {
            EXPECT_FALSE(scheduler()->isScheduled(kFire, p)) << c.name;
        }
        scheduler()->unscheduleAllForTarget(p);
        p->release();
    }
}

// Whatever schedules an entry during a frame (a main-thread task, a
// call-function in the action pass, an update, a timer), the entry first runs
// in the next frame and counts its time from there.
TEST_F(SchedulerTest, EntriesAddedDuringAFrameFirstRunInTheNext)
{
    enum class Source { Task, CallFunction, Update, Timer };
    const std::pair<Source, const char*> sources[] = {
        {Source::Task, "main-thread task"},
        {Source::CallFunction, "call-function"},
        {Source::Update, "update"},
        {Source::Timer, "timer"},
    };
    struct Entry {
        const char* name;
        std::function<void(Probe*)> schedule;
        // Frame 1 is the one in which the source schedules. A 0.5 s delay therefore collects 0.25
        // in frame 2 and 0.25 in frame 3, firing there with dt 0.5; counting frame 1 as well would
        // fire it in frame 2.
        std::vector<unsigned int> frames;
        std::vector<float> dts;
    };
    const Entry entries[] = {
        {"one shot, delay 0", [](Probe* p) { scheduler()->scheduleOnce(kFire, p, 0.0f, false); }, {2}, {0.25f}},
        {"one shot, delay 0.5", [](Probe* p) { scheduler()->scheduleOnce(kFire, p, 0.5f, false); }, {3}, {0.5f}},
        {"every 0.25 s", [](Probe* p) { scheduler()->scheduleSelector(kFire, p, 0.25f, false); }, {2, 3}, {0.25f, 0.25f}},
        {"update", [](Probe* p) { scheduler()->scheduleUpdateForTarget(p, -10, false); }, {2, 3}, {0.25f, 0.25f}},
    };
    for (const auto& [source, sourceName] : sources) {
        for (const Entry& e : entries) {
            SCOPED_TRACE(std::string(sourceName) + ": " + e.name);
            pf::test::resetAll();
            pf::Scene* scene = pf::Scene::create();
            pf::Director::shared()->runWithScene(scene);
            Probe* target = new Probe();
            Probe* trigger = new Probe();
            bool done = false;
            // Update and timer triggers fire in all three frames. The flag lets only the first
            // call schedule, as a repeat would replace the entry and restart its time.
            auto once = [&] {
                if (!done) e.schedule(target);
                done = true;
            };
            switch (source) {
            case Source::Task: pf::runOnMainThread(once); break;
            case Source::CallFunction: scene->runAction(pf::CallFunc::create(once)); break;
            case Source::Update:
                trigger->onFire = once;
                scheduler()->scheduleUpdateForTarget(trigger, 0, false);
                break;
            case Source::Timer:
                trigger->onFire = once;
                scheduler()->scheduleSelector(kFire, trigger, 0.0f, false);
                break;
            }
            pf::test::runFrames(3, 0.25f);
            EXPECT_TRUE(done);
            EXPECT_EQ(target->frames, e.frames);
            EXPECT_EQ(target->dts, e.dts);
            scheduler()->unscheduleAllForTarget(target);
            scheduler()->unscheduleAllForTarget(trigger);
            target->release();
            trigger->release();
        }
    }
}

// Four frames of 0.375 s make 1.5 s. Were the surplus kept, the calls would come in frames 2, 3
// and 4; starting again from zero leaves just two.
TEST_F(SchedulerTest, FiresWithTheAccumulatedTimeThenStartsAgain)
{
    Probe* p = make();
    scheduler()->scheduleSelector(kFire, p, 0.5f, false);
    pf::test::runFrames(4, 0.375f);
    // 0.375 (no), 0.75 (fire), 0.375 (no), 0.75 (fire): the surplus is not carried over.
    ASSERT_EQ(p->dts.size(), 2u);
    EXPECT_FLOAT_EQ(p->dts[0], 0.75f);
    EXPECT_FLOAT_EQ(p->dts[1], 0.75f);
}

TEST_F(SchedulerTest, ReschedulingReplacesAndRestartsTheEntry)
{
    Probe* p = make();
    scheduler()->scheduleSelector(kFire, p, 1.0f, false);
    pf::test::runFrames(3, 0.25f);
    scheduler()->scheduleSelector(kFire, p, 0.5f, 1, 0.0f, false);
    EXPECT_EQ(scheduler()->selectorCount(), 1u);
    pf::test::runFrames(6, 0.25f);
    EXPECT_EQ(p->frames, (std::vector<unsigned int>{5, 7}));
}

TEST_F(SchedulerTest, ChangesMadeInsideACallback)
{
    Probe* a = make();
    Probe* b = make();
    // a stops itself, then starts b and a fresh a; none of the new entries run this frame.
    a->onFire = [a, b] {
        scheduler()->unscheduleSelector(kFire, a);
        scheduler()->scheduleSelector(kFire, b, 0.0f, false);
        scheduler()->scheduleSelector(kOther, a, 0.0f, false);
        // Stays last in the lambda: clearing onFire destroys the function being run together with
        // its captured pointers.
        a->onFire = nullptr;
    };
    scheduler()->scheduleSelector(kFire, a, 0.0f, false);
    pf::test::step(0.25f);
    EXPECT_EQ(a->dts.size(), 1u);
    EXPECT_TRUE(b->dts.empty());
    EXPECT_EQ(a->otherCount, 0);
    pf::test::step(0.25f);
    EXPECT_EQ(a->dts.size(), 1u);
    EXPECT_EQ(b->dts.size(), 1u);
    EXPECT_EQ(a->otherCount, 1);
}

// The update call drops everything p has, itself included, and then adds a selector. Clearing up
// the removed update must not take the new entry along, and the selector counts 0.25 in frame 2
// and 0.5 in frame 3, where it fires.
TEST_F(SchedulerTest, UnscheduleAllAndRestartInOneCallbackKeepsTheNewSchedule)
{
    Probe* p = make();
    p->onFire = [p] {
        scheduler()->unscheduleAllForTarget(p);
        scheduler()->scheduleSelector(kFire, p, 0.5f, false);
        p->onFire = nullptr;
    };
    scheduler()->scheduleUpdateForTarget(p, 0, false);
    pf::test::runFrames(3, 0.25f);
    EXPECT_FALSE(scheduler()->isUpdateScheduled(p));
    EXPECT_TRUE(scheduler()->isScheduled(kFire, p));
    EXPECT_EQ(p->dts.size(), 2u) << "one update, then the selector once after 0.5 s";
}

// Both entries are due in the same frame and run in scheduling order, so second is still waiting
// for its turn when first removes it. A pass that worked through a list fixed at its start would
// call it anyway.
TEST_F(SchedulerTest, EntryRemovedDuringAPassDoesNotRunLaterInIt)
{
    std::vector<std::string> log;
    Probe* first = make(&log, "first");
    Probe* second = make(&log, "second");
    first->onFire = [second] { scheduler()->unscheduleSelector(kFire, second); };
    scheduler()->scheduleSelector(kFire, first, 0.0f, false);
    scheduler()->scheduleSelector(kFire, second, 0.0f, false);
    pf::test::step(0.25f);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
}

// Lower priorities run first, and b0 precedes d0 because it was scheduled earlier. The selector
// comes after even the update of priority 1. If the second call for b0 changed its priority to 99,
// it would run after c1.
TEST_F(SchedulerTest, UpdatesRunByPriorityThenSchedulingOrderBeforeSelectors)
{
    std::vector<std::string> log;
    struct Entry {
        const char* name;
        int priority;
    };
    const Entry entries[] = {{"b0", 0}, {"c1", 1}, {"a-5", -5}, {"d0", 0}, {"e-1", -1}};
    std::vector<Probe*> probes;
    for (const Entry& e : entries) {
        Probe* p = make(&log, e.name);
        scheduler()->scheduleUpdateForTarget(p, e.priority, false);
        probes.push_back(p);
    }
    Probe* timer = make(&log, "timer");
    scheduler()->scheduleSelector(kFire, timer, 0.0f, false);
    scheduler()->scheduleUpdateForTarget(probes[0], 99, false); // ignored: already scheduled
    pf::test::step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a-5", "e-1", "b0", "d0", "c1", "timer"}));
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirTime)
{
    Probe* p = make();
    scheduler()->scheduleSelector(kFire, p, 0.5f, true);
    EXPECT_TRUE(scheduler()->isTargetPaused(p));
    pf::test::runFrames(4, 0.25f);
    EXPECT_TRUE(p->dts.empty());
    scheduler()->resumeTarget(p);
    pf::test::runFrames(2, 0.25f);
    EXPECT_EQ(p->dts.size(), 1u);
    scheduler()->pauseTarget(p);
    // A known target keeps its state whatever a later call asks.
    scheduler()->scheduleUpdateForTarget(p, 0, false);
    // The pause still holds, so neither the new update nor the timer adds to dts.
    pf::test::step(0.25f);
    EXPECT_EQ(p->dts.size(), 1u);
}

// A pass reads each entry's paused state from its target's record: a record
// forgotten and made again (outside a pass or inside one) is the one the new
// entry follows.
TEST_F(SchedulerTest, EntriesFollowTheirTargetsCurrentRecord)
{
    Probe* p = make();
    Probe* q = make();
    scheduler()->scheduleSelector(kFire, p, 0.0f, false);
    pf::test::step(0.25f);
    ASSERT_EQ(p->dts.size(), 1u);

    // Forgetting the target also forgets its running state, so the paused flag of the next call
    // takes effect; for a target still known it would be ignored.
    scheduler()->unscheduleAllForTarget(p);
    scheduler()->scheduleSelector(kFire, p, 0.0f, true);
    pf::test::runFrames(2, 0.25f);
    EXPECT_EQ(p->dts.size(), 1u);
    scheduler()->resumeTarget(p);
    pf::test::step(0.25f);
    EXPECT_EQ(p->dts.size(), 2u);

    // The same from q's update, which runs before p's timer in the pass.
    q->onFire = [p, q] {
        scheduler()->unscheduleAllForTarget(p);
        scheduler()->scheduleSelector(kFire, p, 0.0f, true);
        q->onFire = nullptr;
    };
    scheduler()->scheduleUpdateForTarget(q, 0, false);
    // In the first of these frames q removes p's running timer before its turn, so p gets no call
    // there, and the paused replacement stays silent in the other two.
    pf::test::runFrames(3, 0.25f);
    EXPECT_EQ(p->dts.size(), 2u);
    EXPECT_TRUE(scheduler()->isTargetPaused(p));
    scheduler()->resumeTarget(p);
    pf::test::step(0.25f);
    EXPECT_EQ(p->dts.size(), 3u);
}

// A node on the running scene that counts its timer and update calls.
class TickNode : public pf::Node {
public:
    PF_CREATE_FUNC(TickNode);
    void tick(float) { ++calls; }
    void update(float) override { ++calls; }
    int calls = 0;
};

// A running node paused on its own stays paused whatever it reschedules,
// though every scheduling call of a running node asks for "not paused".
TEST_F(SchedulerTest, PausedNodeStaysPausedThroughReschedules)
{
    const auto kTick = schedule_selector(TickNode::tick);
    struct Case {
        const char* name;
        std::function<void(TickNode*)> before; // while running
        std::function<void(TickNode*)> after;  // once paused
    };
    const Case cases[] = {
        {"its only timer again", [&](TickNode* n) { n->schedule(kTick, 0.25f); },
         [&](TickNode* n) { n->schedule(kTick, 0.0f); }},
        {"its only timer dropped, then again", [&](TickNode* n) { n->schedule(kTick); },
         [&](TickNode* n) {
             n->unschedule(kTick);
             n->scheduleOnce(kTick, 0.0f);
         }},
        {"update dropped, then again", [](TickNode* n) { n->scheduleUpdate(); },
         [](TickNode* n) {
             n->unscheduleUpdate();
             n->scheduleUpdate();
         }},
        {"everything dropped, then a timer", [&](TickNode* n) { n->schedule(kTick); },
         [&](TickNode* n) {
             n->unscheduleAllSelectors();
             n->schedule(kTick);
         }},
        {"nothing before the pause", [](TickNode*) {}, [&](TickNode* n) { n->schedule(kTick); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::test::resetAll();
        pf::Scene* scene = pf::Scene::create();
        pf::Director::shared()->runWithScene(scene);
        TickNode* node = TickNode::create();
        scene->addChild(node);
        // The cases mean something only for a running node, whose scheduling calls ask for "not
        // paused"; otherwise the zero calls below could have another cause.
        ASSERT_TRUE(node->isRunning());
        c.before(node);
        node->pauseSchedulerAndActions();
        c.after(node);
        pf::test::runFrames(3, 0.25f);
        EXPECT_EQ(node->calls, 0);
        EXPECT_TRUE(scheduler()->isTargetPaused(node));
        node->resumeSchedulerAndActions();
        pf::test::step(0.25f);
        // Exactly one call in one frame also shows that dropping and scheduling again left no
        // second entry behind.
        EXPECT_EQ(node->calls, 1);
    }
}

TEST_F(SchedulerTest, TargetReleasingItselfInItsCallbackLivesToThePassEnd)
{
    Probe* p = new Probe(); // its only reference goes in its own callback
    p->onFire = [p] {
        scheduler()->unscheduleAllForTarget(p);
        // Drops the single reference from new. Without the hold of the pass, the probe would be
        // destroyed here, along with the onFire function that is still running.
        p->release();
        p->dts.push_back(-1.0f); // still alive: the pass holds it
    };
    scheduler()->scheduleSelector(kFire, p, 0.0f, false);
    pf::test::step(0.25f);
    EXPECT_EQ(scheduler()->selectorCount(), 0u);
}

// Outside a pass the scheduler does not keep a target alive, so the release destroys the probe
// with a timer and an update still scheduled. Both entries go at once and share a single warning.
TEST_F(SchedulerTest, DestroyedTargetIsPurgedAndReportedAsDangling)
{
    Probe* p = new Probe();
    scheduler()->scheduleSelector(kFire, p, 0.0f, false);
    scheduler()->scheduleUpdateForTarget(p, 0, false);
    p->release();
    EXPECT_EQ(scheduler()->selectorCount(), 0u);
    EXPECT_EQ(scheduler()->updateCount(), 0u);
    ASSERT_EQ(pf::RefRegistry::danglingWarnings().size(), 1u);
    EXPECT_NE(pf::RefRegistry::danglingWarnings()[0].find("scheduler"), std::string::npos);
    pf::test::step(0.25f); // nothing left to call
    pf::RefRegistry::clearDanglingWarnings();
}

} // namespace
