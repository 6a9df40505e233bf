/*
 * Keeps a table of teardown functions by key and runs them between tests. add() fills the table
 * under a lock; resetAll() empties it, sorts the entries by order and calls them, draining the
 * autorelease pool along the way.
 */
#include "pf/test/Harness.h"

#include "pf/base/AutoreleasePool.h"
#include "pf/base/Log.h"
#include "pf/base/RefRegistry.h"
#include "pf/base/Thread.h"
#include "pf/system/MainThread.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace pf {

namespace {

struct Entry {
    int order;
    std::function<void()> teardown;
};

std::map<const void*, Entry>& entries()
{
    static std::map<const void*, Entry> e;
    return e;
}

// Singletons may first be used on a loader thread.
std::mutex& entriesMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

void SingletonRegistry::add(const void* key, int order, std::function<void()> teardown)
{
    std::lock_guard<std::mutex> lock(entriesMutex());
    entries()[key] = Entry{order, std::move(teardown)};
}

namespace test {

void resetAll()
{
    setMainThreadToCurrent();
    clearMainThreadTasks();
    // Objects pending release may still be registered somewhere; let them go first.
    AutoreleasePool::shared().drain();

    // Entries are copied out and the lock released first, so a teardown may itself call add()
    // without blocking on the same mutex.
    std::vector<Entry> ordered;
    {
        std::lock_guard<std::mutex> lock(entriesMutex());
        for (auto& [key, entry] : entries()) ordered.push_back(entry);
        entries().clear();
    }
    // Equal orders keep the map's order, which follows key addresses and not registration time.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (Entry& entry : ordered) {
        entry.teardown();
        // Objects released by one teardown go before the next one runs, while later services still
        // exist.
        AutoreleasePool::shared().drain();
    }
    AutoreleasePool::shared().drain();
    LogCapture::clear();
    RefRegistry::clearDanglingWarnings();
}

} // namespace test
} // namespace pf
