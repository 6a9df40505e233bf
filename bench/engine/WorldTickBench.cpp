// The world's fixed tick with about 300 live objects across six bricks, with
// the runner held at the start and with it running through them.
// Target (release build): a steady tick — no pickup, no post — of at most
// 20 us median, with no heap allocation; "allocs_per_tick" reports the count.

#include "BenchTrackWorld.h"

#include "core/Camera.h"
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
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Dictionary.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// The pair above allocates with malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

using namespace vantelo_mzk;

class BenchGameManager : public GameManager {
public:
    static BenchGameManager* install()
    {
        auto* game = new BenchGameManager();
        m_sharedGameManager = game;
        return game;
    }
};

struct Scene {
    BenchGameManager* game = nullptr;
    benchtrack::BenchTrackWorld* world = nullptr;
    Environment* environment = nullptr;
    int objects = 0;

    void build(int bricks, int perBrick)
    {
        pf::Director::shared()->setWinSizeOverride(pf::Size(480, 320));
        pf::Scene* scene = pf::Scene::create();
        pf::Director::shared()->runWithScene(scene);
        game = BenchGameManager::install();
        world = new benchtrack::BenchTrackWorld();
        world->init();
        game->setWorld(world);
        world->initialize();
        scene->addChild(world);
        world->release();

        ObjectTypesManager::sharedManager()->setObjectTypes(
            ObjectTypesManager::parseObjectTypes(benchtrack::BenchTrackWorld::kObjectTypes));
        ObjectTypesManager::sharedManager()->getObjectTypes()->release();
        environment = new Environment("bench", 0);
        objects = benchtrack::BenchTrackWorld::layBricks(environment, bricks, perBrick);
        game->freezeDistance();
        reset();
        // Warm up: one-time work (birds taking off, first sorts, vector growth).
        for (int i = 0; i < 120; ++i)
            tick();
        pf::AutoreleasePool::shared().drain();
    }

    void reset()
    {
        world->getPlayer()->setPosition(pf::Point(700, 32));
        world->setPosition(pf::Point(-400, 0));
    }

    void tick() { world->update(1.0f / 60.0f); }
};

Scene& sharedScene()
{
    static Scene scene;
    static bool built = false;
    if (!built) {
        scene.build(6, 50);
        built = true;
    }
    return scene;
}

void runTicks(benchmark::State& state, Scene& scene)
{
    long allocations = 0;
    std::int64_t ticks = 0;
    int sinceReset = 0;
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        scene.tick();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++ticks;
        if (++sinceReset == 60) {
            // Keep the runner on the same stretch of track.
            scene.reset();
            sinceReset = 0;
        }
    }
    state.counters["objects"] = static_cast<double>(scene.objects);
    state.counters["allocs_per_tick"] = ticks ? static_cast<double>(allocations) / static_cast<double>(ticks) : 0.0;
    state.SetLabel("target: median <= 20 us, allocs_per_tick == 0");
}

// The runner as the run's opening transition leaves it: held before the start,
// so the tick walks the bricks, camera, truck and managers but no collision.
void BM_WorldTick_300Objects_TargetMedianLe20us_ZeroAllocs(benchmark::State& state)
{
    Scene& scene = sharedScene();
    scene.world->getPlayer()->setCanRun(false);
    runTicks(state, scene);
}

// The runner let go: it runs on the ground through the objects, so the tick
// also does the collision pass over them.
void BM_WorldTick_300Objects_Running_TargetMedianLe20us_ZeroAllocs(benchmark::State& state)
{
    Scene& scene = sharedScene();
    scene.world->getPlayer()->setCanRun(true);
    // Past the runner's start-up to full speed.
    for (int i = 0; i < 120; ++i) {
        if (i % 60 == 0) scene.reset();
        scene.tick();
    }
    scene.reset();
    runTicks(state, scene);
    scene.world->getPlayer()->setCanRun(false);
}

BENCHMARK(BM_WorldTick_300Objects_TargetMedianLe20us_ZeroAllocs)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WorldTick_300Objects_Running_TargetMedianLe20us_ZeroAllocs)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
