/*
 * Drives a scroll view with injected touches and hand-stepped frames, then checks its offset, its
 * state flags and the offsets reported to its delegate. The fixture puts one view into a running
 * scene, and each test moves it either by setting the offset or by sending a begin, some moves and
 * an end or cancel. Flings and animated scrolls advance only when a test steps frames, so the
 * number and length of the steps are part of the expected results. Offsets are container
 * positions, which makes them zero or negative while larger content is inside its limits.
 */
#include "pf/lists/ScrollView.h"

#include "pf/lists/ScrollViewDelegate.h"
#include "pf/scene/Director.h"
#include "pf/scene/Layer.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using pf::Point;
using pf::Size;
using TouchInput = pf::test::Touch;

constexpr float kFrame = 1.0f / 60.0f;

struct RecordingDelegate : pf::ScrollViewDelegate {
    // Stores one entry per notification, so the size of the list counts the reports and its last
    // entry is the latest offset.
    void scrollViewDidScroll(pf::ScrollView* view) override { offsets.push_back(view->getContentOffset()); }
    std::vector<Point> offsets;
};

// Claims whatever touch reaches it, so its counter shows whether the scroll view let a touch
// through.
class UnderLayer : public pf::Layer {
public:
    PF_CREATE_FUNC(UnderLayer)
    bool touchBegan(pf::Touch*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

// A 200 x 100 view at (40, 20) onto a 600 x 400 container.
class ScrollViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Fixes the window size so that the touch coordinates in the tests have a known meaning.
        // With the position set below, the view covers x 40..240 and y 20..120.
        pf::Director::shared()->setWinSizeOverride(Size(480.0f, 320.0f));
        scene = pf::Scene::create();
        pf::Director::shared()->runWithScene(scene);
        view = pf::ScrollView::create(Size(200.0f, 100.0f));
        view->setContentSize(Size(600.0f, 400.0f));
        view->setPosition(40.0f, 20.0f);
        view->setDelegate(&delegate);
        scene->addChild(view);
    }

    Point offset() const { return view->getContentOffset(); }

    pf::Scene* scene = nullptr;
    pf::ScrollView* view = nullptr;
    RecordingDelegate delegate;
};

TEST_F(ScrollViewTest, ContentSizeIsTheContainersAndLimitsFollowItsScale)
{
    EXPECT_EQ(view->getContainer()->getContentSize(), Size(600.0f, 400.0f));
    EXPECT_EQ(view->getViewSize(), Size(200.0f, 100.0f));
    // The minimum is view size minus scaled content size: 200 - 600 = -400 and 100 - 400 = -300.
    // At scale 0.5 the content measures 300 x 200, which gives -100 on both axes.
    EXPECT_EQ(view->minContainerOffset(), Point(-400.0f, -300.0f));
    EXPECT_EQ(view->maxContainerOffset(), Point(0.0f, 0.0f));
    view->getContainer()->setScale(0.5f);
    EXPECT_EQ(view->minContainerOffset(), Point(-100.0f, -100.0f));
}

