/*
 * Runs actions on a scene node and compares the node's properties with expected values as time is
 * stepped by hand. The fixture supplies a running scene with one child node; a test passes an
 * action to runAction, advances with pf::test::step and reads the node back. Interval kinds share
 * one table, sampled at half and at full duration, while blinking, instant kinds, callbacks and
 * reverses have their own tests. The callback test also counts references, so it depends on a
 * frame draining the autoreleased actions.
 */
#include "pf/actions/Actions.h"

#include "pf/scene/Director.h"
#include "pf/scene/NodeRGBA.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using pf::Point;

class ActionKindsTest : public testing::Test {
protected:
    // Runs before each test on a new fixture object, so the node starts with its default position,
    // opacity and visibility. Several tests rely on that, for example by expecting a move of 100
    // to end at x = 100. The fixture neither retains nor releases the two objects.
    void SetUp() override
    {
        scene = pf::Scene::create();
        pf::Director::shared()->runWithScene(scene);
        node = pf::NodeRGBA::create();
        scene->addChild(node);
    }

    pf::Scene* scene = nullptr;
    pf::NodeRGBA* node = nullptr;
};

TEST_F(ActionKindsTest, IntervalKindsHalfwayAndAtTheEnd)
{
    // One row of the table. The loop calls prepare to set the start state, make to build the
    // action just before it runs, and read to pick the property under test; half and end are its
    // expected values after 0.5 s and 1 s.
    struct Case {
        const char* name;
        std::function<void(pf::NodeRGBA*)> prepare;
        std::function<pf::Action*()> make;
        std::function<float(pf::NodeRGBA*)> read;
        float half, end;
    };
    auto x = [](pf::NodeRGBA* n) { return n->getPositionX(); };
    auto y = [](pf::NodeRGBA* n) { return n->getPositionY(); };
    auto rotation = [](pf::NodeRGBA* n) { return n->getRotation(); };
    // The cast lets opacity share the float reader signature with the other properties.
    auto opacity = [](pf::NodeRGBA* n) { return static_cast<float>(n->getOpacity()); };
    // For rows that start from the state the loop itself resets to.
    auto none = [](pf::NodeRGBA*) {};
    // Durations are 1 s, so the halfway progress is 0.5. MoveBy from 10 by 100 gives 60 and then
    // 110. ScaleBy 2 on a scale of 2 heads for 4 and passes 3. FadeIn ignores the prepared 200 and
    // starts at 0; 127.5 is stored as 127, the fraction dropped. The Bezier height is 3 * 0.125 *
    // 100 twice, hence 75. EaseIn gives 0.5 squared, 25 of 100, and EaseOut mirrors it with 75.
    // With period 0.4 the elastic sine term is zero at the midpoint, so x is already 100.
    const Case cases[] = {
        {"MoveBy", [](pf::NodeRGBA* n) { n->setPosition(10, 0); }, [] { return pf::MoveBy::create(1, Point(100, 0)); },
         x, 60, 110},
        {"MoveTo", [](pf::NodeRGBA* n) { n->setPosition(10, 0); }, [] { return pf::MoveTo::create(1, Point(110, 0)); },
         x, 60, 110},
        {"ScaleTo one factor", none, [] { return pf::ScaleTo::create(1, 3.0f); },
         [](pf::NodeRGBA* n) { return n->getScaleY(); }, 2, 3},
        {"ScaleTo keeps the other axis", [](pf::NodeRGBA* n) { n->setScaleY(-1); },
         [] { return pf::ScaleTo::create(1, 0.0f, -1.0f); }, [](pf::NodeRGBA* n) { return n->getScaleX(); }, 0.5f, 0},
        {"ScaleBy multiplies", [](pf::NodeRGBA* n) { n->setScale(2); }, [] { return pf::ScaleBy::create(1, 2.0f); },
         [](pf::NodeRGBA* n) { return n->getScaleX(); }, 3, 4},
        {"RotateBy adds clockwise degrees", [](pf::NodeRGBA* n) { n->setRotation(30); },
         [] { return pf::RotateBy::create(1, 360); }, rotation, 210, 390},
        {"RotateTo goes straight, no wrap", none, [] { return pf::RotateTo::create(1, -720); }, rotation, -360, -720},
        {"FadeIn from 0", [](pf::NodeRGBA* n) { n->setOpacity(200); }, [] { return pf::FadeIn::create(1); }, opacity,
         127, 255},
        {"FadeOut from 255", [](pf::NodeRGBA* n) { n->setOpacity(100); }, [] { return pf::FadeOut::create(1); },
         opacity, 127, 0},
        {"FadeTo from the current value", [](pf::NodeRGBA* n) { n->setOpacity(100); },
         [] { return pf::FadeTo::create(1, 200); }, opacity, 150, 200},
        {"BezierTo ends at its end point", none,
         [] { return pf::BezierTo::create(1, Point(0, 100), Point(100, 100), Point(100, 0)); }, y, 75, 0},
        {"EaseIn", none, [] { return pf::EaseIn::create(pf::MoveBy::create(1, Point(100, 0)), 2); }, x, 25, 100},
        {"EaseOut", none, [] { return pf::EaseOut::create(pf::MoveBy::create(1, Point(100, 0)), 2); }, x, 75, 100},
        {"EaseBounceOut", none, [] { return pf::EaseBounceOut::create(pf::MoveBy::create(1, Point(100, 0))); }, x,
         76.5625f, 100},
        {"EaseElasticOut", none, [] { return pf::EaseElasticOut::create(pf::MoveBy::create(1, Point(100, 0)), 0.4f); },
         x, 100, 100},
    };
    for (const Case& c : cases) {
        // The rows share one node, so what the previous row left must be undone: after FadeOut,
        // for instance, the opacity is 0. Stopping comes first because a row that failed may have
        // left its action running.
        node->stopAllActions();
        node->setPosition(0, 0);
        node->setScale(1);
        node->setRotation(0);
        node->setOpacity(255);
        // Must come after the reset and before the action starts, since kinds such as MoveBy and
        // FadeTo take their start from the node: from 100, a fade to 200 is at 150 halfway.
        c.prepare(node);
        node->runAction(c.make());
        pf::test::step(0.5f);
        // These checks don't abort, so the name tells which row failed while the later rows still
        // run.
        EXPECT_NEAR(c.read(node), c.half, 0.01f) << c.name << " halfway";
        pf::test::step(0.5f);
        EXPECT_NEAR(c.read(node), c.end, 1e-4f) << c.name << " at the end";
        // An action leaves the node in the same step that completes it; no extra frame is needed.
        EXPECT_EQ(node->numberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(ActionKindsTest, ElasticOutOvershootsBeforeSettling)
{
    // The elastic curve passes 1 before it settles, so progress handed to the inner move must not
    // be clamped to the 0 to 1 range.
    node->runAction(pf::EaseElasticOut::create(pf::MoveBy::create(1, Point(100, 0)), 0.3f));
    float highest = 0.0f;
    for (int i = 0; i < 64; ++i) {
        // 1/64 is exact in binary, so 64 steps add up to exactly 1 s and the last one lands on the
        // end of the action.
        pf::test::step(1.0f / 64.0f);
        highest = std::max(highest, node->getPositionX());
    }
    EXPECT_GT(highest, 100.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
}

TEST_F(ActionKindsTest, BlinkTogglesAndLeavesTheStateOnStop)
{
    // Five blinks in 1 s make cycles of 0.2 s, or four steps of 0.05 s. Each cycle hides and shows
    // once, which gives two changes per cycle and ten in total.
    node->runAction(pf::Blink::create(1.0f, 5));
    int changes = 0;
    bool last = node->isVisible();
    for (int i = 0; i < 20; ++i) {
        pf::test::step(0.05f);
        if (node->isVisible() != last) ++changes;
        last = node->isVisible();
    }
    // Five hide-and-show cycles; the last step leaves it shown.
    EXPECT_EQ(changes, 10);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // Stopped in a hidden phase it stays hidden: the owner shows it again itself.
    node->stopAllActions();
    // A single blink lasting 1 s hides first and shows later, so 0.25 s falls in the hidden phase.
    node->runAction(pf::Blink::create(1.0f, 1));
    pf::test::step(0.25f);
    // Fatal, because the check after stopAllActions would prove nothing if the node were still
    // visible here.
    ASSERT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionKindsTest, InstantKinds)
{
    node->runAction(pf::Hide::create());
    pf::test::step(0.1f);
    EXPECT_FALSE(node->isVisible());
    node->runAction(pf::Show::create());
    pf::test::step(0.1f);
    EXPECT_TRUE(node->isVisible());

    // The null pointer ends the argument list. At 0.5 s the delay is still running and the node
    // keeps its parent; at 1 s the removal runs in the step that ends the delay. From then on the
    // test reads just the scene, as the node may have lost its last owner.
    node->runAction(pf::Sequence::create(pf::DelayTime::create(1.0f), pf::RemoveSelf::create(), nullptr));
    pf::test::step(0.5f);
    EXPECT_EQ(node->getParent(), scene);
    pf::test::step(0.5f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// Callback target with one method for each selector signature, recording what it was called with.
// It derives from pf::Ref so that actions can retain it, and so that a second instance can serve
// as the object argument. The recorded pointers are not retained and are meant for comparison.
class Listener : public pf::Ref {
public:
    void plain() { ++plainCalls; }
    void withNode(pf::Node* n) { lastNode = n; }
    void withData(pf::Node* n, void* data)
    {
        lastNode = n;
        lastData = data;
    }
    void withObject(pf::Ref* o) { lastObject = o; }
    int plainCalls = 0;
    pf::Node* lastNode = nullptr;
    void* lastData = nullptr;
    pf::Ref* lastObject = nullptr;
};

TEST_F(ActionKindsTest, CallFunctionFamilyRetainsTargetAndObject)
{
    auto* listener = new Listener();
    auto* payload = new Listener();
    int data = 7;
    pf::CallFunc* call = pf::CallFunc::create(listener, callfunc_selector(Listener::plain));
    // One reference from new and one held by the action.
    EXPECT_EQ(listener->retainCount(), 2u);
    // Calls the target at once, without a frame, which is why the count is 2 after the sequence
    // has run the same action again.
    call->execute(); // direct use, not run
    EXPECT_EQ(listener->plainCalls, 1);

    // Four instant actions, so a single step runs them all. The address of the local variable is
    // passed through as it is, and the variable must therefore outlive that step.
    node->runAction(pf::Sequence::create(
        call, pf::CallFuncN::create(listener, callfuncN_selector(Listener::withNode)),
        pf::CallFuncND::create(listener, callfuncND_selector(Listener::withData), &data),
        pf::CallFuncO::create(listener, callfuncO_selector(Listener::withObject), payload), nullptr));
    EXPECT_EQ(payload->retainCount(), 2u);
    pf::test::step(0.1f);
    EXPECT_EQ(listener->plainCalls, 2);
    EXPECT_EQ(listener->lastNode, node);
    EXPECT_EQ(listener->lastData, &data);
    EXPECT_EQ(listener->lastObject, payload);
    // Drained with the frame: the actions are gone and so are their references.
    EXPECT_EQ(listener->retainCount(), 1u);
    EXPECT_EQ(payload->retainCount(), 1u);
    // Drops the test's own references, the last ones, so this has to follow the final reads.
    listener->release();
    payload->release();
}

TEST_F(ActionKindsTest, ReversesOfTheRelativeKinds)
{
    node->setPosition(10, 10);
    pf::MoveBy* move = pf::MoveBy::create(0.5f, Point(20, -10));
    pf::RotateBy* turn = pf::RotateBy::create(0.5f, 45.0f);
    // The reverses are built before anything has run, so they come from the relative amounts and
    // not from a recorded start. The four parts of 0.5 s move to (30, 0), return to (10, 10), turn
    // to 45 degrees and turn back to 0.
    node->runAction(pf::Sequence::create(move, move->reverse(), turn, turn->reverse(), nullptr));
    pf::test::step(0.5f);
    EXPECT_EQ(node->getPosition(), Point(30, 0));
    pf::test::runFrames(3, 0.5f);
    EXPECT_EQ(node->getPosition(), Point(10, 10));
    EXPECT_FLOAT_EQ(node->getRotation(), 0.0f);
    // An absolute target says nothing about where the node came from, so there is no reverse and
    // callers must expect null.
    EXPECT_EQ(pf::MoveTo::create(1, Point())->reverse(), nullptr);
}

} // namespace
