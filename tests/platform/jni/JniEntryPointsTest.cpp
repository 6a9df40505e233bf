/*
 * Calls the Java-facing entry points as ordinary functions, with null environment and class
 * arguments, and checks their effect on the shared director, view, dispatchers and application.
 * Results come back through counters on those singletons and through two recording classes, an
 * application and a touch and key delegate. The singletons outlive a single test, so the fixture
 * resets the launch count and the factory before each one, and a test that registers a delegate
 * has to remove it again.
 */
#include "pf/jni/JniEntryPoints.h"

#include "pf/events/NotificationCenter.h"
#include "pf/input/KeypadDelegate.h"
#include "pf/input/KeypadDispatcher.h"
#include "pf/input/Touch.h"
#include "pf/input/TouchDelegate.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/jni/JniHelper.h"
#include "pf/platform/TextureCache.h"
#include "pf/scene/Application.h"
#include "pf/scene/Director.h"
#include "pf/scene/GLView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CountingApp : pf::Application {
    // Static because the factory creates the application out of the test's reach. The count covers
    // all instances, so a second launch would show as 2.
    static int launches;
    std::vector<std::string> events;
    bool applicationDidFinishLaunching() override
    {
        ++launches;
        pf::Director::shared()->setOpenGLView(pf::GLView::shared());
        return true;
    }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }
};
int CountingApp::launches = 0;

struct Recorder : pf::TouchDelegate, pf::KeypadDelegate {
    std::vector<std::string> seen;
    bool touchBegan(pf::Touch* touch) override
    {
        pf::Point p = touch->getLocation();
        // The int casts drop any fraction, so the expected strings hold whole numbers: touch 3 at
        // (50, 300) gives "began 3 50,300".
        seen.push_back("began " + std::to_string(touch->getID()) + " " + std::to_string(int(p.x)) + "," +
                       std::to_string(int(p.y)));
        return true;
    }
    void touchEnded(pf::Touch*) override { seen.push_back("ended"); }
    void touchCancelled(pf::Touch*) override { seen.push_back("cancelled"); }
    void keyBackClicked() override { seen.push_back("back"); }
};

class JniEntryPointsTest : public testing::Test {
protected:
    void SetUp() override
    {
        CountingApp::launches = 0;
        pf::JniHelper::setApplicationFactory([] { return new CountingApp(); });
    }
};

} // namespace

TEST_F(JniEntryPointsTest, OnLoadKeepsTheVmAndAsksForVersionOneFour)
{
    // An arbitrary non-null address that serves only for the comparison below; it must not be
    // dereferenced.
    auto* vm = reinterpret_cast<JavaVM*>(0x1234);
    // 65540 is 0x00010004, the JNI encoding of version 1.4: major 1 in the high half, minor 4 in
    // the low half.
    EXPECT_EQ(JNI_OnLoad(vm, nullptr), 65540);
    EXPECT_EQ(pf::JniHelper::getJavaVM(), vm);
}

TEST_F(JniEntryPointsTest, FirstSurfaceRunsTheAppLaterOnesOnlyReinitialise)
{
    PF_JNI_RENDERER(nativeInit)(nullptr, nullptr, 960, 640);
    EXPECT_EQ(CountingApp::launches, 1);
    EXPECT_EQ(pf::GLView::shared()->getFrameSize(), pf::Size(960, 640));
    ASSERT_NE(pf::JniHelper::getApplication(), nullptr);
    EXPECT_EQ(pf::GLView::shared()->getShaderReloadCount(), 0);

    std::vector<std::string> posts;
    // Installed after the first nativeInit, so the list holds only what the second one posts.
    pf::NotificationCenter::shared()->setPostSpy([&](const std::string& name, pf::Ref*) { posts.push_back(name); });
    PF_JNI_RENDERER(nativeInit)(nullptr, nullptr, 960, 640);
    EXPECT_EQ(CountingApp::launches, 1) << "no second application";
    EXPECT_EQ(posts, std::vector<std::string>{"event_come_to_foreground"});
    EXPECT_EQ(pf::GLView::shared()->getPrimitivesInitCount(), 1);
    EXPECT_EQ(pf::GLView::shared()->getStateCacheInvalidateCount(), 1);
    EXPECT_EQ(pf::GLView::shared()->getShaderReloadCount(), 1);
    EXPECT_EQ(pf::TextureCache::shared()->reloadCount(), 1);
    EXPECT_EQ(pf::Director::shared()->getGLDefaultValuesCount(), 1);

    PF_JNI_RENDERER(nativeOnPause)(nullptr, nullptr);
    PF_JNI_RENDERER(nativeOnResume)(nullptr, nullptr);
    // The cast holds because the factory set in SetUp creates nothing but CountingApp.
    auto* app = static_cast<CountingApp*>(pf::JniHelper::getApplication());
    EXPECT_EQ(app->events, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(JniEntryPointsTest, RenderStepsOneFrame)
{
    pf::Director* director = pf::Director::shared();
    // The frame counter belongs to the shared director and need not start at zero, so the test
    // compares against a value read just before.
    unsigned int before = director->getTotalFrames();
    PF_JNI_RENDERER(nativeRender)(nullptr, nullptr);
    EXPECT_EQ(director->getTotalFrames(), before + 1);
}

TEST_F(JniEntryPointsTest, TouchesArriveInGLPointsAndBackKeyIsRouted)
{
    // A 960 x 640 frame over a 480 x 320 window halves the coordinates, and y is flipped to grow
    // upwards. Pixel (100, 40) becomes (50, 320 - 20) = (50, 300), and pixel (0, 0) becomes (0,
    // 320).
    pf::GLView::shared()->setFrameSize(960, 640);
    pf::Director::shared()->setWinSizeOverride(pf::Size(480, 320));
    Recorder recorder;
    pf::TouchDispatcher::shared()->addTargetedDelegate(&recorder, 0, true);
    pf::KeypadDispatcher::shared()->addDelegate(&recorder);

    PF_JNI_RENDERER(nativeTouchesBegin)(nullptr, nullptr, 3, 100, 40);
    PF_JNI_RENDERER(nativeTouchesEnd)(nullptr, nullptr, 3, 100, 40);
    PF_JNI_RENDERER(nativeTouchesBegin)(nullptr, nullptr, 4, 0, 0);
    PF_JNI_RENDERER(nativeTouchesCancel)(nullptr, nullptr, 4, 0, 0);
    // Key code 4 is reported as handled and reaches keyBackClicked; 82 returns false and adds
    // nothing to the recorder.
    EXPECT_TRUE(PF_JNI_RENDERER(nativeKeyDown)(nullptr, nullptr, 4));
    EXPECT_FALSE(PF_JNI_RENDERER(nativeKeyDown)(nullptr, nullptr, 82));
    EXPECT_EQ(recorder.seen,
              (std::vector<std::string>{"began 3 50,300", "ended", "began 4 0,320", "cancelled", "back"}));

    // The recorder lives on this test's stack while the dispatchers are shared, so both must drop
    // it before it goes out of scope.
    pf::TouchDispatcher::shared()->removeDelegate(&recorder);
    pf::KeypadDispatcher::shared()->removeDelegate(&recorder);
}

TEST_F(JniEntryPointsTest, NoFactoryMeansNoApplication)
{
    // Replaces the factory that SetUp installed; the next test's SetUp puts one back.
    pf::JniHelper::setApplicationFactory(nullptr);
    PF_JNI_RENDERER(nativeInit)(nullptr, nullptr, 480, 320);
    EXPECT_EQ(pf::JniHelper::getApplication(), nullptr);
}
