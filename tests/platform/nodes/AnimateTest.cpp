#include "pf/actions/Animate.h"

#include "NodesTestFixture.h"
#include "pf/actions/CallFunc.h"
#include "pf/actions/Repeat.h"
#include "pf/actions/Sequence.h"
#include "pf/nodes/Animation.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/test/Frame.h"

#include <string>
#include <vector>

namespace {

using pf::Animate;
using pf::Animation;
using pf::Sprite;

class AnimateTest : public NodesTest {
protected:
    void SetUp() override
    {
        NodesTest::SetUp();
        ASSERT_NE(pf::SpriteFrameCache::shared()->addSpriteFramesWithFile("anim.plist"), nullptr);
        // hero-1 for one unit, hero-2 for two, hero-3 for one; a quarter second per unit.
        animation = Animation::create();
        animation->addSpriteFrame(frame("hero-1.png"));
        animation->addSpriteFrame(frame("hero-2.png"), 2.0f);
        animation->addSpriteFrame(frame("hero-3.png"));
        animation->setDelayPerUnit(0.25f);
        sprite = Sprite::createWithSpriteFrameName("icon.png");
        scene->addChild(sprite);
    }
    static pf::SpriteFrame* frame(const char* name) { return pf::SpriteFrameCache::shared()->spriteFrameByName(name); }

    // The frame shown after each of `steps` steps of dt.
    std::vector<std::string> play(Sprite* target, int steps, float dt)
    {
        std::vector<std::string> shown;
        for (int i = 0; i < steps; ++i) {
            pf::test::step(dt);
            shown.push_back(target->getFrameName());
        }
        return shown;
    }

    Animation* animation = nullptr;
    Sprite* sprite = nullptr;
};

} // namespace

TEST_F(AnimateTest, FramesLastTheirDelayUnits)
{
    Animate* animate = Animate::create(animation);
    EXPECT_EQ(animate->getDuration(), 1.0f);
    sprite->runAction(animate);
    EXPECT_EQ(sprite->getFrameName(), "hero-1.png");

    const std::vector<std::string> expected = {"hero-1.png", "hero-2.png", "hero-2.png", "hero-2.png",
                                               "hero-2.png", "hero-3.png", "hero-3.png", "hero-3.png"};
    EXPECT_EQ(play(sprite, 8, 0.125f), expected);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    // The original frame is not put back.
    EXPECT_EQ(sprite->getFrameName(), "hero-3.png");
}

TEST_F(AnimateTest, RunsAgainFromTheStartAndServesManySprites)
{
    Animate* animate = Animate::create(animation);
    animate->retain();
    sprite->runAction(animate);
    play(sprite, 2, 0.5f);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);

    // The finished instance restarts, and the same animation drives a second sprite meanwhile.
    Sprite* other = Sprite::createWithSpriteFrameName("icon.png");
    scene->addChild(other);
    sprite->runAction(animate);
    other->runAction(Animate::create(animation));
    EXPECT_EQ(play(sprite, 1, 0.125f), std::vector<std::string>{"hero-1.png"});
    EXPECT_EQ(other->getFrameName(), "hero-1.png");
    EXPECT_EQ(play(other, 3, 0.25f), (std::vector<std::string>{"hero-2.png", "hero-2.png", "hero-3.png"}));
    EXPECT_EQ(sprite->getFrameName(), "hero-3.png");
    animate->release();

    // Looping wraps back to the first frame.
    sprite->runAction(pf::RepeatForever::create(Animate::create(animation)));
    EXPECT_EQ(play(sprite, 5, 0.25f),
              (std::vector<std::string>{"hero-2.png", "hero-2.png", "hero-3.png", "hero-1.png", "hero-2.png"}));
}

TEST_F(AnimateTest, AnimationWithoutFramesTakesNoTime)
{
    int calls = 0;
    sprite->runAction(pf::Sequence::createWithTwoActions(Animate::create(Animation::create()),
                                                         pf::CallFunc::create([&calls] { ++calls; })));
    pf::test::step(1.0f / 64.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sprite->getFrameName(), "icon.png");
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, RestoresTheOriginalFrameOnlyWhenAsked)
{
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    play(sprite, 2, 0.25f);
    EXPECT_EQ(sprite->getFrameName(), "hero-2.png");
    play(sprite, 2, 0.25f);
    EXPECT_EQ(sprite->getFrameName(), "icon.png");
}
