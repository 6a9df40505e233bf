// The content loader's full load of the sample container (object types,
// skins, environments with their sheets, brick maps and backgrounds,
// particles, distribution) against jsoncpp alone parsing the same JSON
// bytes. Target: the full load takes at most 2x the bare parse (the label
// and ratio counter of the last case).

#include "FileDecrypt.h"
#include "world/ModelsLoader.h"

#include "pf/base/Log.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/Harness.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>
#pragma GCC diagnostic pop

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using vantelo_mzk::FileDecrypt;
using vantelo_mzk::ModelsLoader;

namespace {

std::vector<unsigned char> containerBytes()
{
    std::ifstream in(std::string(BIM_BINARY_DIR) + "/content/data_01", std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The JSON texts of the container, unscrambled once.
const std::vector<std::string>& jsonTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        FileDecrypt* reader = FileDecrypt::setInstanceData("loader_bench", containerBytes());
        for (const auto& name : reader->fileNames()) {
            if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".json") != 0) continue;
            out.emplace_back();
            reader->_decryptFile(name.c_str(), out.back());
        }
        FileDecrypt::clearInstances();
        return out;
    }();
    return texts;
}

std::size_t bareParse()
{
    std::size_t members = 0;
    for (const auto& text : jsonTexts()) {
        Json::Value root;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::Reader reader(Json::Features::all());
        reader.parse(text, root, false);
#pragma GCC diagnostic pop
        members += root.size();
    }
    return members;
}

// Fresh managers and the container in memory, as at start-up; not timed.
void prepare(const std::vector<unsigned char>& bytes)
{
    pf::test::resetAll();
    pf::FileUtils::shared()->setResourceRoot(std::string(BIM_SOURCE_DIR) + "/content/assets");
    FileDecrypt::setInstanceData(ModelsLoader::kContainerName, bytes);
}

void BM_BareJsonParseOfTheLoadedFiles(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareParse());
}
BENCHMARK(BM_BareJsonParseOfTheLoadedFiles)->Unit(benchmark::kMillisecond);

void BM_ModelsLoaderFullLoad(benchmark::State& state)
{
    const auto bytes = containerBytes();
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
    const auto bytes = containerBytes();
    double load = 0, bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(bytes);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        ModelsLoader::loadAll();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(bareParse());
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
