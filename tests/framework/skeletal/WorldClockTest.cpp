/*
 * Checks the clock that passes time on to registered animatable objects. The clock holds one
 * reference to each registered object, scales the time it hands out, and must cope with objects
 * that leave while a step is running. A small counting object records the calls and seconds it
 * receives and can run a hook in the middle of a step.
 */
#include "skeletal/animation/WorldClock.h"

#include "pf/base/Ref.h"

#include <gtest/gtest.h>

#include <stdexcept>

using skeletal::IAnimatable;
using skeletal::WorldClock;

namespace {

class Counter : public IAnimatable, public pf::Ref {
public:
    void advanceTime(float seconds) override
    {
        total += seconds;
        ++calls;
        // The hook runs last because it may drop the final reference to this object, so no field
        // is touched after it.
        if (onAdvance) onAdvance();
    }
    float total = 0;
    int calls = 0;
    std::function<void()> onAdvance;
};

} // namespace

TEST(WorldClock, NullArgumentsThrow)
{
    WorldClock& clock = WorldClock::clock();
    EXPECT_THROW(clock.add(nullptr), std::invalid_argument);
    EXPECT_THROW(clock.remove(nullptr), std::invalid_argument);
    EXPECT_THROW(clock.contains(nullptr), std::invalid_argument);
}

TEST(WorldClock, RegistrationRetainsOnce)
{
    WorldClock& clock = WorldClock::clock();
    auto* counter = new Counter();
    clock.add(counter);
    clock.add(counter);
    // One reference is the test's own and one the clock's; adding the object again takes no third.
    EXPECT_EQ(counter->retainCount(), 2u);
    EXPECT_TRUE(clock.contains(counter));
    clock.advanceTime(0.5f);
    EXPECT_FLOAT_EQ(counter->total, 0.5f);
    // A negative scale is clamped to 0, which stops time, so the next step adds nothing to the
    // total.
    clock.setTimeScale(-2);
    EXPECT_EQ(clock.getTimeScale(), 0);
    clock.advanceTime(0.5f);
    EXPECT_FLOAT_EQ(counter->total, 0.5f);
    clock.setTimeScale(1);
    clock.remove(counter);
    // Removing an object that is no longer registered must not release it again, or the test's own
    // reference would be lost.
    clock.remove(counter);
    EXPECT_EQ(counter->retainCount(), 1u);
    counter->release();
}

TEST(WorldClock, NegativeTimeAdvancesByElapsedWholeSeconds)
{
    WorldClock clock;
    auto* counter = new Counter();
    clock.add(counter);
    // A negative argument makes the clock measure the time itself in whole seconds. It was created
    // a moment ago, so 0 or 1 is expected.
    clock.advanceTime(-1);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_GE(counter->total, 0);
    EXPECT_LE(counter->total, 1);
    EXPECT_EQ(counter->total, static_cast<float>(static_cast<int>(counter->total)));
    clock.clear();
    counter->release();
}

TEST(WorldClock, RemovalDuringAStepKeepsOrderAndSafety)
{
    WorldClock clock;
    auto* first = new Counter();
    auto* second = new Counter();
    auto* third = new Counter();
    clock.add(first);
    clock.add(second);
    clock.add(third);
    // The first removes the second and itself, whose last reference the clock held.
    first->onAdvance = [&] {
        clock.remove(second);
        clock.remove(first);
    };
    // From here only the clock keeps the first counter alive, and its hook is still running when
    // that reference is given up.
    first->release();
    clock.advanceTime(0.1f);
    // The second was registered when the step began but was removed before its turn, so it must be
    // skipped, while the third still gets exactly one call.
    EXPECT_EQ(second->calls, 0);
    EXPECT_EQ(third->calls, 1);
    EXPECT_EQ(clock.size(), 1u);
    EXPECT_TRUE(clock.contains(third));
    clock.clear();
    second->release();
    third->release();
}
