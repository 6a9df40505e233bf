/*
 * Plays the receiving end of the bridge in tests. The transport set in shared() hands messages to
 * receive(), which appends the raw text to one buffer and notes its offsets, then lets matching
 * responders answer through the bridge. Parsing is put off until a query such as sent() calls
 * readRecords(), or until a responder needs the method or a callback name. Registrations, pending
 * calls and unreleased replies are read from the bridge itself and not kept here.
 */
#include "pf/test/BridgePeer.h"

#include "pf/base/Log.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/test/Harness.h"

#include <memory>
#include <thread>

namespace pf {
namespace test {

namespace {

// Null before the first shared() and again after teardown, so the next shared() builds a new peer
// and attaches it.
BridgePeer* s_shared = nullptr;

// Room kept from the first message on: a long run sends a few hundred.
constexpr std::size_t kInitialTexts = 64 * 1024;
constexpr std::size_t kInitialRecords = 2048;

} // namespace

BridgePeer* BridgePeer::shared()
{
    if (!s_shared) {
        s_shared = new BridgePeer();
        SingletonRegistry::addDeleting(s_shared, SingletonRegistry::kServices);
        // Reads the global at call time and captures nothing, so a message that arrives after the
        // slot was nulled is dropped.
        JavaBridge::shared()->setTransport([](const std::string& channel, const std::string& json) {
            if (s_shared) s_shared->receive(channel, json);
        });
    }
    return s_shared;
}

BridgePeer::~BridgePeer()
{
    // Uses existing() with a null test because the bridge may already be gone when the peer is
    // torn down.
    if (JavaBridge* bridge = JavaBridge::existing()) bridge->setTransport(nullptr);
}

void BridgePeer::receive(const std::string& channel, const std::string& json)
{
    if (m_texts.capacity() < kInitialTexts) m_texts.reserve(kInitialTexts);
    if (m_records.capacity() < kInitialRecords) m_records.reserve(kInitialRecords);
    // The offsets must be taken before the text is appended. With 100 characters stored, a channel
    // of 3 and a json of 20 give {100, 3, 103, 20}.
    m_records.push_back(Record{m_texts.size(), channel.size(), m_texts.size() + channel.size(), json.size()});
    m_texts += channel;
    m_texts += json;

    const SentMessage* message = nullptr;
    SentMessage parsed;
    // Walks the live responder list, so nothing reached from reply() may add or clear responders.
    // Several matching responders all answer, in the order they were added.
    for (const Responder& r : m_responders) {
        if (r.channel != channel) continue;
        // Parsed on the first responder of this channel and reused for the rest; a channel without
        // responders costs no parse.
        if (!message) {
            parsed = parse(channel, json);
            message = &parsed;
        }
        if (!r.method.empty() && r.method != message->method) continue;
        // A fixed name wins. Otherwise the name is looked up under nameKey, and find() is called
        // only when the parameters are an object, since jsoncpp rejects it on arrays and plain
        // values.
        std::string name = r.fixedName;
        const Json::Value* named = message->params.isObject()
                                       ? message->params.find(r.nameKey.data(), r.nameKey.data() + r.nameKey.size())
                                       : nullptr;
        if (name.empty() && named && named->isString()) name = named->asString();
        if (name.empty()) {
            pf::log("BridgePeer: no \"%s\" in a %s message to answer", r.nameKey.c_str(), channel.c_str());
            continue;
        }
        reply(name, r.json.c_str());
    }
}

// An unreadable message is logged and still returned with its channel and raw text, so a test can
// see that it was sent.
SentMessage BridgePeer::parse(const std::string& channel, const std::string& json) const
{
    if (!m_reader) m_reader.reset(Json::CharReaderBuilder().newCharReader());
    SentMessage message;
    message.channel = channel;
    message.raw = json;
    std::string errors;
    if (!m_reader->parse(json.data(), json.data() + json.size(), &message.params, &errors))
        pf::log("BridgePeer: unreadable message on %s: %s", channel.c_str(), errors.c_str());
    if (message.params.isObject()) {
        static const char kMethod[] = "method";
        const Json::Value* method = message.params.find(kMethod, kMethod + sizeof kMethod - 1);
        if (method && method->isString()) message.method = method->asString();
    }
    return message;
}

// The size of m_sent doubles as the read position: with 3 records and 1 parsed, records 1 and 2
// are read now. Appending may move the stored messages, so a pointer from last() holds only until
// a later message is read or clear() runs.
void BridgePeer::readRecords() const
{
    while (m_sent.size() < m_records.size()) {
        const Record& record = m_records[m_sent.size()];
        m_sent.push_back(
            parse(m_texts.substr(record.channelAt, record.channelSize), m_texts.substr(record.rawAt, record.rawSize)));
    }
}

// These three must be emptied together: records are offsets into the text, and the size of m_sent
// indexes the records. Responders stay.
void BridgePeer::clear()
{
    m_texts.clear();
    m_records.clear();
    m_sent.clear();
}

std::vector<SentMessage> BridgePeer::sent(const std::string& channel, const std::string& method) const
{
    readRecords();
    std::vector<SentMessage> result;
    for (const SentMessage& m : m_sent)
        if (m.channel == channel && (method.empty() || m.method == method)) result.push_back(m);
    return result;
}

void BridgePeer::reply(const std::string& name, const char* json)
{
    JavaBridge::shared()->reply(name, json);
}

void BridgePeer::replyFromThread(const std::string& name, const char* json)
{
    JavaBridge* bridge = JavaBridge::shared();
    // The flag keeps a null json apart from an empty one, which the copied string alone could not
    // do.
    std::string copy = json ? json : "";
    bool hasJson = json != nullptr;
    std::thread([bridge, name, copy, hasJson] { bridge->reply(name, hasJson ? copy.c_str() : nullptr); }).join();
}

void BridgePeer::autoRespond(const std::string& channel, const std::string& method, const std::string& nameKey,
                             const std::string& json)
{
    m_responders.push_back(Responder{channel, method, nameKey, std::string(), json});
}

void BridgePeer::autoRespondTo(const std::string& channel, const std::string& method, const std::string& name,
                               const std::string& json)
{
    m_responders.push_back(Responder{channel, method, std::string(), name, json});
}

std::size_t BridgePeer::pendingCount() const
{
    return JavaBridge::shared()->pendingCount();
}

std::vector<std::pair<std::string, std::string>> BridgePeer::registered() const
{
    std::vector<std::pair<std::string, std::string>> result;
    for (const auto& r : JavaBridge::shared()->registrations())
        result.emplace_back(r.group, r.name);
    return result;
}

std::vector<std::string> BridgePeer::unreleasedDictionaries() const
{
    return JavaBridge::shared()->unreleasedReplies();
}

} // namespace test
} // namespace pf
