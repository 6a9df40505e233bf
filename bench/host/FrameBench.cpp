// The whole frame of `make run`: the game scene as the host's session plays
// it (the app tree, seed 3, the returning player, the autopilot playing),
// stepped a frame at a time after the run has settled. Targets (release
// build): at least 2,000 times faster than real time (the project's goal is
// 3,000), 500 times at 300 objects, no heap allocation in a steady frame and
// no string compare in its game, skeletal and host layers nor in posting.
// Also printed: string compares per frame and by layer, those of frames
// steady but for their posts, allocations and compares of the scene walk and
// of the autopilot alone, and the same run with every brick topped up with
// coins out of reach, to the world-tick benchmark's 300 objects.
// BIM_BENCH_TRACE_ALLOCS=1 prints the call stack of each allocation made in
// a steady frame, BIM_BENCH_TRACE_ALLOCS=posting those of frames steady but
// for their posts; BIM_BENCH_TRACE_COMPARES=1 names the callers the string
// compares are put down to.

#include "AllocationCount.h"
#include "HostAutopilot.h"
#include "HostJavaSide.h"
#include "HostOptions.h"
#include "HostPickups.h"
#include "HostSession.h"
#include "StringCompareCount.h"

#include "App/GameApplication.h"
#include "network/KZHTTPClient.h"
#include "core/GameManager.h"
#include "core/World.h"

#include "world/BackgroundInstance.h"
#include "world/BackgroundManager.h"
#include "objects/Object.h"
#include "objects/ObjectType.h"
#include "objects/ObjectTypesManager.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentManagerListener.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/base/Array.h"
#include "pf/events/NotificationCenter.h"
#include "pf/jni/JniEntryPoints.h"
#include "pf/scene/Director.h"
#include "pf/scheduling/ActionManager.h"
#include "pf/system/MainThread.h"
#include "pf/scene/Scene.h"
#include "pf/test/Harness.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

long allocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

namespace {

using Clock = std::chrono::steady_clock;

// A first run that lasts: the returning player's run of this seed goes on
// for over a minute of simulated time before the truck catches Bim.
constexpr long kSeed = 3;
// Past the countdown, the run start and the first bricks' one-time work.
constexpr int kSettleFrames = 1200;
// Coins added to each placed brick for the 300-object variant.
constexpr int kTopUpPerBrick = 75;

// Adds coins out of the hero's reach to every brick placed, so the world
// holds about as many objects as the world-tick benchmark's.
class TopUp : public vantelo_mzk::EnvironmentManagerListener {
public:
    explicit TopUp(int perBrick) : m_perBrick(perBrick) {}
    void EnvironmentManagerListener_postProcessingBrickCallback(vantelo_mzk::Brick* brick) override
    {
        vantelo_mzk::ObjectType* coin = vantelo_mzk::ObjectTypesManager::sharedManager()->getObjectType("coin");
        vantelo_mzk::BrickModel* model = brick->getBrickModel();
        if (!coin || !model) return;
        const float width = model->getWidth();
        for (int i = 0; i < m_perBrick; ++i) {
            const pf::Point at(width * (static_cast<float>(i) + 0.5f) / static_cast<float>(m_perBrick),
                               1200.0f + static_cast<float>(i % 5) * 40.0f);
            brick->addObject(vantelo_mzk::Object::create(coin, brick, pf::Size(16, 16), at));
        }
    }

private:
    int m_perBrick;
};

struct Session {
    HostOptions options;
    std::ostringstream out;
    std::ostringstream err;
    std::unique_ptr<HostSession> run;
    std::unique_ptr<TopUp> topUp;
    std::string folder;
    bool settled = false;

    Session()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-frame-XXXXXX").string();
        if (mkdtemp(&pattern[0])) folder = pattern;
    }

