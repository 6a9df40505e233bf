/*
 * Drives the shared NotificationCenter with small observers that append to one log, so that a
 * single list of strings shows who was called, in what order and with which payload. Handlers can
 * run an action in the middle of a post, which is how the tests add, remove or destroy observers
 * and nest posts while a delivery is under way. Observers must unregister before they die; the
 * destructor here does so unless a test turns that off. The centre outlives each fixture, whereas
 * the log and observers are new for each test.
 */
#include "pf/base/Integer.h"
#include "pf/base/RefRegistry.h"
#include "pf/base/String.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using pf::NotificationCenter;
using Strings = std::vector<std::string>;

// An observer that logs "<name>" or "<name>:<int payload>" and runs an optional action.
struct Observer : pf::Ref {
    Observer(std::string name, Strings* log) : name(std::move(name)), log(log) {}
    ~Observer() override
    {
        // Registering doesn't keep an observer alive, so a dying one has to take itself off the
        // list.
        if (unregisterOnDestroy) NotificationCenter::shared()->removeAllObservers(this);
    }

    void handle(pf::Ref* object)
    {
        // The cast gives null for a missing payload as well as for one of another type, and both
        // log the bare name. An Integer of 4 sent to c logs "c:4".
        auto* value = dynamic_cast<pf::Integer*>(object);
        log->push_back(name + (value ? ":" + std::to_string(value->getValue()) : ""));
        // Runs after the line is logged, so whatever a nested post logs comes after this
        // observer's own entry.
        if (action) action(object);
    }

    void observe(const std::string& notification, pf::Ref* filter = nullptr)
    {
        NotificationCenter::shared()->addObserver(this, notification_selector(Observer::handle), notification, filter);
    }

    std::string name;
    Strings* log;
    std::function<void(pf::Ref*)> action;
    // Set to false to leave registrations behind on purpose, as the purge test does.
    bool unregisterOnDestroy = true;
};

// The log is declared before the observers and so is destroyed after them; they hold plain
// pointers to it.
struct NotificationCenterTest : testing::Test {
    Strings log;
    NotificationCenter* center = NotificationCenter::shared();
    Observer a{"a", &log};
    Observer b{"b", &log};
    Observer c{"c", &log};
};

} // namespace

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderOncePerTargetAndName)
{
    c.observe("end");
    a.observe("end");
    b.observe("end");
    a.observe("end"); // ignored
    b.observe("other");
    // Three and not four: a's second registration added nothing, and a also kept its place between
    // c and b.
    EXPECT_EQ(center->observerCount("end"), 3u);
    EXPECT_TRUE(center->isObserving(&b, "other"));

    center->postNotification("end", pf::Integer::create(4));
    EXPECT_EQ(log, (Strings{"c:4", "a:4", "b:4"}));

    // Removing and adding again puts the observer last.
    log.clear();
    center->removeObserver(&c, "end");
    c.observe("end");
    center->postNotification("end");
    EXPECT_EQ(log, (Strings{"a", "b", "c"}));

    log.clear();
    // Clears b from both names at once, so "other" has no observer left and its post logs nothing,
    // just like "nobody", which never had one.
    center->removeAllObservers(&b);
    center->postNotification("end");
    center->postNotification("other");
    center->postNotification("nobody");
    EXPECT_EQ(log, (Strings{"a", "c"}));
    EXPECT_EQ(center->observerCount("other"), 0u);
}

// The filter is the object that must be posted for a to be called. The first post carries the
// other object and reaches b alone, the second reaches both, and the third has no object, so a is
// passed over again. With no filter, b gets all three.
TEST_F(NotificationCenterTest, FilterObjectSelectsPosts)
{
    pf::Integer* mine = pf::Integer::create(1);
    pf::Integer* other = pf::Integer::create(2);
    a.observe("state", mine);
    b.observe("state");
    center->postNotification("state", other);
    center->postNotification("state", mine);
    center->postNotification("state");
    EXPECT_EQ(log, (Strings{"b:2", "a:1", "b:1", "b"}));
}

