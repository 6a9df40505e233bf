// The content loader's full load of the sample container (object types,
// skins, environments with their sheets, brick maps and backgrounds,
// particles, distribution) against jsoncpp alone parsing the same JSON
// bytes. Target: the full load takes at most 2x the bare parse (the label
// and ratio counter of the last case).

#include "SampleContainer.h"

#include "FileDecrypt.h"
#include "world/ModelsLoader.h"

#include "pf/base/Log.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/Harness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

using vantelo_mzk::FileDecrypt;
using vantelo_mzk::ModelsLoader;
using namespace benchsupport;

namespace {

// Fresh managers and the container in memory, as at start-up; not timed.
void prepare(const std::vector<unsigned char>& bytes)
{
    pf::test::resetAll();
    pf::FileUtils::shared()->setResourceRoot(std::string(BIM_SOURCE_DIR) + "/content/assets");
    FileDecrypt::setInstanceData(ModelsLoader::kContainerName, bytes);
}

// The bare parse on its own is BM_BareJsonParse, in the container benchmark.

void BM_ModelsLoaderFullLoad(benchmark::State& state)
{
    const auto bytes = sampleContainerBytes();
    for (auto _ : state) {
        state.PauseTiming();
        prepare(bytes);
        state.ResumeTiming();
        ModelsLoader::loadAll();
        benchmark::DoNotOptimize(ModelsLoader::getProgress());
    }
    state.counters["progress"] = ModelsLoader::getProgress();
    pf::test::resetAll();
}
BENCHMARK(BM_ModelsLoaderFullLoad)->Unit(benchmark::kMillisecond);

// Both measured in each iteration, so the ratio compares like with like.
void BM_FullLoadVsBareParse_TargetAtMost2x(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto bytes = sampleContainerBytes();
    double load = 0, bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(bytes);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        ModelsLoader::loadAll();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(bareParseOfSampleJson());
        const auto t2 = Clock::now();
        load += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    pf::test::resetAll();
    const double ratio = bare > 0 ? load / bare : 0;
    state.counters["ratio"] = ratio;
    state.SetLabel(ratio <= 2.0 ? "target <= 2.0x: met" : "target <= 2.0x: MISSED");
}
BENCHMARK(BM_FullLoadVsBareParse_TargetAtMost2x)->Unit(benchmark::kMillisecond);

} // namespace
