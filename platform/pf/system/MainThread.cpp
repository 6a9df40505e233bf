#include "pf/system/MainThread.h"

#include <deque>
#include <mutex>

namespace pf {

namespace {

struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    // The batch being run, swapped with the queue: both keep their storage,
    // so a frame that runs tasks needs the heap only for what they hold.
    std::deque<std::function<void()>> running;
    bool draining = false;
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
    Queue& q = queue();
    if (q.draining) {
        // A task that drains again runs the newer tasks from a batch of its own.
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard<std::mutex> lock(q.mutex);
            tasks.swap(q.tasks);
        }
        for (auto& task : tasks) task();
        return;
    }
    q.draining = true;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        q.running.swap(q.tasks);
    }
    for (auto& task : q.running) task();
    q.running.clear();
    q.draining = false;
}

std::size_t pendingMainThreadTasks()
{
    std::lock_guard<std::mutex> lock(queue().mutex);
    return queue().tasks.size();
}

} // namespace pf
