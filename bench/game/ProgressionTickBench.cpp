// World ticks of a seeded run with progression live (the milestones'
// per-step check and sign placement, the tutorial's per-frame step, the
// mission feeder handling the tick's pickups, the daily challenge's
// counting), next to the ticks of the same run with those listeners
// detached, live and detached runs in turn. One run is the tutorial, the
// other a later run; the host's autopilot plays both. The ticks are driven
// here, one a frame, so the timed work is the tick alone; the rest of the
// frame runs untimed. The detached run parts from the live one at the first
// thing a listener changes (a milestone's stop, a tip): the ticks before
// that are compared. Targets (release build): the live tick at most 1.1
// times the bare tick (median), and no heap allocation by the milestones'
// check while a next milestone is cached, nor by the tutorial's step in
// frames where it moves to no new phase, panel or tip.
// BIM_BENCH_TRACE_ALLOCS=1 prints the stacks of the steady step's
// allocations.

#include "AllocationCounter.h"
#include "GameStage.h"
#include "RunStage.h"

#include "App/BGameManager.h"
#include "Run/BWorld.h"
#include "Progression/BimMissionManager.h"
#include "Progression/BimMissionNotificationListener.h"
#include "Progression/DailyChallengeManager.h"
#include "Progression/FtuManager.h"
#include "HostAutopilot.h"
#include "Progression/MilestonesManager.h"
#include "Scenes/GameScene/GameLayer.h"
#include "core/Engine.h"
#include "core/GameManager.h"
#include "player/Player.h"
#include "world/EnvironmentManager.h"

#include "pf/events/NotificationCenter.h"
#include "pf/scene/Director.h"
#include "pf/scheduling/Scheduler.h"

#include "skeletal/animation/WorldClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using benchgame::frame;
using vantelo_mzk::GameManager;

constexpr long kSeed = 11;
constexpr int kSettleFrames = 120;
constexpr int kMeasuredFrames = 1200;

struct RunTicks {
    std::vector<double> seconds;
    std::vector<long> allocations;
    // The run after each tick: two runs are the same up to the first tick
    // where they differ.
    std::vector<benchgame::Moment> moments;
    long milestoneChecks = 0;
    long milestoneAllocations = 0;
    long tutorialSteps = 0;
    long tutorialAllocations = 0;
    // Steps that moved the tutorial on (a new phase, a panel, a tip) build
    // what they show; the others are its steady per-frame step.
    long steadySteps = 0;
    long steadyAllocations = 0;
    bool built = false;
};

bool stillPlaying(GameLayer* layer, BWorld* world)
{
    BGameManager* game = BGameManager::sharedBManager();
    vantelo_mzk::Player* player = world->getPlayer();
    if (!game->getGameRunning() || game->getWorld() != world || layer->getWorld() != world || !player) return false;
    const int state = player->getSpecialState();
    return state != GameManager::kSpecialStateCatched && state != GameManager::kSpecialStateEnded;
}

// The feeder's observations of what a tick posts; its others (the run's
// start and end, the user data, the shop) stay, and with them the countdown.
const char* const kTickEvents[] = {
    GameManager::kGetSoapNotification,       GameManager::kGetSausageNotification,
    GameManager::kUbberStartNotification,    GameManager::kUbberEndNotification,
    GameManager::kGetMagnetNotification,     GameManager::kUseMushroomNotification,
    GameManager::kStartCloudNotification,    GameManager::kEndCloudNotification,
    GameManager::kBumperNotification,        GameManager::kPickerNotification,
    GameManager::kHitBirdNotification,       GameManager::kHitHedgeHogNotification,
    GameManager::kHitBlockNotification,      GameManager::kUbberHitBlockNotification,
    GameManager::kUbberHitBirdNotification,  GameManager::kUbberHitHedgeHogNotification,
    GameManager::kGetX2Notification,         GameManager::kDodgeBirdNotification,
    GameManager::kDodgeHedgeHogNotification, GameManager::kDistanceUpdatedNotification,
    GameManager::kGetCoinNotification,       GameManager::kFtuActionNotification,
    GameManager::kSpecialStateNotification,
};

void detachCounting()
{
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    if (BimMissionNotificationListener* feeder = BimMissionManager::getInstance()->getListener())
        for (const char* name : kTickEvents)
            center->removeObserver(feeder, name);
    // The challenge cannot observe again once let go: from the first
    // detached run on, neither side counts daily objects (a few pickups a
    // run, so the median tick hardly sees it).
    center->removeAllObservers(DailyChallengeManager::sharedDailyChallengeManager());
}

