/*
 * Exercises scene switching and the frame loop of the director by comparing exact lifecycle order.
 * Each LogScene writes its steps to the vector behind g_log, and g_alive counts living instances,
 * so a test can prove both what ran and what was freed. A replacement scene is merely noted when
 * asked for; a later step performs the switch. Other tests pause, stop, end or reset the director
 * and check which parts of a frame still happen, and the last one covers window sizes and
 * coordinate flips.
 */
#include "pf/scene/Director.h"

#include "pf/actions/Actions.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Dictionary.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/scene/GLView.h"
#include "pf/scene/Scene.h"
#include "pf/scheduling/Scheduler.h"
#include "pf/system/MainThread.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pf::Director;

std::vector<std::string>* g_log = nullptr;
int g_alive = 0;

// A scene that logs its lifecycle and counts live instances.
class LogScene : public pf::Scene {
public:
    // The pool owns the new scene's first reference, so a scene that the director does not take,
    // or has let go, lives until the pool drains unless the test retains it.
    static LogScene* make(const std::string& name)
    {
        auto* s = new LogScene();
        s->init();
        s->name = name;
        s->autorelease();
        return s;
    }
    LogScene() { ++g_alive; }
    ~LogScene() override { --g_alive; }
    void onEnter() override
    {
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        note("finish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExit() override
    {
        note("exit");
        Scene::onExit();
        // Runs after the base exit and before cleanup, which lets a test ask for another scene in
        // the middle of a switch.
        if (onExitHook) onExitHook();
    }
    void cleanup() override
    {
        note("cleanup");
        Scene::cleanup();
    }
    void tick(float)
    {
        // The cast holds as long as the running scene is a LogScene; a plain Scene must not be
        // running when this timer fires.
        note(std::string("tick running=") + static_cast<LogScene*>(Director::shared()->getRunningScene())->name);
        if (onTick) onTick();
    }

    std::string name;
    std::function<void()> onTick;
    std::function<void()> onExitHook;

private:
    void note(const std::string& what)
    {
        if (g_log) g_log->push_back(name + " " + what);
    }
};

class DirectorTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_log = &log;
        g_alive = 0;
    }
    void TearDown() override
    {
        // The reset has to come first: it lets go of the scenes so that the count below means
        // something, and their exit notes still need a live log.
        pf::test::resetAll();
        EXPECT_EQ(g_alive, 0) << "scenes leaked";
        g_log = nullptr;
    }
    std::vector<std::string> log;
};

TEST_F(DirectorTest, RunWithSceneEntersAtOnce)
{
    LogScene* a = LogScene::make("a");
    Director::shared()->runWithScene(a);
    EXPECT_EQ(Director::shared()->getRunningScene(), a);
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a finish"}));
    EXPECT_EQ(a->getContentSize(), Director::shared()->getWinSize());
}

TEST_F(DirectorTest, ReplaceSceneSwitchesInTheSameFrameAfterTheTimers)
{
    LogScene* a = LogScene::make("a");
    LogScene* b = LogScene::make("b");
    Director::shared()->runWithScene(a);
    a->onTick = [b] { Director::shared()->replaceScene(b); };
    a->schedule(schedule_selector(LogScene::tick));
    // The director drops the old scene during the step, so the test needs its own reference to ask
    // about the timer afterwards.
    a->retain();
    log.clear();
    pf::test::step(0.25f);
    // The tick still sees a as the running scene, and b enters only after a has exited and been
    // cleaned up, all within one step.
    EXPECT_EQ(log, (std::vector<std::string>{"a tick running=a", "a exit", "a cleanup", "b enter", "b finish"}));
    EXPECT_EQ(Director::shared()->getRunningScene(), b);
    EXPECT_FALSE(a->isScheduled(schedule_selector(LogScene::tick))) << "cleanup unscheduled the old scene";
    a->release();
}

