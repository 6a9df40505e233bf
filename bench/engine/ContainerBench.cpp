// Loading the sample container: unscrambling every file and parsing its JSON,
// against jsoncpp alone parsing the same texts. Target: the load takes at
// most 2x the bare parse (the check is the ratio counter of the last case).

#include "SampleContainer.h"

#include "FileDecrypt.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

using vantelo_mzk::FileDecrypt;
using namespace benchsupport;

namespace {

const char* const kContainer = "bench_data_01";

bool isJson(const std::string& name)
{
    return name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
}

// What the content loader does with the container: open it, unscramble
// every file and parse the JSON ones.
std::size_t containerLoad(const std::vector<unsigned char>& bytes)
{
    std::size_t members = 0;
    FileDecrypt* reader = FileDecrypt::setInstanceData(kContainer, bytes);
    for (const auto& name : reader->fileNames()) {
        std::string text;
        reader->_decryptFile(name.c_str(), text);
        if (!isJson(name)) continue;
        Json::Value root;
        parseJson(text, root);
        members += root.size();
    }
    FileDecrypt::clearInstances();
    return members;
}

void BM_BareJsonParse(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (const auto& text : sampleJsonTexts())
        bytes += text.size();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareParseOfSampleJson());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);

void BM_ContainerLoad(benchmark::State& state)
{
    const auto bytes = sampleContainerBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(containerLoad(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ContainerLoad)->Unit(benchmark::kMillisecond);

// Both measured back to back in each iteration, so the ratio compares like with like.
void BM_ContainerLoadVsBareParse_TargetAtMost2x(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto bytes = sampleContainerBytes();
    double load = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(containerLoad(bytes));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(bareParseOfSampleJson());
        const auto t2 = Clock::now();
        load += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    const double ratio = bare > 0 ? load / bare : 0;
    state.counters["ratio"] = ratio;
    state.SetLabel(ratio <= 2.0 ? "target <= 2.0x: met" : "target <= 2.0x: MISSED");
}
BENCHMARK(BM_ContainerLoadVsBareParse_TargetAtMost2x)->Unit(benchmark::kMillisecond);

} // namespace
