// The whole frame of `make run`: the host's scene as it builds it (the
// sample content, seed 6, the autopilot playing), stepped a frame at a time
// after the run has settled. Targets (release build): at least 3,000 times
// faster than real time, and no heap allocation in a steady frame. Also
// printed: string compares per frame, and allocations and compares of the
// scene walk and of the autopilot alone.

#include "HostAutopilot.h"
#include "HostGameLayer.h"
#include "HostGameManager.h"
#include "HostOptions.h"
#include "HostRun.h"
#include "HostWorld.h"
#include "StringCompareCount.h"

#include "world/BackgroundInstance.h"
#include "world/BackgroundManager.h"
#include "objects/Object.h"
#include "world/Brick.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/base/Array.h"
#include "pf/events/NotificationCenter.h"
#include "pf/jni/JniEntryPoints.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Harness.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include <execinfo.h>
#include <unistd.h>

namespace {
std::atomic<long> g_allocations{0};

// With BIM_BENCH_TRACE_ALLOCS set, the call stacks of a frame's allocations
// are kept here and printed when the frame turns out steady.
struct AllocationTrace {
    static constexpr int kDepth = 16;
    static constexpr int kStacks = 64;
    void* frames[kStacks][kDepth];
    int depths[kStacks];
    int count = 0;
    bool on = false;
};
AllocationTrace g_trace;
} // namespace

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_trace.on && g_trace.count < AllocationTrace::kStacks) {
        g_trace.on = false;
        g_trace.depths[g_trace.count] = backtrace(g_trace.frames[g_trace.count], AllocationTrace::kDepth);
        ++g_trace.count;
        g_trace.on = true;
    }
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

using Clock = std::chrono::steady_clock;

constexpr long kSeed = 6;
// Past the countdown, the run start and the first bricks' one-time work.
constexpr int kSettleFrames = 1200;
constexpr double kTargetTimesRealTime = 3000.0;

struct Session {
    HostOptions options;
    std::ostringstream out;
    std::ostringstream err;
    std::unique_ptr<HostRun> run;

    bool start()
    {
        options.seed = kSeed;
        options.seedGiven = true;
        options.seconds = 24.0 * 3600.0;
        options.quiet = true;
        run = std::make_unique<HostRun>(options, out, err, false);
        if (!run->start()) return false;
        for (int i = 0; i < kSettleFrames && run->frame(); ++i) {
        }
        return true;
    }

    // A run that ended (the truck caught the hero) gives way to a fresh one.
    bool restart()
    {
        run->finish();
        run.reset();
        pf::test::resetAll();
        return start();
    }

    int objects() const
    {
        HostWorld* world = run->getLayer()->getWorld();
        int count = 0;
        for (pf::Ref* brick : *world->getBricks())
            count += static_cast<int>(static_cast<vantelo_mzk::Brick*>(brick)->getObjects()->count());
        return count;
    }
};

// What makes a frame other than steady: a brick placed, built or dropped,
// a background segment laid out or a decoration dropped, a pickup or an
// object smashed, a notification posted, a scripted transition asked for.
struct Activity {
    unsigned int bricks = 0;
    const pf::Ref* last = nullptr;
    bool allLoaded = true;
    int picked = 0;
    std::size_t transitions = 0;
    int available = 0;
    float backgroundFilled = 0.0f;
    std::size_t decorations = 0;

    static Activity of(HostWorld* world)
    {
        Activity a;
        for (const auto& instance : vantelo_mzk::BackgroundManager::sharedManager()->getInstances()) {
            a.backgroundFilled += instance->total;
            if (pf::Node* node = instance->getNode()) a.decorations += node->getChildrenCount();
        }
        pf::Array* bricks = world->getBricks();
        a.bricks = bricks->count();
        a.last = a.bricks ? bricks->lastObject() : nullptr;
        for (pf::Ref* entry : *bricks) {
            auto* brick = static_cast<vantelo_mzk::Brick*>(entry);
            a.allLoaded = a.allLoaded && brick->isLoaded();
            for (pf::Ref* object : *brick->getObjects())
                a.available += static_cast<vantelo_mzk::Object*>(object)->getIsAvailable() ? 1 : 0;
        }
        HostGameManager* game = HostGameManager::shared();
        a.picked = game->getCoinsPicked() + game->getBonesPicked() + game->getSausagesPicked() +
                   game->getStarsPicked() + game->getBoxesPicked() + game->getItemsPicked();
        a.transitions = vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->getRequestedTransitions().size();
        return a;
    }

    bool steadyUntil(const Activity& after) const
    {
        return allLoaded && after.allLoaded && bricks == after.bricks && last == after.last &&
               picked == after.picked && transitions == after.transitions && available == after.available &&
               backgroundFilled == after.backgroundFilled && decorations == after.decorations;
    }
};

struct Counts {
    long allocations = 0;
    long compares = 0;

    template <class Step> void add(Step&& step)
    {
        const long a = g_allocations.load(std::memory_order_relaxed);
        const long c = stringCompareCount();
        step();
        allocations += g_allocations.load(std::memory_order_relaxed) - a;
        compares += stringCompareCount() - c;
    }
};

long countNodes(const pf::Node* node)
{
    long n = 1;
    for (const pf::Node* child : node->getChildren())
        n += countNodes(child);
    return n;
}

