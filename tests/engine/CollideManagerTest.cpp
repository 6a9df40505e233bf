#include "components/CollideManager.h"

#include "components/CoinCollideComponent.h"
#include "components/CollideComponent.h"
#include "components/ComponentKind.h"
#include "components/BehaviourComponent.h"
#include "components/BehaviourManager.h"
#include "components/CollideSide.h"
#include "components/MonitorComponent.h"
#include "components/MonitorManager.h"
#include "engine/doubles/EngineFixture.h"
#include "objects/Object.h"
#include "player/Player.h"
#include "world/Brick.h"
#include "world/Environment.h"

#include "pf/actions/MoveBy.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace vantelo_mzk;
using enginetest::EngineFixture;

namespace {

struct Contact {
    Object* object;
    int side;
    pf::Point penetration;
};

// A monitor that runs a hook on each tick.
class HookMonitor : public MonitorComponent {
public:
    explicit HookMonitor(Object* owner) : MonitorComponent(owner, nullptr) {}
    void update() override
    {
        ++updates;
        if (hook) hook();
    }
    std::function<void()> hook;
    int updates = 0;
};

// A behaviour that does nothing; it only sits in its registry.
class IdleBehaviour : public BehaviourComponent {
public:
    explicit IdleBehaviour(Object* owner) : BehaviourComponent(owner, nullptr) {}
    void action(Player*, int) override {}
};

// A collide component that records its contacts and can run a hook.
class Probe : public CollideComponent {
public:
    Probe(Object* owner, std::vector<Contact>* log) : CollideComponent(owner, nullptr), m_log(log) {}
    void collide(Player*, int side, pf::Point penetration) override
    {
        m_log->push_back(Contact{getObject(), side, penetration});
        if (hook) hook();
    }
    std::function<void()> hook;

private:
    std::vector<Contact>* m_log;
};

// A probe whose half size a test sets, as a coin's grows under a magnet.
class SizedProbe : public Probe {
public:
    using Probe::Probe;
    pf::Point getHalfBounds() override { return half.x > 0.0f ? half : Probe::getHalfBounds(); }
    pf::Point half;
};

// A probe whose half size is its object's, as the factory's components take
// it: the pass keeps its geometry until the object reports a change.
class KeptProbe : public Probe {
public:
    KeptProbe(Object* owner, std::vector<Contact>* log) : Probe(owner, log)
    {
        setHalfBoundsRule(HalfBoundsRule::Object);
    }
};

class CollideManagerTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        addType("probe", {});
        brick = addBrick(0.0f, 1000.0f);
        player()->setVelocity(pf::Point());
    }

    Probe* probe(const pf::Point& centre, const pf::Size& size = pf::Size(20, 20))
    {
        Object* object = addObject(brick, "probe", centre, size);
        return new Probe(object, &contacts);
    }

    void pass() { CollideManager::getCollideManager()->collidePlayer(player()); }

    Brick* brick = nullptr;
    std::vector<Contact> contacts;
};

} // namespace

TEST_F(CollideManagerTest, SideAndPenetrationFromTheDeeperAxis)
{
    // Object centred at (100, 100), half size 10; player half size (10, 20), box centre 20 above his feet.
    struct Case {
        pf::Point feet;
        int side;
        pf::Point penetration;
    };
    const Case cases[] = {
        {{85, 80}, kCollideSideRight, {-5, 0}},
        {{115, 80}, kCollideSideLeft, {5, 0}},
        {{100, 80}, kCollideSideLeft, {20, 0}}, // dx exactly 0
        {{100, 105}, kCollideSideBottom, {0, 5}},
        {{100, 55}, kCollideSideTop, {0, -5}},
        {{85, 105}, kCollideSideBottom, {0, 5}}, // equal depths: vertical
        {{85, 55}, kCollideSideTop, {0, -5}},
        {{80, 80}, 0, {}}, // depth exactly 0: no contact
        {{100, 50}, 0, {}},
    };
    probe(pf::Point(100, 100));
    for (const Case& c : cases) {
        contacts.clear();
        player()->setPosition(c.feet);
        pass();
        if (c.side == 0) {
            EXPECT_TRUE(contacts.empty()) << c.feet.x << "," << c.feet.y;
            continue;
        }
        ASSERT_EQ(contacts.size(), 1u) << c.feet.x << "," << c.feet.y;
        EXPECT_EQ(contacts[0].side, c.side) << c.feet.x << "," << c.feet.y;
        EXPECT_EQ(contacts[0].penetration, c.penetration) << c.feet.x << "," << c.feet.y;
    }
}

