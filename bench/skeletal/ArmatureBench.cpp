// One armature of 30 bones with two clips mixing (a full-weight walk on layer
// 0 under a half-weight wave on layer 1), advanced one tick at a time.
// Targets: at most 5 us per armature per tick, and no heap allocation per tick
// once the clips are playing (operator new is counted in this program). Its
// cost per bone is the baseline the host benchmark holds the hero's to.
// Also: a clip switch as the hero makes them (same layer and group, a short
// fade), on the same armature with short bone names and with long ones that
// share a long prefix. Targets: no allocation, and the long names cost no more
// than the short ones, which holds when nothing is looked up by name.

#include "BenchArmature.h"

#include "skeletal/objects/AnimationData.h"

#include "pf/base/Thread.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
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

using Clock = std::chrono::steady_clock;

void BM_ArmatureTick_30Bones_TwoClips_Target5usAnd0Allocs(benchmark::State& state)
{
    pf::setMainThreadToCurrent();
    benchskel::BenchArmature bench;
    if (!bench.armature) {
        state.SkipWithError("skeleton rejected");
        return;
    }
    bench.playTwoClips();
    skeletal::Armature* armature = bench.armature;

    unsigned long long before = g_allocations.load();
    for (auto _ : state) {
        armature->advanceTime(benchskel::kTick);
        benchmark::ClobberMemory();
    }
    unsigned long long allocations = g_allocations.load() - before;

    const double bones = static_cast<double>(armature->getBones().size());
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs_per_tick"] = benchmark::Counter(static_cast<double>(allocations) / iterations);
    state.counters["ns_per_bone"] =
        benchmark::Counter(iterations * bones, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["target_ns_per_tick"] = 5000;
    state.counters["target_allocs_per_tick"] = 0;
    state.counters["bones"] = bones;
}
BENCHMARK(BM_ArmatureTick_30Bones_TwoClips_Target5usAnd0Allocs);

// The fixture's walk and wave, switched to by clip as the hero does.
struct Switcher {
    explicit Switcher(const std::string& prefix) : bench(prefix)
    {
        if (!bench.armature) return;
        animation = bench.armature->getAnimation();
        clips[0] = animation->findClip("walk");
        clips[1] = animation->findClip("wave");
    }

    bool ready() const { return clips[0] && clips[1]; }

    // The fade of the last switch played out, then the next switch, timed.
    double next()
    {
        for (int i = 0; i < 6; ++i)
            bench.armature->advanceTime(benchskel::kTick);
        skeletal::AnimationData* clip = clips[turn];
        turn ^= 1;
        static const std::string noGroup;
        const auto begin = Clock::now();
        animation->gotoAndPlay(clip, 0.05f, -1.0f, std::nullopt, 0, noGroup,
                               skeletal::Animation::FadeOutMode::SameLayerAndGroup, true, true, true);
        return std::chrono::duration<double>(Clock::now() - begin).count();
    }

    benchskel::BenchArmature bench;
    skeletal::Animation* animation = nullptr;
    skeletal::AnimationData* clips[2] = {nullptr, nullptr};
    int turn = 0;
};

void BM_ClipSwitch_30Bones_Target0AllocsAndLongNamesNoDearer(benchmark::State& state)
{
    pf::setMainThreadToCurrent();
    Switcher shortNames("b");
    Switcher longNames("hero_armature_bone_with_a_long_shared_name_part_");
    if (!shortNames.ready() || !longNames.ready()) {
        state.SkipWithError("skeleton rejected");
        return;
    }
    // The pools and lists grow to what the switches need.
    for (int i = 0; i < 20; ++i) {
        shortNames.next();
        longNames.next();
    }
    pf::AutoreleasePool::shared().drain();

    double shortSeconds = 0.0;
    double longSeconds = 0.0;
    unsigned long long allocations = 0;
    for (auto _ : state) {
        unsigned long long before = g_allocations.load();
        const double one = shortNames.next();
        const double other = longNames.next();
        // Only the switches' own: the ticks between them are the tick benchmark's.
        allocations += g_allocations.load() - before;
        shortSeconds += one;
        longSeconds += other;
        state.SetIterationTime(one);
    }

    const double iterations = static_cast<double>(state.iterations());
    const double ratio = shortSeconds > 0.0 ? longSeconds / shortSeconds : 0.0;
    const double allocs = static_cast<double>(allocations) / iterations;
    state.counters["long_names_ns"] = longSeconds / iterations * 1e9;
    state.counters["long_to_short"] = ratio;
    state.counters["allocs_per_switch_pair"] = allocs;
    char label[200];
    std::snprintf(label, sizeof label,
                  "switch %.0f ns, long names %.0f ns: %.2fx (target <= 1.25x, %s); %.2f allocs (target 0, %s)",
                  shortSeconds / iterations * 1e9, longSeconds / iterations * 1e9, ratio,
                  ratio <= 1.25 ? "met" : "missed", allocs, allocs == 0.0 ? "met" : "missed");
    state.SetLabel(label);
}
BENCHMARK(BM_ClipSwitch_30Bones_Target0AllocsAndLongNamesNoDearer)->UseManualTime()->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
