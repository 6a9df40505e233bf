#include "pf/scheduling/ActionManager.h"

#include "support/AllocationCount.h"
#include "pf/actions/Actions.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

namespace {

using pf::Point;

class ActionManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        scene = pf::Scene::create();
        pf::Director::shared()->runWithScene(scene);
        node = pf::Node::create();
        scene->addChild(node);
    }

    pf::Scene* scene = nullptr;
    pf::Node* node = nullptr;
};

TEST_F(ActionManagerTest, FirstStepComesInTheNextPassWithItsFullDt)
{
    node->runAction(pf::MoveBy::create(1.0f, Point(100, 0)));
    EXPECT_EQ(node->getPositionX(), 0.0f);
    pf::test::step(0.25f);
    EXPECT_EQ(node->getPositionX(), 25.0f);
    auto described = pf::test::describeActions(node);
    ASSERT_EQ(described.size(), 1u);
    EXPECT_EQ(described[0].kind, "MoveBy");
    EXPECT_FLOAT_EQ(described[0].elapsed, 0.25f);
    EXPECT_FLOAT_EQ(described[0].duration, 1.0f);
}

TEST_F(ActionManagerTest, ActionStartedDuringThePassWaitsForTheNextFrame)
{
    pf::MoveBy* later = pf::MoveBy::create(1.0f, Point(100, 0));
    node->runAction(pf::CallFunc::create([this, later] { node->runAction(later); }));
    pf::test::step(0.25f);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(later->getElapsed(), 0.0f);
    pf::test::step(0.25f);
    EXPECT_EQ(node->getPositionX(), 25.0f);
}

TEST_F(ActionManagerTest, ManyActionsRunSideBySide)
{
    node->runAction(pf::MoveBy::create(1.0f, Point(100, 0)));
    node->runAction(pf::RotateBy::create(0.5f, 90.0f));
    node->runAction(pf::ScaleTo::create(2.0f, 3.0f));
    pf::test::runFrames(2, 0.25f);
    EXPECT_EQ(node->getPositionX(), 50.0f);
    EXPECT_EQ(node->getRotation(), 90.0f);
    EXPECT_EQ(node->getScale(), 1.5f);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
}

TEST_F(ActionManagerTest, FinishedInstanceRestartsFromTheCurrentState)
{
    pf::MoveBy* move = pf::MoveBy::create(0.5f, Point(10, 0));
    move->retain();
    node->runAction(move);
    pf::test::runFrames(2, 0.25f);
    EXPECT_EQ(node->getPositionX(), 10.0f);
    EXPECT_TRUE(move->isDone());
    EXPECT_EQ(move->getTarget(), nullptr);

    node->runAction(move);
    pf::test::step(0.25f);
    EXPECT_EQ(node->getPositionX(), 15.0f);
    // Reused inside a new sequence too.
    node->stopAllActions();
    node->runAction(pf::Sequence::create(move, move, nullptr));
    pf::test::runFrames(4, 0.25f);
    EXPECT_EQ(node->getPositionX(), 35.0f);
    move->release();
}

TEST_F(ActionManagerTest, OneInstanceRunsOnOneNodeAtATime)
{
    pf::Node* other = pf::Node::create();
    scene->addChild(other);
    pf::MoveBy* move = pf::MoveBy::create(1.0f, Point(10, 0));
    node->runAction(move);
    other->runAction(move);
    EXPECT_EQ(other->numberOfRunningActions(), 0u);
    EXPECT_EQ(move->getTarget(), node);
}

