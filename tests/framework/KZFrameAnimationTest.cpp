/*
 * Checks which cached sprite frames loadFrameAnimation picks for a numbered name pattern. The
 * frames must be in the shared cache beforehand, since the loader looks them up there by name.
 */
#include "KZFrameAnimation.h"

#include "KZFormat.h"
#include "pf/actions/Animate.h"
#include "pf/nodes/Animation.h"
#include "pf/nodes/AnimationFrame.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

void addFrames(const char* format, const std::set<int>& indices)
{
    // Nothing here empties the cache, so these frames stay in it after the test.
    for (int i : indices)
        pf::SpriteFrameCache::shared()->addSpriteFrame(pf::SpriteFrame::create(nullptr, pf::Rect(0, 0, 8, 8)),
                                                       kz::createWithFormat(format, i));
}

std::vector<std::string> frameNames(const pf::Animate* animate)
{
    std::vector<std::string> names;
    for (const pf::AnimationFrame* frame : animate->getAnimation()->getFrames())
        names.push_back(frame->getSpriteFrame()->getName());
    return names;
}

TEST(KZFrameAnimation, BuildsFramesFromTheCache)
{
    // Number 3 is left out on purpose; most cases turn on that gap.
    addFrames("truck-%i.png", {1, 2, 4, 5});
    struct Case {
        int first, last, step;
        std::vector<std::string> frames;
    };
    // A last index of -1 means an open end. From 1 to 5 by 2 the loader tries 1, 3 and 5 and skips
    // 3, while an open run from 3 stops at once, although 4 and 5 exist.
    const Case cases[] = {
        {1, -1, 1, {"truck-1.png", "truck-2.png"}},                              // up to the first missing frame
        {1, 5, 1, {"truck-1.png", "truck-2.png", "truck-4.png", "truck-5.png"}}, // missing ones skipped
        {1, 5, 2, {"truck-1.png", "truck-5.png"}},
        {4, -1, 1, {"truck-4.png", "truck-5.png"}},
        {3, -1, 1, {}},
        {0, 0, 1, {}},
        {1, 5, 0, {}}, // a step below 1 would never end
    };
    for (const Case& c : cases) {
        pf::Animate* animate = kz::loadFrameAnimation("truck-%i.png", 0.08f, c.first, c.last, c.step);
        // Even when no frame is found the result is an empty animation, not null.
        ASSERT_NE(animate, nullptr);
        EXPECT_EQ(frameNames(animate), c.frames) << c.first << ".." << c.last << " by " << c.step;
        EXPECT_FLOAT_EQ(animate->getAnimation()->getDelayPerUnit(), 0.08f);
        for (const pf::AnimationFrame* frame : animate->getAnimation()->getFrames())
            EXPECT_EQ(frame->getDelayUnits(), 1.0f);
    }
}

} // namespace
