#include "pf/events/NotificationCenter.h"

#include "pf/base/Log.h"
#include "pf/base/Ref.h"
#include "pf/base/RefRegistry.h"
#include "pf/base/Thread.h"
#include "pf/test/Harness.h"

#include <cassert>
#include <vector>

namespace pf {

namespace {

NotificationCenter* s_shared = nullptr;

} // namespace

NotificationCenter* NotificationCenter::shared()
{
    if (!s_shared) {
        s_shared = new NotificationCenter();
        SingletonRegistry::addDeleting(s_shared, SingletonRegistry::kServices);
    }
    return s_shared;
}

NotificationCenter::NotificationCenter()
{
    m_purgerId = RefRegistry::addRegistry([this](Ref* object) { return removeTarget(object); });
}

NotificationCenter::~NotificationCenter()
{
    RefRegistry::removeRegistry(m_purgerId);
}

void NotificationCenter::addObserver(Ref* target, SEL_Notification selector, const std::string& name, Ref* filterObject)
{
    PF_ASSERT_MAIN_THREAD();
    if (!target || !selector) {
        log("pf: NotificationCenter::addObserver for \"%s\" without a target or selector", name.c_str());
        return;
    }
    ObserverMap& observers = m_observers[name];
    for (const auto& entry : observers)
        if (entry.second.target == target) return;
    observers.emplace(m_nextId++, Observer{target, selector, filterObject});
    ++m_observations[target];
    target->markRegistered();
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name)
{
    PF_ASSERT_MAIN_THREAD();
    auto found = m_observers.find(name);
    if (found == m_observers.end()) return;
    ObserverMap& observers = found->second;
    for (auto it = observers.begin(); it != observers.end(); ++it) {
        if (it->second.target == target) {
            observers.erase(it);
            forgetObservation(target);
            break;
        }
    }
    if (observers.empty()) m_observers.erase(found);
}

void NotificationCenter::removeAllObservers(Ref* target)
{
    PF_ASSERT_MAIN_THREAD();
    removeTarget(target);
}

void NotificationCenter::forgetObservation(const Ref* target)
{
    auto it = m_observations.find(target);
    if (it != m_observations.end() && --it->second == 0) m_observations.erase(it);
}

std::string NotificationCenter::removeTarget(Ref* target)
{
    std::string removed;
    // Most objects that go were never observers here: no walk for them.
    if (m_observations.find(target) == m_observations.end()) return removed;
    m_observations.erase(target);
    for (auto byName = m_observers.begin(); byName != m_observers.end();) {
        ObserverMap& observers = byName->second;
        for (auto it = observers.begin(); it != observers.end();) {
            if (it->second.target == target) {
                removed += (removed.empty() ? "notification observer of \"" : "\", \"") + byName->first;
                it = observers.erase(it);
            } else {
                ++it;
            }
        }
        byName = observers.empty() ? m_observers.erase(byName) : std::next(byName);
    }
    if (!removed.empty()) removed += "\"";
    return removed;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object)
{
    post(name, object);
}

void NotificationCenter::postNotification(const char* name, Ref* object)
{
    post(name ? std::string_view(name) : std::string_view(), object);
}

void NotificationCenter::post(std::string_view name, Ref* object)
{
    PF_ASSERT_MAIN_THREAD();
    if (m_spy) {
        // A copy: the spy may replace itself.
        PostSpy spy = m_spy;
        spy(std::string(name), object);
    }
    auto found = m_observers.find(name);
    if (found == m_observers.end()) return;

    // Only ids are kept: an entry removed by an earlier handler is simply not
    // found again, and one added during the post has an id outside the snapshot.
    // Small snapshots stay on the stack, off the per-frame heap.
    const std::size_t count = found->second.size();
    std::uint64_t inlineIds[kInlineObservers];
    std::vector<std::uint64_t> heapIds;
    std::uint64_t* ids = inlineIds;
    if (count > kInlineObservers) {
        heapIds.resize(count);
        ids = heapIds.data();
    }
    std::size_t n = 0;
    for (const auto& entry : found->second)
        ids[n++] = entry.first;

    if (object) object->retain();
    for (std::size_t i = 0; i < n; ++i) {
        auto byName = m_observers.find(name);
        if (byName == m_observers.end()) break;
        auto entry = byName->second.find(ids[i]);
        if (entry == byName->second.end()) continue;
        Observer observer = entry->second;
        if (observer.filter && observer.filter != object) continue;
        (observer.target->*observer.selector)(object);
    }
    if (object) object->release();
}

unsigned int NotificationCenter::observerCount(const std::string& name) const
{
    auto found = m_observers.find(name);
    return found == m_observers.end() ? 0u : static_cast<unsigned int>(found->second.size());
}

bool NotificationCenter::isObserving(const Ref* target, const std::string& name) const
{
    auto found = m_observers.find(name);
    if (found == m_observers.end()) return false;
    for (const auto& entry : found->second)
        if (entry.second.target == target) return true;
    return false;
}

} // namespace pf
