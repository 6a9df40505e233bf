/*
 * Keeps a list of observers for each interned name and calls them when that name is posted.
 * addObserver() interns the name and appends to the vector under its id. A post to a known name
 * goes through post(), which snapshots the ids in that vector and looks each one up again before
 * calling it. m_observations counts the lists a target sits in, so removeTarget() can dismiss
 * strangers with one lookup; it has to change together with the lists. The constructor hooks
 * removeTarget() into RefRegistry and the destructor unhooks it.
 */
#include "pf/events/NotificationCenter.h"

#include "pf/base/Log.h"
#include "pf/base/Ref.h"
#include "pf/base/RefRegistry.h"
#include "pf/base/Thread.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <cassert>
#include <deque>
#include <map>
#include <vector>

namespace pf {

namespace {

NotificationCenter* s_shared = nullptr;

// Every name ever interned, for the life of the process: handles kept by
// posters stay good across a reset of the centre. Entry 0 is no name.
struct NameTable {
    // The transparent comparator lets a string_view be looked up without building a std::string.
    std::map<std::string, std::uint32_t, std::less<>> ids;
    // A deque, since growing it at the end leaves the strings where they are: references from
    // str() and the pointers removeTarget() collects stay good.
    std::deque<std::string> spellings{std::string()};
};

NameTable& names()
{
    static NameTable table;
    return table;
}

} // namespace

NotificationCenter::Name NotificationCenter::name(std::string_view spelling)
{
    PF_ASSERT_MAIN_THREAD();
    NameTable& table = names();
    auto found = table.ids.find(spelling);
    if (found != table.ids.end()) return Name(found->second);
    // Entry 0 is taken from the start, so the first name gets id 1 and 0 stays the invalid handle.
    const auto id = static_cast<std::uint32_t>(table.spellings.size());
    table.spellings.emplace_back(spelling);
    table.ids.emplace(table.spellings.back(), id);
    return Name(id);
}

// Does not intern, so asking about, removing or posting an unknown name leaves the table as it
// was.
NotificationCenter::Name NotificationCenter::find(std::string_view spelling)
{
    const NameTable& table = names();
    auto found = table.ids.find(spelling);
    return found == table.ids.end() ? Name() : Name(found->second);
}

const std::string& NotificationCenter::Name::str() const
{
    return names().spellings[m_id];
}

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
    // The registered lambda holds this, so it has to go before the object does.
    RefRegistry::removeRegistry(m_purgerId);
}

// Null when the vector does not reach the id: interning alone does not grow m_observers,
// addObserver() does. The pointer holds only until the next addObserver(), which may resize the
// vector.
const NotificationCenter::Observers* NotificationCenter::observersOf(Name name) const
{
    return name.m_id < m_observers.size() ? &m_observers[name.m_id] : nullptr;
}

void NotificationCenter::addObserver(Ref* target, SEL_Notification selector, const std::string& name, Ref* filterObject)
{
    PF_ASSERT_MAIN_THREAD();
    if (!target || !selector) {
        log("pf: NotificationCenter::addObserver for \"%s\" without a target or selector", name.c_str());
        return;
    }
    const Name handle = NotificationCenter::name(name);
    if (handle.m_id >= m_observers.size()) m_observers.resize(handle.m_id + 1);
    Observers& observers = m_observers[handle.m_id];
    // Only the target is compared, so a second add with another selector or filter is dropped too
    // and the first one stands.
    for (const Observer& observer : observers)
        if (observer.target == target) return;
    // Appending the next id keeps the list sorted, which the binary search in post() relies on.
    observers.push_back(Observer{m_nextId++, target, selector, filterObject});
    ++m_observations[target];
    target->markRegistered();
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name)
{
    PF_ASSERT_MAIN_THREAD();
    const Name handle = find(name);
    if (handle.m_id == 0 || handle.m_id >= m_observers.size()) return;
    Observers& observers = m_observers[handle.m_id];
    // A target is in a list at most once, so the loop can stop at the first match.
    for (auto it = observers.begin(); it != observers.end(); ++it) {
        if (it->target == target) {
            observers.erase(it);
            forgetObservation(target);
            break;
        }
    }
}

void NotificationCenter::removeAllObservers(Ref* target)
{
    PF_ASSERT_MAIN_THREAD();
    removeTarget(target);
}

