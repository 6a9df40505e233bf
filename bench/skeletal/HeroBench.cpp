// The game's hero alone (81 bones, 81 slots, read from the sample content),
// advanced one tick at a time while his run plays, and his clip switches as
// the per-tick clip choice makes them, each after the last one's fade. The
// host benchmark measures the same inside the game's frame; this one keeps
// the armature warm, for comparing changes to the skeletal code alone.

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

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

// With this step, 60 ticks advance the animation by one second, so 120 ticks make two seconds and
// 20 ticks a third of one.
constexpr float kTick = 1.0f / 60.0f;

class Hero {
public:
    Hero()
    {
        pf::FileUtils* files = pf::FileUtils::shared();
        const std::string root = files->getResourceRoot();
        // The resource root is shared by the whole process, so it points at the sample content
        // only for the two loads below. It is put back before the result of the read is tested, so
        // a failed read doesn't leave it changed.
        files->setResourceRoot(std::string(BIM_SOURCE_DIR) + "/content/assets/data/hd");
        auto* atlas = new skeletal::NodeTextureAtlas("player");
        atlas->addSpriteFramesFromFile("player.plist");
        factory.addTextureAtlas(atlas, "player");
        atlas->release();
        Json::Value document;
        const bool read = skeletal::NodeFactory::getJsonData("player.json", document);
        files->setResourceRoot(root);
        // Both early returns leave armature null, which is how the benchmarks learn that loading
        // failed.
        if (!read) return;
        skeletal::SkeletonData* data = skeletal::JSONDataParser::parseSkeletonData(document);
        if (!data) return;
        factory.addSkeletonData(data, "player");
        data->release();
        armature = factory.buildArmature("bim");
        // Keeps the armature alive when the benchmarks drain the autorelease pool; the destructor
        // gives this reference back.
        if (armature) armature->retain();
    }

    ~Hero()
    {
        if (armature) armature->release();
        pf::AutoreleasePool::shared().drain();
        skeletal::AnimationState::clear();
    }

    Hero(const Hero&) = delete;
    Hero& operator=(const Hero&) = delete;

    // The game's call for every clip it plays.
    void play(const char* clip)
    {
        // armature is used unchecked, so callers must have tested it for null first.
        armature->getAnimation()->gotoAndPlay(clip, -1.0f, -1.0f, std::nullopt, 0, "",
                                              skeletal::Animation::SAME_LAYER_AND_GROUP, true, true, true);
    }

    skeletal::NodeFactory factory;
    skeletal::Armature* armature = nullptr;
};

void BM_HeroTick_Run(benchmark::State& state)
{
    pf::setMainThreadToCurrent();
    Hero hero;
    if (!hero.armature) {
        // SkipWithError only marks the run as failed and doesn't leave the function, so the return
        // is needed.
        state.SkipWithError("no hero in the sample content");
        return;
    }
    hero.play("run");
    // Two seconds of warm-up outside the timed loop, so the start of the clip isn't measured.
    for (int i = 0; i < 120; ++i)
        hero.armature->advanceTime(kTick);
    pf::AutoreleasePool::shared().drain();
    for (auto _ : state) {
        hero.armature->advanceTime(kTick);
        // Makes the compiler assume memory is read here, so it can't drop the tick's writes as
        // unused.
        benchmark::ClobberMemory();
    }
    state.counters["bones"] = static_cast<double>(hero.armature->getBones().size());
}
BENCHMARK(BM_HeroTick_Run);

void BM_HeroClipSwitch(benchmark::State& state)
{
    pf::setMainThreadToCurrent();
    Hero hero;
    if (!hero.armature) {
        state.SkipWithError("no hero in the sample content");
        return;
    }
    const char* const order[] = {"run", "jump0", "jump1", "run", "slide", "jump2"};
    constexpr int kOrder = static_cast<int>(sizeof order / sizeof order[0]);
    int turn = 0;
    // 4 * 6 = 24 switches before timing starts. turn is then 24, and 24 % 6 = 0, so the timed loop
    // begins with "run" again.
    for (int i = 0; i < 4 * kOrder; ++i) {
        hero.play(order[turn++ % kOrder]);
        for (int t = 0; t < 20; ++t)
            hero.armature->advanceTime(kTick);
    }
    pf::AutoreleasePool::shared().drain();
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        hero.play(order[turn++ % kOrder]);
        // Only the play call lies between the two clock readings; the ticks and the drain that
        // follow prepare the next switch and aren't counted.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        for (int t = 0; t < 20; ++t)
            hero.armature->advanceTime(kTick);
        pf::AutoreleasePool::shared().drain();
    }
}
BENCHMARK(BM_HeroClipSwitch)->UseManualTime()->Unit(benchmark::kNanosecond);

} // namespace