TEST_F(ActionManagerTest, CopyIsFreshAndDeep)
{
    pf::MoveBy* inner = pf::MoveBy::create(1.0f, Point(100, 0));
    pf::Sequence* original = pf::Sequence::create(inner, pf::DelayTime::create(1.0f), nullptr);
    original->setTag(3);
    node->runAction(original);
    pf::test::step(0.5f);

    pf::Sequence* clone = original->copy();
    clone->autorelease();
    EXPECT_EQ(clone->getTag(), 3);
    EXPECT_EQ(clone->getElapsed(), 0.0f);
    EXPECT_EQ(clone->getTarget(), nullptr);
    ASSERT_EQ(clone->getActions().size(), 2u);
    EXPECT_NE(clone->getActions()[0], inner);

    pf::Node* other = pf::Node::create();
    scene->addChild(other);
    other->runAction(clone);
    pf::test::step(0.25f);
    EXPECT_EQ(other->getPositionX(), 25.0f);
    EXPECT_EQ(node->getPositionX(), 75.0f) << "the original runs on, untouched";
}

TEST_F(ActionManagerTest, StopFindsTheSequenceThatWasRun)
{
    int calls = 0;
    pf::Sequence* seq = pf::Sequence::create(pf::MoveBy::create(1.0f, Point(100, 0)),
                                             pf::CallFunc::create([&calls] { ++calls; }), nullptr);
    node->runAction(seq);
    pf::test::step(0.5f);
    node->stopAction(seq);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    pf::test::runFrames(4, 0.5f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getPositionX(), 50.0f);

    // After stopping everything a new move starts from where the node stands.
    node->runAction(pf::MoveTo::create(0.5f, Point(0, 0)));
    pf::test::step(0.25f);
    EXPECT_EQ(node->getPositionX(), 25.0f);
}

TEST_F(ActionManagerTest, TagsFindAndStopActions)
{
    pf::Action* tagged = pf::DelayTime::create(5.0f);
    tagged->setTag(10);
    node->runAction(pf::DelayTime::create(5.0f));
    node->runAction(tagged);
    EXPECT_EQ(node->getActionByTag(10), tagged);
    node->stopActionByTag(10);
    EXPECT_EQ(node->getActionByTag(10), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    node->stopActionByTag(10); // nothing left with that tag
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, CallbackRemovingItsOwnNodeIsSafe)
{
    struct Case {
        const char* name;
        pf::FiniteTimeAction* (*remover)();
    };
    const Case cases[] = {
        {"RemoveSelf", [] { return static_cast<pf::FiniteTimeAction*>(pf::RemoveSelf::create()); }},
        {"call-function on the node",
         [] {
             return static_cast<pf::FiniteTimeAction*>(
                 pf::CallFuncN::create([](pf::Node* n) { n->removeFromParentAndCleanup(true); }));
         }},
    };
    for (const Case& c : cases) {
        // Only its parent holds the node; the action removes and cleans it up mid-sequence.
        auto* victim = new pf::Node();
        scene->addChild(victim);
        victim->release();
        int after = 0;
        victim->runAction(pf::Sequence::create(pf::DelayTime::create(0.25f), c.remover(),
                                               pf::CallFunc::create([&after] { ++after; }), nullptr));
        pf::test::runFrames(3, 0.25f);
        EXPECT_EQ(scene->getChildrenCount(), 1u) << c.name;
        EXPECT_EQ(after, 0) << c.name << ": no call-function after cleanup";
    }
}

TEST_F(ActionManagerTest, RunningActionsKeepTheirTargetAlive)
{
    auto* loose = new pf::Node();
    loose->runAction(pf::DelayTime::create(0.5f));
    EXPECT_EQ(loose->retainCount(), 2u);
    loose->release();
    pf::test::runFrames(2, 0.5f); // paused: it never entered; stays held
    EXPECT_EQ(loose->numberOfRunningActions(), 1u);
    loose->stopAllActions(); // the last reference goes here
}

} // namespace

TEST_F(ActionManagerTest, PausedNodeStaysPausedAfterItsLastActionEnded)
{
    node->runAction(pf::MoveBy::create(0.25f, Point(10, 0)));
    pf::test::step(0.25f);
    ASSERT_EQ(node->numberOfRunningActions(), 0u);
    node->pauseSchedulerAndActions();
    node->runAction(pf::MoveBy::create(1.0f, Point(100, 0)));
    pf::test::runFrames(4, 0.25f);
    EXPECT_EQ(node->getPositionX(), 10.0f);
    node->resumeSchedulerAndActions();
    pf::test::step(0.25f);
    EXPECT_EQ(node->getPositionX(), 35.0f);
}

