/*
 * Checks that a layer's touch and keypad registrations follow its time on the stage, and that
 * layers and colour layers get the right size and colour. The fixture runs a scene first, so a
 * child added to it enters at once and registers. TapLayer counts what reaches it, while
 * registrationOf reads the dispatcher's own list to show how the layer was registered.
 */
#include "pf/scene/Layer.h"

#include "pf/input/KeypadDispatcher.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/LayerGradient.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using pf::TouchDispatcher;

class TapLayer : public pf::Layer {
public:
    PF_CREATE_FUNC(TapLayer)
    bool touchBegan(pf::Touch*) override
    {
        // Separate counters tell the delivery modes apart: one-by-one touches arrive here,
        // standard ones in touchesBegan. Returning true claims the touch, which is what lets
        // touchEnded follow.
        ++began;
        return true;
    }
    void touchEnded(pf::Touch*) override { ++ended; }
    void touchesBegan(const std::vector<pf::Touch*>& touches) override { setBegan += static_cast<int>(touches.size()); }
    void keyBackClicked() override { ++backs; }
    int began = 0, ended = 0, setBegan = 0, backs = 0;
};

class LayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        scene = pf::Scene::create();
        pf::Director::shared()->runWithScene(scene);
    }

    // Returns a copy, so a result kept by a test is not affected when the dispatcher's list
    // changes later. An empty result means the delegate is not registered.
    static std::optional<TouchDispatcher::Registration> registrationOf(pf::TouchDelegate* d)
    {
        for (const auto& r : TouchDispatcher::shared()->registrations())
            if (r.delegate == d) return r;
        return std::nullopt;
    }

    pf::Scene* scene = nullptr;
};

TEST_F(LayerTest, RegistersWhileOnStageAndAgainAfterReAdding)
{
    TapLayer* layer = TapLayer::create();
    // Keeps the layer alive between its removal and its second entry.
    layer->retain();
    layer->setTouchEnabled(true);
    EXPECT_FALSE(registrationOf(layer)) << "not before it enters";

    scene->addChild(layer);
    ASSERT_TRUE(registrationOf(layer));
    EXPECT_EQ(registrationOf(layer)->kind, TouchDispatcher::Kind::Standard);
    pf::test::Touch::tap(10, 10);
    EXPECT_EQ(layer->setBegan, 1);

    scene->removeChild(layer, true);
    EXPECT_FALSE(registrationOf(layer));
    scene->addChild(layer);
    // The enabled flag survived the removal with cleanup: the layer registered again without
    // another call to setTouchEnabled.
    EXPECT_TRUE(registrationOf(layer));
    layer->release();
}

TEST_F(LayerTest, ModeAndPriorityChangesReRegister)
{
    TapLayer* layer = TapLayer::create();
    scene->addChild(layer);
    layer->setTouchEnabled(true);
    layer->setTouchMode(pf::kTouchesOneByOne);
    layer->setTouchPriority(-10);
    auto r = registrationOf(layer);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, TouchDispatcher::Kind::Targeted);
    EXPECT_EQ(r->priority, -10);
    EXPECT_TRUE(r->swallows);
    // Each change made while enabled has to replace the earlier registration; a leftover one would
    // deliver the same touch twice.
    EXPECT_EQ(TouchDispatcher::shared()->registrations().size(), 1u);

    pf::test::Touch::tap(5, 5);
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);

    // Disable, change, enable: registered at the new priority.
    layer->setTouchEnabled(false);
    EXPECT_FALSE(registrationOf(layer));
    // No registration exists at this moment, so the priority is stored in the layer and used when
    // touches are enabled again.
    layer->setTouchPriority(3);
    layer->setTouchEnabled(true);
    ASSERT_TRUE(registrationOf(layer));
    EXPECT_EQ(registrationOf(layer)->priority, 3);
}

TEST_F(LayerTest, KeypadFollowsTheStage)
{
    TapLayer* layer = TapLayer::create();
    layer->setKeypadEnabled(true);
    EXPECT_FALSE(pf::KeypadDispatcher::shared()->isRegistered(layer));
    scene->addChild(layer);
    EXPECT_TRUE(pf::KeypadDispatcher::shared()->isRegistered(layer));
    pf::test::Touch::pressBack();
    EXPECT_EQ(layer->backs, 1);
    layer->removeFromParent();
    EXPECT_FALSE(pf::KeypadDispatcher::shared()->isRegistered(layer));
}

TEST_F(LayerTest, LayersFillTheWindowAndColourLayersKeepTheirColour)
{
    // Has to precede the create calls, since a layer made without a size takes that of the window.
    pf::Director::shared()->setWinSizeOverride(pf::Size(480, 320));
    pf::Layer* layer = pf::Layer::create();
    EXPECT_EQ(layer->getContentSize(), pf::Size(480, 320));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());

    pf::LayerColor* strip = pf::LayerColor::create(pf::Color4B(255, 0, 0, 128), 320, 50);
    EXPECT_EQ(strip->getContentSize(), pf::Size(320, 50));
    EXPECT_EQ(strip->getColor(), pf::Color3B(255, 0, 0));
    EXPECT_EQ(strip->getOpacity(), 128);
    strip->setPosition(10, 20);
    strip->setScaleX(0.5f);
    // The width is 320 * 0.5 = 160 and the left edge stays at 10. Scaling about the centre would
    // have moved that edge to 10 + 80 = 90.
    EXPECT_EQ(strip->boundingBox(), pf::Rect(10, 20, 160, 50)) << "scales from its lower-left corner";

    EXPECT_EQ(pf::LayerColor::create(pf::Color4B(1, 2, 3, 4))->getContentSize(), pf::Size(480, 320));

    pf::LayerGradient* gradient = pf::LayerGradient::create(pf::Color4B(1, 2, 3, 255), pf::Color4B(4, 5, 6, 60));
    EXPECT_EQ(gradient->getStartColor(), pf::Color3B(1, 2, 3));
    EXPECT_EQ(gradient->getEndColor(), pf::Color3B(4, 5, 6));
    // The alpha of the end colour is kept apart from its RGB part, as the end opacity.
    EXPECT_EQ(gradient->getEndOpacity(), 60);
}

} // namespace
