/*
 * Feeds injected touches to the shared TouchDispatcher and compares the calls that its delegates
 * log. Targeted delegates are asked first, touch by touch in priority order, and claim a touch by
 * returning true from touchBegan; a claim with swallowing hides that touch from everyone after.
 * Standard delegates then get the unswallowed touches as one set. Later phases follow the claims
 * made at the start, so each sequence must begin with a began event. Changes made by a handler
 * settle when its event ends.
 */
#include "pf/base/RefRegistry.h"
#include "pf/input/Touch.h"
#include "pf/input/TouchDelegate.h"
#include "pf/input/TouchDispatcher.h"
#include "pf/scene/GLView.h"
#include "pf/test/Harness.h"
#include "pf/test/TouchInjector.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using pf::TouchDispatcher;
using Strings = std::vector<std::string>;
using Inject = pf::test::Touch;

// Logs "<name>:<phase>:<ids>" for every call; claims touches left of claimBelowX.
struct Recorder : pf::TouchDelegate {
    Recorder(std::string name, Strings* log, float claimBelowX = 1e9f)
        : name(std::move(name)), log(log), claimBelowX(claimBelowX)
    {
    }

    bool touchBegan(pf::Touch* t) override
    {
        record("began", {t});
        if (onBegan) onBegan(t);
        // The limit itself is outside: with 100, a touch at 99 is claimed and one at 100 is not.
        // The default is far beyond any position used here, so it claims all of them.
        return t->getLocation().x < claimBelowX;
    }
    void touchMoved(pf::Touch* t) override { record("moved", {t}); }
    void touchEnded(pf::Touch* t) override
    {
        record("ended", {t});
        if (onEnded) onEnded(t);
    }
    void touchCancelled(pf::Touch* t) override { record("cancelled", {t}); }
    // The set callbacks log the same phase words as the single ones. They differ by logging one
    // entry for the whole set, such as "game:began:2,3".
    void touchesBegan(const std::vector<pf::Touch*>& set) override { record("began", set); }
    void touchesMoved(const std::vector<pf::Touch*>& set) override { record("moved", set); }
    void touchesEnded(const std::vector<pf::Touch*>& set) override { record("ended", set); }
    void touchesCancelled(const std::vector<pf::Touch*>& set) override { record("cancelled", set); }

    void record(const char* phase, const std::vector<pf::Touch*>& touches)
    {
        std::string entry = name + ":" + phase + ":";
        for (std::size_t i = 0; i < touches.size(); ++i)
            entry += (i ? "," : "") + std::to_string(touches[i]->getID());
        log->push_back(entry);
    }

    std::string name;
    Strings* log;
    float claimBelowX;
    std::function<void(pf::Touch*)> onBegan;
    std::function<void(pf::Touch*)> onEnded;
};

// Adds a reference count to the recorder, for the tests on what the dispatcher keeps alive.
struct RefRecorder : pf::Ref, Recorder {
    using Recorder::Recorder;
};

struct TouchDispatcherTest : testing::Test {
    Strings log;
    TouchDispatcher* dispatcher = TouchDispatcher::shared();

    // Hands over the log and leaves it empty, so each check covers just the calls since the one
    // before.
    Strings take()
    {
        Strings out;
        out.swap(log);
        return out;
    }
};

// The downcast holds because the delegates registered in these tests are all Recorders.
// Registering another type would make it invalid.
std::vector<std::string> order(const std::vector<TouchDispatcher::Registration>& regs)
{
    std::vector<std::string> names;
    for (const auto& r : regs)
        names.push_back(static_cast<Recorder*>(r.delegate)->name);
    return names;
}

} // namespace