// A node starting actions after another's have all ended or been stopped
// takes over that node's entry: in steady play, starting and ending actions
// allocates nothing, and the entry carries nothing of its old node over.
TEST_F(ActionManagerTest, ANewTargetReusesTheEntryOfOneWhoseActionsEnded)
{
    if (!testsupport::canCountAllocations()) GTEST_SKIP() << "no allocation hooks in this build";
    pf::Node* other = pf::Node::create();
    scene->addChild(other);
    pf::MoveBy* ending = pf::MoveBy::create(0.25f, Point(10, 0));
    pf::MoveBy* moving = pf::MoveBy::create(0.25f, Point(0, 10));
    ending->retain();
    moving->retain();
    // More rounds than the entries the manager makes up front.
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        const long made = testsupport::allocationsDuring([&] { node->runAction(ending); });
        pf::test::step(0.25f); // ends: the node's entry is let go
        ASSERT_EQ(node->numberOfRunningActions(), 0u);
        const long taken = testsupport::allocationsDuring([&] { other->runAction(moving); });
        EXPECT_EQ(made + taken, 0) << "round " << round;
        pf::test::step(0.25f); // ends too
        EXPECT_EQ(other->getPositionY(), 10.0f * static_cast<float>(round + 1));
    }

    // A paused node's entry, let go by stopping its actions, starts the next
    // node unpaused, and the paused node stays paused.
    node->runAction(ending);
    node->pauseSchedulerAndActions();
    node->stopAllActions();
    other->runAction(moving);
    node->runAction(pf::MoveBy::create(0.25f, Point(10, 0)));
    pf::test::step(0.25f);
    EXPECT_EQ(other->getPositionY(), 10.0f * (kRounds + 1));
    EXPECT_EQ(node->getPositionX(), 10.0f * kRounds) << "paused: not moved";
    EXPECT_EQ(pf::Director::shared()->getActionManager()->numberOfRunningActionsInTarget(other), 0u);
    ending->release();
    moving->release();
}

namespace {

// Notes its target's tag at each step; never ends.
class TagLogger : public pf::Action {
public:
    static TagLogger* make(std::vector<int>* log)
    {
        auto* action = new TagLogger();
        action->m_log = log;
        action->autorelease();
        return action;
    }
    pf::Action* copy() override { return nullptr; }
    bool isDone() const override { return false; }
    void step(float) override { m_log->push_back(getTarget()->getTag()); }
    const char* kindName() const override { return "TagLogger"; }

private:
    std::vector<int>* m_log = nullptr;
};

} // namespace

