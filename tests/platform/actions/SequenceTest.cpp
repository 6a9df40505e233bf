/*
 * Tests how step time is divided among composed actions: sequences, repeats, spawns and an eased
 * sequence. The fixture's mark builds a callback that logs its name with the current frame number,
 * and tests place it between timed actions to see in which step a boundary was crossed. The
 * recurring rule is that time left over when one part ends goes to the next part within the same
 * step. Steps are mostly binary fractions such as 0.25 or 0.375, which keeps the sums exact.
 */
#include "pf/actions/Sequence.h"

#include "pf/actions/Actions.h"
#include "pf/scene/Director.h"
#include "pf/scene/NodeRGBA.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pf::Point;

// Gives each test a fresh node in a running scene and an empty event log. The callbacks made by
// mark write into that log through the fixture pointer.
class SequenceTest : public testing::Test {
protected:
    void SetUp() override
    {
        scene = pf::Scene::create();
        pf::Director::shared()->runWithScene(scene);
        node = pf::NodeRGBA::create();
        scene->addChild(node);
    }

    // A call-function that records the frame it ran in.
    pf::CallFunc* mark(const std::string& name)
    {
        // The name is captured by value because the callback runs frames later, when a temporary
        // string made from a literal is long gone.
        return pf::CallFunc::create(
            [this, name] { events.push_back(name + "@" + std::to_string(pf::Director::shared()->getTotalFrames())); });
    }

    pf::Scene* scene = nullptr;
    pf::NodeRGBA* node = nullptr;
    std::vector<std::string> events;
};

TEST_F(SequenceTest, CallFunctionRunsInTheStepThePrecedingTimeEnds)
{
    struct Case {
        const char* name;
        float delay;
        float dt;
        const char* expected;
    };
    // With steps of 0.2 s the total is 0.4 after two and 0.6 after three, so a 0.5 s delay ends on
    // the third. The last row needs three rounded ticks of 1/60 to count as 0.05 s.
    const Case cases[] = {
        {"exact end", 0.5f, 0.25f, "done@2"},
        {"end inside a step", 0.5f, 0.2f, "done@3"},
        {"0.05 s at 1/60 ends on tick 3", 0.05f, 1.0f / 60.0f, "done@3"},
    };
    for (const Case& c : cases) {
        events.clear();
        // The frame counter runs on between rows, so the expected numbers are relative. If a row
        // starts at frame 5 and logs done@8, it finished on its third step.
        unsigned int start = pf::Director::shared()->getTotalFrames();
        node->runAction(pf::Sequence::create(pf::DelayTime::create(c.delay), mark("done"), nullptr));
        pf::test::runFrames(5, c.dt);
        // Fatal, because the next line reads the first event.
        ASSERT_EQ(events.size(), 1u) << c.name;
        // Skips the five characters of "done@" to reach the frame number.
        unsigned int frame = static_cast<unsigned int>(std::stoul(events[0].substr(5)));
        EXPECT_EQ("done@" + std::to_string(frame - start), c.expected) << c.name;
    }
}

TEST_F(SequenceTest, LeftoverTimeCarriesIntoTheNextAction)
{
    node->runAction(pf::Sequence::create(pf::MoveBy::create(0.5f, Point(100, 0)), mark("half"),
                                         pf::MoveBy::create(0.5f, Point(0, 100)), nullptr));
    // 0.375 of 0.5 s is three quarters of the first move, so x is 75. The next step brings the
    // total to 0.75 s: the first move ends, the callback runs, and the remaining 0.25 s takes the
    // second move halfway.
    pf::test::step(0.375f);
    EXPECT_EQ(node->getPosition(), Point(75, 0));
    pf::test::step(0.375f);
    EXPECT_EQ(events, std::vector<std::string>{"half@2"});
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50.0f) << "0.25 s of the second move ran in the same step";
}

TEST_F(SequenceTest, ZeroLengthStepsCompleteInTheStepTheyAreReached)
{
    // Starts hidden so that Show has an effect to observe. The fade to 40 after a fade out
    // likewise shows that the zero-length parts ran in order.
    node->setVisible(false);
    node->runAction(pf::Sequence::create(pf::MoveTo::create(0.0f, Point(7, 8)), pf::FadeOut::create(0.0f),
                                         pf::Show::create(), pf::DelayTime::create(0.0f), pf::FadeTo::create(0.0f, 40),
                                         mark("end"), nullptr));
    pf::test::step(1.0f / 60.0f);
    EXPECT_EQ(node->getPosition(), Point(7, 8));
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 40);
    EXPECT_EQ(events, std::vector<std::string>{"end@1"});
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, RepeatForeverOfAnInstantBodyRunsOncePerStep)
{
    int calls = 0;
    // An instant body uses up no time, so repeating until the step is spent would never end. It is
    // run once per step instead.
    node->runAction(pf::RepeatForever::create(pf::CallFunc::create([&calls] { ++calls; })));
    pf::test::runFrames(3, 0.25f);
    EXPECT_EQ(calls, 3);
    // An endless repeat doesn't finish by itself, and its callback refers to a local variable of
    // this test.
    node->stopAllActions();
}

