// Signed document: save + load of a 100 KB document (target: under 2 ms in
// the release build), and SHA-1 throughput next to the machine's sha1sum on
// the same bytes (target: ours at least half as fast).

#include "KZSecureJSONDocument.h"
#include "SHA1.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of this run, removed at exit.
class BenchDir {
public:
    BenchDir()
    {
        // The process id keeps the folders of runs going on at the same time apart.
        m_path = fs::temp_directory_path() / ("kzbench-" + std::to_string(::getpid()));
        fs::create_directories(m_path);
    }
    ~BenchDir()
    {
        // With the error code, a failed removal is ignored rather than thrown out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    std::string slashPath() const { return m_path.string() + "/"; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

BenchDir& benchDir()
{
    // Built on first use and destroyed at normal program exit, which is when the folder goes.
    static BenchDir dir;
    return dir;
}

// Shaped like a save document: records of items with a few fields each.
Json::Value documentOf(std::size_t approximateBytes)
{
    Json::Value root(Json::objectValue);
    Json::Value& items = root["items"];
    std::size_t written = 0;
    for (int i = 0; written < approximateBytes; ++i) {
        Json::Value item(Json::objectValue);
        item["name"] = "item_" + std::to_string(i);
        item["level"] = i % 7;
        item["price"] = 100 + i * 3;
        item["owned"] = i % 2 == 0;
        item["description"] = "A sample item description for the benchmark";
        items.append(item);
        // A flat estimate per record, not a measured size: 100 * 1024 = 102400 asked for gives 854
        // items, since 853 * 120 = 102360 is still below it. The json_bytes counter reports the
        // real size.
        written += 120;
    }
    root["userData"]["coins"] = 123456;
    return root;
}

void SaveLoad100KB_target_under_2ms(benchmark::State& state)
{
    const std::string key = "BenchKey0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTU";
    kz::KZSecureJSONDocument doc("bench.data", benchDir().slashPath(), key);
    doc.setDocument(documentOf(100 * 1024));
    std::string text;
    // Written out once before the timed loop, just to learn the text's size for the counter and
    // the throughput.
    kz::KZSecureJSONDocument::getValueAsString(doc.getDocument(), text, false);

    for (auto _ : state) {
        if (!doc.save()) state.SkipWithError("save failed");
        // A second object with the same name, folder and key, so the load has to fill a document
        // of its own instead of finding the tree already held by doc.
        kz::KZSecureJSONDocument loaded("bench.data", benchDir().slashPath(), key);
        // A load that succeeds but marks the document suspect counts as a failure too.
        if (!loaded.load() || loaded.getIsSuspect()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.getDocument());
    }
    state.counters["json_bytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(SaveLoad100KB_target_under_2ms)->Unit(benchmark::kMillisecond);

// Baseline in the same run: jsoncpp alone writing and parsing the same tree,
// which save + load cannot beat.
void Baseline_jsoncpp_write_and_parse_100KB(benchmark::State& state)
{
    const Json::Value root = documentOf(100 * 1024);
    for (auto _ : state) {
        std::string text;
        kz::KZSecureJSONDocument::getValueAsString(root, text, false);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::Reader reader;
        Json::Value parsed;
        reader.parse(text, parsed, true);
#pragma GCC diagnostic pop
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(Baseline_jsoncpp_write_and_parse_100KB)->Unit(benchmark::kMillisecond);

const std::string& sampleBytes()
{
    // 64 MiB made once and shared by both SHA-1 cases. The fixed seed gives the same bytes on
    // every run, and as the size is a multiple of 8 the loop leaves no tail unfilled.
    static const std::string bytes = [] {
        std::string b(64u << 20, '\0');
        std::mt19937_64 random(42);
        for (std::size_t i = 0; i + 8 <= b.size(); i += 8) {
            const std::uint64_t v = random();
            std::memcpy(&b[i], &v, 8);
        }
        return b;
    }();
    return bytes;
}

double oursSeconds(const std::string& bytes)
{
    // Timed by hand, because the caller's benchmark reports the time of the sha1sum process; this
    // figure feeds the comparison counters instead.
    const auto start = std::chrono::steady_clock::now();
    kz::SHA1 sha;
    sha.input(bytes);
    unsigned int words[5];
    sha.result(words);
    benchmark::DoNotOptimize(words);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SHA1_ours_64MB(benchmark::State& state)
{
    const std::string& bytes = sampleBytes();
    for (auto _ : state) {
        // A new hasher for each pass, so no state carries over from the one before.
        kz::SHA1 sha;
        sha.input(bytes);
        unsigned int words[5];
        sha.result(words);
        benchmark::DoNotOptimize(words);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(SHA1_ours_64MB)->Unit(benchmark::kMillisecond);

// sha1sum on the same bytes from a cached file, timed around the whole
// process; the digests are compared so both hash the same thing.
void SHA1_sha1sum_64MB_target_ours_at_least_half_its_speed(benchmark::State& state)
{
    const std::string& bytes = sampleBytes();
    const std::string path = benchDir().file("sha1-input.bin");
    {
        // The inner block closes the stream, and so flushes the file, before sha1sum opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string expected = kz::SHA1::hexDigest(bytes);
    const std::string command = "sha1sum '" + path + "'";

    double toolSeconds = 0.0;
    double ourSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("cannot run sha1sum");
            break;
        }
        char line[256] = {};
        // popen starts a shell, so it can succeed even when sha1sum is not installed; that case
        // shows up here as no line read.
        const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
        // Waits for the process to end, so the elapsed time covers its whole life, start-up
        // included.
        pclose(pipe);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The case is registered with manual time, so this is the time reported for the iteration;
        // our own hashing below stays out of it.
        state.SetIterationTime(elapsed);
        toolSeconds += elapsed;
        // sha1sum prints 40 hex digits before the file name, so the first 40 characters are the
        // digest. The zeroed buffer is longer than that, which keeps the read in bounds even for a
        // short line.
        if (!got || std::string(line, 40) != expected) {
            state.SkipWithError("sha1sum disagrees");
            break;
        }
        ourSeconds += oursSeconds(bytes);
    }
    const double megabytes = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    const double n = static_cast<double>(state.iterations());
    // A failure in the first iteration leaves one or both sums at zero, and then no counters or
    // label are set.
    if (toolSeconds > 0.0 && ourSeconds > 0.0) {
        state.counters["sha1sum_MBps"] = megabytes * n / toolSeconds;
        state.counters["ours_MBps"] = megabytes * n / ourSeconds;
        // Both sides hash the same bytes, so the ratio of speeds is the inverse ratio of times.
        // With 0.10 s for sha1sum and 0.16 s for ours it is 0.625 and the target is met; with 0.25
        // s for ours it is 0.4 and missed.
        state.counters["ours_over_sha1sum"] = toolSeconds / ourSeconds;
        state.SetLabel(toolSeconds / ourSeconds >= 0.5 ? "target met" : "TARGET MISSED");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(SHA1_sha1sum_64MB_target_ours_at_least_half_its_speed)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
