// Counts the byte-string compares of the process: std::string compares end
// in memcmp, type_info compares (dynamic_cast) in strcmp. Defined by the
// program, these take the place of the C library's for every caller.

#include "StringCompareCount.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<long> g_compares{0};
}

long stringCompareCount()
{
    return g_compares.load(std::memory_order_relaxed);
}

// Plain loops: the compiler must not turn them back into calls to themselves.
extern "C" __attribute__((optimize("no-tree-loop-distribute-patterns"))) int memcmp(const void* a, const void* b,
                                                                                    std::size_t n) noexcept
{
    g_compares.fetch_add(1, std::memory_order_relaxed);
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}

extern "C" __attribute__((optimize("no-tree-loop-distribute-patterns"))) int strcmp(const char* a,
                                                                                    const char* b) noexcept
{
    g_compares.fetch_add(1, std::memory_order_relaxed);
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return *x == *y ? 0 : (*x < *y ? -1 : 1);
}