TEST_F(DirectorTest, OnlyTheLastSceneAskedForIsShownAndTheOthersAreFreed)
{
    Director::shared()->runWithScene(LogScene::make("a"));
    for (const char* name : {"b", "c", "d"})
        Director::shared()->replaceScene(LogScene::make(name));
    log.clear();
    pf::test::step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "a cleanup", "d enter", "d finish"}));
    // Scenes b and c were each displaced while pending and never entered; with a gone as well, d
    // is the one instance left.
    EXPECT_EQ(g_alive, 1);
}

TEST_F(DirectorTest, SceneAskedForInsideTheOldScenesExitWins)
{
    LogScene* a = LogScene::make("a");
    Director::shared()->runWithScene(a);
    // The request arrives while the switch from a to b is under way. It displaces b, which leaves
    // no trace in the log, and nothing stays pending for another frame.
    a->onExitHook = [] { Director::shared()->replaceScene(LogScene::make("late")); };
    Director::shared()->replaceScene(LogScene::make("b"));
    log.clear();
    pf::test::step(0.25f);
    EXPECT_EQ(static_cast<LogScene*>(Director::shared()->getRunningScene())->name, "late");
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "a cleanup", "late enter", "late finish"}));
    EXPECT_EQ(Director::shared()->getNextScene(), nullptr);
    EXPECT_EQ(g_alive, 1);
}

class Flag : public pf::Ref {
public:
    // The bool must outlive the object, since the destructor writes through this pointer.
    explicit Flag(bool* gone) : m_gone(gone) {}
    ~Flag() override { *m_gone = true; }

private:
    bool* m_gone;
};

// Notes bridge replies in the order they arrive.
struct ReplySink : pf::Ref {
    // Has to be set before a reply can arrive, as onReply uses it without a null check.
    std::vector<std::string>* delivered = nullptr;
    void onReply(pf::Node*, void* data)
    {
        delivered->push_back("reply");
        // The callback receives a reference of its own to the dictionary and has to give it back
        // here.
        if (data) static_cast<pf::Dictionary*>(data)->release();
    }
};

TEST_F(DirectorTest, PausedFramesDeliverNothingButDrainThePool)
{
    LogScene* a = LogScene::make("a");
    Director::shared()->runWithScene(a);
    a->runAction(pf::MoveBy::create(1.0f, pf::Point(100, 0)));
    a->schedule(schedule_selector(LogScene::tick));
    std::vector<std::string> delivered;
    auto* sink = new ReplySink();
    sink->delivered = &delivered;
    pf::JavaBridge::shared()->registerCallback("DirectorTest::reply", "DirectorTest", sink,
                                               bridge_selector(ReplySink::onReply));
    Director::shared()->pause();
    bool gone = false;
    (new Flag(&gone))->autorelease();
    // The task and the reply are both queued after pause(), so two entries must still be waiting
    // after two frames. The autoreleased Flag shows that the pool was drained in the meantime.
    pf::runOnMainThread([&delivered] { delivered.push_back("task"); });
    pf::test::BridgePeer::shared()->reply("DirectorTest::reply", R"({"n":1})");
    log.clear();
    pf::test::runFrames(2, 0.25f);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(pf::pendingMainThreadTasks(), 2u);
    EXPECT_EQ(a->getPositionX(), 0.0f);
    EXPECT_TRUE(log.empty());

    Director::shared()->resume();
    pf::test::step(0.25f);
    EXPECT_EQ(delivered, (std::vector<std::string>{"task", "reply"}));
    EXPECT_EQ(pf::pendingMainThreadTasks(), 0u);
    // One step of 0.25 s in a one-second move of 100 gives 25; the two paused frames are not made
    // up for. The timer likewise fired once.
    EXPECT_EQ(a->getPositionX(), 25.0f);
    EXPECT_EQ(log.size(), 1u);
    // Unregister before the release, so that no registered callback is left pointing at the sink.
    pf::JavaBridge::shared()->removeGroup("DirectorTest");
    sink->release();
}

