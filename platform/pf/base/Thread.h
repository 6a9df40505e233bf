#pragma once
// Main-thread identity. The thread that first asks is the main thread until
// a test harness reset names the calling thread again.

#include <cassert>

namespace pf {

bool isMainThread();
void setMainThreadToCurrent();

} // namespace pf

// Debug builds check that main-thread-only engine calls stay there.
#define PF_ASSERT_MAIN_THREAD() assert(::pf::isMainThread() && "engine call off the main thread")
