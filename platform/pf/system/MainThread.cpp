#include "pf/system/MainThread.h"

#include <deque>
#include <mutex>

namespace pf {

namespace {

struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
};

Queue& queue()
{
    static Queue q;
    return q;
}

} // namespace

void clearMainThreadTasks()
{
    std::lock_guard<std::mutex> lock(queue().mutex);
    queue().tasks.clear();
}

void runOnMainThread(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        queue().tasks.push_back(std::move(task));
    }
}

void drainMainThreadTasks()
{
    // Most frames have nothing queued; a deque allocates even when empty.
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        if (queue().tasks.empty()) return;
    }
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        tasks.swap(queue().tasks);
    }
    for (auto& task : tasks) task();
}

std::size_t pendingMainThreadTasks()
{
    std::lock_guard<std::mutex> lock(queue().mutex);
    return queue().tasks.size();
}

} // namespace pf