// The feeder cannot observe again either: the mission manager goes, its
// counters saved, and the next game scene makes it anew with a whole feeder.
void reattachCounting()
{
    BimMissionManager::getInstance()->save();
    delete BimMissionManager::pSharedMissionManager;
    BimMissionManager::pSharedMissionManager = nullptr;
}

RunTicks playRun(bool tutorial, bool live)
{
    RunTicks run;
    GameLayer* layer = benchgame::showGameScene(kSeed, !tutorial);
    if (!layer || !benchgame::playUntilGo(layer)) {
        benchgame::backToStage();
        return run;
    }
    // A run that ends may take its scene away: the layer and the world stay
    // for the checks.
    layer->retain();
    HostAutopilot player(480.0f, 320.0f);
    benchgame::settle(kSettleFrames, &player);
    BWorld* world = layer->getWorld();
    vantelo_mzk::Engine* engine = layer->getEngine();
    if (!world || !engine) {
        benchgame::backToStage();
        layer->release();
        return run;
    }
    world->retain();
    run.built = true;
    pf::Scheduler* scheduler = pf::Director::shared()->getScheduler();
    // The ticks are driven below; the tutorial's step, paused in the
    // scheduler, is called there too, whenever it is scheduled.
    scheduler->unscheduleUpdateForTarget(engine);
    FtuManager* ftu = FtuManager::getActiveManager();
    scheduler->pauseTarget(ftu);
    if (!live) {
        vantelo_mzk::EnvironmentManager::removeListener(MilestonesManager::sharedManager());
        detachCounting();
    }
    MilestonesManager* milestones = MilestonesManager::sharedManager();
    const float step = engine->getStep();
    const bool trace = live && std::getenv("BIM_BENCH_TRACE_ALLOCS");
    for (int i = 0; i < kMeasuredFrames && stillPlaying(layer, world); ++i) {
        player.step();
        const bool ticking = !engine->getPause();
        const bool tutorialStep = live && scheduler->isScheduled(schedule_selector(FtuManager::update), ftu);
        const long tickAllocations = benchgame::allocations();
        const double t0 = benchgame::threadSeconds();
        if (ticking) {
            if (live) {
                world->update(step);
            } else {
                // The world's own tick without the milestones' check.
                skeletal::WorldClock::clock().advanceTime(step);
                world->vantelo_mzk::World::update(step);
            }
        }
        const int phaseBefore = static_cast<int>(ftu->getNextPhase());
        const int tipBefore = static_cast<int>(BGameManager::sharedBManager()->getFtuCurrentStep());
        const pf::Node* overlayBefore = layer->getChildByTag(GameLayer::kTagFtu);
        const long beforeStep = benchgame::allocations();
        if (trace) benchgame::traceAllocations(true);
        if (tutorialStep) ftu->update(step);
        if (trace) benchgame::traceAllocations(false);
        const long stepAllocations = benchgame::allocations() - beforeStep;
        const bool steady = static_cast<int>(ftu->getNextPhase()) == phaseBefore &&
                            static_cast<int>(BGameManager::sharedBManager()->getFtuCurrentStep()) == tipBefore &&
                            layer->getChildByTag(GameLayer::kTagFtu) == overlayBefore;
        if (trace) benchgame::printAllocationTrace(stepAllocations && steady ? "steady tutorial step" : nullptr);
        const double t1 = benchgame::threadSeconds();
        if (ticking) {
            run.seconds.push_back(t1 - t0);
            run.allocations.push_back(benchgame::allocations() - tickAllocations);
            run.moments.push_back(benchgame::momentOf(world));
        }
        if (tutorialStep) {
            ++run.tutorialSteps;
            run.tutorialAllocations += stepAllocations;
            if (steady) {
                ++run.steadySteps;
                run.steadyAllocations += stepAllocations;
            }
        }
        // The check once more, untimed: a second call in the same tick
        // finds nothing new, and shows what the check itself allocates.
        if (live && ticking && milestones->isActive() && milestones->getNextMilestoneManagerContainer() &&
            BGameManager::sharedBManager()->getWorld() == world) {
            const long before = benchgame::allocations();
            milestones->update(step);
            run.milestoneAllocations += benchgame::allocations() - before;
            ++run.milestoneChecks;
        }
        frame();
    }
    scheduler->resumeTarget(ftu);
    if (!live) {
        // The next run finds the listeners as the game left them.
        vantelo_mzk::EnvironmentManager::addListener(milestones);
        reattachCounting();
    }
    player.releaseAll();
    benchgame::backToStage();
    world->release();
    layer->release();
    return run;
}

