/*
 * Carries messages out through a replaceable transport and routes replies to registered callbacks
 * on the main thread. Outgoing JSON waits in a bounded queue until a transport is set. Incoming
 * replies can be queued from another thread; each gets an id, and a task posted to the main thread
 * uses it to find the reply and a callback by name. One mutex guards the queues and callbacks, and
 * it is released before transports or callbacks run and before dictionaries are released, because
 * those can call back into the bridge.
 */
#include "pf/bridge/JavaBridge.h"

#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/base/Ref.h"
#include "pf/base/RefRegistry.h"
#include "pf/base/String.h"
#include "pf/base/Thread.h"
#include "pf/bridge/BridgeJson.h"
#include "pf/scene/Node.h"
#include "pf/system/MainThread.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <cassert>
#include <set>

namespace pf {

namespace {

// Guards only the pointer below; the bridge's own state has a separate mutex.
std::mutex s_instanceMutex;
JavaBridge* s_shared = nullptr;

} // namespace

JavaBridge* JavaBridge::shared()
{
    // Replies may arrive on a Java thread before the main thread asked.
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (!s_shared) {
        s_shared = new JavaBridge();
        SingletonRegistry::add(&s_shared, SingletonRegistry::kServices, [] {
            JavaBridge* bridge = nullptr;
            {
                std::lock_guard<std::mutex> guard(s_instanceMutex);
                std::swap(bridge, s_shared);
            }
            // Deleted after the lock is gone, because the mutex is not recursive and code run by
            // the destructor may call existing(), which then returns null.
            delete bridge;
        });
    }
    return s_shared;
}

JavaBridge* JavaBridge::existing()
{
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    return s_shared;
}

JavaBridge::JavaBridge()
{
    // Room for the usual breadcrumb or poll, so even the first needs no heap.
    m_textBuffer.reserve(256);
    m_purgerId = RefRegistry::addRegistry([this](Ref* object) { return purge(object); });
}

JavaBridge::~JavaBridge()
{
    // The purger captures this, so it must be unregistered before the bridge's members are
    // destroyed.
    RefRegistry::removeRegistry(m_purgerId);
    for (Pending& pending : m_pending)
        if (pending.dict) pending.dict->release();
}

void JavaBridge::send(const std::string& channel, Dictionary* params)
{
    PF_ASSERT_MAIN_THREAD();
    transmit(channel, BridgeJson::toJson(params));
}

void JavaBridge::sendTexts(const std::string& channel, std::initializer_list<BridgeJson::TextField> fields)
{
    PF_ASSERT_MAIN_THREAD();
    std::string nested;
    // A transport may call sendTexts again while it still reads the shared buffer by reference.
    // The nested call then writes into its own string instead of overwriting the text being sent.
    std::string& json = m_textBufferBusy ? nested : m_textBuffer;
    if (!BridgeJson::writeTextObject(json, fields.begin(), fields.size())) {
        // Text that is not UTF-8: the dictionary path decides what travels.
        Dictionary* params = Dictionary::create();
        for (const BridgeJson::TextField& field : fields)
            if (field.key && field.value) params->setObject(String::create(field.value), field.key);
        send(channel, params);
        return;
    }
    const bool owner = &json == &m_textBuffer;
    if (owner) m_textBufferBusy = true;
    transmit(channel, json);
    if (owner) m_textBufferBusy = false;
}

void JavaBridge::transmit(const std::string& channel, const std::string& json)
{
    std::shared_ptr<const Transport> transport;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_transport) {
            // When the queue is full the oldest message makes room for the newest.
            if (m_unsent.size() >= kMaxUnsent) m_unsent.pop_front();
            m_unsent.emplace_back(channel, json);
            return;
        }
        // The shared pointer keeps the function alive during the call below, even if setTransport
        // replaces it meanwhile.
        transport = m_transport;
    }
    (*transport)(channel, json);
}

void JavaBridge::setTransport(Transport transport)
{
    std::deque<std::pair<std::string, std::string>> unsent;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied rather than moved, since the loop below still calls it.
        m_transport = transport ? std::make_shared<const Transport>(transport) : nullptr;
        // Clearing the transport leaves queued messages for the next one; setting one takes them
        // all, to be sent oldest first.
        if (transport) unsent.swap(m_unsent);
    }
    for (auto& message : unsent)
        transport(message.first, message.second);
}