TEST_F(ScrollViewTest, SetContentOffsetClampsOnlyWithoutBounce)
{
    struct Case {
        bool bounceable;
        Size content;
        Point asked;
        Point expected;
    } cases[] = {
        {false, {600, 400}, {-1000, -1000}, {-400, -300}},
        {false, {600, 400}, {50, 30}, {0, 0}},
        {false, {600, 400}, {-120, -80}, {-120, -80}},
        // Content shorter than the view: the minimum wins, the content sits at the top.
        {false, {600, 40}, {0, -300}, {0, 60}},
        {false, {600, 40}, {0, 10}, {0, 60}},
        {true, {600, 400}, {-1000, 50}, {-1000, 50}},
    };
    for (const Case& c : cases) {
        view->setBounceable(c.bounceable);
        view->setContentSize(c.content);
        // Cleared after the bounce and content size changes, so the single report expected below
        // can come only from setContentOffset. In the short-content cases the minimum y is 100 -
        // 40 = 60, above the maximum of 0, and both requests end at 60.
        delegate.offsets.clear();
        view->setContentOffset(c.asked);
        EXPECT_EQ(offset(), c.expected) << c.asked.x << "," << c.asked.y << " bounce " << c.bounceable;
        ASSERT_EQ(delegate.offsets.size(), 1u);
        EXPECT_EQ(delegate.offsets[0], c.expected);
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetMovesOverTheAnimationTimeAndReportsEachFrame)
{
    view->setContentOffset(Point(-150.0f, -90.0f), true);
    EXPECT_EQ(offset(), Point(0.0f, 0.0f)) << "nothing moves before a frame";
    EXPECT_TRUE(delegate.offsets.empty());
    EXPECT_EQ(pf::test::describeActions(view->getContainer()).at(0).kind, "Sequence");

    // Twenty frames last longer than the animation on purpose: the report count below then also
    // shows that nothing is reported once the movement is over.
    pf::test::runFrames(20, kFrame);
    EXPECT_EQ(offset(), Point(-150.0f, -90.0f));
    // 0.15 s at 1/60: nine frames of movement, each reported once.
    EXPECT_EQ(delegate.offsets.size(), 9u);
    EXPECT_EQ(delegate.offsets.back(), Point(-150.0f, -90.0f));
    // The x offsets must never increase on the way from 0 to -150, so the animation may not swing
    // back.
    for (std::size_t i = 1; i < delegate.offsets.size(); ++i)
        EXPECT_LE(delegate.offsets[i].x, delegate.offsets[i - 1].x);
}

TEST_F(ScrollViewTest, ClaimsOnlyTouchesInsideAVisibleViewAndAtMostTwo)
{
    UnderLayer* under = UnderLayer::create();
    under->setTouchMode(pf::kTouchesOneByOne);
    // The layer overlaps the view and takes touches one by one, so its count reaches 1 only if the
    // view passes the first touch on.
    under->setTouchPriority(10);
    under->setTouchEnabled(true);
    scene->addChild(under);

    TouchInput::begin(1, 100.0f, 50.0f);
    EXPECT_TRUE(view->isDragging());
    EXPECT_EQ(under->began, 1) << "the view does not swallow";
    TouchInput::end(1);

    // (10, 10) lies left of x 40 and below y 20, outside the view on both axes.
    TouchInput::begin(2, 10.0f, 10.0f);
    EXPECT_FALSE(view->isDragging()) << "outside the view";
    TouchInput::end(2);

    view->setVisible(false);
    TouchInput::begin(3, 100.0f, 50.0f);
    EXPECT_FALSE(view->isDragging());
    TouchInput::end(3);
    view->setVisible(true);

    TouchInput::begin(4, 100.0f, 50.0f);
    TouchInput::begin(5, 110.0f, 50.0f);
    EXPECT_FALSE(view->isDragging()) << "two fingers do not drag";
    // A third finger is not tracked, so its move has no effect. Finger 4 is tracked, but with two
    // fingers down its move does not scroll either, and the offset stays at zero.
    TouchInput::begin(6, 120.0f, 50.0f);
    TouchInput::move(6, 120.0f, 10.0f);
    TouchInput::move(4, 100.0f, 10.0f);
    EXPECT_EQ(offset(), Point(0.0f, 0.0f));
    TouchInput::end(4);
    TouchInput::end(5);
    TouchInput::end(6);

    TouchInput::begin(7, 100.0f, 50.0f);
    EXPECT_TRUE(view->isDragging()) << "ended touches are no longer tracked";
    TouchInput::end(7);
}

TEST_F(ScrollViewTest, DragFollowsTheFingerAlongTheDirectionOncePastTheThreshold)
{
    struct Case {
        pf::ScrollViewDirection direction;
        Point to;
        Point expected;
        bool moved;
    } cases[] = {
        {pf::kScrollViewDirectionVertical, {97, 54}, {0, 0}, false}, // 5 points: not a drag yet
        {pf::kScrollViewDirectionVertical, {80, 30}, {0, -20}, true},
        {pf::kScrollViewDirectionHorizontal, {80, 30}, {-20, 0}, true},
        {pf::kScrollViewDirectionBoth, {80, 30}, {-20, -20}, true},
        {pf::kScrollViewDirectionNone, {80, 30}, {0, 0}, true},
    };
    for (const Case& c : cases) {
        // Each case starts from offset zero, because the previous case may have moved the content.
        view->setContentOffset(Point());
        view->setDirection(c.direction);
        TouchInput::begin(1, 100.0f, 50.0f);
        // A move to (80, 30) is about 28 points long and applies in full, -20 on each allowed
        // axis, with no threshold subtracted. With direction none the touch still counts as moved
        // although the offset stays put.
        TouchInput::move(1, c.to.x, c.to.y);
        EXPECT_EQ(offset(), c.expected) << c.direction;
        EXPECT_EQ(view->isTouchMoved(), c.moved) << c.direction;
        TouchInput::cancel(1);
        EXPECT_FALSE(view->isDecelerating()) << "a cancelled touch does not fling";
    }
}

TEST_F(ScrollViewTest, FlickDeceleratesByTheRateUntilSlow)
{
    // Starts far enough from the limits for the whole fling to fit: it ends near y -230, and the
    // minimum is -300.
    view->setContentOffset(Point(-200.0f, -30.0f));
    TouchInput::begin(1, 100.0f, 50.0f);
    TouchInput::move(1, 100.0f, 40.0f);
    TouchInput::move(1, 100.0f, 30.0f);
    ASSERT_EQ(offset(), Point(-200.0f, -50.0f));
    TouchInput::end(1, 100.0f, 30.0f);
    ASSERT_TRUE(view->isDecelerating());

    delegate.offsets.clear();
    // The last move of -10 sets the speed. The first step applies it whole, -50 to -60, and the
    // second applies 10 x 0.95 = 9.5, reaching -69.5.
    pf::test::step(kFrame);
    EXPECT_FLOAT_EQ(offset().y, -60.0f);
    pf::test::step(kFrame);
    EXPECT_FLOAT_EQ(offset().y, -69.5f);
    EXPECT_EQ(delegate.offsets.size(), 2u);

    // 10 * 0.95^n drops to 1 or less at the 45th step.
    pf::test::runFrames(42, kFrame);
    EXPECT_TRUE(view->isDecelerating());
    pf::test::step(kFrame);
    EXPECT_FALSE(view->isDecelerating());
    // The 45 steps form a geometric series: 10 x (1 - 0.95^45) / (1 - 0.95), which is 200 x (1 -
    // 0.95^45).
    EXPECT_NEAR(offset().y, -50.0f - 200.0f * (1.0f - std::pow(0.95f, 45.0f)), 0.01f);
    EXPECT_EQ(offset().x, -200.0f);
    pf::test::runFrames(12, kFrame);
    EXPECT_EQ(delegate.offsets.size(), 45u) << "inside the limits: no settling scroll";
}

TEST_F(ScrollViewTest, FlickPastTheEdgeStopsAtTheBounceInsetAndSettlesBack)
{
    TouchInput::begin(1, 100.0f, 50.0f);
    TouchInput::move(1, 100.0f, 90.0f);
    // The moves add 40 and then 29, which puts y at 69, beyond the maximum of 0. The last 29 is
    // the speed that the fling would start with.
    TouchInput::move(1, 100.0f, 119.0f);
    ASSERT_EQ(offset(), Point(0.0f, 69.0f)) << "a bounceable view follows past the edge";
    TouchInput::end(1);
    pf::test::step(kFrame);
    // 69 + 29 passes the inset at 0.2 x 100.
    EXPECT_FALSE(view->isDecelerating());
    pf::test::runFrames(12, kFrame);
    EXPECT_EQ(offset(), Point(0.0f, 0.0f)) << "relocated into the limits";
}

TEST_F(ScrollViewTest, TouchTouchingAGrabbedViewBeginsADragAndStopsTheFling)
{
    // Starting in the middle keeps the limits out of play: the drag brings y to -180 and one fling
    // step to -210, still above the minimum of -300.
    view->setContentOffset(Point(-200.0f, -150.0f));
    TouchInput::begin(1, 100.0f, 50.0f);
    TouchInput::move(1, 100.0f, 20.0f);
    TouchInput::end(1);
    pf::test::step(kFrame);
    ASSERT_TRUE(view->isDecelerating());
    TouchInput::begin(2, 100.0f, 50.0f);
    EXPECT_FALSE(view->isDecelerating());
    const Point held = offset();
    pf::test::runFrames(3, kFrame);
    EXPECT_EQ(offset(), held);
    TouchInput::end(2);
    EXPECT_FALSE(view->isDecelerating()) << "a touch that did not move does not fling";
}

TEST_F(ScrollViewTest, LeavingTheStageMidDragForgetsTheTouch)
{
    // Removing the view from the scene drops the scene's reference, so the test holds its own
    // until the view is back in the scene and the checks are done.
    view->retain();
    TouchInput::begin(1, 100.0f, 50.0f);
    TouchInput::begin(2, 110.0f, 50.0f);
    scene->removeChild(view, false);
    EXPECT_FALSE(view->isDragging());
    TouchInput::end(1);
    TouchInput::end(2);
    scene->addChild(view);
    // Two touches were down at removal, which is as many as the view tracks. Had it kept them,
    // this new one could not start a drag.
    TouchInput::begin(3, 100.0f, 50.0f);
    EXPECT_TRUE(view->isDragging()) << "no stale touches block new ones";
    TouchInput::end(3);
    view->release();
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainer)
{
    pf::Node* child = pf::Node::create();
    view->addChild(child, 3, 7);
    EXPECT_EQ(child->getParent(), view->getContainer());
    EXPECT_EQ(child->getTag(), 7);

    pf::Node* page = pf::Node::create();
    page->setContentSize(Size(800.0f, 100.0f));
    view->setContainer(page);
    EXPECT_EQ(view->getContainer(), page);
    EXPECT_EQ(page->getParent(), view);
    EXPECT_NE(child->getParent(), page) << "the old container left with its children";
    // The limits now follow the new container: 200 - 800 = -600 across, and 100 - 100 = 0 because
    // its height equals that of the view.
    EXPECT_EQ(view->minContainerOffset(), Point(-600.0f, 0.0f));
}

} // namespace
