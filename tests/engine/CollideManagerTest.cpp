#include "components/CollideManager.h"

#include "components/CollideComponent.h"
#include "components/CollideSide.h"
#include "engine/doubles/EngineFixture.h"
#include "objects/Object.h"
#include "player/Player.h"
#include "world/Brick.h"
#include "world/Environment.h"

#include "pf/base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantelo_mzk;
using enginetest::EngineFixture;

namespace {

struct Contact {
    Object* object;
    int side;
    pf::Point penetration;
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
