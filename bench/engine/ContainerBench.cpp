// Loading the sample container: unscrambling every file and parsing its JSON,
// against jsoncpp alone parsing the same texts. Target: the load takes at
// most 2x the bare parse (the check is the ratio counter of the last case).

#include "FileDecrypt.h"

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

namespace {

const char* const kContainer = "bench_data_01";

std::vector<unsigned char> containerBytes()
{
    std::ifstream in(std::string(BIM_BINARY_DIR) + "/content/data_01", std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isJson(const std::string& name)
{
    return name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
}

bool parse(const std::string& text, Json::Value& root)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader(Json::Features::all());
    return reader.parse(text, root, false);
#pragma GCC diagnostic pop
}

// The JSON texts of the container, unscrambled once.
const std::vector<std::string>& jsonTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        FileDecrypt* reader = FileDecrypt::setInstanceData(kContainer, containerBytes());
        for (const auto& name : reader->fileNames()) {
            if (!isJson(name)) continue;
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
        parse(text, root);
        members += root.size();
    }
    return members;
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
        parse(text, root);
        members += root.size();
    }
    FileDecrypt::clearInstances();
    return members;
}

void BM_BareJsonParse(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (const auto& text : jsonTexts())
        bytes += text.size();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareParse());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);

void BM_ContainerLoad(benchmark::State& state)
{
    const auto bytes = containerBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(containerLoad(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ContainerLoad)->Unit(benchmark::kMillisecond);

// Both measured back to back in each iteration, so the ratio compares like with like.
void BM_ContainerLoadVsBareParse_TargetAtMost2x(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto bytes = containerBytes();
    double load = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(containerLoad(bytes));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(bareParse());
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
