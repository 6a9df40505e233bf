// Counts the byte-string compares of the process: std::string compares end
// in memcmp, type_info compares (dynamic_cast) in strcmp. Defined by the
// program, these take the place of the C library's for every caller.

#include "StringCompareCount.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <string>
#include <unordered_map>

namespace {
// Replaces memcmp and strcmp with versions that raise one counter and, while recording is on, save
// the calling stack in a fixed table. Stacks stay raw addresses until countRecordedCompares names
// their frames, puts each stack down to one layer and empties the table. So the order is start,
// the measured work, stop, then count; dropRecordedCompares can cut the table back before the
// count.
std::atomic<long> g_compares{0};

// Static storage of a fixed size, so the table never grows while recording: with 8-byte pointers
// the frames take 65536 * 16 * 8 bytes, 8 MiB.
struct Recording {
    static constexpr int kDepth = 16;
    static constexpr std::size_t kStacks = 1 << 16;
    void* frames[kStacks][kDepth];
    int depths[kStacks];
    std::size_t count = 0;
    bool on = false;
};
Recording g_recording;

void record()
{
    // Once the table is full, further compares still raise g_compares but leave no stack.
    if (!g_recording.on || g_recording.count >= Recording::kStacks) return;
    // backtrace may compare on its first call: not recorded.
    g_recording.on = false;
    const std::size_t i = g_recording.count++;
    g_recording.depths[i] = backtrace(g_recording.frames[i], Recording::kDepth);
    g_recording.on = true;
}

bool startsWith(const std::string& s, const char* prefix)
{
    // This compare may itself end in the memcmp below and raise g_compares.
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The layer of one caller's name; kCount for the library's own frames and
// those without a name, which are passed over.
CompareLayer layerOf(const std::string& name)
{
    if (name.empty() || startsWith(name, "std::") || startsWith(name, "__gnu_cxx::") ||
        startsWith(name, "__cxxabiv1::") || startsWith(name, "__dynamic_cast") || name == "memcmp" ||
        name == "strcmp" || startsWith(name, "(anonymous namespace)::record"))
        return CompareLayer::kCount;
    // Must come before the pf:: test, which these names would also pass.
    if (startsWith(name, "pf::NotificationCenter::")) return CompareLayer::kPosting;
    if (startsWith(name, "pf::")) return CompareLayer::kPlatform;
    if (startsWith(name, "skeletal::")) return CompareLayer::kSkeletal;
    if (startsWith(name, "vantelo_mzk::")) return CompareLayer::kEngine;
    if (startsWith(name, "Host") || startsWith(name, "(anonymous namespace)::Session") ||
        startsWith(name, "(anonymous namespace)::runFrames"))
        return CompareLayer::kHost;
    return CompareLayer::kGame;
}
} // namespace

long stringCompareCount()
{
    return g_compares.load(std::memory_order_relaxed);
}

const char* compareLayerName(CompareLayer layer)
{
    static const char* const names[] = {"engine", "platform", "posting", "skeletal", "game", "host", "other"};
    return names[static_cast<int>(layer)];
}

void startRecordingCompares()
{
    // The count is kept, so a second start adds to the stacks already there.
    g_recording.on = true;
}

std::size_t stopRecordingCompares()
{
    g_recording.on = false;
    return g_recording.count;
}

void dropRecordedCompares(std::size_t keep)
{
    // Only shortens: of 10 stacks, a keep of 7 leaves the first 7 and a keep of 12 changes
    // nothing.
    if (keep < g_recording.count) g_recording.count = keep;
}

void countRecordedCompares(long* counts)
{
    const bool was = g_recording.on;
    // The lookups below compare strings; left on, recording would append stacks to the table being
    // walked.
    g_recording.on = false;
    // Each caller's address is looked up once: the lookup walks the symbols.
    std::unordered_map<void*, CompareLayer> layers;
    auto layerAt = [&layers](void* address) {
        auto found = layers.find(address);
        if (found != layers.end()) return found->second;
        CompareLayer layer = CompareLayer::kCount;
        Dl_info info{};
        if (dladdr(address, &info) && info.dli_sname) {
            int status = 0;
            char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
            // A plain C symbol does not demangle and keeps its raw name, which is how layerOf can
            // match memcmp and strcmp.
            const std::string name = status == 0 && demangled ? demangled : info.dli_sname;
            std::free(demangled);
            layer = layerOf(name);
            if (layer != CompareLayer::kCount && std::getenv("BIM_BENCH_TRACE_COMPARES"))
                std::fprintf(stderr, "compare caller: %s\n", name.c_str());
        }
        layers.emplace(address, layer);
        return layer;
    };
    for (std::size_t i = 0; i < g_recording.count; ++i) {
        CompareLayer layer = CompareLayer::kOther;
        // Frame 0 is the function that called backtrace, not the caller sought.
        for (int f = 1; f < g_recording.depths[i]; ++f) {
            const CompareLayer found = layerAt(g_recording.frames[i][f]);
            if (found == CompareLayer::kCount) continue;
            layer = found;
            break;
        }
        ++counts[static_cast<int>(layer)];
    }
    g_recording.count = 0;
    g_recording.on = was;
}

// Plain loops: the compiler must not turn them back into calls to themselves.
extern "C" __attribute__((optimize("no-tree-loop-distribute-patterns"))) int memcmp(const void* a, const void* b,
                                                                                    std::size_t n) noexcept
{
    g_compares.fetch_add(1, std::memory_order_relaxed);
    record();
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    // Bytes compare unsigned, so 0x80 sorts after 0x7f; with n of 0 nothing is read and the result
    // is 0.
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}

extern "C" __attribute__((optimize("no-tree-loop-distribute-patterns"))) int strcmp(const char* a,
                                                                                    const char* b) noexcept
{
    g_compares.fetch_add(1, std::memory_order_relaxed);
    record();
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    // Testing x for the terminator is enough, as y must equal it to go on: "ab" against "abc"
    // stops at 0 against 'c' and gives -1.
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return *x == *y ? 0 : (*x < *y ? -1 : 1);
}
