#pragma once
// Synchronous named notifications between engine objects. Posts run on the
// poster's thread (the main thread) in registration order, walk a snapshot so
// handlers may post, add or remove observers, and never touch an observer
// after its handler returns, so a handler may destroy its own observer.

#include "pf/base/Selectors.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pf {

class Ref;

class NotificationCenter {
public:
    using PostSpy = std::function<void(const std::string& name, Ref* object)>;

    static NotificationCenter* shared();

    // One registration per (target, name); a second add is ignored. With a
    // filter object, only posts carrying that object are delivered. Neither
    // target nor filter is retained.
    void addObserver(Ref* target, SEL_Notification selector, const std::string& name, Ref* filterObject = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);

    // The object is retained for the length of the post. Without a spy, a
    // post to at most kInlineObservers observers allocates nothing.
    void postNotification(const std::string& name, Ref* object = nullptr);
    void postNotification(const char* name, Ref* object = nullptr);

    // Test hooks: the spy sees every post, in order, before delivery.
    void setPostSpy(PostSpy spy) { m_spy = std::move(spy); }
    unsigned int observerCount(const std::string& name) const;
    bool isObserving(const Ref* target, const std::string& name) const;

    ~NotificationCenter();

private:
    NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;
    void forgetObservation(const Ref* target);
    void post(std::string_view name, Ref* object);

    static constexpr std::size_t kInlineObservers = 16;

    struct Observer {
        Ref* target;
        SEL_Notification selector;
        Ref* filter;
    };
    // Ids grow with every registration, so each map's order is registration order.
    using ObserverMap = std::map<std::uint64_t, Observer>;

    // Removes every registration of target; returns the names it was under.
    std::string removeTarget(Ref* target);

    // Transparent, so a post finds its name without building a string.
    std::map<std::string, ObserverMap, std::less<>> m_observers;
    // How many registrations each target holds.
    std::unordered_map<const Ref*, unsigned int> m_observations;
    std::uint64_t m_nextId = 1;
    PostSpy m_spy;
    int m_purgerId = 0;
};

} // namespace pf
