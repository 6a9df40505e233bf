// Frames of a steady on-foot run with the on-foot HUD, the permanent HUD and
// its milestone gauge live, next to the same frames of the same seeded run
// with those layers stopped and detached. The host's autopilot plays both.
// The two runs lay the same bricks only so far (with the HUD detached the
// track ahead soon differs): only the frames before they part are compared.
// Targets (release build): the HUD frame at most 1.2 times the bare frame
// (median), and no heap allocation in a frame in which no label text
// changes. BIM_BENCH_TRACE_ALLOCS=1 prints the stacks of the first
// allocations made in such frames. The world builds in both runs alike (a
// brick entering, a background piece, an object smashed to particles): a
// quiet frame whose bare twin allocated is the world's, counted apart, and
// the quiet frames whose bare twin allocated nothing must allocate nothing.
// Beside it, the quiet frames in which no new brick entered the world.
// BIM_BENCH_DUMP_MOMENTS=1 prints the run frame by frame, to check that two
// builds play the same run. The frames in which the analytics
// connector queues, sends or takes an answer are counted apart (its timer's
// phase fixed as the measure starts, so the send comes at the same frame in
// every run): a quiet frame is one with no label change and no analytics,
// and a sending frame may allocate what building its request allocates.

#include "AllocationCounter.h"
#include "AnalyticsFrames.h"
#include "GameStage.h"
#include "RunStage.h"

#include "Run/BWorld.h"
#include "HUD/HUDDefault.h"
#include "HUD/HUDPermanent.h"
#include "HUD/MilestoneJauge.h"
#include "HostAutopilot.h"
#include "Progression/MilestonesManager.h"
#include "Scenes/GameScene/GameLayer.h"
#include "player/Player.h"

#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using benchgame::frame;

// A seed whose sample run stays on foot for the whole measured stretch.
constexpr long kSeed = 11;
// Past GO: the truck's arrival, the HUD's slide-in and the first bricks.
constexpr int kSettleFrames = 180;
constexpr int kMeasuredFrames = 1200;

struct RunFrames {
    std::vector<double> seconds;
    std::vector<long> allocations;
    std::vector<bool> quiet;     // no label text changed
    std::vector<bool> newBrick;  // a brick entered the world in the frame
    std::vector<bool> analytics; // the analytics connector worked in the frame
    std::vector<bool> sent;      // ... and sent a batch
    // The run after each frame: two runs are the same up to the first frame
    // where they differ.
    std::vector<benchgame::Moment> moments;
    bool built = false;
    bool gauge = false; // the milestone gauge stood in the permanent HUD
};

void detachHuds(GameLayer* layer)
{
    if (HUDPermanent* permanent = layer->getPermanentHud()) {
        if (MilestoneJauge* gauge = permanent->getMilestoneGauge()) MilestonesManager::removeListener(gauge);
        permanent->stop();
        permanent->removeFromParentAndCleanup(true);
    }
    if (HUDDefault* onFoot = layer->getDefaultHud()) {
        onFoot->stop();
        onFoot->removeFromParentAndCleanup(true);
    }
}

RunFrames playRun(bool hudLive)
{
    RunFrames run;
    GameLayer* layer = benchgame::showGameScene(kSeed, true);
    if (!layer || !benchgame::playUntilGo(layer)) {
        benchgame::backToStage();
        return run;
    }
    // A run that ends may take its scene away: the layer stays for the checks.
    layer->retain();
    // Someone plays, or the first trap ends the run within seconds.
    HostAutopilot player(480.0f, 320.0f);
    benchgame::settle(kSettleFrames, &player);
    run.built = true;
    run.gauge = layer->getPermanentHud() && layer->getPermanentHud()->getMilestoneGauge();
    if (!hudLive) detachHuds(layer);
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    const bool trace = hudLive && std::getenv("BIM_BENCH_TRACE_ALLOCS");
    const bool dump = std::getenv("BIM_BENCH_DUMP_MOMENTS") != nullptr;
    // The send 2 s in, within the stretch both runs share.
    benchgame::fixAnalyticsPhase(2.0f);
    benchgame::AnalyticsWatch analytics;
    for (int i = 0; i < kMeasuredFrames && benchgame::runningOnFoot(layer); ++i) {
        player.step();
        const std::vector<std::string> before = benchgame::labelTexts(scene);
        analytics.before();
        if (trace) benchgame::traceAllocations(true);
        const long allocationsBefore = benchgame::allocations();
        const double t0 = benchgame::threadSeconds();
        frame();
        const double t1 = benchgame::threadSeconds();
        const long made = benchgame::allocations() - allocationsBefore;
        if (trace) benchgame::traceAllocations(false);
        analytics.after();
        const bool quiet = benchgame::labelTexts(scene) == before && !analytics.active();
        const benchgame::Moment moment = benchgame::momentOf(layer->getWorld());
        const bool newBrick = !run.moments.empty() && (moment.bricks != run.moments.back().bricks ||
                                                       moment.lastModel != run.moments.back().lastModel ||
                                                       moment.lastX != run.moments.back().lastX);
        if (trace && quiet && made) {
            char title[64];
            std::snprintf(title, sizeof title, "quiet HUD frame %d%s", i, newBrick ? ", new brick" : "");
            benchgame::printAllocationTrace(title);
        }
        if (trace && !(quiet && made)) benchgame::printAllocationTrace(nullptr);
        run.seconds.push_back(t1 - t0);
        run.allocations.push_back(made);
        run.quiet.push_back(quiet);
        run.newBrick.push_back(newBrick);
        run.analytics.push_back(analytics.active());
        run.sent.push_back(analytics.sent());
        run.moments.push_back(moment);
        if (dump)
            std::fprintf(stderr, "moment %s %d %.3f %.3f %u %.1f\n", hudLive ? "live" : "bare", i, moment.hero.x,
                         moment.hero.y, moment.bricks, moment.lastX);
    }
    player.releaseAll();
    benchgame::backToStage();
    layer->release();
    return run;
}