double perFrame(long total, long frames)
{
    return frames ? static_cast<double>(total) / static_cast<double>(frames) : 0.0;
}

void BM_HostFrame_SampleRun_TargetAtLeast3000xRealTime_ZeroAllocs(benchmark::State& state)
{
    static Session session;
    static bool started = false;
    if (!started) {
        if (!session.start()) {
            state.SkipWithError(("the host did not start: " + session.err.str()).c_str());
            return;
        }
        started = true;
    }
    const double interval = pf::Director::shared()->getAnimationInterval();
    const bool trace = std::getenv("BIM_BENCH_TRACE_ALLOCS") != nullptr;
    long posts = 0;
    pf::NotificationCenter::shared()->setPostSpy([&posts](const std::string&, pf::Ref*) { ++posts; });
    Counts frame;
    Counts steady;
    long frames = 0;
    long steadyFrames = 0;
    double seconds = 0.0;
    double steadySeconds = 0.0;
    long objects = 0;
    long nodes = 0;
    long nodeSamples = 0;
    for (auto _ : state) {
        HostWorld* world = session.run->getLayer()->getWorld();
        const Activity before = Activity::of(world);
        const long postsBefore = posts;
        const long allocations = g_allocations.load(std::memory_order_relaxed);
        const long compares = stringCompareCount();
        g_trace.count = 0;
        g_trace.on = trace;
        const auto begin = Clock::now();
        const bool stepped = session.run->frame();
        const double frameSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
        seconds += frameSeconds;
        g_trace.on = false;
        const long frameAllocations = g_allocations.load(std::memory_order_relaxed) - allocations;
        const long frameCompares = stringCompareCount() - compares;
        if (stepped) {
            ++frames;
            frame.allocations += frameAllocations;
            frame.compares += frameCompares;
            if (posts == postsBefore && before.steadyUntil(Activity::of(world))) {
                ++steadyFrames;
                steadySeconds += frameSeconds;
                steady.allocations += frameAllocations;
                steady.compares += frameCompares;
                for (int i = 0; i < g_trace.count; ++i) {
                    backtrace_symbols_fd(g_trace.frames[i], g_trace.depths[i], STDERR_FILENO);
                    std::fprintf(stderr, "--\n");
                }
            }
            objects += session.objects();
            if (frames % 100 == 0) {
                nodes += countNodes(pf::Director::shared()->getRunningScene());
                ++nodeSamples;
            }
            continue;
        }
        state.PauseTiming();
        if (!session.restart()) {
            state.SkipWithError("the host did not restart");
            return;
        }
        state.ResumeTiming();
    }

    pf::NotificationCenter::shared()->setPostSpy(nullptr);

    // The walk and the autopilot on their own, over a few more frames.
    Counts visit;
    Counts autopilot;
    constexpr long kPartFrames = 120;
    for (long i = 0; i < kPartFrames; ++i) {
        pf::Scene* scene = pf::Director::shared()->getRunningScene();
        visit.add([&] { scene->visit(); });
        autopilot.add([&] { session.run->getAutopilot()->step(); });
        Java_org_bimhophop_engine_EngineRenderer_nativeRender(nullptr, nullptr);
    }

    const double timesRealTime = seconds > 0.0 ? static_cast<double>(frames) * interval / seconds : 0.0;
    state.counters["x_real_time"] = timesRealTime;
    state.counters["steady_x_real_time"] =
        steadySeconds > 0.0 ? static_cast<double>(steadyFrames) * interval / steadySeconds : 0.0;
    state.counters["objects"] = perFrame(objects, frames);
    state.counters["nodes"] = perFrame(nodes, nodeSamples);
    state.counters["allocs_per_frame"] = perFrame(frame.allocations, frames);
    state.counters["string_compares_per_frame"] = perFrame(frame.compares, frames);
    state.counters["steady_frames"] = perFrame(steadyFrames, frames);
    state.counters["allocs_per_steady_frame"] = perFrame(steady.allocations, steadyFrames);
    state.counters["string_compares_per_steady_frame"] = perFrame(steady.compares, steadyFrames);
    state.counters["visit_allocs"] = perFrame(visit.allocations, kPartFrames);
    state.counters["visit_string_compares"] = perFrame(visit.compares, kPartFrames);
    state.counters["autopilot_allocs"] = perFrame(autopilot.allocations, kPartFrames);
    state.counters["autopilot_string_compares"] = perFrame(autopilot.compares, kPartFrames);
    char label[256];
    std::snprintf(label, sizeof label,
                  "%.0fx real time (target >= %.0fx), steady frames %.0fx; steady frame: %.2f allocs (target 0), "
                  "%.1f string compares; "
                  "all frames: %.2f allocs; %.0f objects, %.0f nodes",
                  timesRealTime, kTargetTimesRealTime,
                  steadySeconds > 0.0 ? static_cast<double>(steadyFrames) * interval / steadySeconds : 0.0,
                  perFrame(steady.allocations, steadyFrames),
                  perFrame(steady.compares, steadyFrames), perFrame(frame.allocations, frames),
                  perFrame(objects, frames), perFrame(nodes, nodeSamples));
    state.SetLabel(label);
}

BENCHMARK(BM_HostFrame_SampleRun_TargetAtLeast3000xRealTime_ZeroAllocs)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(60000);

} // namespace

BENCHMARK_MAIN();
