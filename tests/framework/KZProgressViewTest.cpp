/*
 * Checks the progress bar in colour and image mode, its limits and its timed updates. The fixture
 * gives a bare view a size of 100 by 10, a recording listener and a place in the scene; the bar's
 * nodes exist only after initWithBackgroundAndFilling. Animated updates are carried forward by
 * runFor in steps of a sixtieth of a second, and the listener hears of their end.
 */
#include "KZProgressView.h"

#include "KZProgressViewProtocol.h"
#include "SamplePopup.h"
#include "pf/scene/LayerColor.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Listener : kz::KZProgressViewProtocol {
    std::vector<bool> finished;
    void progressViewAnimationFinished(kz::KZProgressView*, bool animated) override { finished.push_back(animated); }
};

class KZProgressViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        scene = startScreen();
        view = kz::KZProgressView::create();
        // Set before the bar is drawn, because the background takes its size from the view.
        view->setContentSize(pf::Size(100, 10));
        view->setDelegate(&listener);
        scene->addChild(view);
    }

    pf::Scene* scene = nullptr;
    kz::KZProgressView* view = nullptr;
    Listener listener;
};

} // namespace

TEST_F(KZProgressViewTest, StartsInColourModeWithTheDefaultColoursAndNothingDrawn)
{
    EXPECT_TRUE(view->isColorMode());
    EXPECT_EQ(view->getBgColor(), pf::Color4B(166, 166, 166, 255));
    EXPECT_EQ(view->getFillingColor(), pf::Color4B(255, 255, 255, 255));
    EXPECT_FLOAT_EQ(view->getDuration(), 1.0f);
    EXPECT_EQ(view->getChildrenCount(), 0u);
    // An update before drawing is logged, not a crash.
    view->updateProgressionWitAnimation(3.0f, true);
}

TEST_F(KZProgressViewTest, ColourBarIsSizedToTheViewAndStartsEmpty)
{
    ASSERT_TRUE(view->initWithBackgroundAndFilling(50.0f, pf::Color4B(1, 2, 3, 255), pf::Color4B(4, 5, 6, 255)));
    auto* bg = dynamic_cast<pf::LayerColor*>(view->getBackgroundNode());
    auto* fill = dynamic_cast<pf::LayerColor*>(view->getFillingNode());
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(bg->getContentSize(), pf::Size(100, 10));
    EXPECT_EQ(fill->getColor(), pf::Color3B(4, 5, 6));
    EXPECT_EQ(bg->getZOrder(), 0);
    EXPECT_EQ(fill->getZOrder(), 1);
    EXPECT_EQ(fill->getPosition(), pf::Point(0, 0));
    // An empty bar is a filling scaled to zero width, so progress is read from its horizontal
    // scale.
    EXPECT_FLOAT_EQ(fill->getScaleX(), 0.0f);

    // Drawn again: the old bar goes.
    view->initWithBackgroundAndFilling(50.0f, pf::Color4B(1, 2, 3, 255), pf::Color4B(4, 5, 6, 255));
    // One background and one filling; four children would mean the first pair was left behind.
    EXPECT_EQ(view->getChildrenCount(), 2u);
}

TEST_F(KZProgressViewTest, ProgressionIsLimitedToTheBar)
{
    view->initWithBackgroundAndFilling(50.0f, "bar-bg.png", "bar-fill.png");
    EXPECT_FALSE(view->isColorMode());
    struct Case {
        float value;
        float scale;
    } cases[] = {{-5, 0}, {0, 0}, {12.5f, 0.25f}, {50, 1}, {80, 1}};
    // With a maximum of 50, a value of 12.5 gives 12.5 / 50 = 0.25. Values below zero are held at
    // 0, and 80, which would give 1.6, is held at 1.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(view->getScaleProgression(c.value), c.scale) << c.value;
        view->updateProgressionWitAnimation(c.value, false);
        EXPECT_FLOAT_EQ(view->getFillingNode()->getScaleX(), c.scale) << c.value;
    }
    // Updates without animation take effect at once and do not call the listener.
    EXPECT_TRUE(listener.finished.empty());

    // A zero maximum shows an empty bar instead of dividing by zero.
    view->initWithBackgroundAndFilling(0.0f, "bar-bg.png", "bar-fill.png");
    EXPECT_FLOAT_EQ(view->getScaleProgression(10.0f), 0.0f);
}

TEST_F(KZProgressViewTest, MissingImagesFailWithoutDrawing)
{
    EXPECT_FALSE(view->initWithBackgroundAndFilling(10.0f, "bar-bg.png", "nope.png"));
    EXPECT_EQ(view->getChildrenCount(), 0u);
    // The failed image setup must leave the mode as it was, not half switched.
    EXPECT_TRUE(view->isColorMode());
}

TEST_F(KZProgressViewTest, AnimatedUpdatesReportTheirEndAndTheDurationReturnsToOneSecond)
{
    view->initWithBackgroundAndFilling(10.0f, pf::Color4B(), pf::Color4B());
    view->updateProgressionWithDuration(5.0f, 3.0f);
    // Stops just short of the three seconds; the 0.2 run afterwards reaches 3.1 and passes the
    // end.
    pf::test::runFor(2.9f, kFrame);
    EXPECT_TRUE(listener.finished.empty());
    EXPECT_FLOAT_EQ(view->getDuration(), 3.0f);
    pf::test::runFor(0.2f, kFrame);
    EXPECT_EQ(listener.finished, std::vector<bool>{true});
    // Half of the maximum: 5 / 10. Only the width is scaled, so the vertical scale stays 1.
    EXPECT_FLOAT_EQ(view->getFillingNode()->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(view->getFillingNode()->getScaleY(), 1.0f);
    // A duration given with an update holds for that update alone.
    EXPECT_FLOAT_EQ(view->getDuration(), 1.0f);

    view->updateProgressionWitAnimation(10.0f, true);
    // Just over one second is enough here only because the duration went back to 1; at three
    // seconds the bar would still be moving.
    pf::test::runFor(1.05f, kFrame);
    EXPECT_EQ(listener.finished, (std::vector<bool>{true, true}));
    EXPECT_FLOAT_EQ(view->getFillingNode()->getScaleX(), 1.0f);
}

TEST_F(KZProgressViewTest, LoadedFromALayoutItKeepsTheDesignerSize)
{
    SamplePopup* popup = readSamplePopup(nullptr);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->progressView, nullptr);
    // Reading the layout creates the view but draws no bar; that still needs the init call.
    EXPECT_EQ(popup->progressView->getChildrenCount(), 0u);
    popup->progressView->initWithBackgroundAndFilling(4.0f, pf::Color4B(), pf::Color4B());
    // The size comes from the layout here, as this view is not the one the fixture sized.
    EXPECT_EQ(popup->progressView->getBackgroundNode()->getContentSize(), pf::Size(100, 10));
}
