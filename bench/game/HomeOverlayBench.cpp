// The home overlay standing over the waiting run (the blinking prompt, the
// wobbling shop button, the dog house, the cloud badge), stepped frame by
// frame, next to the same game scene without its overlay, the two built
// from the same seed in turn. Targets (release build): the overlay adds at
// most 20 us per frame, and once it has entered its frames allocate no
// more than the bare frames do. Also: building and entering the overlay
// next to a bare read of its layout file through the layout reader.
// BIM_BENCH_TRACE_ALLOCS=1 prints the stacks of the overlay frames'
// allocations.

#include "AllocationCounter.h"
#include "GameStage.h"
#include "RunStage.h"

#include "App/BGameManager.h"
#include "Scenes/GameScene/GameLayer.h"
#include "Scenes/HomeScene/HomeLayer.h"

#include "pf/designer/LayerLoader.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

using benchgame::frame;

constexpr long kSeed = 11;
// Past the arrival: the popups closed, the slide-ins and the dog house built.
constexpr int kSettleFrames = 120;
constexpr int kMeasuredFrames = 300;

struct Frames {
    std::vector<double> seconds;
    long allocations = 0;
    bool built = false;
    bool dogHouseShown = false;
};

// The game scene as start-up shows it, or the same scene with no overlay.
Frames standWaiting(bool overlay)
{
    Frames run;
    // A player who has seen the costume popup: the dog house stands.
    BGameManager::sharedBManager()->setisDisplaySuitPopup(true);
    GameLayer* layer = nullptr;
    if (overlay) {
        layer = benchgame::showGameScene(kSeed, true);
        benchgame::closeArrivalPopups();
        if (!benchgame::homeOverlay()) layer = nullptr;
    } else {
        layer = benchgame::showGameScene(kSeed, true);
        // The overlay leaves before it could show anything: the same scene bare.
        if (HomeLayer* home = benchgame::homeOverlay()) home->removeFromParentAndCleanup(true);
    }
    if (!layer) {
        benchgame::backToStage();
        return run;
    }
    benchgame::settle(kSettleFrames);
    run.built = true;
    if (HomeLayer* home = overlay ? benchgame::homeOverlay() : nullptr)
        if (pf::Node* dogHouse = home->getChildByTag(HomeLayer::kDogHouseBatchTag))
            run.dogHouseShown = dogHouse->isVisible();
    const bool trace = overlay && std::getenv("BIM_BENCH_TRACE_ALLOCS");
    for (int i = 0; i < kMeasuredFrames; ++i) {
        if (trace) benchgame::traceAllocations(true);
        const long before = benchgame::allocations();
        const double t0 = benchgame::threadSeconds();
        frame();
        const double t1 = benchgame::threadSeconds();
        run.allocations += benchgame::allocations() - before;
        if (trace) {
            benchgame::traceAllocations(false);
            benchgame::printAllocationTrace("home overlay frame");
        }
        run.seconds.push_back(t1 - t0);
    }
    benchgame::backToStage();
    return run;
}

