/*
 * Remembers one thread id as the main one, taken from the first query or set explicitly; the mutex
 * lets several threads ask at once.
 */
#include "pf/base/Thread.h"

#include <mutex>
#include <thread>

namespace pf {

namespace {

std::mutex g_mutex;
std::thread::id g_main;
bool g_set = false;

} // namespace

bool isMainThread()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_set) {
        g_main = std::this_thread::get_id();
        g_set = true;
    }
    return g_main == std::this_thread::get_id();
}

void setMainThreadToCurrent()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_main = std::this_thread::get_id();
    g_set = true;
}

} // namespace pf