TEST_F(CollideManagerTest, DirectionCodesFromTheVelocitySigns)
{
    struct Case {
        pf::Point velocity;
        int code;
    };
    const Case cases[] = {{{1, -1}, 0}, {{-1, -1}, 3}, {{-1, 1}, 4}, {{1, 1}, 7},
                          {{0, 0}, 7},  {{0, -1}, 0},  {{-1, 0}, 4}};
    for (const Case& c : cases) {
        player()->setVelocity(c.velocity);
        EXPECT_EQ(CollideManager::checkCollideDirection(player()), c.code);
    }
}

TEST_F(CollideManagerTest, ContactsAreResolvedNearestFirstForEachDirection)
{
    // Four overlapping objects around the player's box at (100, 20).
    Probe* low = probe(pf::Point(95, 10), pf::Size(20, 10));    // left 85, bottom 5, top 15
    Probe* high = probe(pf::Point(95, 30), pf::Size(20, 10));   // left 85, bottom 25, top 35
    Probe* right = probe(pf::Point(105, 20), pf::Size(20, 10)); // left 95, right 115
    player()->setPosition(pf::Point(100, 0));
    struct Case {
        pf::Point velocity;
        std::vector<Object*> order;
    };
    const Case cases[] = {
        {{1, -1}, {high->getObject(), low->getObject(), right->getObject()}},  // right-down
        {{1, 1}, {low->getObject(), high->getObject(), right->getObject()}},   // right-up
        {{-1, -1}, {right->getObject(), high->getObject(), low->getObject()}}, // left-down
        {{-1, 1}, {right->getObject(), low->getObject(), high->getObject()}},  // left-up
    };
    for (const Case& c : cases) {
        contacts.clear();
        player()->setPosition(pf::Point(100, 0));
        player()->setVelocity(c.velocity);
        pass();
        ASSERT_EQ(contacts.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(contacts[i].object, c.order[i]) << i;
    }
    // The comparator reads the direction of the last pass (left-up): larger right edge first.
    EXPECT_TRUE(CollideManager::collideManagerSort(right, low));
    EXPECT_FALSE(CollideManager::collideManagerSort(low, right));
    EXPECT_FALSE(CollideManager::collideManagerSort(low, low));
}

TEST_F(CollideManagerTest, BypassUnavailableAndBrokenObjectsAreSkipped)
{
    Probe* first = probe(pf::Point(100, 20));
    player()->setPosition(pf::Point(100, 0));
    player()->setVelocity(pf::Point(-1, 1));
    pass();
    EXPECT_EQ(CollideManager::getCollideManager()->getCollideDirection(), 4);
    CollideManager::getCollideManager()->setBypassCollisions(true);
    player()->setVelocity(pf::Point(1, -1));
    contacts.clear();
    pass();
    EXPECT_TRUE(contacts.empty());
    EXPECT_EQ(CollideManager::getCollideManager()->getCollideDirection(), 4);
    CollideManager::getCollideManager()->setBypassCollisions(false);

    first->getObject()->setIsAvailable(false);
    pass();
    Probe* second = probe(pf::Point(100, 20));
    second->getObject()->setIsBroken(true);
    pass();
    EXPECT_TRUE(contacts.empty());
}

TEST_F(CollideManagerTest, HandlersMayDropBricksDuringThePass)
{
    // A second brick whose objects the first contact's handler takes out of the world.
    Brick* doomed = addBrick(0.0f, 1000.0f);
    Probe* trigger = probe(pf::Point(90, 20));
    Object* other = addObject(doomed, "probe", pf::Point(110, 20), pf::Size(20, 20));
    new Probe(other, &contacts);
    trigger->hook = [&] {
        environment->removeBrick(doomed);
        pf::AutoreleasePool::shared().drain();
        // A pick-up may also build a new object, which registers a component mid-pass.
        probe(pf::Point(100, 20));
    };
    player()->setPosition(pf::Point(100, 0));
    player()->setVelocity(pf::Point(1, 1));
    pass();
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].object, trigger->getObject());
    trigger->hook = nullptr;
    contacts.clear();
    pass();
    EXPECT_EQ(contacts.size(), 2u);
}

