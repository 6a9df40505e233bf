// The game rules' per-tick update on the heap: nothing on a tick without a
// new metre, only the two boxed payloads on a tick with one.
#include "App/BGameManager.h"

#include "Run/BTruck.h"
#include "Classes/GameTestSupport.h"
#include "core/Layer.h"
#include "core/World.h"
#include "player/Player.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

namespace {

// Allocations made on this thread while armed, counted through the
// sanitizer's allocation hooks (every operator new reaches them).
thread_local bool t_armed = false;
thread_local long t_allocations = 0;

void onAllocation(const volatile void*, std::size_t)
{
    if (t_armed) ++t_allocations;
}
void onFree(const volatile void*) {}

} // namespace

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));

namespace {

// The hooks cannot be removed again, so they are installed once.
bool installHooks()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
                                  __sanitizer_install_malloc_and_free_hooks(&onAllocation, &onFree) != 0;
    return installed;
}

// A listener of the distance posts, so each post walks its observers.
class DistanceObserver : public pf::Ref {
public:
    void onPost(pf::Ref*) { ++posts; }
    int posts = 0;
};

class RulesTick : public testing::Test {
protected:
    void SetUp() override
    {
        if (!installHooks()) GTEST_SKIP() << "no allocation hooks in this build";
        environment = std::make_unique<gametest::GameEnvironment>();
        game = BGameManager::sharedBManager();
        world = new vantelo_mzk::World();
        world->init();
        world->buildLayers();
        runner = vantelo_mzk::Player::create();
        world->getLayer(4)->addChild(runner);
        world->setPlayer(runner);
        BTruck* truck = BTruck::create();
        world->getLayer(4)->addChild(truck);
        truck->retain();
        world->setTruck(truck);
        game->setWorld(world);
        world->release();
        game->reset();
        game->setGameRunning(true);
        pf::NotificationCenter* center = pf::NotificationCenter::shared();
        center->addObserver(&observer, notification_selector(DistanceObserver::onPost),
                            vantelo_mzk::GameManager::kDistanceUpdatedNotification);
        center->addObserver(&observer, notification_selector(DistanceObserver::onPost),
                            vantelo_mzk::GameManager::kDistanceUpdatedIncrementNotification);
    }

    void TearDown() override
    {
        pf::NotificationCenter::shared()->removeAllObservers(&observer);
        if (game) game->setWorld(nullptr);
    }

    // Moves the runner and counts what one rules tick allocates.
    long tick(float points)
    {
        runner->setPositionX(runner->getPositionX() + points);
        t_allocations = 0;
        t_armed = true;
        game->update(gametest::kFrame);
        t_armed = false;
        return t_allocations;
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameManager* game = nullptr;
    vantelo_mzk::World* world = nullptr;
    vantelo_mzk::Player* runner = nullptr;
    DistanceObserver observer;
};

TEST_F(RulesTick, AllocatesOnlyTheBoxedPayloadsOfANewMetre)
{
    // Warm up: the first posts and the pool grow their buffers once.
    for (int i = 0; i < 4; ++i) {
        tick(32.0f);
        pf::test::step(gametest::kFrame);
    }
    const int metres = game->getDistance();
    const int posts = observer.posts;

    EXPECT_EQ(0, tick(4.0f)) << "an eighth of a metre: no new metre";
    EXPECT_EQ(0, tick(0.0f));
    EXPECT_EQ(metres, game->getDistance());
    EXPECT_EQ(posts, observer.posts);

    pf::test::step(gametest::kFrame);
    EXPECT_EQ(2, tick(28.0f)) << "the increment and the distance, boxed";
    EXPECT_EQ(metres + 1, game->getDistance());
    EXPECT_EQ(posts + 2, observer.posts);
}

} // namespace
