/*
 * Flips one view over to another and checks scale, visibility and drawing order at the start, just
 * after the middle and at the end. The animation reports to a listener that notes the state of
 * both views during each call, while the tests move time forward frame by frame.
 */
#include "KZTransitionAnimation.h"

#include "KZTransitionAnimationProtocol.h"
#include "pf/base/String.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Records the drawing orders at the moment of each call, which shows whether the animation reports
// before or after it changes them. Both view pointers must be set before a flip starts, since the
// callbacks use them unchecked.
struct MissionsView : kz::KZTransitionAnimationProtocol {
    struct Call {
        const char* what;
        // Kept as a bare pointer and compared by address only, to show that the name given at
        // launch is passed on unchanged.
        pf::String* name;
        int z1;
        int z2;
    };
    std::vector<Call> calls;
    pf::Node* view1 = nullptr;
    pf::Node* view2 = nullptr;
    void hasPastHalfTransitionAnimation(kz::KZTransitionAnimation*, pf::String* name) override
    {
        calls.push_back({"half", name, view1->getZOrder(), view2->getZOrder()});
    }
    void animationTransitionFinished(kz::KZTransitionAnimation*, pf::String* name) override
    {
        calls.push_back({"end", name, view1->getZOrder(), view2->getZOrder()});
    }
};

class KZTransitionAnimationTest : public testing::Test {
protected:
    void SetUp() override
    {
        pf::Scene* scene = pf::Scene::create();
        pf::Director::shared()->runWithScene(scene);
        parent = pf::Node::create();
        scene->addChild(parent);
        view1 = pf::Node::create();
        view2 = pf::Node::create();
        // Starts hidden because the flip itself has to show it.
        view2->setVisible(false);
        // An uneven vertical scale shows that the flip touches only the horizontal one.
        view1->setScaleY(0.5f);
        parent->addChild(view1);
        parent->addChild(view2);
        listener.view1 = view1;
        listener.view2 = view2;
    }

    pf::Node* parent = nullptr;
    pf::Node* view1 = nullptr;
    pf::Node* view2 = nullptr;
    MissionsView listener;
};

} // namespace

TEST_F(KZTransitionAnimationTest, FlipsInTwoHalvesSwappingTheDrawingOrder)
{
    // The views start with equal orders, get neighbouring ones with view1 in front, and swap them
    // at the middle: 3 and 3 become 3 and 2, then 2 and 3.
    struct Case {
        int z;
        int firstHalf1, firstHalf2;
        int secondHalf1, secondHalf2;
    } cases[] = {{0, 1, 0, 0, 1}, {3, 3, 2, 2, 3}, {-2, -1, -2, -1, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        listener.calls.clear();
        // The previous round leaves view1 hidden and mirrored, so the starting state is restored
        // for each case.
        view1->setVisible(true);
        view1->setScaleX(1.0f);
        view2->setVisible(false);
        view1->setZOrder(c.z);
        view2->setZOrder(c.z);
        pf::String* name = pf::String::create("missions");
        kz::KZTransitionAnimation::create(&listener, 1.0f, view1, view2)->launchAnimation(name);
        EXPECT_TRUE(view2->isVisible());
        // view2 starts mirrored and ends at 1, while view1 goes from 1 to -1.
        EXPECT_FLOAT_EQ(view2->getScaleX(), -1.0f);
        EXPECT_EQ(view1->getZOrder(), c.firstHalf1);
        EXPECT_EQ(view2->getZOrder(), c.firstHalf2);

        // Each half takes half the duration; the animation outlives the pool drain.
        pf::test::runFor(0.45f, kFrame);
        EXPECT_TRUE(listener.calls.empty());
        pf::test::runFor(0.1f, kFrame);
        ASSERT_EQ(listener.calls.size(), 1u);
        EXPECT_STREQ(listener.calls[0].what, "half");
        // The listener still sees the first half's order, so it is called before the swap.
        EXPECT_EQ(listener.calls[0].z1, c.firstHalf1);
        EXPECT_FALSE(view1->isVisible());
        EXPECT_EQ(view1->getZOrder(), c.secondHalf1);
        EXPECT_EQ(view2->getZOrder(), c.secondHalf2);

        pf::test::runFor(0.5f, kFrame);
        ASSERT_EQ(listener.calls.size(), 2u);
        EXPECT_STREQ(listener.calls[1].what, "end");
        EXPECT_EQ(listener.calls[0].name, name);
        EXPECT_EQ(listener.calls[1].name, name);
        EXPECT_FALSE(view1->isVisible());
        EXPECT_FLOAT_EQ(view1->getScaleX(), -1.0f);
        EXPECT_FLOAT_EQ(view1->getScaleY(), 0.5f);
        EXPECT_TRUE(view2->isVisible());
        EXPECT_FLOAT_EQ(view2->getScaleX(), 1.0f);
    }
}

TEST_F(KZTransitionAnimationTest, WithoutADelegateTheFlipStillRuns)
{
    kz::KZTransitionAnimation* flip = kz::KZTransitionAnimation::create(nullptr, 0.5f, view1, view2);
    EXPECT_FLOAT_EQ(flip->getDuration(), 0.5f);
    EXPECT_EQ(flip->getView1(), view1);
    flip->launchAnimation(pf::String::create("x"));
    // Slightly more than the 0.5 s duration, so both halves have run.
    pf::test::runFor(0.6f, kFrame);
    EXPECT_FALSE(view1->isVisible());
    EXPECT_FLOAT_EQ(view2->getScaleX(), 1.0f);
}

TEST_F(KZTransitionAnimationTest, SettersRetainWhatTheyHold)
{
    kz::KZTransitionAnimation* flip = kz::KZTransitionAnimation::create();
    // The parent holds a reference too, so counts are compared with this starting value and not
    // with a fixed number.
    const unsigned int before = view1->retainCount();
    flip->setView1(view1);
    EXPECT_EQ(view1->retainCount(), before + 1);
    flip->setView1(view2);
    EXPECT_EQ(view1->retainCount(), before);
    // A flip missing a view is refused.
    flip->setView2(nullptr);
    flip->launchAnimation(pf::String::create("x"));
    // view2 now sits in the first slot; no action running on it shows that the launch did nothing.
    EXPECT_EQ(view2->numberOfRunningActions(), 0u);
}
