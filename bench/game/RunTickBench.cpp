// A steady run tick with the game's own hero, world, truck and animation
// clock, next to the engine's own world, player and truck on the same track
// (the world-tick benchmark's six bricks of about 300 objects), measured one
// after the other in the same run. Both runners run on the ground at full
// speed through the same objects, so both ticks do the engine's collision
// pass and the ratio is what the game layer adds. Reports both medians, their ratio (target:
// the game's tick at most 4 times the engine's) and the heap allocations per
// steady tick of each (target: none).

#include "AllocationCounter.h"
#include "GameStage.h"

#include "Run/BWorld.h"
#include "engine/BenchTrackWorld.h"

#include "core/GameManager.h"
#include "core/Layer.h"
#include "core/Truck.h"
#include "core/World.h"
#include "objects/Object.h"
#include "objects/ObjectType.h"
#include "objects/ObjectTypesManager.h"
#include "player/Player.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"

#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "components/CollideManager.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace vantelo_mzk;
using Clock = std::chrono::steady_clock;

struct Track {
    World* world = nullptr;
    Environment* environment = nullptr;

    void build(World* made)
    {
        world = made;
        world->retain();
        GameManager* game = GameManager::sharedManager();
        game->setWorld(world);
        world->initialize();
        benchgame::stage().scene()->addChild(world);
        environment = new Environment("bench", 0);
        benchtrack::BenchTrackWorld::layBricks(environment, 6, 50);
        game->freezeDistance();
        // The run's opening transition holds whichever runner it finds on its
        // first step; the game's hero is let go by its own clips. Let the
        // engine's runner go too, so both ticks run their runner through the
        // same objects.
        tick();
        world->getPlayer()->setCanRun(true);
        // Warm up past the one-time work (first sorts, pools and buffers growing).
        for (int i = 0; i < 720; ++i) {
            if (i % 60 == 0) reset();
            tick();
        }
        reset();
        pf::AutoreleasePool::shared().drain();
        // A runner held in place would skip the collision pass and make the
        // comparison meaningless.
        Player* player = world->getPlayer();
        tick();
        // On the ground: standing on its object, or held at the floor line
        // (an environment left current by an earlier benchmark keeps the
        // runner there; the pass still runs over the same objects).
        GameManager* rules = GameManager::sharedManager();
        const float floorY = 2.0f * static_cast<float>(rules->getBlockSize()) * rules->getScale();
        const bool grounded = player->getBottomHit() || player->getPositionY() == floorY;
        if (!player->getCanRun() || player->getPositionX() <= 700.0f || !grounded) {
            std::fprintf(stderr, "bench_game: the %s runner does not run (can run %d, x %.1f)\n",
                         dynamic_cast<BWorld*>(world) ? "game's" : "engine's", player->getCanRun(),
                         player->getPositionX());
            std::exit(1);
        }
        reset();
    }

    void reset()
    {
        world->getPlayer()->setPosition(pf::Point(700, 32));
        world->setPosition(pf::Point(-400, 0));
    }

    void tick() { world->update(1.0f / 60.0f); }

    // Median tick over `rounds` rounds of 600 ticks, and allocations per tick.
    void measure(int rounds, double& medianUs, double& allocsPerTick)
    {
        std::vector<double> perTick;
        long allocations = 0;
        long ticks = 0;
        for (int r = 0; r < rounds; ++r) {
            const auto t0 = Clock::now();
            for (int i = 0; i < 600; ++i) {
                const long before = benchgame::allocations();
                tick();
                // The ticks right after a jump back are not steady: the hero lands again.
                if (i % 60 > 2) {
                    if (benchgame::allocations() != before && std::getenv("BIM_BENCH_SHOW_QUIET_ALLOCS"))
                        std::fprintf(stderr, "tick %d of round %d: %ld allocations\n", i, r,
                                     benchgame::allocations() - before);
                    allocations += benchgame::allocations() - before;
                    ++ticks;
                }
                if (i % 60 == 59) reset();
            }
            perTick.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 600.0);
        }
        std::sort(perTick.begin(), perTick.end());
        medianUs = perTick[perTick.size() / 2];
        allocsPerTick = ticks ? static_cast<double>(allocations) / static_cast<double>(ticks) : 0.0;
    }

    void tearDown()
    {
        world->removeFromParentAndCleanup(true);
        GameManager::sharedManager()->setWorld(nullptr);
        world->release();
        world = nullptr;
        pf::AutoreleasePool::shared().drain();
    }
};

void BM_GameRunTickVsEngineTick(benchmark::State& state)
{
    benchgame::stage();
    ObjectTypesManager* types = ObjectTypesManager::sharedManager();
    pf::Dictionary* before = types->getObjectTypes();
    if (before) before->retain();
    types->setObjectTypes(ObjectTypesManager::parseObjectTypes(benchtrack::BenchTrackWorld::kObjectTypes));
    types->getObjectTypes()->release();

    // A scene staged by an earlier benchmark may leave collisions bypassed
    // (a transition cut short): both tracks collide, as a run does.
    CollideManager* collisions = CollideManager::getCollideManager();
    const bool bypassed = collisions->getBypassCollisions();
    collisions->setBypassCollisions(false);

    double engineUs = 0, engineAllocs = 0, gameUs = 0, gameAllocs = 0;
    for (auto _ : state) {
        Track engine;
        auto* engineWorld = new benchtrack::BenchTrackWorld();
        engineWorld->init();
        engine.build(engineWorld);
        engineWorld->release();
        engine.measure(5, engineUs, engineAllocs);
        engine.tearDown();

        Track game;
        game.build(BWorld::create());
        game.measure(5, gameUs, gameAllocs);
        game.tearDown();
    }
    types->setObjectTypes(before);
    if (before) before->release();
    collisions->setBypassCollisions(bypassed);

    state.counters["engine_tick_us"] = engineUs;
    state.counters["game_tick_us"] = gameUs;
    state.counters["ratio"] = engineUs > 0 ? gameUs / engineUs : 0;
    state.counters["engine_allocs_per_tick"] = engineAllocs;
    state.counters["game_allocs_per_tick"] = gameAllocs;
    const double ratio = engineUs > 0 ? gameUs / engineUs : 0;
    char label[160];
    std::snprintf(label, sizeof label,
                  "game tick %.2f us / engine tick %.2f us = %.1fx (target <= 4x: %s); "
                  "target 0 allocations per steady tick: %s",
                  gameUs, engineUs, ratio, engineUs > 0 && ratio <= 4.0 ? "met" : "MISSED",
                  gameAllocs == 0 ? "met" : "MISSED");
    state.SetLabel(label);
}
BENCHMARK(BM_GameRunTickVsEngineTick)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
