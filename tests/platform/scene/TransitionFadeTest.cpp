/*
 * Checks which lifecycle callbacks two scenes receive, and in what order, while a one-second fade
 * takes the director from one to the other. Scenes built by the fixture append a line to one
 * shared log on each callback, so a single comparison covers the order across both. The tests step
 * time by hand in quarter seconds and clear the log before the stretch they compare.
 */
#include "pf/scene/TransitionFade.h"

#include "pf/scene/Director.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pf::Director;

class Watched : public pf::Scene {
public:
    explicit Watched(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) { init(); }
    void onEnter() override
    {
        // Noted before the base call, here and in the other overrides, so the log shows the order
        // in which callbacks begin.
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        note("finish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        note("exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        note("exit");
        Scene::onExit();
    }
    void cleanup() override
    {
        note("cleanup");
        Scene::cleanup();
    }

private:
    void note(const char* what) { m_log->push_back(m_name + " " + what); }
    std::vector<std::string>* m_log;
    std::string m_name;
};

class TransitionFadeTest : public testing::Test {
protected:
    // The scenes log into this fixture; tear them down while it lives.
    void TearDown() override { pf::test::resetAll(); }

    Watched* make(const char* name)
    {
        auto* s = new Watched(&log, name);
        // Gives up the creating reference; a test that needs the scene after the director drops it
        // must retain it.
        s->autorelease();
        return s;
    }
    std::vector<std::string> log;
};

TEST_F(TransitionFadeTest, OutgoingSceneLeavesWhenTheFadeEnds)
{
    Watched* a = make("a");
    Watched* b = make("b");
    // Keeps a valid for the checks made after the transition has released it.
    a->retain();
    Director::shared()->runWithScene(a);
    pf::TransitionFade* fade = pf::TransitionFade::create(1.0f, b);
    Director::shared()->replaceScene(fade);
    log.clear();

    pf::test::step(0.25f); // switch to the transition: b enters, a starts leaving
    EXPECT_EQ(Director::shared()->getRunningScene(), fade);
    EXPECT_EQ(log, (std::vector<std::string>{"a exitStart", "b enter"}));
    EXPECT_TRUE(a->isRunning());
    EXPECT_FALSE(fade->isShowingInScene());

    // The switching step does not count towards the fade, so this is 0.5 of 1.0 seconds: full
    // cover, and the incoming scene is now the one shown.
    pf::test::runFrames(2, 0.25f);
    EXPECT_EQ(fade->getFadeOpacity(), 255);
    EXPECT_TRUE(fade->isShowingInScene());
    pf::test::step(0.25f);
    EXPECT_GT(fade->getFadeOpacity(), 0);
    EXPECT_EQ(Director::shared()->getRunningScene(), fade);

    log.clear();
    pf::test::step(0.25f); // one second of scheduler time since the fade started
    EXPECT_EQ(Director::shared()->getRunningScene(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "a cleanup", "b finish"}));
    EXPECT_FALSE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(a->retainCount(), 1u) << "the transition let the outgoing scene go";
    a->release();
}

TEST_F(TransitionFadeTest, RunWithAFadeOverNothing)
{
    Watched* boot = make("boot");
    Director::shared()->runWithScene(pf::TransitionFade::create(1.0f, boot));
    // Entered at once, with no frame stepped, unlike a replacement, which waits for the next step.
    EXPECT_EQ(log, std::vector<std::string>{"boot enter"});
    pf::test::run(1.0f, 0.25f);
    EXPECT_EQ(Director::shared()->getRunningScene(), boot);
    EXPECT_EQ(log, (std::vector<std::string>{"boot enter", "boot finish"}));
}

TEST_F(TransitionFadeTest, TornDownHalfwayBothScenesLeave)
{
    Director::shared()->runWithScene(make("a"));
    Director::shared()->replaceScene(pf::TransitionFade::create(1.0f, make("b")));
    pf::test::step(0.25f);
    log.clear();
    Director::shared()->end();
    // a's exitStart came in the step before the clear; b gets its own although its fade never
    // finished.
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "b exitStart", "b exit", "a cleanup", "b cleanup"}));
}

} // namespace
