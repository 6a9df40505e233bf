/*
 * Sends touches through the engine's JNI entry points into a running scene and checks which
 * notifications the host's layer makes of them. The fixture sets up the view, the manager and the
 * scene, then has a spy on the shared notification center write each left, right and slide post
 * into one list. The tests compare that whole list, so an additional post, a missing one or a
 * wrong order fails.
 */
#include "HostGameLayer.h"

#include "HostGameManager.h"

#include "core/GameManager.h"

#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/jni/JniEntryPoints.h"
#include "pf/scene/Director.h"
#include "pf/scene/GLView.h"
#include "pf/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantelo_mzk::GameManager;

namespace {

// Touches arrive as the device sends them: view pixels, y down, on a 960 x 640 window (scale 2).
class HostGameLayerTest : public testing::Test {
protected:
    // The frame size and the manager are in place before the layer is created, and the spy goes in
    // last, so the list starts with the test's own touches.
    void SetUp() override
    {
        pf::GLView::shared()->setFrameSize(960, 640);
        HostGameManager::install(960, 640);
        pf::Scene* scene = pf::Scene::create();
        scene->addChild(HostGameLayer::create());
        pf::Director::shared()->runWithScene(scene);
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
            // The cast gives null when the post carries no Integer. A press or release is
            // therefore listed with its number, as in "name 1", and a slide by its name alone.
            auto* boxed = dynamic_cast<pf::Integer*>(object);
            if (name == GameManager::kLeftTouchNotification || name == GameManager::kRightTouchNotification ||
                name == GameManager::kRightSlideTouchNotification)
                posts.push_back(name + (boxed ? " " + std::to_string(boxed->getValue()) : ""));
        });
    }
    // The spy holds a pointer to this fixture, and the shared center outlives it. Left in place,
    // it would write into a destroyed list on the next post.
    void TearDown() override { pf::NotificationCenter::shared()->setPostSpy(nullptr); }

    static void begin(int id, float x)
    {
        // The id ties a later move or end to this touch. The height stays at 320, the middle of
        // the window, since only x differs in these tests.
        Java_org_bimhophop_engine_EngineRenderer_nativeTouchesBegin(nullptr, nullptr, id, x, 320);
    }
    static void move(int id, float x)
    {
        Java_org_bimhophop_engine_EngineRenderer_nativeTouchesMove(nullptr, nullptr, id, x, 320);
    }
    static void end(int id, float x)
    {
        Java_org_bimhophop_engine_EngineRenderer_nativeTouchesEnd(nullptr, nullptr, id, x, 320);
    }

    std::vector<std::string> posts;
};

const std::string kLeft = GameManager::kLeftTouchNotification;
const std::string kRight = GameManager::kRightTouchNotification;
const std::string kSlide = GameManager::kRightSlideTouchNotification;

} // namespace

TEST_F(HostGameLayerTest, HalvesPressAndReleaseOnTheSideWhereTheTouchBegan)
{
    begin(1, 100);
    end(1, 100);
    begin(2, 479);
    end(2, 479);
    begin(3, 480);
    // 479 and 480 lie on the two sides of the middle, 960 / 2. This touch lifts 420 pixels from
    // where it began, but without a move in between it is a plain release and no slide.
    end(3, 900);
    // Began on the left, lifted on the right: the release still goes to the left.
    begin(4, 300);
    move(4, 340);
    end(4, 700);
    EXPECT_EQ(posts, (std::vector<std::string>{kLeft + " 1", kLeft + " 0", kLeft + " 1", kLeft + " 0", kRight + " 1",
                                               kRight + " 0", kLeft + " 1", kLeft + " 0"}));
}

TEST_F(HostGameLayerTest, RightSwipeOfFiftyTimesTheScalePostsTheSlideOnceAndNoRelease)
{
    begin(1, 500);
    move(1, 599); // 99 points: short of 50 x 2
    move(1, 600);
    // From 500 the three moves reach 99, 100 and 300 pixels. Together they may post one slide, and
    // the end after it posts no "0" for the right side.
    move(1, 800);
    end(1, 800);
    // Two fingers at once keep their own sides.
    begin(2, 100);
    begin(3, 700);
    end(3, 700);
    end(2, 100);
    // The right finger lifts first although it came second, so its release stands before the left
    // one's: releases follow the finger, not the order of the presses.
    EXPECT_EQ(posts, (std::vector<std::string>{kRight + " 1", kSlide, kLeft + " 1", kRight + " 1", kRight + " 0",
                                               kLeft + " 0"}));
}
