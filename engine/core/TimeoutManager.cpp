/*
 * Counts named time-outs down by dt, calling onTick with the time left, or onFinish once it
 * reaches zero or less. These callbacks may call straight back into the manager, so m_inPass
 * guards the map: while it is set, removals only mark entries, replacements wait in m_readded,
 * nested updates are summed and deletion is put off. runPass settles marks and replacements at its
 * end, and update then runs the follow-up passes or frees the manager.
 */
#include "core/TimeoutManager.h"

#include "pf/base/Log.h"
#include "pf/test/Harness.h"

#include <algorithm>

namespace vantelo_mzk {

TimeoutManager* TimeoutManager::s_timeoutManager = nullptr;

TimeoutManager* TimeoutManager::sharedManager()
{
    if (!s_timeoutManager) {
        s_timeoutManager = new TimeoutManager();
        pf::SingletonRegistry::add(&s_timeoutManager, pf::SingletonRegistry::kServices, [] { deleteManager(); });
    }
    return s_timeoutManager;
}

void TimeoutManager::deleteManager()
{
    TimeoutManager* manager = s_timeoutManager;
    // Cleared first, so a callback that asks for sharedManager during the rest of the pass gets a
    // fresh manager, not the dying one.
    s_timeoutManager = nullptr;
    if (!manager) return;
    if (manager->m_inPass) {
        // The running pass still walks this manager's lists.
        manager->clear();
        manager->m_deleteWhenPassEnds = true;
        manager->m_followUpRequested = false;
        return;
    }
    delete manager;
}

void TimeoutManager::addTimeout(const char* tag, float seconds, std::function<void()> onFinish,
                                std::function<void(float)> onTick)
{
    if (!onTick) onTick = [](float) {};
    auto it = m_timeouts.find(tag);
    if (it != m_timeouts.end()) {
        // A finished entry stays unmarked until the pass ends, so its own onFinish must call
        // removeTimeout before adding the same tag again; otherwise the new time-out is dropped
        // here.
        if (!it->second.removed || isReadded(tag)) return;
        m_readded.emplace_back(tag, FunctionWait(seconds, std::move(onFinish), std::move(onTick)));
        return;
    }
    m_timeouts.emplace(tag, Entry{FunctionWait(seconds, std::move(onFinish), std::move(onTick)), false});
    makeRoomForPasses();
}

void TimeoutManager::makeRoomForPasses()
{
    if (m_passTags.capacity() < m_timeouts.size()) m_passTags.reserve(m_timeouts.size());
    if (m_finished.capacity() < m_timeouts.size()) m_finished.reserve(m_timeouts.size());
}

void TimeoutManager::removeTimeout(const char* tag)
{
    m_readded.erase(
        std::remove_if(m_readded.begin(), m_readded.end(), [tag](const auto& entry) { return entry.first == tag; }),
        m_readded.end());
    auto it = m_timeouts.find(tag);
    if (it == m_timeouts.end()) return;
    // A callback may remove its own entry; its callable must outlive the call.
    if (m_inPass)
        it->second.removed = true;
    else
        m_timeouts.erase(it);
}

void TimeoutManager::clear()
{
    m_readded.clear();
    if (m_inPass) {
        for (auto& entry : m_timeouts)
            entry.second.removed = true;
        return;
    }
    m_timeouts.clear();
}

bool TimeoutManager::hasTimeout(const char* tag) const
{
    auto it = m_timeouts.find(tag);
    return (it != m_timeouts.end() && !it->second.removed) || isReadded(tag);
}

bool TimeoutManager::isReadded(const char* tag) const
{
    return std::any_of(m_readded.begin(), m_readded.end(), [tag](const auto& entry) { return entry.first == tag; });
}

std::size_t TimeoutManager::count() const
{
    std::size_t n = m_readded.size();
    for (const auto& entry : m_timeouts)
        n += entry.second.removed ? 0 : 1;
    return n;
}

void TimeoutManager::update(float dt)
{
    if (m_inPass) {
        if (!m_deleteWhenPassEnds) {
            m_followUpRequested = true;
            // Nested steps add up: two calls with 0.25 give one follow-up pass of 0.5.
            m_followUpDt += dt;
        }
        return;
    }
    runPass(dt);
    for (int i = 0; m_followUpRequested && !m_deleteWhenPassEnds; ++i) {
        const float followUp = m_followUpDt;
        m_followUpRequested = false;
        m_followUpDt = 0.0f;
        // With a limit of 8, passes run for i from 0 to 7, so one call makes at most nine, the
        // first included.
        if (i == kMaxFollowUpPasses) {
            pf::log("timeouts: nested steps kept asking for more passes; the rest is dropped this tick");
            break;
        }
        runPass(followUp);
    }
    if (m_deleteWhenPassEnds) delete this;
}

void TimeoutManager::runPass(float dt)
{
    if (m_timeouts.empty()) return;
    m_inPass = true;
    // Walk the tags present at the start; entries added meanwhile wait for the next tick.
    m_passTags.clear();
    // The map orders tags by address, so callbacks run in that order, not in the order of adding.
    for (const auto& entry : m_timeouts)
        m_passTags.push_back(entry.first);
    m_finished.clear();
    for (const char* tag : m_passTags) {
        if (m_deleteWhenPassEnds) break;
        auto it = m_timeouts.find(tag);
        if (it == m_timeouts.end() || it->second.removed) continue;
        // This reference stays valid through the callback: adding to a map moves no entry, and
        // removals during a pass only mark.
        FunctionWait& wait = it->second.wait;
        // With 0.5 left and a dt of 0.2, onTick gets about 0.3 and 0.1, and the third step
        // finishes.
        wait.timeLeft -= dt;
        if (wait.timeLeft <= 0.0f) {
            m_finished.push_back(tag);
            if (wait.onFinish) wait.onFinish();
        } else if (wait.onTick) {
            wait.onTick(wait.timeLeft);
        }
    }
    m_inPass = false;
    if (m_deleteWhenPassEnds) return;
    for (const char* tag : m_finished)
        m_timeouts.erase(tag);
    for (auto it = m_timeouts.begin(); it != m_timeouts.end();) {
        if (it->second.removed)
            it = m_timeouts.erase(it);
        else
            ++it;
    }
    // Finished and removed entries must be gone by now, because emplace keeps an existing key and
    // would drop the replacement.
    for (auto& entry : m_readded)
        m_timeouts.emplace(entry.first, Entry{std::move(entry.second), false});
    if (!m_readded.empty()) makeRoomForPasses();
    m_readded.clear();
}

} // namespace vantelo_mzk