TEST_F(CollideManagerTest, ARunScopedRegistryStartsEmptyAgain)
{
    probe(pf::Point(100, 20));
    EXPECT_EQ(CollideManager::getCollideManager()->getComponents().size(), 1u);
    CollideManager::deleteCollideManager();
    EXPECT_TRUE(CollideManager::getCollideManager()->getComponents().empty());
}

TEST_F(CollideManagerTest, TheOffCentreAnchorIsBoundByTheSameCentreAsTheContact)
{
    // Anchor (0, 0) at (90, 10): the box spans 90..110 x 10..30, centre (100, 20).
    // The player's box (feet at (85, 0), half (10, 20)) overlaps it by 5 points.
    struct Case {
        const char* name;
        pf::Point brick;
        float brickScale;
    };
    const Case cases[] = {
        {"plain brick", {0, 0}, 1.0f}, {"moved brick", {40, 0}, 1.0f}, {"scaled brick", {0, 0}, 2.0f}};
    for (const Case& c : cases) {
        Brick* holder = addBrick(c.brick.x, 1000.0f);
        holder->setScale(c.brickScale);
        Object* object = addObject(holder, "probe", pf::Point(90, 10), pf::Size(20, 20));
        object->setAnchorPoint(pf::Point(0.0f, 0.0f));
        new Probe(object, &contacts);
        const pf::Point centre = object->getPositionInWorld();
        contacts.clear();
        player()->setPosition(pf::Point(centre.x - 15.0f, centre.y - 20.0f));
        pass();
        ASSERT_EQ(contacts.size(), 1u) << c.name;
        EXPECT_EQ(contacts[0].side, kCollideSideRight) << c.name;
        EXPECT_EQ(contacts[0].penetration, pf::Point(-5, 0)) << c.name;
        object->setIsAvailable(false);
    }
}

TEST_F(CollideManagerTest, RegistriesDeletedFromAHandlerGoWhenThePassEnds)
{
    // The game layer tears a run down from a contact's posts. The pass must
    // not read the deleted registry, and stops delivering once its own goes.
    struct Case {
        const char* name;
        void (*teardown)();
        std::size_t contacts;
    };
    const Case cases[] = {
        {"collide registry", &CollideManager::deleteCollideManager, 1},
        {"behaviour registry", &BehaviourManager::deleteManager, 2},
        {"monitor registry", &MonitorManager::deleteManager, 2},
    };
    for (const Case& c : cases) {
        contacts.clear();
        Probe* first = probe(pf::Point(95, 20));
        Probe* second = probe(pf::Point(105, 20));
        new IdleBehaviour(first->getObject());
        new HookMonitor(first->getObject());
        first->hook = [&] { c.teardown(); };
        player()->setPosition(pf::Point(100, 0));
        player()->setVelocity(pf::Point(1, 1));
        pass();
        EXPECT_EQ(contacts.size(), c.contacts) << c.name;
        first->getObject()->setIsAvailable(false);
        second->getObject()->setIsAvailable(false);
        CollideManager::deleteCollideManager();
        BehaviourManager::deleteManager();
        MonitorManager::deleteManager();
    }
}

TEST_F(CollideManagerTest, TheMonitorRegistryDeletedFromAMonitorGoesWhenThePassEnds)
{
    // Each monitor's object holds it; the registry's references go with the registry.
    auto* tearing = new HookMonitor(addObject(brick, "probe", pf::Point(500, 20), pf::Size(20, 20)));
    auto* after = new HookMonitor(addObject(brick, "probe", pf::Point(600, 20), pf::Size(20, 20)));
    tearing->hook = [] { MonitorManager::deleteManager(); };
    MonitorManager::sharedManager()->update();
    EXPECT_EQ(tearing->updates, 1);
    EXPECT_EQ(after->updates, 0);
    EXPECT_EQ(MonitorManager::existingManager(), nullptr);
}

