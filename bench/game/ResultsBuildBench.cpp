// Building the results screen, the wait the player sees after each run:
// creation, entering, the finished transition and the ranking strip, for
// 50 friends (pictures cached on disk) and a 20-entry world. Against the
// bare reads, in the same run, of its layout files through the layout
// reader: "FinishLayerv2.ccbi" and one row file per row built. Targets
// (release build): at most 3 times the bare reads, and no heap allocation
// per frame once the screen has settled, or no more than a frame of the
// bare stage makes. The settled frames in which the analytics connector
// queues, sends or takes an answer are counted apart (its timer's phase
// fixed so the send comes at the same frame in every run): none allocates in the
// quiet ones, and a sending frame at most what building its request does.
// BIM_BENCH_TRACE_ALLOCS=1 prints the stacks of the settled frames'
// allocations.

#include "AllocationCounter.h"
#include "AnalyticsFrames.h"
#include "FriendsStage.h"
#include "GameStage.h"
#include "RunStage.h"

#include "Views/InAppButton/InAppButton.h"
#include "Scenes/Cells/FacebookConnectionCellMini.h"
#include "Scenes/Cells/MiniRankingCell.h"
#include "Scenes/ResultsScene/BNodeRGBA.h"
#include "Scenes/ResultsScene/ResultsLayer.h"
#include "Scenes/ResultsScene/ResultsScene.h"
#include "Social/UsersManager.h"

#include "pf/designer/LayerLoader.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/lists/TableView.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

#include <benchmark/benchmark.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using benchgame::frame;
using benchgame::stage;

constexpr int kFriends = 50;
constexpr int kWorld = 20;

Json::Value parse(const std::string& text)
{
    Json::Value value;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader().parse(text, value, false);
#pragma GCC diagnostic pop
    return value;
}

// The session open, 50 friends who play with their pictures cached, and a
// world ranking of 20 entries.
void prepareRankings()
{
    benchgame::openSessionWithFriends(kFriends, 7000);
    std::string world = "[";
    for (int i = 0; i < kWorld; ++i)
        world += (i ? "," : "") + std::string(R"({"position":)") + std::to_string(i + 1) + R"(,"data":{"auid":)" +
                 std::to_string(9000 + i) + R"(,"maxDistance":)" + std::to_string(20000 - 500 * i) + "}}";
    world += "]";
    UsersManager::sharedManager()->setWorld(parse(world));
}

// Creation, entering, the finished transition and the strip's first rows.
ResultsScene* buildResults()
{
    ResultsScene* scene = ResultsScene::create();
    if (!scene) return nullptr;
    benchgame::show(scene);
    return pf::Director::shared()->getRunningScene() == scene ? scene : nullptr;
}

// The rows the strip built: its cells, in view or recycled.
unsigned int rowsBuilt(ResultsScene* scene)
{
    ResultsLayer* layer = scene->getResultsLayer();
    pf::TableView* table = layer ? layer->getTableView() : nullptr;
    return table ? static_cast<unsigned int>(benchgame::shownRows(table).size()) : 0;
}

void bareReads(unsigned int rows, bool loginRow)
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(ResultsLayer::kDesignerClass, pf::LayerLoader::loader());
    for (const char* name : {"KZProgressView", "KZTableView", InAppButton::kDesignerClass, BNodeRGBA::kDesignerClass,
                             MiniRankingCell::kDesignerClass, FacebookConnectionCellMini::kDesignerClass})
        library->registerNodeLoader(name, pf::NodeLoader::loader());
    library->retain();
    auto* reader = new pf::LayoutReader(library);
    benchmark::DoNotOptimize(reader->readNodeGraphFromFile(ResultsLayer::kDesignerFile, stage().scene()));
    reader->release();
    const pf::Size row(300.0f, 37.0f);
    if (loginRow) {
        auto* rowReader = new pf::LayoutReader(library);
        benchmark::DoNotOptimize(
            rowReader->readNodeGraphFromFile(FacebookConnectionCellMini::kDesignerFile, nullptr, row));
        rowReader->release();
    }
    for (unsigned int i = 0; i < rows; ++i) {
        auto* rowReader = new pf::LayoutReader(library);
        benchmark::DoNotOptimize(rowReader->readNodeGraphFromFile(MiniRankingCell::kDesignerFile, nullptr, row));
        rowReader->release();
    }
    library->release();
}

