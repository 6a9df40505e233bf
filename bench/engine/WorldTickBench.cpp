// The world's fixed tick with about 300 live objects across six bricks.
// Target (release build): a steady tick — no pickup, no post — of at most
// 20 us median, with no heap allocation; "allocs_per_tick" reports the count.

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

class BenchWorld : public World {
public:
    void placePlayer() override
    {
        Player* player = Player::create();
        player->setRunSize(pf::Size(20, 40));
        player->setContentSize(pf::Size(20, 40));
        player->initialize();
        getLayer(4)->addChild(player);
        setPlayer(player);
        auto* truck = new Truck();
        truck->init();
        setTruck(truck);
    }
};

const char* const kTypes = R"(<objecttypes>
  <objecttype name="ground">
    <component type="collide" ref="GroundCollideComponent"/>
    <component type="replace" ref="BoxReplaceComponent"/>
  </objecttype>
  <objecttype name="coin"><component type="collide" ref="CoinCollideComponent"/></objecttype>
  <objecttype name="block">
    <component type="collide" ref="BlockCollideComponent"/>
    <component type="replace" ref="BoxReplaceComponent"/>
  </objecttype>
  <objecttype name="hedgehog">
    <component type="collide" ref="BlockCollideComponent"/>
    <component type="behaviour" ref="EnnemyCollideBehaviourComponent"/>
    <component type="monitor" ref="HedgehogMonitorComponent"/>
  </objecttype>
  <objecttype name="bird">
    <component type="collide" ref="BlockCollideComponent"/>
    <component type="behaviour" ref="EnnemyCollideBehaviourComponent"/>
    <component type="monitor" ref="BirdMonitorComponent"/>
  </objecttype>
</objecttypes>)";

struct Scene {
    BenchGameManager* game = nullptr;
    BenchWorld* world = nullptr;
    Environment* environment = nullptr;
    int objects = 0;

    void build(int bricks, int perBrick)
    {
        pf::Director::shared()->setWinSizeOverride(pf::Size(480, 320));
        pf::Scene* scene = pf::Scene::create();
        pf::Director::shared()->runWithScene(scene);
        game = BenchGameManager::install();
        world = new BenchWorld();
        world->init();
        game->setWorld(world);
        world->initialize();
        scene->addChild(world);
        world->release();

        ObjectTypesManager::sharedManager()->setObjectTypes(ObjectTypesManager::parseObjectTypes(kTypes));
        ObjectTypesManager::sharedManager()->getObjectTypes()->release();
        environment = new Environment("bench", 0);
        const char* kinds[] = {"coin", "block", "hedgehog", "bird"};
        for (int b = 0; b < bricks; ++b) {
            auto* model = new BrickModel("bench", environment, "tiles_bench.plist");
            model->setWidth(480);
            model->setHeight(320);
            Brick* brick = model->buildNewBrick();
            brick->setUserObject(model);
            model->release();
            environment->addBrick(brick, pf::Point(480.0f * static_cast<float>(b), 0.0f));
            ObjectType* ground = ObjectTypesManager::sharedManager()->getObjectType("ground");
            brick->addObject(Object::create(ground, brick, pf::Size(480, 32), pf::Point(240, 16)));
            ++objects;
            for (int i = 1; i < perBrick; ++i) {
                // Out of reach above the runner: tested and sorted every tick, never touched.
                ObjectType* type = ObjectTypesManager::sharedManager()->getObjectType(kinds[i % 4]);
                const pf::Point at(static_cast<float>(i * 9 % 480), 200.0f + static_cast<float>(i % 7) * 12.0f);
                brick->addObject(Object::create(type, brick, pf::Size(16, 16), at));
                ++objects;
            }
        }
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

void BM_WorldTick_300Objects_TargetMedianLe20us_ZeroAllocs(benchmark::State& state)
{
    static Scene scene;
    static bool built = false;
    if (!built) {
        scene.build(6, 50);
        built = true;
    }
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

BENCHMARK(BM_WorldTick_300Objects_TargetMedianLe20us_ZeroAllocs)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