TEST_F(TouchDispatcherTest, PriorityOrderSwallowingAndTheStandardSet)
{
    Recorder layer("layer", &log, -1);    // claims nothing
    Recorder popup("popup", &log, 100);   // claims x < 100, swallows
    Recorder scroll("scroll", &log, 300); // claims x < 300, does not swallow
    Recorder button("button", &log, 200); // same priority as popup, registered later
    Recorder game("game", &log), hud("hud", &log);
    dispatcher->addStandardDelegate(&game, 0);
    dispatcher->addTargetedDelegate(&layer, 0, true);
    dispatcher->addTargetedDelegate(&popup, INT_MIN + 2, true);
    dispatcher->addTargetedDelegate(&scroll, INT_MIN + 1, false);
    dispatcher->addTargetedDelegate(&button, INT_MIN + 2, true);
    dispatcher->addStandardDelegate(&hud, -5);
    dispatcher->addStandardDelegate(&hud, 7); // already registered: ignored
    // Lower numbers come first, and popup precedes button at the same priority because it was
    // registered earlier. Standard delegates follow all targeted ones whatever their number: hud
    // at -5 still comes after layer at 0.
    EXPECT_EQ(order(dispatcher->registrations()), (Strings{"scroll", "popup", "button", "layer", "hud", "game"}));

    struct Case {
        float x;
        Strings expected;
    };
    // At 50, popup claims and swallows, so the walk stops there. At 150, popup refuses and button
    // swallows. At 250, scroll alone claims, and at 400 nobody does; either way nothing is
    // swallowed and the touch goes all the way down.
    const Case cases[] = {
        // The non-swallowing scroll view claims and the popup beneath still sees it.
        {50, {"scroll:began:0", "popup:began:0"}},
        {150, {"scroll:began:0", "popup:began:0", "button:began:0"}},
        // Claimed without swallowing: standard delegates still get it.
        {250, {"scroll:began:0", "popup:began:0", "button:began:0", "layer:began:0", "hud:began:0", "game:began:0"}},
        {400, {"scroll:began:0", "popup:began:0", "button:began:0", "layer:began:0", "hud:began:0", "game:began:0"}},
    };
    for (const Case& c : cases) {
        Inject::begin(0, c.x, 10);
        EXPECT_EQ(take(), c.expected) << "x=" << c.x;
        // Frees id 0 for the next case. The cancel calls are logged too, so the log is emptied
        // before going on.
        Inject::cancel(0);
        log.clear();
    }
    dispatcher->removeAllDelegates();
    EXPECT_TRUE(dispatcher->registrations().empty());
}

TEST_F(TouchDispatcherTest, LaterPhasesReachOnlyClaimantsAndUnswallowedTouches)
{
    Recorder popup("popup", &log, 100);   // swallows
    Recorder scroll("scroll", &log, 300); // does not swallow
    Recorder game("game", &log);
    dispatcher->addTargetedDelegate(&popup, -10, true);
    dispatcher->addTargetedDelegate(&scroll, 0, false);
    dispatcher->addStandardDelegate(&game, 0);

    // Touch 1 is swallowed by popup, so scroll and game never see it. Touch 2 is claimed by scroll
    // without swallowing and touch 3 by nobody, so game gets both in one call.
    Inject::beginMany({{1, {50, 0}}, {2, {200, 0}}, {3, {500, 0}}});
    EXPECT_EQ(take(), (Strings{"popup:began:1", "popup:began:2", "scroll:began:2", "popup:began:3", "scroll:began:3",
                               "game:began:2,3"}));
    // The positions now contradict the claims on purpose: touch 2 leaves scroll's range and touch
    // 3 enters popup's. Neither changes hands, because claims are decided at began and not looked
    // at again.
    Inject::moveMany({{1, {60, 0}}, {2, {600, 0}}, {3, {40, 0}}});
    EXPECT_EQ(take(), (Strings{"popup:moved:1", "scroll:moved:2", "game:moved:2,3"}));
    Inject::endMany({{1, {70, 0}}, {3, {40, 0}}});
    EXPECT_EQ(take(), (Strings{"popup:ended:1", "game:ended:3"}));
    Inject::cancel(2);
    EXPECT_EQ(take(), (Strings{"scroll:cancelled:2", "game:cancelled:2"}));
    EXPECT_TRUE(dispatcher->activeTouchIds().empty());

    // Ended touches are forgotten: a stray move is ignored, the id starts afresh.
    Inject::move(1, 0, 0);
    EXPECT_TRUE(take().empty());
    // Touch 1 belonged to popup last time. At 250 popup refuses it and scroll claims it, which
    // shows that no old claim is left on the id.
    Inject::begin(1, 250, 0);
    Inject::end(1);
    EXPECT_EQ(take(), (Strings{"popup:began:1", "scroll:began:1", "game:began:1", "scroll:ended:1", "game:ended:1"}));
}

