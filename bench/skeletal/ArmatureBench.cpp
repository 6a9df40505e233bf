// One armature of 30 bones with two clips mixing (a full-weight walk on layer
// 0 under a half-weight wave on layer 1), advanced one tick at a time.
// Targets: at most 5 us per armature per tick, and no heap allocation per tick
// once the clips are playing (operator new is counted in this program).

#include "skeletal/Armature.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/factorys/NodeFactory.h"
#include "skeletal/factorys/NodeTextureAtlas.h"
#include "skeletal/objects/SkeletonData.h"
#include "skeletal/parsers/JSONDataParser.h"

#include "pf/base/AutoreleasePool.h"
#include "pf/base/Thread.h"
#include "pf/platform/FileUtils.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>
#pragma GCC diagnostic pop

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<unsigned long long> g_allocations{0};

} // namespace

// The replacement pair below pairs malloc with free; GCC cannot see that
// through the replaceable operators and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

#pragma GCC diagnostic pop

namespace {

constexpr int kBones = 30;
const char* const kImages[] = {"body.png", "body_alt.png", "shoe.png", "wheel.png"};

// Bone i hangs under bone (i - 1) / 2: a tree five levels deep.
std::string skeletonDocument()
{
    std::string bones, slots, walk, wave;
    for (int i = 0; i < kBones; ++i) {
        std::string name = "\"b" + std::to_string(i) + "\"";
        std::string parent = i == 0 ? "" : ", \"parent\": \"b" + std::to_string((i - 1) / 2) + "\"";
        std::string x = std::to_string(i * 3);
        bones += std::string(i ? "," : "") + "{\"name\": " + name + parent + ", \"transform\": {\"x\": " + x +
                 ", \"y\": 0, \"scX\": 1, \"scY\": 1}}";
        slots += std::string(i ? "," : "") + "{\"name\": " + name + ", \"parent\": " + name + ", \"z\": " +
                 std::to_string(i) + ", \"display\": [{\"name\": \"" + kImages[i % 4] +
                 "\", \"type\": \"image\", \"transform\": {\"scX\": 1, \"scY\": 1, \"pX\": 8, \"pY\": 8}}]}";
        auto frame = [&](int duration, float skew, float dx, const char* easing) {
            return "{\"duration\": " + std::to_string(duration) + ", \"tweenEasing\": " + easing +
                   ", \"transform\": {\"x\": " + std::to_string(i * 3 + dx) + ", \"y\": 0, \"skX\": " +
                   std::to_string(skew) + ", \"skY\": " + std::to_string(skew) + ", \"scX\": 1, \"scY\": 1}}";
        };
        walk += std::string(i ? "," : "") + "{\"name\": " + name + ", \"frame\": [" + frame(8, 0, 0, "0") + "," +
                frame(8, 20, 2, "2") + "," + frame(8, -20, -2, "-1") + "]}";
        wave += std::string(i ? "," : "") + "{\"name\": " + name + ", \"frame\": [" + frame(12, 10, 1, "1") + "," +
                frame(12, -10, 0, "0.5") + "]}";
    }
    return "{\"name\": \"bench\", \"version\": 2.3, \"frameRate\": 24, \"armature\": [{\"name\": \"bench\", \"bone\": [" +
           bones + "], \"skin\": [{\"name\": \"default\", \"slot\": [" + slots +
           "]}], \"animation\": [{\"name\": \"walk\", \"duration\": 24, \"loop\": 0, \"timeline\": [" + walk +
           "]}, {\"name\": \"wave\", \"duration\": 24, \"loop\": 0, \"timeline\": [" + wave + "]}]}]}";
}

void BM_ArmatureTick_30Bones_TwoClips_Target5usAnd0Allocs(benchmark::State& state)
{
    pf::setMainThreadToCurrent();
    pf::FileUtils::shared()->setResourceRoot(std::string(BIM_SOURCE_DIR) + "/content/skeletons");

    skeletal::NodeFactory factory;
    auto* atlas = new skeletal::NodeTextureAtlas("bench");
    atlas->addSpriteFramesFromFile("sample.plist");
    factory.addTextureAtlas(atlas);
    atlas->release();

    Json::Value root;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader().parse(skeletonDocument(), root);
#pragma GCC diagnostic pop
    skeletal::SkeletonData* data = skeletal::JSONDataParser::parseSkeletonData(root);
    if (!data) {
        state.SkipWithError("skeleton rejected");
        return;
    }
    factory.addSkeletonData(data);
    data->release();

    skeletal::Armature* armature = factory.buildArmature("bench");
    armature->retain();
    skeletal::Animation* animation = armature->getAnimation();
    animation->gotoAndPlay("walk", 0.2f, -1, std::nullopt, 0);
    skeletal::AnimationState* wave = animation->gotoAndPlay("wave", 0.2f, -1, std::nullopt, 1);
    wave->setWeight(0.5f);
    // Past the fade-ins: steady playing.
    for (int i = 0; i < 120; ++i) armature->advanceTime(1.0f / 60.0f);
    pf::AutoreleasePool::shared().drain();

    unsigned long long before = g_allocations.load();
    for (auto _ : state) {
        armature->advanceTime(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    unsigned long long allocations = g_allocations.load() - before;

    state.counters["allocs_per_tick"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["target_ns_per_tick"] = 5000;
    state.counters["target_allocs_per_tick"] = 0;
    state.counters["bones"] = static_cast<double>(armature->getBones().size());

    armature->release();
    pf::AutoreleasePool::shared().drain();
    skeletal::AnimationState::clear();
}
BENCHMARK(BM_ArmatureTick_30Bones_TwoClips_Target5usAnd0Allocs);

} // namespace

BENCHMARK_MAIN();