struct Ticks {
    // Each run's median tick; the fastest run of each side stands for it,
    // so a stretch of load from other processes on the machine, which
    // slows a whole run, counts for neither.
    std::vector<double> live, bare;
    long liveAllocations = 0, bareAllocations = 0, runs = 0;
    long ticks = 0, checks = 0, checkAllocations = 0, steps = 0, stepAllocations = 0;
    long steadySteps = 0, steadyAllocations = 0;

    void add(const RunTicks& on, const RunTicks& off)
    {
        // The same ticks of both: the detached listeners part the runs later
        // (the first milestone's stop, a tip, a mission's announcement).
        const long n = static_cast<long>(benchgame::sameStretch(on.moments, off.moments));
        if (n == 0) return;
        live.push_back(benchgame::median(std::vector<double>(on.seconds.begin(), on.seconds.begin() + n)));
        bare.push_back(benchgame::median(std::vector<double>(off.seconds.begin(), off.seconds.begin() + n)));
        ticks += n;
        runs += n > 0 ? 1 : 0;
        for (long i = 0; i < n; ++i) {
            liveAllocations += on.allocations[static_cast<std::size_t>(i)];
            bareAllocations += off.allocations[static_cast<std::size_t>(i)];
        }
        checks += on.milestoneChecks;
        checkAllocations += on.milestoneAllocations;
        steps += on.tutorialSteps;
        stepAllocations += on.tutorialAllocations;
        steadySteps += on.steadySteps;
        steadyAllocations += on.steadyAllocations;
    }

    double ratio() const
    {
        const double b = benchgame::fastest(bare);
        if (runs == 0) return 0;
        return b > 0 ? benchgame::fastest(live) / b : 0;
    }

    bool met() const { return ticks > 0 && ratio() <= 1.1 && checkAllocations == 0 && steadyAllocations == 0; }

    void report(benchmark::State& state, const std::string& run) const
    {
        state.counters[run + "_ticks"] = static_cast<double>(ticks);
        state.counters[run + "_live_tick_us"] = benchgame::fastest(live) * 1e6;
        state.counters[run + "_bare_tick_us"] = benchgame::fastest(bare) * 1e6;
        state.counters[run + "_ratio"] = ratio();
        state.counters[run + "_allocs_per_live_tick"] =
            ticks ? static_cast<double>(liveAllocations) / static_cast<double>(ticks) : 0.0;
        state.counters[run + "_allocs_per_bare_tick"] =
            ticks ? static_cast<double>(bareAllocations) / static_cast<double>(ticks) : 0.0;
        state.counters[run + "_milestone_checks"] = static_cast<double>(checks);
        state.counters[run + "_milestone_check_allocs"] = static_cast<double>(checkAllocations);
        state.counters[run + "_tutorial_steps"] = static_cast<double>(steps);
        state.counters[run + "_tutorial_step_allocs"] = static_cast<double>(stepAllocations);
        state.counters[run + "_steady_tutorial_steps"] = static_cast<double>(steadySteps);
        state.counters[run + "_steady_tutorial_step_allocs"] = static_cast<double>(steadyAllocations);
    }
};

constexpr int kRunsEach = 5;
constexpr int kWarmUpRuns = 2;

void BM_ProgressionTickVsDetached_TargetAtMost1_1x(benchmark::State& state)
{
    benchgame::stage();
    Ticks tutorial, later;
    for (auto _ : state) {
        std::vector<RunTicks> on[2], off[2];
        // Unmeasured runs first: the first runs of a program pass the early
        // milestones, show the first tips and complete the first missions.
        for (int i = 0; i < kWarmUpRuns; ++i)
            for (int kind = 0; kind < 2; ++kind)
                playRun(kind == 0, true);
        // Live and detached in turn, so a stretch of load from other
        // processes on the machine slows both alike.
        for (int i = 0; i < kRunsEach; ++i)
            for (int kind = 0; kind < 2; ++kind) {
                on[kind].push_back(playRun(kind == 0, true));
                off[kind].push_back(playRun(kind == 0, false));
            }
        for (int kind = 0; kind < 2; ++kind)
            for (int i = 0; i < kRunsEach; ++i) {
                if (!on[kind][i].built || !off[kind][i].built) {
                    state.SkipWithError("no run reached GO");
                    return;
                }
                (kind == 0 ? tutorial : later).add(on[kind][i], off[kind][i]);
            }
    }
    tutorial.report(state, "tutorial");
    later.report(state, "later");
    state.SetLabel(tutorial.met() && later.met()
                       ? "targets <= 1.1x, 0 allocations in the check and the steady step: met"
                       : "targets <= 1.1x, 0 allocations in the check and the steady step: MISSED");
}
// Once: the challenge's counting stays detached for the rest of the program.
BENCHMARK(BM_ProgressionTickVsDetached_TargetAtMost1_1x)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