TEST_F(TouchDispatcherTest, TouchKeepsItsIdAndLocations)
{
    pf::GLView::shared()->setFrameSize(480, 320);
    Recorder d("d", &log);
    dispatcher->addTargetedDelegate(&d, 0, true);
    std::vector<pf::Point> starts, previous, locations, inView;
    // Read inside the handler, while the touch is still being delivered.
    d.onEnded = [&](pf::Touch* t) {
        starts.push_back(t->getStartLocation());
        previous.push_back(t->getPreviousLocation());
        locations.push_back(t->getLocation());
        inView.push_back(t->getLocationInView());
    };
    Inject::drag(4, pf::Point(10, 20), pf::Point(110, 220), 4, 0.25f);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], pf::Point(10, 20));
    EXPECT_EQ(previous[0], pf::Point(110, 220)); // the last move already reached the end point
    EXPECT_EQ(locations[0], pf::Point(110, 220));
    // View coordinates count down from the top of the 320-high frame: 320 - 220 = 100. The x value
    // is unchanged.
    EXPECT_EQ(inView[0], pf::Point(110, 100));
    EXPECT_EQ(take().size(), 6u); // began, 4 moves, ended
}

TEST_F(TouchDispatcherTest, ChangesDuringDispatchApplyWhenTheEventEnds)
{
    Recorder opener("opener", &log), victim("victim", &log), late("late", &log), standard("std", &log);
    Recorder closer("closer", &log, 1e9f);
    dispatcher->addTargetedDelegate(&opener, 0, false);
    dispatcher->addTargetedDelegate(&victim, 5, false);
    dispatcher->addStandardDelegate(&standard, 0);
    // Runs during the first of two touches. victim and standard are dropped before their turn and
    // miss both touches, while late has to wait even though its priority of -100 puts it ahead of
    // opener.
    opener.onBegan = [&](pf::Touch*) {
        dispatcher->addTargetedDelegate(&late, -100, true);
        dispatcher->removeDelegate(&victim);
        dispatcher->removeDelegate(&standard);
        // isRegistered already answers with the pending changes counted in. registrations() leaves
        // out the removed delegates at once, but lists the added one only after the event.
        EXPECT_TRUE(dispatcher->isRegistered(&late));
        EXPECT_FALSE(dispatcher->isRegistered(&victim));
        EXPECT_EQ(order(dispatcher->registrations()), (Strings{"opener"}));
        opener.onBegan = nullptr;
    };
    Inject::beginMany({{0, {1, 1}}, {1, {2, 2}}});
    // Neither the removed delegates nor the added one see the rest of this event.
    EXPECT_EQ(take(), (Strings{"opener:began:0", "opener:began:1"}));
    EXPECT_EQ(order(dispatcher->registrations()), (Strings{"late", "opener"}));

    // The opener's claims survive; the newcomer claimed nothing.
    Inject::end(0);
    EXPECT_EQ(take(), (Strings{"opener:ended:0"}));

    // A popup closing itself from its own touchEnded: re-registration at a
    // new priority, the way a layer changes priority, lands after the event.
    late.onEnded = [&](pf::Touch*) {
        dispatcher->removeDelegate(&late);
        dispatcher->addTargetedDelegate(&late, 50, true);
    };
    Inject::cancel(1);
    // late is first in line, claims and swallows, so opener doesn't see touch 2. Its new priority
    // of 50 then places it behind opener.
    Inject::begin(2, 0, 0);
    Inject::end(2);
    EXPECT_EQ(take(), (Strings{"opener:cancelled:1", "late:began:2", "late:ended:2"}));
    EXPECT_EQ(order(dispatcher->registrations()), (Strings{"opener", "late"}));
    EXPECT_EQ(dispatcher->registrations()[1].priority, 50);
}

