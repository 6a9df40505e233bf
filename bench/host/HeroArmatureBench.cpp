// The hero's body in the sample run: his bones and slots, and the cost of his
// armature's advance in each frame (as the world's clock calls it, clip
// fades included), per bone, beside the skeleton benchmark's 30-bone
// two-clip tick per bone measured in the same program just before. Target:
// the hero's cost per bone at most the skeleton benchmark's. Then his clip
// switches as the per-tick clip choice makes them (run, jump, fall, slide).
// Targets: no allocation and no string compare in a switch.

#include "AllocationCount.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "StringCompareCount.h"
#include "skeletal/BenchArmature.h"

#include "App/GameApplication.h"
#include "Run/BPlayer.h"
#include "Run/BPlayerAnimation.h"
#include "core/GameManager.h"
#include "core/World.h"

#include "skeletal/animation/IAnimatable.h"
#include "skeletal/animation/WorldClock.h"

#include "pf/base/Ref.h"
#include "pf/base/Thread.h"
#include "pf/test/Harness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The frame benchmark's sample run: seed 3, the returning player, settled.
constexpr long kSeed = 3;
constexpr int kSettleFrames = 1200;
// An upper bound: the measuring loop stops sooner when the run ends or the hero is replaced, so
// the averages divide by the advances counted, not by this.
constexpr int kMeasuredFrames = 6000;
constexpr int kSwitches = 2000;
constexpr int kBaselineTicks = 20000;

// Stands in the clock for the hero's armature and times each advance.
class TimedAdvance : public skeletal::IAnimatable, public pf::Ref {
public:
    // Holds its own reference, so the armature outlives the measured frames even if the run drops
    // the hero during them.
    explicit TimedAdvance(skeletal::Armature* armature) : m_armature(armature) { m_armature->retain(); }
    ~TimedAdvance() override { m_armature->release(); }

    // The counters are read outside the timed span, before the clock starts and after the elapsed
    // time is added, so reading them costs the hero nothing.
    void advanceTime(float seconds) override
    {
        const long allocations = allocationCount();
        const long compares = stringCompareCount();
        const auto begin = Clock::now();
        m_armature->advanceTime(seconds);
        m_seconds += std::chrono::duration<double>(Clock::now() - begin).count();
        m_allocations += allocationCount() - allocations;
        m_compares += stringCompareCount() - compares;
        ++m_calls;
    }

    // Running totals over all advances; the benchmark divides them by m_calls once the wrapper is
    // out of the clock.
    double m_seconds = 0.0;
    long m_calls = 0;
    long m_allocations = 0;
    long m_compares = 0;

private:
    skeletal::Armature* m_armature;
};

// Seconds per tick of the skeleton benchmark's armature, in this program.
double skeletonTickSeconds()
{
    benchskel::BenchArmature bench;
    // A zero baseline ends as a missed target, since a hero's positive cost per bone cannot be at
    // most zero.
    if (!bench.armature) return 0.0;
    bench.playTwoClips();
    const auto begin = Clock::now();
    for (int i = 0; i < kBaselineTicks; ++i)
        bench.armature->advanceTime(benchskel::kTick);
    return std::chrono::duration<double>(Clock::now() - begin).count() / kBaselineTicks;
}

// Looks the hero up afresh at each call. Null without a world or when its player is not a BPlayer;
// comparing the result with an earlier one shows whether the run still has the same hero.
BPlayer* runHero()
{
    vantelo_mzk::World* world = vantelo_mzk::GameManager::sharedManager()->getWorld();
    return world ? dynamic_cast<BPlayer*>(world->getPlayer()) : nullptr;
}