// What a contact changes reaches every component tested after it in the same
// pass: a half size grown by a handler, the player pushed away by one.
TEST_F(CollideManagerTest, AContactsEffectsReachTheComponentsTestedAfterIt)
{
    // Player's box centre (100, 20), half (10, 20); moving right: leftmost first.
    Probe* first = probe(pf::Point(95, 20)); // left 85, touching
    auto* far = new SizedProbe(addObject(brick, "probe", pf::Point(140, 20), pf::Size(20, 20)), &contacts);
    player()->setVelocity(pf::Point(1, 1));
    player()->setPosition(pf::Point(100, 0));
    pass();
    ASSERT_EQ(contacts.size(), 1u);

    contacts.clear();
    first->hook = [far] { far->half = pf::Point(40, 10); };
    pass();
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[1].object, far->getObject());
    EXPECT_EQ(contacts[1].side, kCollideSideRight);
    EXPECT_EQ(contacts[1].penetration, pf::Point(-10, 0));

    far->half = pf::Point();
    Probe* near = probe(pf::Point(115, 20)); // left 105, touching at the start
    contacts.clear();
    first->hook = nullptr;
    pass();
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[1].object, near->getObject());

    contacts.clear();
    first->hook = [this] { player()->setPosition(pf::Point(60, 0)); };
    pass();
    ASSERT_EQ(contacts.size(), 1u) << "the player was moved out of reach by the first contact";
    EXPECT_EQ(contacts[0].object, first->getObject());
}

// The pass keeps each object's edges and centre between passes: every way an
// object's place in the world can change must reach it, or the cheap reject
// on the kept centre would miss a contact.
TEST_F(CollideManagerTest, KeptGeometryFollowsEveryChangeOfAnObjectOrItsBrick)
{
    // Player's box centre (100, 20), half (10, 20). Each object starts out of
    // reach (more than a point of slack away) and the change brings it in.
    struct Case {
        const char* name;
        pf::Point at;
        std::function<void(Object*)> before;
        std::function<void(Object*, Brick*)> change;
    };
    const auto none = [](Object*) {};
    const Case cases[] = {
        {"moved", {300, 20}, none, [](Object* o, Brick*) { o->setPosition(pf::Point(110, 20)); }},
        {"moved along x", {300, 20}, none, [](Object* o, Brick*) { o->setPositionX(110); }},
        {"moved by an action",
         {300, 20},
         none,
         [](Object* o, Brick*) {
             o->runAction(pf::MoveBy::create(0.05f, pf::Point(-190, 0)));
             pf::test::run(0.2f, 1.0f / 60.0f);
         }},
        {"half size grown", {300, 20}, none, [](Object* o, Brick*) { o->setHalfBounds(pf::Point(195, 10)); }},
        {"anchor moved", {140, 20}, none, [](Object* o, Brick*) { o->setAnchorPoint(pf::Point(2.0f, 0.5f)); }},
        {"scaled",
         {140, 20},
         [](Object* o) { o->setAnchorPoint(pf::Point(2.0f, 0.5f)), o->setScale(0.5f); },
         [](Object* o, Brick*) { o->setScale(1.0f); }},
        {"scaled along x",
         {140, 20},
         [](Object* o) { o->setAnchorPoint(pf::Point(2.0f, 0.5f)), o->setScaleX(0.5f); },
         [](Object* o, Brick*) { o->setScaleX(1.0f); }},
        {"scaled by both factors",
         {140, 20},
         [](Object* o) { o->setAnchorPoint(pf::Point(2.0f, 0.5f)), o->setScale(0.5f, 1.0f); },
         [](Object* o, Brick*) { o->setScale(1.0f, 1.0f); }},
        {"turned",
         {140, 20},
         [](Object* o) { o->setAnchorPoint(pf::Point(2.0f, 0.5f)), o->setRotation(180.0f); },
         [](Object* o, Brick*) { o->setRotation(0.0f); }},
        {"brick moved", {110, 20}, none, [](Object*, Brick* b) { b->setPosition(pf::Point(0, 0)); }},
        {"brick scaled", {55, 10}, none, [](Object*, Brick* b) { b->setScale(2.0f); }},
        {"moved to another brick",
         {110, 20},
         none,
         [this](Object* o, Brick*) { o->setBrick(addBrick(0.0f, 1000.0f)); }},
    };
    for (const Case& c : cases) {
        const bool brickFar = std::string(c.name) == "brick moved" || std::string(c.name) == "moved to another brick";
        Brick* holder = addBrick(brickFar ? 2000.0f : 0.0f, 1000.0f);
        Object* object = addObject(holder, "probe", c.at, pf::Size(20, 20));
        new KeptProbe(object, &contacts);
        c.before(object);
        player()->setPosition(pf::Point(100, 0));
        player()->setVelocity(pf::Point(1, 1));
        contacts.clear();
        pass();
        EXPECT_TRUE(contacts.empty()) << c.name << ": out of reach at first";
        c.change(object, holder);
        ASSERT_NE(std::fabs(object->getPositionInWorld().x - 100.0f), 0.0f) << c.name;
        player()->setPosition(pf::Point(100, 0));
        pass();
        ASSERT_EQ(contacts.size(), 1u) << c.name;
        EXPECT_EQ(contacts[0].object, object) << c.name;
        object->setIsAvailable(false);
    }
}

