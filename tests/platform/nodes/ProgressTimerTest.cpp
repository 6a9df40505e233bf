/*
 * Checks that a progress timer needs a sprite, takes its size from it, and limits percentage and
 * midpoint to their ranges while the other settings read back as set.
 */
#include "pf/nodes/ProgressTimer.h"

#include "NodesTestFixture.h"
#include "pf/nodes/Sprite.h"

using pf::Point;
using pf::ProgressTimer;

using ProgressTimerTest = NodesTest;

TEST_F(ProgressTimerTest, KeepsItsSettingsWithinRange)
{
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    ProgressTimer* timer = ProgressTimer::create(pf::Sprite::create("button.png"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getContentSize(), pf::Size(20, 10));
    EXPECT_EQ(timer->getType(), pf::kProgressTimerTypeRadial);

    // Values beyond either end of 0 to 100 settle on that end instead of being refused; a fraction
    // in between is kept.
    const struct {
        float set, read;
    } percentages[] = {{-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {150, 100}};
    for (const auto& p : percentages) {
        timer->setPercentage(p.set);
        EXPECT_EQ(timer->getPercentage(), p.read) << p.set;
    }
    // Each axis is limited to 0 to 1 separately, so x goes up to 0 and y comes down to 1.
    timer->setMidpoint(Point(-1, 2));
    EXPECT_EQ(timer->getMidpoint(), Point(0, 1));

    timer->setType(pf::kProgressTimerTypeBar);
    timer->setBarChangeRate(Point(1, 0));
    timer->setReverseDirection(true);
    EXPECT_EQ(timer->getType(), pf::kProgressTimerTypeBar);
    EXPECT_EQ(timer->getBarChangeRate(), Point(1, 0));
    EXPECT_TRUE(timer->isReverseDirection());
}
