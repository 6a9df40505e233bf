#include "pf/actions/Animate.h"

#include "NodesTestFixture.h"
#include "pf/actions/CallFunc.h"
#include "pf/actions/Repeat.h"
#include "pf/actions/Sequence.h"
#include "pf/nodes/Animation.h"
#include "pf/nodes/AnimationFrame.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/test/Frame.h"

#include <functional>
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

// A running animate keeps what it reads of the animation: a change to the
// frames' units or to the frame list shows at its next step, for short
// animations (kept in the action) and long ones (read from the animation).
TEST_F(AnimateTest, ChangesToARunningAnimationShowAtTheNextStep)
{
    sprite->runAction(pf::RepeatForever::create(Animate::create(animation)));
    EXPECT_EQ(play(sprite, 1, 0.125f), std::vector<std::string>{"hero-1.png"});
    // hero-2 now takes no time: ends 1, 1, 2 of 2 units; a quarter in is still hero-1.
    animation->getFrames()[1]->setDelayUnits(0.0f);
    EXPECT_EQ(play(sprite, 1, 0.125f), std::vector<std::string>{"hero-1.png"});
    EXPECT_EQ(play(sprite, 1, 0.5f), std::vector<std::string>{"hero-3.png"});

    Animation* longer = Animation::create();
    for (int i = 0; i < 10; ++i)
        longer->addSpriteFrame(frame(i % 3 == 0 ? "hero-1.png" : i % 3 == 1 ? "hero-2.png" : "hero-3.png"));
    longer->setDelayPerUnit(0.1f);
    Sprite* other = Sprite::createWithSpriteFrameName("icon.png");
    scene->addChild(other);
    other->runAction(Animate::create(longer));
    // 0.5 s of its 1 s: 5 of 10 units, frame 5.
    EXPECT_EQ(play(other, 1, 0.5f), std::vector<std::string>{"hero-3.png"});
    // An eleventh frame: 0.65 s of the action's 1 s is 7.15 of 11 units, frame 7.
    longer->addSpriteFrame(frame("hero-2.png"));
    EXPECT_EQ(play(other, 1, 0.15f), std::vector<std::string>{"hero-2.png"});
    // The first frame three units long: 0.75 s is 9.75 of 13 units, frame 7 still
    // (it ends at 10), where the old spans would give frame 8.
    longer->getFrames()[0]->setDelayUnits(3.0f);
    EXPECT_EQ(play(other, 1, 0.1f), std::vector<std::string>{"hero-2.png"});
}

// Between frame changes a step skips the frame lookup while the time stays
// where the frame shown was found to last. A change of the units, the loops
// or the action's duration makes that range stale: the very next step, still
// inside it, shows the frame the new timing gives.
TEST_F(AnimateTest, ATimingChangeInsideAFrameShowsAtTheNextStep)
{
    struct Case {
        const char* what;
        std::function<void(Animate*)> change;
        const char* shownAfter;
    };
    const std::vector<Case> cases = {
        // Ends 0.1, 2.1, 3.1: t = 0.1 is 0.31 units, hero-2.
        {"units", [this](Animate*) { animation->getFrames()[0]->setDelayUnits(0.1f); }, "hero-2.png"},
        // Two loops in the same second: t = 0.1 is 0.8 units of the loop, still hero-1;
        // then t = 0.15 is 1.2 units, hero-2.
        {"loops", [this](Animate*) { animation->setLoops(2); }, "hero-1.png"},
        // 0.1 s of 0.2 s is t = 0.5, 2 units, hero-2.
        {"duration", [](Animate* a) { a->setDuration(0.2f); }, "hero-2.png"},
    };
    animation->retain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        animation->setLoops(1);
        animation->getFrames()[0]->setDelayUnits(1.0f);
        Sprite* target = Sprite::createWithSpriteFrameName("icon.png");
        scene->addChild(target);
        auto* animate = Animate::create(animation);
        target->runAction(animate);
        EXPECT_EQ(play(target, 2, 0.025f), (std::vector<std::string>{"hero-1.png", "hero-1.png"}));
        c.change(animate);
        EXPECT_EQ(play(target, 1, 0.05f), std::vector<std::string>{c.shownAfter});
        if (std::string(c.what) == "loops") {
            EXPECT_EQ(play(target, 1, 0.05f), std::vector<std::string>{"hero-2.png"});
        }
        target->removeFromParent();
    }
    animation->release();
}

// One instance started on a sprite, then on a node that is no sprite, then on
// another sprite: each start finds out what its own target is.
TEST_F(AnimateTest, EachStartLooksAtItsOwnTarget)
{
    Animate* animate = Animate::create(animation);
    animate->retain();
    sprite->runAction(animate);
    play(sprite, 1, 0.5f);
    sprite->stopAction(animate);
    EXPECT_EQ(sprite->getFrameName(), "hero-2.png");

    pf::Node* plain = pf::Node::create();
    scene->addChild(plain);
    plain->runAction(animate);
    pf::test::step(0.5f);
    plain->stopAction(animate);
    EXPECT_EQ(sprite->getFrameName(), "hero-2.png");

    Sprite* other = Sprite::createWithSpriteFrameName("icon.png");
    scene->addChild(other);
    other->runAction(animate);
    EXPECT_EQ(other->getFrameName(), "hero-1.png");
    EXPECT_EQ(play(other, 1, 0.75f), std::vector<std::string>{"hero-3.png"});
    EXPECT_EQ(sprite->getFrameName(), "hero-2.png");
    animate->release();
}

// A running animate keeps a short animation's sprite frames: one swapped in
// one of its frames shows when that frame next comes up, and animations
// built meanwhile change nothing of it.
TEST_F(AnimateTest, ASpriteFrameSwappedIntoARunningAnimationShows)
{
    sprite->runAction(pf::RepeatForever::create(Animate::create(animation)));
    EXPECT_EQ(play(sprite, 2, 0.25f), (std::vector<std::string>{"hero-2.png", "hero-2.png"}));
    Animation* other = Animation::create();
    other->addSpriteFrame(frame("hero-3.png"));
    other->getFrames()[0]->setDelayUnits(2.0f);
    animation->getFrames()[2]->setSpriteFrame(frame("hero-1.png"));
    EXPECT_EQ(play(sprite, 2, 0.25f), (std::vector<std::string>{"hero-1.png", "hero-1.png"}));
    animation->getFrames()[0]->setSpriteFrame(frame("hero-3.png"));
    EXPECT_EQ(play(sprite, 1, 0.25f), std::vector<std::string>{"hero-2.png"});
    EXPECT_EQ(play(sprite, 2, 0.25f), (std::vector<std::string>{"hero-2.png", "hero-1.png"}));
    EXPECT_EQ(play(sprite, 1, 0.25f), std::vector<std::string>{"hero-3.png"});
}