TEST_F(CollideManagerTest, KeptEdgesSortAgainWhenAnObjectMovesPastAnother)
{
    // Running right and up: smaller left edge first.
    Object* a = addObject(brick, "probe", pf::Point(95, 20), pf::Size(20, 20));
    Object* b = addObject(brick, "probe", pf::Point(105, 20), pf::Size(20, 20));
    new KeptProbe(a, &contacts);
    new KeptProbe(b, &contacts);
    player()->setVelocity(pf::Point(1, 1));
    player()->setPosition(pf::Point(100, 0));
    pass();
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].object, a);
    a->setPositionX(108);
    contacts.clear();
    pass();
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].object, b);
    EXPECT_EQ(CollideManager::getCollideManager()->getComponents()[0]->getObject(), b);
}

// After a contact, the half sizes read are those of the moment: a kept one is
// read afresh once its object reports a change, or for a coin, once the
// player's magnet changed.
TEST_F(CollideManagerTest, AHandlersChangesReachTheKeptHalfSizesTestedAfterIt)
{
    addType("coin", {{"collide", "CoinCollideComponent", {}}});
    Probe* first = probe(pf::Point(95, 20)); // left 85, touching
    Object* grown = addObject(brick, "probe", pf::Point(140, 20), pf::Size(20, 20));
    new KeptProbe(grown, &contacts);
    Object* coin = addObject(brick, "coin", pf::Point(160, 20), pf::Size(20, 20));
    player()->setVelocity(pf::Point(1, 1));
    player()->setPosition(pf::Point(100, 0));
    pass();
    ASSERT_EQ(contacts.size(), 1u);

    contacts.clear();
    first->hook = [grown, this] {
        grown->setHalfBounds(pf::Point(40, 10));
        player()->setHasMagnetBehavior(true);
    };
    pass();
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[1].object, grown);
    EXPECT_EQ(contacts[1].penetration, pf::Point(-10, 0));
    auto* component = static_cast<CoinCollideComponent*>(coin->getComponent(kComponentKindCollide));
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->isAttracted()) << "the coin's half size under the magnet reached it";

    // Drawn, its half size is plain again: no second draw from afar.
    first->hook = nullptr;
    grown->setIsAvailable(false);
    contacts.clear();
    pass();
    EXPECT_EQ(contacts.size(), 1u);
    EXPECT_TRUE(component->isAttracted());
    EXPECT_TRUE(coin->getIsAvailable()) << "collected from afar with the magnet's half size";

    // Drawn in a pass under the same magnet as the next one.
    Object* later = addObject(brick, "coin", pf::Point(160, 20), pf::Size(20, 20));
    auto* laterComponent = static_cast<CoinCollideComponent*>(later->getComponent(kComponentKindCollide));
    pass();
    EXPECT_TRUE(laterComponent->isAttracted());
    pass();
    EXPECT_TRUE(later->getIsAvailable()) << "collected from afar with the magnet's half size";
    player()->setHasMagnetBehavior(false);
}