void NotificationCenter::forgetObservation(const Ref* target)
{
    auto it = m_observations.find(target);
    // The entry goes at zero, so being in the map means having at least one registration.
    if (it != m_observations.end() && --it->second == 0) m_observations.erase(it);
}

std::string NotificationCenter::removeTarget(Ref* target)
{
    std::string removed;
    // Most objects that go were never observers here: no walk for them.
    if (m_observations.find(target) == m_observations.end()) return removed;
    m_observations.erase(target);
    std::vector<const std::string*> under;
    for (std::size_t id = 1; id < m_observers.size(); ++id) {
        Observers& observers = m_observers[id];
        const auto before = observers.size();
        observers.erase(std::remove_if(observers.begin(), observers.end(),
                                       [target](const Observer& observer) { return observer.target == target; }),
                        observers.end());
        // str() refers into the name table, not into the temporary Name, so the pointer outlives
        // this statement.
        if (observers.size() != before) under.push_back(&Name(static_cast<std::uint32_t>(id)).str());
    }
    // Named in alphabetical order, whatever order the names were interned in.
    std::sort(under.begin(), under.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    // For the names a and b this builds: notification observer of "a", "b".
    for (const std::string* name : under)
        removed += (removed.empty() ? "notification observer of \"" : "\", \"") + *name;
    if (!removed.empty()) removed += "\"";
    return removed;
}

void NotificationCenter::postNotification(Name name, Ref* object)
{
    post(name, object);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object)
{
    postByName(name, object);
}

// A null pointer is posted as the empty name.
void NotificationCenter::postNotification(const char* name, Ref* object)
{
    postByName(name ? std::string_view(name) : std::string_view(), object);
}

void NotificationCenter::postByName(std::string_view name, Ref* object)
{
    const Name handle = find(name);
    if (handle.isValid()) {
        post(handle, object);
        return;
    }
    PF_ASSERT_MAIN_THREAD();
    // A name nobody ever observed: only the spy sees it.
    if (m_spy) {
        PostSpy spy = m_spy;
        spy(std::string(name), object);
    }
}

void NotificationCenter::post(Name name, Ref* object)
{
    PF_ASSERT_MAIN_THREAD();
    if (m_spy) {
        // A copy: the spy may replace itself.
        PostSpy spy = m_spy;
        spy(name.str(), object);
    }
    // Fetched after the spy has run, since the spy may add observers and so move the lists. An
    // invalid name ends here, as slot 0 holds no observers.
    const Observers* observers = observersOf(name);
    if (!observers || observers->empty()) return;

    // Only ids are kept: an entry removed by an earlier handler is simply not
    // found again, and one added during the post has an id outside the snapshot.
    // Small snapshots stay on the stack, off the per-frame heap.
    const std::size_t count = observers->size();
    std::uint64_t inlineIds[kInlineObservers];
    std::vector<std::uint64_t> heapIds;
    std::uint64_t* ids = inlineIds;
    if (count > kInlineObservers) {
        heapIds.resize(count);
        ids = heapIds.data();
    }
    for (std::size_t i = 0; i < count; ++i)
        ids[i] = (*observers)[i].id;

    // A handler may drop the last other reference to the object while later observers still need
    // it.
    if (object) object->retain();
    for (std::size_t i = 0; i < count; ++i) {
        // Looked up again each time: a handler may have changed the list.
        const Observers& now = m_observers[name.m_id];
        // If the snapshot is 3, 5, 9 and a handler removes 5 and adds 12, the search for 5 lands
        // on 9, which does not match and is skipped; 12 is not searched for.
        auto entry = std::lower_bound(now.begin(), now.end(), ids[i],
                                      [](const Observer& observer, std::uint64_t id) { return observer.id < id; });
        if (entry == now.end() || entry->id != ids[i]) continue;
        // A copy, since the handler may change the list and leave entry dangling.
        const Observer observer = *entry;
        // A post without an object does not reach an observer that has a filter.
        if (observer.filter && observer.filter != object) continue;
        (observer.target->*observer.selector)(object);
    }
    if (object) object->release();
}

unsigned int NotificationCenter::observerCount(const std::string& name) const
{
    const Observers* observers = observersOf(find(name));
    return observers ? static_cast<unsigned int>(observers->size()) : 0u;
}

bool NotificationCenter::isObserving(const Ref* target, const std::string& name) const
{
    const Observers* observers = observersOf(find(name));
    if (!observers) return false;
    for (const Observer& observer : *observers)
        if (observer.target == target) return true;
    return false;
}

} // namespace pf
