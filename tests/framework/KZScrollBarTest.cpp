/*
 * Pins down the geometry of a scroll bar attached to a scroll view: how long its moving part is,
 * where that part sits for a given content offset, and where the bar goes beside the view. The
 * fixture builds a running scene, a vertical view and an undrawn bar; a test then sets the content
 * size, draws, and reads sizes and positions back. Order matters: the bar takes in the view's
 * direction and sizes at drawScrollBar or reinitScroll, and updateScroll creates no scroller
 * before the first draw.
 */
#include "KZScrollBar.h"

#include "support/RunningScene.h"

#include "pf/lists/ScrollView.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

using pf::Point;
using pf::Size;

// A 200 x 100 scroll view at (40, 20) with a bar following it.
class KZScrollBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        scene = bimtest::runScene();
        view = pf::ScrollView::create(Size(200.0f, 100.0f));
        view->setPosition(40.0f, 20.0f);
        view->setDirection(pf::kScrollViewDirectionVertical);
        // The order of 4 matters to the placement test, which expects the bar one above it.
        scene->addChild(view, 4);
        bar = kz::KZScrollBar::create();
        // A fatal failure here makes gtest skip the test body, so the tests can use bar without
        // checking it.
        ASSERT_TRUE(bar->initWithScrollView(view));
    }

    pf::Scene* scene = nullptr;
    pf::ScrollView* view = nullptr;
    kz::KZScrollBar* bar = nullptr;
};

TEST_F(KZScrollBarTest, ScrollerLengthIsTheBarOverTheRoundedSpans)
{
    // The length is the bar's length divided by the rounded quotient of content over bar. Content
    // 300 on a bar of 100 gives 3 and so 33.3; 150 gives 1.5, rounded to 2, and so 50. A quotient
    // that rounds to 0, as 40 / 100 does, cannot serve as a divisor, so the scroller fills the
    // bar.
    struct Case {
        pf::ScrollViewDirection direction;
        Size content;
        Size expected;
    } cases[] = {
        {pf::kScrollViewDirectionVertical, {200, 100}, {10, 100}},        // as long as the bar
        {pf::kScrollViewDirectionVertical, {200, 300}, {10, 100 / 3.0f}}, // three bars
        {pf::kScrollViewDirectionVertical, {200, 150}, {10, 50}},         // 1.5 rounds away from zero
        {pf::kScrollViewDirectionVertical, {200, 140}, {10, 100}},        // 1.4 rounds to 1
        {pf::kScrollViewDirectionVertical, {200, 40}, {10, 100}},         // under half: fills the bar
        {pf::kScrollViewDirectionVertical, {200, 0}, {10, 100}},
        {pf::kScrollViewDirectionHorizontal, {600, 100}, {200 / 3.0f, 10}},
        {pf::kScrollViewDirectionHorizontal, {0, 100}, {200, 10}},
    };
    for (const Case& c : cases) {
        view->setDirection(c.direction);
        view->setContentSize(c.content);
        // Direction and content changed after the bar was attached, so each row needs a redraw to
        // take them in.
        bar->reinitScroll();
        ASSERT_NE(bar->getScroller(), nullptr);
        EXPECT_FLOAT_EQ(bar->getScroller()->getContentSize().width, c.expected.width) << c.content.height;
        EXPECT_FLOAT_EQ(bar->getScroller()->getContentSize().height, c.expected.height) << c.content.height;
    }
}

TEST_F(KZScrollBarTest, ScrollerTravelsTheBarAndStaysInsideIt)
{
    view->setContentSize(Size(200.0f, 300.0f));
    bar->drawScrollBar();
    // Content of 300 in a view of 100 leaves 200 to scroll, and a scroller of 33.3 on a bar of 100
    // leaves 66.7 to travel. Offset 100 is half of the first and gives half of the second; offsets
    // outside 0 to 200 stop at the ends.
    struct Case {
        float offsetY;
        float expected;
    } cases[] = {
        {200.0f, 200.0f / 3.0f}, // first rows in sight: at the top
        {0.0f, 0.0f},            // last rows: at the bottom
        {100.0f, 100.0f / 3.0f},
        {-50.0f, 0.0f}, // negative progress counts as none
        {900.0f, 200.0f / 3.0f},
    };
    for (const Case& c : cases) {
        bar->updateScroll(Point(0.0f, c.offsetY));
        EXPECT_FLOAT_EQ(bar->getScroller()->getPositionY(), c.expected) << c.offsetY;
        EXPECT_EQ(bar->getScroller()->getPositionX(), 0.0f);
    }
}