    ~Session()
    {
        stop();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

    void stop()
    {
        if (run) run.reset();
        if (topUp) vantelo_mzk::EnvironmentManager::removeListener(topUp.get());
        pf::test::resetAll();
        // Every run starts from the returning player's sample save.
        std::error_code ignored;
        if (!folder.empty()) {
            std::filesystem::remove_all(folder, ignored);
            std::filesystem::create_directories(folder, ignored);
        }
    }

    bool start()
    {
        if (folder.empty()) return false;
        options.seed = kSeed;
        options.seedGiven = true;
        options.seconds = 24.0 * 3600.0;
        options.quiet = true;
        options.runs = 1;
        options.writableDir = folder;
        // The reset drops the factory the library registered when loaded.
        GameApplication::registerWithPlatform();
        run = std::make_unique<HostSession>(options, out, err, false);
        if (!run->start()) return false;
        if (topUp) vantelo_mzk::EnvironmentManager::addListener(topUp.get());
        settled = true;
        for (int i = 0; i < kSettleFrames && settled; ++i)
            settled = run->runFrame();
        return true;
    }

    // A run that ended (the truck caught the hero) gives way to a fresh one;
    // false when the fresh one ends before it has settled, as it would again.
    bool restart()
    {
        stop();
        return start() && run->getExitStatus() == HostSession::kExitOk && settled;
    }

    static vantelo_mzk::World* world() { return vantelo_mzk::GameManager::sharedManager()->getWorld(); }

    int objects() const
    {
        int count = 0;
        for (pf::Ref* brick : *world()->getBricks())
            count += static_cast<int>(static_cast<vantelo_mzk::Brick*>(brick)->getObjects()->count());
        return count;
    }
};

long countNodes(const pf::Node* node)
{
    long n = 1;
    for (const pf::Node* child : node->getChildren())
        n += countNodes(child);
    return n;
}

// What makes a frame other than steady: a brick placed, built or dropped,
// a background segment laid out or a decoration dropped, a pickup or an
// object smashed, an action started or ended (a bird taking off, a
// hedgehog turning), a notification posted, a scripted transition asked
// for, the next environment chosen or its textures arriving, a message to
// the Java side, a request to a service sent or its answer handed to the
// game, a node added to the scene or taken off it (a label built).
struct Activity {
    unsigned int bricks = 0;
    const pf::Ref* last = nullptr;
    bool allLoaded = true;
    int picked = 0;
    std::size_t transitions = 0;
    int available = 0;
    std::size_t actions = 0;
    unsigned long started = 0;
    const vantelo_mzk::Environment* environment = nullptr;
    const vantelo_mzk::Environment* next = nullptr;
    // Main-thread tasks (texture completions) the frame will run.
    std::size_t pendingTasks = 0;
    float backgroundFilled = 0.0f;
    std::size_t decorations = 0;
    long bridgeMessages = 0;
    bool responseWaiting = false;
    int requestsOut = 0;
    long sceneNodes = 0;

    static Activity of(vantelo_mzk::World* world, const HostPickups* pickups, const HostJavaSide* javaSide)
    {
        Activity a;
        a.bridgeMessages = javaSide ? javaSide->getMessagesAnswered() : 0;
        kz::KZHTTPClient* http = kz::KZHTTPClient::existingInstance();
        a.responseWaiting = http && http->hasResponseWaiting();
        a.requestsOut = http ? http->getPendingCount() : 0;
        if (const pf::Node* scene = pf::Director::shared()->getRunningScene()) a.sceneNodes = countNodes(scene);
        pf::ActionManager* actions = pf::Director::shared()->getActionManager();
        a.actions = actions->runningActionCount();
        a.started = actions->startedActionCount();
        a.environment = vantelo_mzk::EnvironmentManager::sharedManager()->getCurrentEnvironment();
        a.next = vantelo_mzk::EnvironmentManager::sharedManager()->getNextEnvironment();
        a.pendingTasks = pf::pendingMainThreadTasks();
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
        a.picked = pickups->getCoins() + pickups->getBones() + pickups->getSausages() + pickups->getStars() +
                   pickups->getBoxes() + pickups->getItems();
        a.transitions = vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->getRequestedTransitions().size();
        return a;
    }