TEST_F(SequenceTest, RepeatForeverWrapsATimedBodyWithinALongStep)
{
    int laps = 0;
    node->runAction(pf::RepeatForever::create(
        pf::Sequence::create(pf::DelayTime::create(0.25f), pf::CallFunc::create([&laps] { ++laps; }), nullptr)));
    // Four laps of 0.25 s fit in the step, and the lap that ends exactly with it counts. The two
    // steps of 0.125 s that follow complete a fifth, so a partly finished lap is kept between
    // steps.
    pf::test::step(1.0f);
    EXPECT_EQ(laps, 4);
    pf::test::step(0.125f);
    pf::test::step(0.125f);
    EXPECT_EQ(laps, 5);
    node->stopAllActions();
}

TEST_F(SequenceTest, RepeatRestartsItsInnerActionAndCarriesTime)
{
    pf::Repeat* repeat = pf::Repeat::create(pf::MoveBy::create(0.25f, Point(10, 0)), 3);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 0.75f);
    node->runAction(repeat);
    // Two laps of 10 each, the second starting where the first ended. The next step has just 0.25
    // s of work left, so the rest of it goes unused and x stops at 30.
    pf::test::step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f);
    pf::test::step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    // Repeat of instants runs every one in one step.
    int calls = 0;
    // The fixed count bounds the loop, so unlike the endless repeat this one needn't wait for a
    // new step between laps.
    node->runAction(pf::Repeat::create(pf::CallFunc::create([&calls] { ++calls; }), 5));
    pf::test::step(0.01f);
    EXPECT_EQ(calls, 5);
}

TEST_F(SequenceTest, SpawnEndsWithItsLongestAndPassesOnTheRest)
{
    node->runAction(pf::Sequence::create(
        pf::Spawn::create(pf::MoveBy::create(0.25f, Point(10, 0)), pf::FadeTo::create(0.5f, 0), nullptr), mark("after"),
        nullptr));
    // The move is over but the fade still has 0.25 s to go, so the spawn is unfinished and the
    // callback waits. The next step passes the end by 0.125 s and runs it.
    pf::test::step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_TRUE(events.empty());
    pf::test::step(0.375f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SequenceTest, ToActionsReadTheirStartWhenTheyStart)
{
    node->runAction(
        pf::Sequence::create(pf::MoveBy::create(1.0f, Point(100, 0)), pf::MoveTo::create(1.0f, Point(0, 0)), nullptr));
    // After 1.5 s the second move is halfway. It took x = 100 as its start when it was reached,
    // which gives 50.
    pf::test::runFrames(6, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f) << "halfway back from 100, not from 0";

    // A move to where the node already is still takes its whole time.
    node->stopAllActions();
    // Set after the stop, because the earlier move had 0.5 s left and would have overwritten the
    // position.
    node->setPosition(5, 5);
    node->runAction(pf::Sequence::create(pf::MoveTo::create(1.0f, Point(5, 5)), mark("there"), nullptr));
    pf::test::runFrames(3, 0.25f);
    EXPECT_TRUE(events.empty());
    pf::test::step(0.25f);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SequenceTest, ReverseOfASequenceUndoesIt)
{
    pf::Sequence* forward =
        pf::Sequence::create(pf::MoveBy::create(0.5f, Point(10, 0)), pf::RotateBy::create(0.5f, 90.0f), nullptr);
    auto* back = static_cast<pf::FiniteTimeAction*>(forward->reverse());
    ASSERT_NE(back, nullptr);
    node->runAction(pf::Sequence::create(forward, back, nullptr));
    // The reverse also swaps the order of the parts: the rotation is undone first, by 1.5 s, and
    // the move after it, by 2 s.
    pf::test::runFrames(3, 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 0.0f);
    pf::test::step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);
    // One part without a reverse makes the whole sequence irreversible, and the result is null.
    EXPECT_EQ(pf::Sequence::create(pf::MoveTo::create(1, Point()), nullptr)->reverse(), nullptr);
}

TEST_F(SequenceTest, EasedSequenceSeeksItsParts)
{
    node->runAction(pf::EaseIn::create(
        pf::Sequence::create(pf::MoveBy::create(0.5f, Point(100, 0)), pf::MoveBy::create(0.5f, Point(0, 100)), nullptr),
        2.0f));
    pf::test::step(0.5f); // eased t = 0.25: half of the first move
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    // Eased progress jumps from 0.25 to 1 here, across the boundary between the moves. The
    // sequence has to finish the first move as well as the second to reach (100, 100).
    pf::test::step(0.5f);
    EXPECT_EQ(node->getPosition(), Point(100, 100));
}

} // namespace