TEST_F(KZScrollBarTest, EmptyContentAndZeroLengthBarsAreSafe)
{
    // Without content the scroller is as long as the bar, so it has no room to travel and an
    // offset of 50 still gives 0.
    view->setContentSize(Size(200.0f, 0.0f));
    bar->drawScrollBar();
    bar->updateScroll(Point(0.0f, 50.0f));
    EXPECT_EQ(bar->getScroller()->getPosition(), Point(0.0f, 0.0f));

    // The bar takes its length from the view, here 0. A NaN from dividing by that length would
    // fail the comparisons below, since NaN equals nothing.
    view->setViewSize(Size(200.0f, 0.0f));
    view->setContentSize(Size(200.0f, 300.0f));
    bar->reinitScroll();
    EXPECT_EQ(bar->getBarHeight(), 0.0f);
    EXPECT_EQ(bar->getScroller()->getContentSize().height, 0.0f) << "fills the bar of no length";
    bar->updateScroll(Point(0.0f, 50.0f));
    EXPECT_EQ(bar->getScroller()->getPosition(), Point(0.0f, 0.0f));
}

TEST_F(KZScrollBarTest, DrawingPlacesTheBarBesideTheViewInItsParent)
{
    view->setContentSize(Size(200.0f, 300.0f));
    bar->updateScroll(Point(0.0f, 10.0f));
    EXPECT_EQ(bar->getScroller(), nullptr) << "nothing before the first draw";

    bar->reinitScroll();
    EXPECT_TRUE(bar->isDrawn());
    EXPECT_EQ(bar->getParent(), scene);
    EXPECT_EQ(bar->getZOrder(), 5);
    EXPECT_EQ(bar->getPosition(), Point(240.0f, 20.0f)) << "just right of the view";
    EXPECT_EQ(bar->getBackground()->getContentSize(), Size(10.0f, 100.0f));
    EXPECT_EQ(bar->getBackground()->getColor(), pf::Color3B(166, 166, 166));
    EXPECT_EQ(bar->getScroller()->getPosition(), Point(0.0f, 100.0f - 100.0f / 3.0f));

    bar->reinitScroll();
    EXPECT_EQ(bar->getChildrenCount(), 2u) << "redrawing replaces both layers";

    auto* placed = kz::KZScrollBar::create();
    placed->initWithScrollView(view);
    // Position, size and colour are set before the draw, which must keep them. The divisor comes
    // from the bar's own 60, not the view's 100: 300 / 60 = 5, so the scroller is 12 long.
    placed->setPosition(7.0f, 8.0f);
    placed->setScrollBarSize(Size(4.0f, 60.0f));
    placed->setScrollerColor(pf::Color4B(1, 2, 3, 255));
    placed->drawScrollBar();
    EXPECT_EQ(placed->getPosition(), Point(7.0f, 8.0f)) << "an owner's place is kept";
    EXPECT_EQ(placed->getBackground()->getContentSize(), Size(4.0f, 60.0f));
    EXPECT_EQ(placed->getScroller()->getContentSize(), Size(4.0f, 60.0f / 5.0f));
    EXPECT_EQ(placed->getScroller()->getColor(), pf::Color3B(1, 2, 3));
}

TEST_F(KZScrollBarTest, HorizontalBarRunsAlongTheBottomOfTheView)
{
    view->setDirection(pf::kScrollViewDirectionHorizontal);
    // 400 / 200 gives 2, so the scroller is 100 long and has 100 to travel. A fresh draw leaves it
    // at the right end, x = 100, until updateScroll passes an offset.
    view->setContentSize(Size(400.0f, 100.0f));
    bar->drawScrollBar();
    EXPECT_EQ(bar->getPosition(), Point(40.0f, 20.0f));
    EXPECT_EQ(bar->getBackground()->getContentSize(), Size(200.0f, 10.0f));
    EXPECT_EQ(bar->getScroller()->getPosition(), Point(100.0f, 0.0f));
    bar->updateScroll(Point(-30.0f, 0.0f));
    EXPECT_EQ(bar->getScroller()->getPosition(), Point(0.0f, 0.0f)) << "left end";
    bar->updateScroll(Point(200.0f, 0.0f));
    EXPECT_EQ(bar->getScroller()->getPosition(), Point(100.0f, 0.0f));
}

} // namespace