TEST_F(TouchDispatcherTest, SetPriorityKeepsClaimsAndPlaceAmongEquals)
{
    Recorder first("first", &log), second("second", &log), third("third", &log);
    dispatcher->addTargetedDelegate(&first, 0, false);
    dispatcher->addTargetedDelegate(&second, 0, false);
    dispatcher->addTargetedDelegate(&third, 10, false);
    // None of the three swallows, so all of them claim this one touch. The ended calls below show
    // that the claims outlast both priority changes.
    Inject::begin(0, 0, 0);
    log.clear();
    dispatcher->setPriority(-5, &second);
    dispatcher->setPriority(0, &third);
    // third now shares priority 0 with first and stays behind it, since it was registered later.
    EXPECT_EQ(order(dispatcher->registrations()), (Strings{"second", "first", "third"}));
    Inject::end(0);
    EXPECT_EQ(take(), (Strings{"second:ended:0", "first:ended:0", "third:ended:0"}));
    dispatcher->setPriority(0, &second); // back among equals: by registration order
    EXPECT_EQ(order(dispatcher->registrations()), (Strings{"first", "second", "third"}));
}

TEST_F(TouchDispatcherTest, RefDelegatesAreRetainedWhileRegistered)
{
    auto* popup = new RefRecorder("popup", &log);
    dispatcher->addTargetedDelegate(popup, 0, true);
    // One reference from new and one from the dispatcher. The handler below gives up the first,
    // leaving 1, and the dispatcher lets go of the last when the event ends.
    EXPECT_EQ(popup->retainCount(), 2u);
    popup->onEnded = [&](pf::Touch*) {
        dispatcher->removeDelegate(popup);
        popup->release(); // the owner lets go too; the dispatcher keeps it alive
        EXPECT_EQ(popup->retainCount(), 1u);
    };
    int id = Inject::tap(5, 5);
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(dispatcher->isRegistered(popup)); // and destroyed when the event ended
    EXPECT_EQ(take(), (Strings{"popup:began:0", "popup:ended:0"}));

    auto* kept = new RefRecorder("kept", &log);
    dispatcher->addStandardDelegate(kept, 0);
    pf::test::resetAll(); // teardown releases what is still registered
    // The reset dropped the dispatcher's reference and left the owner's, which still has to be
    // released here.
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
}

TEST_F(TouchDispatcherTest, DestroyedRegisteredDelegateIsPurgedWithAWarning)
{
    {
        // Goes out of scope while still registered, with no removeDelegate call. The entry
        // disappears from the list, one warning is recorded, and the later tap reaches nobody.
        RefRecorder onStack("gone", &log);
        dispatcher->addTargetedDelegate(&onStack, 0, true);
    }
    EXPECT_TRUE(dispatcher->registrations().empty());
    ASSERT_EQ(pf::RefRegistry::danglingWarnings().size(), 1u);
    pf::RefRegistry::clearDanglingWarnings();
    Inject::tap(1, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchDispatcherTest, BadEventsAreIgnored)
{
    Recorder d("d", &log);
    dispatcher->addTargetedDelegate(&d, 0, true);
    Inject::begin(3, 0, 0);
    Inject::begin(3, 9, 9); // already down
    Inject::end(8);
    Inject::cancel(8);
    EXPECT_EQ(take(), (Strings{"d:began:3"}));
    // The second begin carried (9, 9). The touch still stands at (0, 0), so the repeat neither
    // restarted nor moved it.
    EXPECT_EQ(dispatcher->findTouch(3)->getLocation(), pf::Point(0, 0));
    // A null delegate is dropped without an entry, so the count stays at the one for d.
    dispatcher->addTargetedDelegate(nullptr, 0, true);
    EXPECT_EQ(dispatcher->registrations().size(), 1u);
}