void BM_HomeOverlayFrameVsBareScene_TargetAtMost20usMore(benchmark::State& state)
{
    benchgame::stage();
    // Each scene's median frame; the fastest stands for it, so a stretch of
    // load from other processes, which slows a whole scene, counts for neither.
    std::vector<double> withOverlay, bare;
    long overlayAllocations = 0, bareAllocations = 0, overlayFrames = 0, bareFrames = 0;
    bool dogHouseShown = false;
    for (auto _ : state) {
        const Frames on = standWaiting(true);
        const Frames off = standWaiting(false);
        if (!on.built || !off.built) {
            state.SkipWithError("no game scene with its home overlay");
            return;
        }
        withOverlay.push_back(benchgame::median(on.seconds));
        bare.push_back(benchgame::median(off.seconds));
        dogHouseShown = on.dogHouseShown;
        overlayAllocations += on.allocations;
        bareAllocations += off.allocations;
        overlayFrames += static_cast<long>(on.seconds.size());
        bareFrames += static_cast<long>(off.seconds.size());
    }
    const double overlayUs = benchgame::fastest(withOverlay) * 1e6;
    const double bareUs = benchgame::fastest(bare) * 1e6;
    const double perOverlayFrame = static_cast<double>(overlayAllocations) / static_cast<double>(overlayFrames);
    const double perBareFrame = static_cast<double>(bareAllocations) / static_cast<double>(bareFrames);
    state.counters["frames"] = static_cast<double>(overlayFrames);
    state.counters["dog_house_shown"] = dogHouseShown ? 1 : 0;
    state.counters["overlay_frame_us"] = overlayUs;
    state.counters["bare_frame_us"] = bareUs;
    state.counters["added_us"] = overlayUs - bareUs;
    state.counters["allocs_per_overlay_frame"] = perOverlayFrame;
    state.counters["allocs_per_bare_frame"] = perBareFrame;
    const bool met = overlayUs - bareUs <= 20.0 && perOverlayFrame <= perBareFrame;
    state.SetLabel(met ? "targets <= 20 us added, allocations <= bare frame: met"
                       : "targets <= 20 us added, allocations <= bare frame: MISSED");
}
BENCHMARK(BM_HomeOverlayFrameVsBareScene_TargetAtMost20usMore)->Iterations(8)->Unit(benchmark::kMillisecond);

// The layout alone, with plain loaders for the overlay's own classes.
void bareRead(pf::Scene* scene)
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(HomeLayer::kDesignerClass, pf::LayerLoader::loader());
    for (const char* name : {"MenuNode", "DailyChallengeWidget", "PlayButton", "BestScore", "InAppButton"})
        library->registerNodeLoader(name, pf::NodeLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    benchmark::DoNotOptimize(reader->readNodeGraphFromFile(HomeLayer::kDesignerFile, scene));
    reader->release();
}

void BM_HomeOverlayBuildAndEnterVsBareRead(benchmark::State& state)
{
    benchgame::stage();
    benchgame::loadRunnerData();
    // The game scene without its overlay, standing.
    benchgame::showGameScene(kSeed, true);
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    if (HomeLayer* home = benchgame::homeOverlay()) home->removeFromParentAndCleanup(true);
    frame();
    std::vector<double> build, buildCpu, read;
    for (auto _ : state) {
        const double cpu0 = benchgame::threadSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        GameLayer::addHomeLayer(scene);
        const auto t1 = std::chrono::steady_clock::now();
        buildCpu.push_back(benchgame::threadSeconds() - cpu0);
        bareRead(scene);
        const auto t2 = std::chrono::steady_clock::now();
        build.push_back(std::chrono::duration<double>(t1 - t0).count());
        read.push_back(std::chrono::duration<double>(t2 - t1).count());
        state.PauseTiming();
        benchgame::closeArrivalPopups();
        if (HomeLayer* home = benchgame::homeOverlay()) home->removeFromParentAndCleanup(true);
        frame(); // the autorelease pool lets go of both
        state.ResumeTiming();
    }
    benchgame::backToStage();
    // Medians: the first arrival also shows a popup, and another process may
    // slow any one build.
    const double buildMedian = benchgame::median(build);
    const double readMedian = benchgame::median(read);
    state.counters["build_enter_ms"] = buildMedian * 1e3;
    // The arrival saves the document; the wall time above includes its fsync.
    state.counters["build_enter_cpu_ms"] = benchgame::median(buildCpu) * 1e3;
    state.counters["bare_read_ms"] = readMedian * 1e3;
    state.counters["ratio"] = readMedian > 0 ? buildMedian / readMedian : 0;
    state.SetLabel("no target: ratio to the bare read printed");
}
BENCHMARK(BM_HomeOverlayBuildAndEnterVsBareRead)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