TEST_F(DirectorTest, StoppedAnimationMakesStepANoOpUnlessForced)
{
    LogScene* a = LogScene::make("a");
    Director::shared()->runWithScene(a);
    a->runAction(pf::MoveBy::create(1.0f, pf::Point(100, 0)));
    Director::shared()->stopAnimation();
    pf::test::step(0.25f);
    EXPECT_EQ(a->getPositionX(), 0.0f);
    // A step refused while stopped does not count as a frame either. The action is kept, so the
    // forced step brings it to 25 and the normal one to 50.
    EXPECT_EQ(Director::shared()->getTotalFrames(), 0u);
    pf::test::stepForced(0.25f);
    EXPECT_EQ(a->getPositionX(), 25.0f);
    Director::shared()->startAnimation();
    pf::test::step(0.25f);
    EXPECT_EQ(a->getPositionX(), 50.0f);
}

TEST_F(DirectorTest, MainThreadTasksRunBeforeTheActionPass)
{
    LogScene* a = LogScene::make("a");
    Director::shared()->runWithScene(a);
    float seen = -1.0f;
    pf::runOnMainThread([a, &seen] {
        seen = a->getPositionX();
        a->runAction(pf::MoveBy::create(1.0f, pf::Point(100, 0)));
    });
    pf::test::step(0.5f);
    EXPECT_EQ(seen, 0.0f);
    EXPECT_EQ(a->getPositionX(), 50.0f) << "the action queued by the task stepped in the same frame";
}

TEST_F(DirectorTest, EndTearsTheSceneDown)
{
    LogScene* a = LogScene::make("a");
    Director::shared()->runWithScene(a);
    a->runAction(pf::RepeatForever::create(pf::RotateBy::create(1.0f, 10.0f)));
    log.clear();
    Director::shared()->end();
    EXPECT_TRUE(Director::shared()->hasEnded());
    EXPECT_EQ(Director::shared()->getRunningScene(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "a cleanup"}));
    // The pool still holds a reference from make(), so the instance count is checked after a step
    // has drained it.
    pf::test::step(0.25f);
    EXPECT_EQ(g_alive, 0);
}

TEST_F(DirectorTest, ResetTearsDownARunningSceneWithEverythingOnIt)
{
    LogScene* a = LogScene::make("a");
    Director::shared()->runWithScene(a);
    a->runAction(pf::RepeatForever::create(pf::RotateBy::create(1.0f, 10.0f)));
    a->scheduleUpdate();
    a->schedule(schedule_selector(LogScene::tick), 1.0f);
    // The scene waiting to be shown has to be freed as well as the running one for the count to
    // reach 0.
    Director::shared()->replaceScene(LogScene::make("pending"));
    pf::test::resetAll();
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(Director::existing(), nullptr);
}

TEST_F(DirectorTest, WinSizeFollowsTheFrameUnlessATestSetsIt)
{
    pf::GLView::shared()->setFrameSize(1280, 720);
    Director* d = Director::shared();
    EXPECT_FALSE(d->hasOpenGLView());
    d->setOpenGLView(pf::GLView::shared());
    EXPECT_TRUE(d->hasOpenGLView());
    EXPECT_EQ(d->getWinSize(), pf::Size(1280, 720));
    d->setContentScaleFactor(2.0f);
    EXPECT_EQ(d->getWinSizeInPixels(), pf::Size(2560, 1440));
    d->setWinSizeOverride(pf::Size(480, 320));
    EXPECT_EQ(d->getWinSize(), pf::Size(480, 320));
    EXPECT_EQ(pf::GLView::shared()->getFrameSize(), pf::Size(1280, 720));
    // The flip uses the overridden height and leaves x alone: 320 - 20 = 300, and back again 320 -
    // 300 = 20. With the frame height of 720 it would give 700.
    EXPECT_EQ(d->convertToGL(pf::Point(10, 20)), pf::Point(10, 300));
    EXPECT_EQ(d->convertToUI(pf::Point(10, 300)), pf::Point(10, 20));
}

} // namespace