void JavaBridge::registerCallback(const std::string& name, const std::string& group, Ref* target,
                                  SEL_BridgeCallback selector)
{
    PF_ASSERT_MAIN_THREAD();
    if (!target || !selector || name.empty()) {
        pf::log("JavaBridge: callback \"%s\" needs a target and a selector", name.c_str());
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // An exact repeat is ignored even under another group, so the first registration's group stays
    // in force.
    for (const Callback& cb : m_callbacks)
        if (cb.name == name && cb.target == target && cb.selector == selector) return;
    // The target is not retained. The mark makes its destructor call purge, which removes the
    // entry before it can dangle.
    target->markRegistered();
    m_callbacks.push_back(Callback{name, group, target, selector});
}

void JavaBridge::removeGroup(const std::string& group)
{
    // Dictionaries are collected here and released after unlocking: destroying one that is marked
    // runs purge, which takes the same mutex and would deadlock.
    std::vector<Dictionary*> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::set<std::string> names;
        for (const Callback& cb : m_callbacks)
            if (cb.group == group) names.insert(cb.name);
        m_callbacks.erase(std::remove_if(m_callbacks.begin(), m_callbacks.end(),
                                         [&](const Callback& cb) { return cb.group == group; }),
                          m_callbacks.end());
        // Names another group still serves keep their waiting replies; only names that just lost
        // their last callback stay in the set.
        for (const Callback& cb : m_callbacks)
            names.erase(cb.name);
        auto unanswered = [&](const Pending& p) { return names.count(p.name) > 0; };
        for (const Pending& p : m_pending)
            if (unanswered(p) && p.dict) dropped.push_back(p.dict);
        m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), unanswered), m_pending.end());
    }
    for (Dictionary* dict : dropped)
        dict->release();
}

void JavaBridge::handOn(const std::string& name, Dictionary* params)
{
    PF_ASSERT_MAIN_THREAD();
    // Keeps the dictionary alive while it waits. The callback receives this reference, or it is
    // dropped if the reply is.
    if (params) params->retain();
    enqueue(Pending{0, name, false, std::string(), params});
}

void JavaBridge::reply(const std::string& name, const char* json)
{
    // A null json is delivered as a null dictionary without parsing.
    enqueue(Pending{0, name, json != nullptr, json ? std::string(json) : std::string(), nullptr});
}

void JavaBridge::enqueue(Pending pending)
{
    unsigned long id;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        id = pending.id = m_nextId++;
        // Queued before the task is posted, since deliver looks the entry up by id.
        m_pending.push_back(std::move(pending));
    }
    // The task holds only the id, so it does nothing if the bridge is gone or removeGroup dropped
    // the entry.
    runOnMainThread([id] {
        if (JavaBridge* bridge = JavaBridge::existing()) bridge->deliver(id);
    });
}

void JavaBridge::deliver(unsigned long id)
{
    Pending pending;
    Callback callback{};
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find_if(m_pending.begin(), m_pending.end(), [id](const Pending& p) { return p.id == id; });
        if (it == m_pending.end()) return; // dropped by removeGroup
        pending = std::move(*it);
        m_pending.erase(it);
        for (const Callback& cb : m_callbacks) {
            if (cb.name == pending.name) {
                // Copied so it can be used after unlocking. Only the first callback registered
                // under the name gets the reply.
                callback = cb;
                found = true;
                break;
            }
        }
    }
    if (!found) {
        pf::log("JavaBridge: no callback for \"%s\"; reply dropped", pending.name.c_str());
        if (pending.dict) pending.dict->release();
        return;
    }
    Dictionary* dict = pending.dict;
    if (pending.hasText) {
        bool ok = true;
        std::string error;
        dict = BridgeJson::parseReply(pending.text, &ok, &error);
        if (!ok)
            pf::log("JavaBridge: reply for \"%s\" is unreadable (%s); delivered as null", pending.name.c_str(),
                    error.c_str());
    }
    if (dict) {
        // Recorded before the call, since the callback may release the dictionary at once. The
        // mark makes its destruction run purge, which erases the entry again.
        dict->markRegistered();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outstanding[dict] = pending.name;
    }
    // Null when the target is not a Node; the callback must accept that.
    Node* sender = dynamic_cast<Node*>(callback.target);
    (callback.target->*callback.selector)(sender, dict);
}

// Runs from an object's destructor, so the pointer serves only for comparison. A delivered
// dictionary is forgotten silently; only callbacks still registered add text, which RefRegistry
// records as a warning.
std::string JavaBridge::purge(Ref* object)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outstanding.erase(object);
    std::string removed;
    for (auto it = m_callbacks.begin(); it != m_callbacks.end();) {
        if (it->target == object) {
            if (!removed.empty()) removed += ", ";
            removed += "JavaBridge callback \"" + it->name + "\" (group \"" + it->group + "\")";
            it = m_callbacks.erase(it);
        } else {
            ++it;
        }
    }
    return removed;
}

std::size_t JavaBridge::pendingCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending.size();
}

std::vector<JavaBridge::Registration> JavaBridge::registrations() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Registration> result;
    for (const Callback& cb : m_callbacks)
        result.push_back(Registration{cb.group, cb.name});
    return result;
}

std::vector<std::string> JavaBridge::unreleasedReplies() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> result;
    for (const auto& entry : m_outstanding)
        result.push_back(entry.second);
    // The entries are keyed by address, so sorting by name gives a repeatable order. A name
    // appears once for each of its dictionaries still alive.
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace pf