// The outer post holds a and c. a logs "a:1", and its action changes the list to a and b, which
// the nested post walks as "a:2", "b:2". Back in the outer post, c is skipped because it has been
// removed, and b gets no "b:1" because it wasn't in that snapshot.
TEST_F(NotificationCenterTest, PostsWalkASnapshot)
{
    // a removes c (not reached yet) and adds b; a nested post sees the live list.
    a.observe("go");
    c.observe("go");
    a.action = [&](pf::Ref*) {
        a.action = nullptr;
        center->removeObserver(&c, "go");
        b.observe("go");
        center->postNotification("go", pf::Integer::create(2));
    };
    center->postNotification("go", pf::Integer::create(1));
    EXPECT_EQ(log, (Strings{"a:1", "a:2", "b:2"}));

    // The next post sees the changes.
    log.clear();
    center->postNotification("go");
    EXPECT_EQ(log, (Strings{"a", "b"}));
}

// More observers than the snapshot keeps on the stack, reached by either
// spelling of the name.
TEST_F(NotificationCenterTest, ACrowdedPostWalksItsSnapshotInOrder)
{
    std::vector<std::unique_ptr<Observer>> crowd;
    for (int i = 0; i < 20; ++i) {
        crowd.push_back(std::make_unique<Observer>(std::to_string(i), &log));
        crowd.back()->observe("crowd");
    }
    // The first of twenty observers removes the last and adds a. The running post therefore
    // delivers 0 to 18: number 19 is in the snapshot but no longer registered, and a is registered
    // but not in the snapshot. The second post adds a at the end.
    crowd[0]->action = [&](pf::Ref*) {
        crowd[0]->action = nullptr;
        center->removeObserver(crowd[19].get(), "crowd");
        a.observe("crowd");
    };
    center->postNotification(std::string("crowd"));
    Strings expected;
    for (int i = 0; i < 19; ++i)
        expected.push_back(std::to_string(i));
    EXPECT_EQ(log, expected);

    log.clear();
    center->postNotification("crowd");
    expected.push_back("a");
    EXPECT_EQ(log, expected);
}

// The action stays set, so if the walk picked up the new registration, a would be called over and
// over. It belongs to the next post instead, and b still gets its turn.
TEST_F(NotificationCenterTest, ObserverRemovingAndReAddingItselfIsNotCalledAgain)
{
    a.observe("net");
    b.observe("net");
    a.action = [&](pf::Ref*) {
        center->removeObserver(&a, "net");
        a.observe("net");
    };
    center->postNotification("net");
    EXPECT_EQ(log, (Strings{"a", "b"}));
}

TEST_F(NotificationCenterTest, HandlerMayDestroyItsObserver)
{
    auto* doomed = new Observer("doomed", &log);
    doomed->observe("finish");
    a.observe("finish");
    // This drops the last reference, so the observer is destroyed while the post is still walking.
    // Its destructor unregisters it, which is why no dangling warning follows and a is still
    // reached.
    doomed->action = [doomed](pf::Ref*) { doomed->release(); };
    center->postNotification("finish");
    EXPECT_EQ(log, (Strings{"doomed", "a"}));
    EXPECT_EQ(center->observerCount("finish"), 1u);
    EXPECT_TRUE(pf::RefRegistry::danglingWarnings().empty());
}

// The dead observer is still listed under two names. The post of "x" must skip it, the post of "y"
// finds nobody, and the two leftovers are reported together in one warning.
TEST_F(NotificationCenterTest, ForgottenObserverIsPurgedWithAWarning)
{
    auto* leaky = new Observer("leaky", &log);
    leaky->unregisterOnDestroy = false;
    a.observe("x");
    leaky->observe("x");
    leaky->observe("y");
    // Destroyed by an earlier observer's handler, before the post reaches it.
    a.action = [leaky](pf::Ref*) { leaky->release(); };
    center->postNotification("x");
    center->postNotification("y");
    EXPECT_EQ(log, (Strings{"a"}));
    ASSERT_EQ(pf::RefRegistry::danglingWarnings().size(), 1u);
    EXPECT_NE(pf::RefRegistry::danglingWarnings()[0].find("\"x\", \"y\""), std::string::npos);
    // The list of warnings is shared, so the expected one is taken out again once checked.
    pf::RefRegistry::clearDanglingWarnings();
}