void BM_HostHero_ArmaturePerBoneAtMostSkeletal_Switches0Allocs0Compares(benchmark::State& state)
{
    pf::setMainThreadToCurrent();
    const double baseline = skeletonTickSeconds();
    // With 30 bones, a tick of 3 microseconds comes to 100 ns per bone.
    const double baselinePerBone = baseline / benchskel::kBones;

    std::string folder = (std::filesystem::temp_directory_path() / "bench-hero-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so from here on folder names the real
    // directory.
    if (!mkdtemp(&folder[0])) {
        state.SkipWithError("no temporary folder");
        return;
    }
    HostOptions options;
    options.seed = kSeed;
    options.seedGiven = true;
    // A day of simulated time: the 7,200 frames stepped here at most would have to last 12 seconds
    // each to reach it.
    options.seconds = 24.0 * 3600.0;
    options.quiet = true;
    options.runs = 1;
    options.writableDir = folder;
    std::ostringstream out, err;
    // Needed on each run of this function, because the resetAll at its end drops the registered
    // factory.
    GameApplication::registerWithPlatform();
    auto session = std::make_unique<HostSession>(options, out, err, false);
    // If the start or a settling frame fails, hero and armature stay null, the loop below is left
    // at once and the error at the end is reported.
    bool running = session->start();
    for (int i = 0; i < kSettleFrames && running; ++i)
        running = session->runFrame();
    BPlayer* hero = running ? runHero() : nullptr;
    skeletal::Armature* armature = hero ? hero->getArmature() : nullptr;

    double perBone = 0.0;
    double frameSeconds = 0.0;
    double switchSeconds = 0.0;
    double switchAllocations = 0.0;
    double switchCompares = 0.0;
    double advanceAllocations = 0.0;
    double advanceCompares = 0.0;
    std::size_t bones = armature ? armature->getBones().size() : 0;
    std::size_t slots = armature ? armature->getSlots().size() : 0;
    for (auto _ : state) {
        if (!armature || !bones) break;
        auto* timed = new TimedAdvance(armature);
        skeletal::WorldClock& clock = skeletal::WorldClock::clock();
        // The armature leaves the clock before its wrapper enters; with both in it, each frame
        // would advance the armature twice.
        clock.remove(armature);
        clock.add(timed);
        for (int i = 0; i < kMeasuredFrames && runHero() == hero; ++i) {
            if (!session->runFrame()) break;
        }
        // The wrapper leaves the clock before its release below, so the clock is not left with a
        // freed object. The armature goes back in its place if its hero is still the world's
        // player.
        clock.remove(timed);
        if (runHero() == hero) clock.add(armature);
        // Without a single advance perBone stays zero, which is reported as an error after the
        // loop. Otherwise 12 ms over 6,000 calls, say, is 2 microseconds an advance, or 100 ns per
        // bone for 20 bones.
        if (timed->m_calls > 0) {
            frameSeconds = timed->m_seconds / static_cast<double>(timed->m_calls);
            perBone = frameSeconds / static_cast<double>(bones);
            advanceAllocations = static_cast<double>(timed->m_allocations) / static_cast<double>(timed->m_calls);
            advanceCompares = static_cast<double>(timed->m_compares) / static_cast<double>(timed->m_calls);
        }
        timed->release();
        if (runHero() != hero) break;

        // The switches of the clip choice, each after the last one's fade.
        const char* const order[] = {
            BPlayerAnimation::kBPlayerAnimationStateRun,     BPlayerAnimation::kBPlayerAnimationStateJump,
            BPlayerAnimation::kBPlayerAnimationStateAirDown, BPlayerAnimation::kBPlayerAnimationStateRun,
            BPlayerAnimation::kBPlayerAnimationStateSlide,   BPlayerAnimation::kBPlayerAnimationStateAirUp};
        constexpr int kOrder = static_cast<int>(sizeof order / sizeof order[0]);
        // Four unmeasured rounds, 24 switches, so that work done on a clip's first plays is not
        // counted. No clip follows itself, even where the order wraps from AirUp to Run, so each
        // call asks for a change.
        for (int i = 0; i < 4 * kOrder; ++i) {
            hero->playAnimation(order[i % kOrder]);
            for (int t = 0; t < 20; ++t)
                armature->advanceTime(benchskel::kTick);
        }
        long allocations = 0;
        long compares = 0;
        double seconds = 0.0;
        // The session is not stepped here: the armature moves by these ticks alone, and the game's
        // own clip choice cannot step in between.
        for (int i = 0; i < kSwitches; ++i) {
            const long a = allocationCount();
            const long c = stringCompareCount();
            const auto begin = Clock::now();
            hero->playAnimation(order[i % kOrder]);
            seconds += std::chrono::duration<double>(Clock::now() - begin).count();
            allocations += allocationCount() - a;
            compares += stringCompareCount() - c;
            // These ticks run after the counters are read, so the fade's cost stays out of the
            // switch figures.
            for (int t = 0; t < 20; ++t)
                armature->advanceTime(benchskel::kTick);
        }
        switchSeconds = seconds / kSwitches;
        switchAllocations = static_cast<double>(allocations) / kSwitches;
        switchCompares = static_cast<double>(compares) / kSwitches;
        // The time reported is the mean advance per frame; the switches appear in the counters and
        // the label.
        state.SetIterationTime(frameSeconds);
    }
    // The session goes before the reset and the folder last, so nothing of the run is still using
    // its files. A failed removal is ignored.
    session.reset();
    pf::test::resetAll();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (perBone <= 0.0) {
        state.SkipWithError(("the hero's run did not settle and play: " + err.str()).c_str());
        return;
    }

    const bool perBoneMet = perBone <= baselinePerBone;
    // Comparing with exact zero is strict: one allocation in 2,000 switches averages 0.0005, which
    // misses the target though the label prints it as 0.00.
    const bool switchMet = switchAllocations == 0.0 && switchCompares == 0.0;
    state.counters["hero_bones"] = static_cast<double>(bones);
    state.counters["hero_slots"] = static_cast<double>(slots);
    state.counters["hero_ns_per_bone"] = perBone * 1e9;
    state.counters["skeletal_ns_per_bone"] = baselinePerBone * 1e9;
    state.counters["advance_allocs"] = advanceAllocations;
    state.counters["advance_string_compares"] = advanceCompares;
    state.counters["switch_ns"] = switchSeconds * 1e9;
    state.counters["switch_allocs"] = switchAllocations;
    state.counters["switch_string_compares"] = switchCompares;
    char label[400];
    std::snprintf(label, sizeof label,
                  "hero %zu bones, %zu slots: advance %.2f us a frame, %.1f ns per bone; skeleton benchmark "
                  "%.2f us a tick of %d bones, %.1f ns per bone (target: hero <= skeleton, %s); "
                  "advance %.2f allocs, %.2f string compares; clip switch %.2f us, %.2f allocs, "
                  "%.2f string compares (target 0 and 0, %s)",
                  bones, slots, frameSeconds * 1e6, perBone * 1e9, baseline * 1e6, benchskel::kBones,
                  baselinePerBone * 1e9, perBoneMet ? "met" : "missed", advanceAllocations, advanceCompares,
                  switchSeconds * 1e6, switchAllocations, switchCompares, switchMet ? "met" : "missed");
    state.SetLabel(label);
}

// One iteration is enough, as it loops over thousands of frames and switches itself; manual time
// makes the benchmark report the value set there instead of the whole pass.
BENCHMARK(BM_HostHero_ArmaturePerBoneAtMostSkeletal_Switches0Allocs0Compares)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1);

} // namespace
