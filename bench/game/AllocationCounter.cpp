#include "AllocationCounter.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <unistd.h>

namespace {
// Per thread: the frame runs on the main thread, and the HTTP client's
// worker allocates for its transfers whenever it likes.
thread_local long t_allocations = 0;

// Fixed storage: recording a stack must not allocate itself.
struct AllocationTrace {
    static constexpr int kDepth = 14;
    static constexpr int kStacks = 48;
    void* frames[kStacks][kDepth];
    int depths[kStacks];
    int count = 0;
};
AllocationTrace g_trace;
// Only the thread that asked records, so the storage has one writer.
thread_local bool t_tracing = false;
} // namespace

void* operator new(std::size_t size)
{
    ++t_allocations;
    if (t_tracing && g_trace.count < AllocationTrace::kStacks) {
        t_tracing = false;
        g_trace.depths[g_trace.count] = backtrace(g_trace.frames[g_trace.count], AllocationTrace::kDepth);
        ++g_trace.count;
        t_tracing = true;
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace benchgame {

long allocations()
{
    return t_allocations;
}

void traceAllocations(bool on)
{
    if (on) {
        // The first backtrace loads the unwinder, which allocates.
        void* warm[2];
        backtrace(warm, 2);
    }
    t_tracing = on;
}

void printAllocationTrace(const char* title)
{
    const bool was = t_tracing;
    t_tracing = false;
    if (title) std::fprintf(stderr, "== %s: %d allocation stacks\n", title, g_trace.count);
    for (int i = 0; title && i < g_trace.count; ++i) {
        std::fprintf(stderr, "-- allocation %d\n", i + 1);
        backtrace_symbols_fd(g_trace.frames[i], g_trace.depths[i], STDERR_FILENO);
    }
    g_trace.count = 0;
    t_tracing = was;
}

} // namespace benchgame