    bool steadyUntil(const Activity& after) const
    {
        return allLoaded && after.allLoaded && bricks == after.bricks && last == after.last && picked == after.picked &&
               transitions == after.transitions && available == after.available && actions == after.actions &&
               started == after.started && environment == after.environment && next == after.next &&
               pendingTasks == 0 && backgroundFilled == after.backgroundFilled && decorations == after.decorations &&
               bridgeMessages == after.bridgeMessages && !responseWaiting && requestsOut == after.requestsOut &&
               sceneNodes == after.sceneNodes;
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

double perFrame(long total, long frames)
{
    return frames ? static_cast<double>(total) / static_cast<double>(frames) : 0.0;
}

void runFrames(benchmark::State& state, int topUpPerBrick)
{
    Session session;
    if (topUpPerBrick > 0) session.topUp = std::make_unique<TopUp>(topUpPerBrick);
    if (!session.start() || !session.settled) {
        state.SkipWithError(("the host's run did not start and settle: " + session.err.str()).c_str());
        return;
    }
    const double interval = pf::Director::shared()->getAnimationInterval();
    const char* traceAllocs = std::getenv("BIM_BENCH_TRACE_ALLOCS");
    const bool trace = traceAllocs != nullptr;
    const bool tracePosting = trace && std::string(traceAllocs) == "posting";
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
        vantelo_mzk::World* world = Session::world();
        const HostPickups* pickups = session.run->getPickups();
        const Activity before = Activity::of(world, pickups, session.run->getJavaSide());
        const long postsBefore = posts;
        const long allocations = g_allocations.load(std::memory_order_relaxed);
        const long compares = stringCompareCount();
        g_trace.count = 0;
        g_trace.on = trace;
        const auto begin = Clock::now();
        const bool stepped = session.run->runFrame();
        const double frameSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
        seconds += frameSeconds;
        g_trace.on = false;
        const long frameAllocations = g_allocations.load(std::memory_order_relaxed) - allocations;
        const long frameCompares = stringCompareCount() - compares;
        if (stepped) {
            ++frames;
            frame.allocations += frameAllocations;
            frame.compares += frameCompares;
            const bool quiet = before.steadyUntil(Activity::of(world, pickups, session.run->getJavaSide()));
            if (quiet && posts == postsBefore) {
                ++steadyFrames;
                steadySeconds += frameSeconds;
                steady.allocations += frameAllocations;
                steady.compares += frameCompares;
            }
            // "posting" traces the frames steady but for their posts instead.
            if (quiet && (posts == postsBefore) != tracePosting) {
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
            state.SkipWithError("the host's next run did not start and settle");
            return;
        }
        state.ResumeTiming();
    }

    // Who makes the string compares: more frames with each compare's stack
    // kept, put down to steady frames and to frames that are steady but for
    // their posts (the hero's distance, a coin), the others' dropped.
    long byLayer[static_cast<int>(CompareLayer::kCount)] = {};
    long postingByLayer[static_cast<int>(CompareLayer::kCount)] = {};
    long recordedFrames = 0;
    long postingFrames = 0;
    long postingAllocations = 0;
    constexpr long kRecordedFrames = 200;
    for (long i = 0; i < 20 * kRecordedFrames && (recordedFrames < kRecordedFrames || postingFrames < kRecordedFrames);
         ++i) {
        vantelo_mzk::World* world = Session::world();
        const HostPickups* pickups = session.run->getPickups();
        const Activity before = Activity::of(world, pickups, session.run->getJavaSide());
        const long postsBefore = posts;
        const long allocations = g_allocations.load(std::memory_order_relaxed);
        const std::size_t kept = stopRecordingCompares();
        startRecordingCompares();
        const bool stepped = session.run->runFrame();
        stopRecordingCompares();
        const long frameAllocations = g_allocations.load(std::memory_order_relaxed) - allocations;
        if (!stepped) {
            dropRecordedCompares(kept);
            break;
        }
        const bool quiet = before.steadyUntil(Activity::of(world, pickups, session.run->getJavaSide()));
        if (quiet && posts == postsBefore && recordedFrames < kRecordedFrames) {
            ++recordedFrames;
            countRecordedCompares(byLayer);
        } else if (quiet && posts != postsBefore && postingFrames < kRecordedFrames) {
            ++postingFrames;
            postingAllocations += frameAllocations;
            countRecordedCompares(postingByLayer);
        } else {
            dropRecordedCompares(kept);
        }
    }

    pf::NotificationCenter::shared()->setPostSpy(nullptr);

    // The walk and the autopilot on their own, over a few more frames.
    Counts visit;
    Counts autopilot;
    long autopilotSteps = 0;
    constexpr long kPartFrames = 240;
    for (long i = 0; i < kPartFrames; ++i) {
        pf::Scene* scene = pf::Director::shared()->getRunningScene();
        visit.add([&] { scene->visit(); });
        // The autopilot's own work: steps that send a touch also run the
        // game's touch handling, which is not the autopilot's.
        HostAutopilot* pilot = session.run->getAutopilot();
        const long touches = pilot->getTouchesSent();
        Counts one;
        one.add([&] { pilot->step(); });
        if (pilot->getTouchesSent() == touches) {
            autopilot.allocations += one.allocations;
            autopilot.compares += one.compares;
            ++autopilotSteps;
        }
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
    state.counters["autopilot_allocs"] = perFrame(autopilot.allocations, autopilotSteps);
    state.counters["autopilot_string_compares"] = perFrame(autopilot.compares, autopilotSteps);
    auto layerShare = [&](CompareLayer layer) { return perFrame(byLayer[static_cast<int>(layer)], recordedFrames); };
    for (int layer = 0; layer < static_cast<int>(CompareLayer::kCount); ++layer)
        state.counters[std::string("compares_") + compareLayerName(static_cast<CompareLayer>(layer))] =
            layerShare(static_cast<CompareLayer>(layer));
    for (int layer = 0; layer < static_cast<int>(CompareLayer::kCount); ++layer)
        state.counters[std::string("posting_frame_compares_") + compareLayerName(static_cast<CompareLayer>(layer))] =
            perFrame(postingByLayer[layer], postingFrames);
    state.counters["posting_frame_allocs"] = perFrame(postingAllocations, postingFrames);
    const double steadyAllocations = perFrame(steady.allocations, steadyFrames);
    // None in the game, skeletal and host layers nor in posting; the engine
    // and the platform are counted, not held to it.
    const bool quietLayers = recordedFrames > 0 && layerShare(CompareLayer::kGame) == 0.0 &&
                             layerShare(CompareLayer::kSkeletal) == 0.0 && layerShare(CompareLayer::kHost) == 0.0 &&
                             layerShare(CompareLayer::kPosting) == 0.0;
    const double target = topUpPerBrick > 0 ? 500.0 : 2000.0;
    char label[1024];
    std::snprintf(label, sizeof label,
                  "%.0fx real time (target >= %.0fx: %s%s), steady frames %.0fx; steady frame: %.2f allocs "
                  "(target 0: %s), %.1f string compares, by layer: engine %.1f, platform %.1f, posting %.1f, "
                  "skeletal %.1f, game %.1f, host %.1f, other %.1f (target 0 in game, skeletal, host, "
                  "posting: %s); frames steady but for posts: game %.1f compares, posting %.1f, %.2f allocs; "
                  "all frames: %.2f allocs; %.0f objects, %.0f nodes",
                  timesRealTime, target, timesRealTime >= target ? "met" : "missed",
                  topUpPerBrick > 0 ? "" : "; the project's goal 3000x", 
                  steadySeconds > 0.0 ? static_cast<double>(steadyFrames) * interval / steadySeconds : 0.0,
                  steadyAllocations, steadyFrames > 0 && steadyAllocations == 0.0 ? "met" : "missed",
                  perFrame(steady.compares, steadyFrames), layerShare(CompareLayer::kEngine),
                  layerShare(CompareLayer::kPlatform), layerShare(CompareLayer::kPosting),
                  layerShare(CompareLayer::kSkeletal), layerShare(CompareLayer::kGame),
                  layerShare(CompareLayer::kHost), layerShare(CompareLayer::kOther), quietLayers ? "met" : "missed",
                  perFrame(postingByLayer[static_cast<int>(CompareLayer::kGame)], postingFrames),
                  perFrame(postingByLayer[static_cast<int>(CompareLayer::kPosting)], postingFrames),
                  perFrame(postingAllocations, postingFrames),
                  perFrame(frame.allocations, frames), perFrame(objects, frames), perFrame(nodes, nodeSamples));
    state.SetLabel(label);
}

void BM_HostFrame_SampleRun_TargetAtLeast3000xRealTime_ZeroAllocs(benchmark::State& state)
{
    runFrames(state, 0);
}

// The same run with every brick topped up to the world-tick benchmark's load.
void BM_HostFrame_SampleRunAt300Objects(benchmark::State& state)
{
    runFrames(state, kTopUpPerBrick);
}

BENCHMARK(BM_HostFrame_SampleRun_TargetAtLeast3000xRealTime_ZeroAllocs)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(60000);
BENCHMARK(BM_HostFrame_SampleRunAt300Objects)->Unit(benchmark::kMicrosecond)->Iterations(30000);

} // namespace

BENCHMARK_MAIN();
