#pragma once
// Synchronous named notifications between engine objects. Posts run on the
// poster's thread (the main thread) in registration order, walk a snapshot so
// handlers may post, add or remove observers, and never touch an observer
// after its handler returns, so a handler may destroy its own observer.
//
// Names are interned: each distinct name gets a handle once, for the life of
// the process (it outlives a reset of the centre), and the observers of a
// name sit in a vector under that handle. A post by handle reaches them
// without comparing a string; a post by spelling looks the name up first.

#include "pf/base/Selectors.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pf {

class Ref;

class NotificationCenter {
public:
    using PostSpy = std::function<void(const std::string& name, Ref* object)>;

    // A notification name resolved once, e.g. kept in a function's static.
    class Name {
    public:
        Name() = default;
        bool isValid() const { return m_id != 0; }
        const std::string& str() const;
        bool operator==(Name other) const { return m_id == other.m_id; }
        bool operator!=(Name other) const { return m_id != other.m_id; }

    private:
        friend class NotificationCenter;
        explicit Name(std::uint32_t id) : m_id(id) {}
        std::uint32_t m_id = 0;
    };

    // The handle of a name, made on first use. Main thread only.
    static Name name(std::string_view spelling);

    static NotificationCenter* shared();

    // One registration per (target, name); a second add is ignored. With a
    // filter object, only posts carrying that object are delivered. Neither
    // target nor filter is retained.
    void addObserver(Ref* target, SEL_Notification selector, const std::string& name, Ref* filterObject = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);

    // The object is retained for the length of the post. Without a spy, a
    // post to at most kInlineObservers observers allocates nothing.
    void postNotification(Name name, Ref* object = nullptr);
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
    void postByName(std::string_view name, Ref* object);
    void post(Name name, Ref* object);
    // The handle of a name already interned; an invalid one otherwise.
    static Name find(std::string_view spelling);

    static constexpr std::size_t kInlineObservers = 16;

    struct Observer {
        // Ids grow with every registration, so each list is in id order.
        std::uint64_t id;
        Ref* target;
        SEL_Notification selector;
        Ref* filter;
    };
    using Observers = std::vector<Observer>;

    const Observers* observersOf(Name name) const;

    // Removes every registration of target; returns the names it was under.
    std::string removeTarget(Ref* target);

    // By name handle; slot 0 stays empty.
    std::vector<Observers> m_observers;
    // How many registrations each target holds.
    std::unordered_map<const Ref*, unsigned int> m_observations;
    std::uint64_t m_nextId = 1;
    PostSpy m_spy;
    int m_purgerId = 0;
};

} // namespace pf
