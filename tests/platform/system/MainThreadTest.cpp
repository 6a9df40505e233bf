// Tasks handed to the main thread: each runs once at the next drain, in the
// order queued; one queued by a running task waits for the drain after; and
// a frame that runs tasks needs the heap only for what they carry.
#include "pf/system/MainThread.h"

#include "support/AllocationCount.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(MainThreadTasks, EachRunsOnceInOrderAndLaterOnesWaitForTheNextDrain)
{
    std::vector<std::string> ran;
    pf::runOnMainThread([&] { ran.push_back("first"); });
    std::thread([&] { pf::runOnMainThread([&] { ran.push_back("from a thread"); }); }).join();
    pf::runOnMainThread([&] {
        ran.push_back("queues another");
        pf::runOnMainThread([&] { ran.push_back("queued while draining"); });
    });
    pf::drainMainThreadTasks();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "from a thread", "queues another"}));
    EXPECT_EQ(pf::pendingMainThreadTasks(), 1u);
    pf::drainMainThreadTasks();
    EXPECT_EQ(ran.back(), "queued while draining");
    pf::drainMainThreadTasks();
    EXPECT_EQ(ran.size(), 4u);
}

TEST(MainThreadTasks, ATaskThatDrainsAgainRunsTheNewerTasksItself)
{
    std::vector<std::string> ran;
    pf::runOnMainThread([&] {
        pf::runOnMainThread([&] { ran.push_back("inner"); });
        pf::drainMainThreadTasks();
        ran.push_back("outer");
    });
    pf::runOnMainThread([&] { ran.push_back("second"); });
    pf::drainMainThreadTasks();
    EXPECT_EQ(ran, (std::vector<std::string>{"inner", "outer", "second"}));
    EXPECT_EQ(pf::pendingMainThreadTasks(), 0u);
}

TEST(MainThreadTasks, SteadyDrainsNeedNoHeap)
{
    if (!testsupport::canCountAllocations()) GTEST_SKIP() << "no allocation hooks in this build";
    int runs = 0;
    auto queueSome = [&] {
        for (int i = 0; i < 3; ++i)
            pf::runOnMainThread([&runs] { ++runs; });
    };
    queueSome();
    pf::drainMainThreadTasks();
    const long made = testsupport::allocationsDuring([&] {
        for (int frame = 0; frame < 50; ++frame) {
            queueSome();
            pf::drainMainThreadTasks();
        }
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(runs, 153);
}