TEST_F(NotificationCenterTest, PayloadIsRetainedForThePost)
{
    auto* payload = new pf::Integer(9);
    a.observe("p");
    b.observe("p");
    unsigned int seenCount = 0;
    a.action = [&](pf::Ref* object) {
        seenCount = object->retainCount();
        object->release(); // the poster's reference goes away mid-post
    };
    center->postNotification("p", payload);
    // One reference is the test's own and the other is held by the post. After a gives up the
    // first, the second keeps the payload alive for b, which still reads 9.
    EXPECT_EQ(seenCount, 2u);
    EXPECT_EQ(log, (Strings{"a:9", "b:9"}));
}

// "outer" is spied before "inner=v", although "inner" is posted from a's handler, so the spy runs
// ahead of the observers. It is also told about names that nobody observes.
TEST_F(NotificationCenterTest, SpySeesEveryPostInOrder)
{
    Strings spied;
    center->setPostSpy([&](const std::string& name, pf::Ref* object) {
        auto* s = dynamic_cast<pf::String*>(object);
        spied.push_back(name + (s ? "=" + s->getString() : ""));
    });
    a.observe("outer");
    a.action = [&](pf::Ref*) { center->postNotification("inner", pf::String::create("v")); };
    center->postNotification("outer");
    center->postNotification("unobserved");
    EXPECT_EQ(spied, (Strings{"outer", "inner=v", "unobserved"}));
    EXPECT_EQ(log, (Strings{"a"}));
}

// A handle reaches the same observers as the spelling, with the same
// snapshot rules, and stays good when the centre is rebuilt.
TEST_F(NotificationCenterTest, HandlesPostLikeTheirSpelling)
{
    const NotificationCenter::Name tick = NotificationCenter::name("tick");
    EXPECT_EQ(tick, NotificationCenter::name(std::string("tick")));
    EXPECT_NE(tick, NotificationCenter::name("tock"));
    EXPECT_EQ(tick.str(), "tick");
    EXPECT_FALSE(NotificationCenter::Name().isValid());

    a.observe("tick");
    b.observe("tick");
    c.observe("tick");
    // During the first post a removes b, which is then skipped, and moves itself behind c. That
    // gives "a:1", "c:1" now and "c", "a" for the second post.
    a.action = [&](pf::Ref*) {
        a.action = nullptr;
        center->removeObserver(&b, "tick");
        center->removeObserver(&a, "tick");
        a.observe("tick");
    };
    Strings spied;
    center->setPostSpy([&](const std::string& name, pf::Ref*) { spied.push_back(name); });
    center->postNotification(tick, pf::Integer::create(1));
    center->postNotification(tick);
    center->postNotification(NotificationCenter::name("tock"));
    center->setPostSpy(nullptr);
    EXPECT_EQ(log, (Strings{"a:1", "c:1", "c", "a"}));
    EXPECT_EQ(spied, (Strings{"tick", "tick", "tock"}));

    // b went in the handler above, so after these two calls no fixture observer is registered when
    // the centre is reset.
    center->removeAllObservers(&a);
    center->removeAllObservers(&c);
    pf::test::resetAll();
    Observer late{"late", &log};
    late.observe("tick");
    log.clear();
    // Asks for the shared centre again, because the fixture's pointer was fetched before the
    // reset. The handle is the old one, and still finds an observer registered by spelling.
    NotificationCenter::shared()->postNotification(tick);
    EXPECT_EQ(log, (Strings{"late"}));
    EXPECT_EQ(NotificationCenter::shared()->observerCount("tick"), 1u);
}

TEST(NotificationCenterDeathTest, PostingOffTheMainThreadAsserts)
{
#ifdef NDEBUG
    GTEST_SKIP() << "checked in debug builds";
#else
    // The block runs in a child process, so the failed assertion ends that process and not the
    // test run. The text is matched against what the child writes to its error output.
    EXPECT_DEATH(
        {
            std::thread worker([] { NotificationCenter::shared()->postNotification("late"); });
            worker.join();
        },
        "off the main thread");
#endif
}