void BM_OnFootHudFrameVsBareFrame_TargetAtMost1_2x(benchmark::State& state)
{
    benchgame::stage();
    // Each run's median frame; the fastest run of each side stands for it,
    // so a stretch of load from other processes, which slows a whole run,
    // counts for neither.
    std::vector<double> hud, bare;
    bool gauge = false;
    long measured = 0, hudAllocations = 0, bareAllocations = 0, quietFrames = 0, quietAllocations = 0;
    long stillFrames = 0, stillAllocations = 0; // quiet, and no new brick
    long idleFrames = 0, idleAllocations = 0;   // quiet, and the bare twin allocated nothing
    long buildingFrames = 0, buildingAllocations = 0, buildingBareAllocations = 0; // ... it did
    benchgame::AnalyticsTally analytics;
    // A pair unmeasured first: what the process builds once, on first use
    // (a mission counter's slot at the first tutorial jump), is not a frame's.
    playRun(true);
    playRun(false);
    for (auto _ : state) {
        const RunFrames live = playRun(true);
        const RunFrames stopped = playRun(false);
        if (!live.built || !stopped.built) {
            state.SkipWithError("no run reached GO");
            return;
        }
        gauge = live.gauge;
        // The same frames of both: the stretch where both runs are one.
        const std::size_t n = benchgame::sameStretch(live.moments, stopped.moments);
        if (std::getenv("BIM_BENCH_TRACE_ALLOCS")) std::fprintf(stderr, "== same stretch: %zu frames\n", n);
        if (n == 0) continue;
        hud.push_back(
            benchgame::median(std::vector<double>(live.seconds.begin(), live.seconds.begin() + static_cast<long>(n))));
        bare.push_back(benchgame::median(
            std::vector<double>(stopped.seconds.begin(), stopped.seconds.begin() + static_cast<long>(n))));
        measured += static_cast<long>(n);
        for (std::size_t i = 0; i < n; ++i) {
            hudAllocations += live.allocations[i];
            analytics.add(live.analytics[i], live.sent[i], live.allocations[i]);
            bareAllocations += stopped.allocations[i];
            if (live.quiet[i]) {
                ++quietFrames;
                quietAllocations += live.allocations[i];
                if (!live.newBrick[i]) {
                    ++stillFrames;
                    stillAllocations += live.allocations[i];
                }
                if (stopped.allocations[i] == 0) {
                    ++idleFrames;
                    idleAllocations += live.allocations[i];
                } else {
                    ++buildingFrames;
                    buildingAllocations += live.allocations[i];
                    buildingBareAllocations += stopped.allocations[i];
                }
            }
        }
    }
    const double frames = static_cast<double>(measured);
    const double hudMedian = benchgame::fastest(hud);
    const double bareMedian = benchgame::fastest(bare);
    const double ratio = bareMedian > 0 ? hudMedian / bareMedian : 0;
    state.counters["frames"] = frames;
    state.counters["milestone_gauge"] = gauge ? 1 : 0;
    state.counters["hud_frame_us"] = hudMedian * 1e6;
    state.counters["bare_frame_us"] = bareMedian * 1e6;
    state.counters["ratio"] = ratio;
    state.counters["allocs_per_hud_frame"] = frames > 0 ? static_cast<double>(hudAllocations) / frames : 0.0;
    state.counters["allocs_per_bare_frame"] = frames > 0 ? static_cast<double>(bareAllocations) / frames : 0.0;
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
    state.counters["allocs_per_quiet_frame"] =
        quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0.0;
    state.counters["quiet_frames_no_new_brick"] = static_cast<double>(stillFrames);
    state.counters["allocs_quiet_no_new_brick"] = static_cast<double>(stillAllocations);
    state.counters["quiet_frames_world_idle"] = static_cast<double>(idleFrames);
    state.counters["allocs_quiet_world_idle"] = static_cast<double>(idleAllocations);
    state.counters["quiet_frames_world_building"] = static_cast<double>(buildingFrames);
    state.counters["allocs_quiet_world_building"] = static_cast<double>(buildingAllocations);
    state.counters["allocs_quiet_world_building_bare"] = static_cast<double>(buildingBareAllocations);
    analytics.report(state);
    const bool met = frames > 0 && ratio <= 1.2 && idleAllocations == 0 && analytics.sendMet();
    char label[320];
    std::snprintf(label, sizeof label,
                  "%.2fx; quiet frames: %ld allocations in %ld with the world idle, %ld in %ld with it building "
                  "(bare %ld); targets <= 1.2x, 0 with the world idle, a send <= a request's build: %s",
                  ratio, idleAllocations, idleFrames, buildingAllocations, buildingFrames, buildingBareAllocations,
                  met ? "met" : "MISSED");
    state.SetLabel(label);
}
BENCHMARK(BM_OnFootHudFrameVsBareFrame_TargetAtMost1_2x)->Iterations(8)->Unit(benchmark::kMillisecond);

} // namespace
