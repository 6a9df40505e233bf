#pragma once
// The JSON message bridge to the Java side. Calls go out as (channel, JSON
// parameters); replies come back by callback name and are delivered on the
// main thread at the next frame's system drain, to the first callback
// registered under that name, once. The callee owns the reply dictionary
// (one reference, to release) or gets null when the reply had no parameters.

#include "pf/base/Selectors.h"
#include "pf/bridge/BridgeJson.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace pf {

class Dictionary;
class Ref;

class JavaBridge {
public:
    // Receives each outgoing message; the Java side or its test stand-in.
    using Transport = std::function<void(const std::string& channel, const std::string& json)>;

    struct Registration {
        std::string group;
        std::string name;
    };

    // Messages kept while no transport is attached; older ones are dropped.
    static constexpr std::size_t kMaxUnsent = 1000;

    static JavaBridge* shared();
    static JavaBridge* existing();

    // Main thread. Null params travel as an empty object.
    void send(const std::string& channel, Dictionary* params);
    // Main thread. The same message as a dictionary of these texts (a null
    // value left out), written into the bridge's own buffer: a sender on the
    // per-frame path needs no heap.
    void sendTexts(const std::string& channel, std::initializer_list<BridgeJson::TextField> fields);

    // Main thread. The target is not retained: remove the group before it
    // goes away (a forgotten one is purged and reported as dangling). The
    // sender argument is the target when it is a Node, else null.
    void registerCallback(const std::string& name, const std::string& group, Ref* target, SEL_BridgeCallback selector);
    // Removes the group's callbacks and drops replies waiting for names no
    // callback answers any more.
    void removeGroup(const std::string& group);

    // Main thread: a local delivery treated like a reply; the bridge keeps a
    // reference to params until it hands it over.
    void handOn(const std::string& name, Dictionary* params);
    // Any thread: the reply's JSON text, or null for a reply without parameters.
    void reply(const std::string& name, const char* json);

    void setTransport(Transport transport);

    std::size_t pendingCount() const;
    std::vector<Registration> registrations() const;
    // Reply dictionaries handed to callees and still alive, by callback name.
    std::vector<std::string> unreleasedReplies() const;

    ~JavaBridge();

private:
    struct Callback {
        std::string name;
        std::string group;
        Ref* target = nullptr;
        SEL_BridgeCallback selector = nullptr;
    };
    struct Pending {
        unsigned long id = 0;
        std::string name;
        bool hasText = false;
        std::string text;
        Dictionary* dict = nullptr; // handOn only
    };

    JavaBridge();
    JavaBridge(const JavaBridge&) = delete;
    JavaBridge& operator=(const JavaBridge&) = delete;

    // Hands the text to the transport, or keeps it while there is none.
    void transmit(const std::string& channel, const std::string& json);
    void enqueue(Pending pending);
    void deliver(unsigned long id);
    std::string purge(Ref* object);

    mutable std::mutex m_mutex;
    std::vector<Callback> m_callbacks;
    std::deque<Pending> m_pending;
    std::map<const Ref*, std::string> m_outstanding;
    std::deque<std::pair<std::string, std::string>> m_unsent;
    // Shared so a send takes it without copying the callable.
    std::shared_ptr<const Transport> m_transport;
    // sendTexts' text, reused; a send from inside the transport writes its own.
    std::string m_textBuffer;
    bool m_textBufferBusy = false;
    unsigned long m_nextId = 1;
    int m_purgerId = 0;
};

} // namespace pf