void BM_ResultsBuildVsBareReads_TargetAtMost3x(benchmark::State& state)
{
    stage();
    prepareRankings();
    std::vector<double> build, bare;
    unsigned int rows = 0;
    bool loginRow = false;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ResultsScene* scene = buildResults();
        const auto t1 = Clock::now();
        if (!scene) {
            state.SkipWithError("no results scene");
            return;
        }
        rows = rowsBuilt(scene);
        loginRow = scene->getResultsLayer() && scene->getResultsLayer()->getLoginRow();
        const auto t2 = Clock::now();
        bareReads(rows, loginRow);
        const auto t3 = Clock::now();
        build.push_back(std::chrono::duration<double>(t1 - t0).count());
        bare.push_back(std::chrono::duration<double>(t3 - t2).count());
        state.PauseTiming();
        benchgame::backToStage(); // the autorelease pool lets go of both
        state.ResumeTiming();
    }
    // Medians: a build that another process on the machine slowed counts little.
    const double buildMedian = benchgame::median(build);
    const double bareMedian = benchgame::median(bare);
    const double ratio = bareMedian > 0 ? buildMedian / bareMedian : 0;
    state.counters["rows"] = rows;
    state.counters["login_row"] = loginRow ? 1 : 0;
    state.counters["build_ms"] = buildMedian * 1e3;
    state.counters["bare_reads_ms"] = bareMedian * 1e3;
    state.counters["ratio"] = ratio;
    state.SetLabel(ratio <= 3.0 ? "target <= 3x the bare reads: met" : "target <= 3x the bare reads: MISSED");
}
BENCHMARK(BM_ResultsBuildVsBareReads_TargetAtMost3x)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_ResultsSettledFrameAllocations_TargetAtMostTheBareFrame(benchmark::State& state)
{
    stage();
    prepareRankings();
    constexpr int kSettleFrames = 360; // the fades, the count-up and the button's pop-in
    constexpr int kFrames = 300;
    // The quiet frames of each side: those in which the analytics did nothing.
    long bare = 0, bareFrames = 0, quiet = 0, quietFrames = 0;
    benchgame::AnalyticsTally analytics;
    benchgame::AnalyticsWatch watch;
    const bool trace = std::getenv("BIM_BENCH_TRACE_ALLOCS") != nullptr;
    for (auto _ : state) {
        // The bare stage first, for the floor.
        benchgame::backToStage();
        benchgame::waitForTransfers();
        for (int i = 0; i < 30; ++i)
            frame();
        for (int i = 0; i < kFrames; ++i) {
            watch.before();
            const long before = benchgame::allocations();
            frame();
            const long made = benchgame::allocations() - before;
            watch.after();
            if (watch.active()) continue;
            ++bareFrames;
            bare += made;
        }
        ResultsScene* scene = buildResults();
        if (!scene) {
            state.SkipWithError("no results scene");
            return;
        }
        for (int i = 0; i < kSettleFrames; ++i) {
            if (i == kSettleFrames - 10) benchgame::waitForTransfers();
            frame();
        }
        // The send halfway through the measured frames.
        benchgame::fixAnalyticsPhase(2.5f);
        for (int i = 0; i < kFrames; ++i) {
            watch.before();
            if (trace) benchgame::traceAllocations(true);
            const long before = benchgame::allocations();
            frame();
            const long made = benchgame::allocations() - before;
            if (trace) benchgame::traceAllocations(false);
            watch.after();
            analytics.add(watch, made);
            if (!watch.active()) {
                ++quietFrames;
                quiet += made;
            }
            if (trace) benchgame::printAllocationTrace(watch.active() ? nullptr : "settled results frame");
        }
        benchgame::backToStage();
    }
    const double perSettled = quietFrames ? static_cast<double>(quiet) / static_cast<double>(quietFrames) : 0.0;
    const double perBare = bareFrames ? static_cast<double>(bare) / static_cast<double>(bareFrames) : 0.0;
    state.counters["allocs_per_settled_frame"] = perSettled;
    state.counters["allocs_per_bare_frame"] = perBare;
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
    state.counters["allocs_quiet"] = static_cast<double>(quiet);
    analytics.report(state);
    const bool met = perSettled <= perBare && quiet == 0 && analytics.sendMet();
    state.SetLabel(met ? "targets allocations <= bare frame, 0 in quiet frames, a send <= a request's build: met"
                       : "targets allocations <= bare frame, 0 in quiet frames, a send <= a request's build: MISSED");
}
BENCHMARK(BM_ResultsSettledFrameAllocations_TargetAtMostTheBareFrame)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