// A node finds its entry without a search while the entry is listed; a
// target stopped outside a pass is dropped alone, its place closed up before
// the next pass. The others keep their order, a node whose entry went to
// another node finds none of its own, and a node with entries in two
// managers finds the right one in each.
TEST_F(ActionManagerTest, TargetsDroppedOneByOneKeepTheOthersInOrderAndFindTheirOwnEntry)
{
    std::vector<int> log;
    std::vector<pf::Node*> nodes;
    for (int tag = 1; tag <= 6; ++tag) {
        pf::Node* n = pf::Node::create();
        n->setTag(tag);
        scene->addChild(n);
        n->runAction(TagLogger::make(&log));
        nodes.push_back(n);
    }
    auto pass = [&] {
        log.clear();
        pf::test::step(0.1f);
        return log;
    };
    EXPECT_EQ(pass(), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    nodes[1]->stopAllActions();
    nodes[3]->removeFromParentAndCleanup(true);
    pf::Action* fifth = pf::Director::shared()->getActionManager()->actionsForTarget(nodes[4]).at(0);
    nodes[4]->stopAction(fifth);
    EXPECT_EQ(nodes[1]->numberOfRunningActions(), 0u);
    EXPECT_EQ(nodes[4]->numberOfRunningActions(), 0u);
    // Entries let go go to new nodes: the stopped ones must not find them.
    pf::Node* late = pf::Node::create();
    late->setTag(7);
    scene->addChild(late);
    late->runAction(TagLogger::make(&log));
    nodes[1]->runAction(TagLogger::make(&log));
    nodes[2]->pauseSchedulerAndActions();
    EXPECT_EQ(pass(), (std::vector<int>{1, 6, 7, 2}));
    nodes[1]->pauseSchedulerAndActions();
    nodes[2]->resumeSchedulerAndActions();
    EXPECT_EQ(pass(), (std::vector<int>{1, 3, 6, 7})) << "pausing one node pauses none other";
    EXPECT_EQ(late->numberOfRunningActions(), 1u);
    EXPECT_EQ(nodes[1]->numberOfRunningActions(), 1u);

    // A second manager: the node's entries there and in the director's.
    pf::ActionManager* own = new pf::ActionManager();
    pf::Node* both = pf::Node::create();
    scene->addChild(both);
    own->addAction(TagLogger::make(&log), both, false);
    both->runAction(TagLogger::make(&log));
    own->removeAllActionsFromTarget(both);
    own->addAction(TagLogger::make(&log), nodes[5], false); // takes the entry let go
    EXPECT_EQ(own->numberOfRunningActionsInTarget(both), 0u) << "its entry there went to another node";
    EXPECT_EQ(both->numberOfRunningActions(), 1u);
    both->removeFromParentAndCleanup(true);
    own->addAction(TagLogger::make(&log), nodes[0], false);
    EXPECT_EQ(own->numberOfRunningActionsInTarget(nodes[0]), 1u);
    EXPECT_EQ(nodes[0]->numberOfRunningActions(), 1u);
    own->removeAllActionsFromTarget(nodes[0]);
    EXPECT_EQ(own->numberOfRunningActionsInTarget(nodes[0]), 0u);
    EXPECT_EQ(nodes[0]->numberOfRunningActions(), 1u) << "the director's entry stays";
    own->pauseTarget(nodes[5]);
    EXPECT_TRUE(own->isTargetPaused(nodes[5]));
    EXPECT_FALSE(pf::Director::shared()->getActionManager()->isTargetPaused(nodes[5]));
    log.clear();
    own->update(0.1f);
    EXPECT_TRUE(log.empty());
    own->resumeTarget(nodes[5]);
    own->update(0.1f);
    EXPECT_EQ(log, std::vector<int>{6});
    nodes[5]->stopAllActions();
    EXPECT_EQ(own->numberOfRunningActionsInTarget(nodes[5]), 1u) << "another manager's entry";
    own->release();
    EXPECT_EQ(pass(), (std::vector<int>{1, 3, 7}));
}

// Slots are let go at the end of a pass only when some action ended or was
// removed; one removed from an entry added during the pass is let go at the
// end of the next pass, even when nothing else ends in it.
TEST_F(ActionManagerTest, AnActionRemovedFromAnEntryAddedInThePassIsLetGoAfterTheNext)
{
    std::vector<int> log;
    node->runAction(TagLogger::make(&log));
    pf::Node* fresh = pf::Node::create();
    scene->addChild(fresh);
    pf::MoveBy* removed = pf::MoveBy::create(1.0f, Point(10, 0));
    removed->retain();
    pf::MoveBy* kept = pf::MoveBy::create(1.0f, Point(10, 0));
    node->runAction(pf::CallFunc::create([&] {
        fresh->runAction(kept);
        fresh->runAction(removed);
        fresh->stopAction(removed);
    }));
    pf::test::step(0.1f);
    EXPECT_EQ(removed->retainCount(), 2u) << "held by its slot until the next pass ends";
    pf::test::step(0.1f);
    EXPECT_EQ(removed->retainCount(), 1u);
    EXPECT_EQ(fresh->numberOfRunningActions(), 1u);
    removed->release();
}
