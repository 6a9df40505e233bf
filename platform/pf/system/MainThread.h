#pragma once
// Worker-to-main hand-off: tasks queued from any thread run in order at the
// start of the next frame the director is not paused.

#include <cstddef>
#include <functional>

namespace pf {

void runOnMainThread(std::function<void()> task);

// Runs the tasks queued so far; tasks they queue wait for the next drain.
void drainMainThreadTasks();
std::size_t pendingMainThreadTasks();
// Drops queued tasks unrun (test harness reset).
void clearMainThreadTasks();

} // namespace pf
