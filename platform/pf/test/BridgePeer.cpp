#include "pf/test/BridgePeer.h"

#include "pf/base/Log.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/test/Harness.h"

#include <memory>
#include <thread>

namespace pf {
namespace test {

namespace {

BridgePeer* s_shared = nullptr;

} // namespace

BridgePeer* BridgePeer::shared()
{
    if (!s_shared) {
        s_shared = new BridgePeer();
        SingletonRegistry::addDeleting(s_shared, SingletonRegistry::kServices);
        JavaBridge::shared()->setTransport([](const std::string& channel, const std::string& json) {
            if (s_shared) s_shared->receive(channel, json);
        });
    }
    return s_shared;
}

BridgePeer::~BridgePeer()
{
    if (JavaBridge* bridge = JavaBridge::existing()) bridge->setTransport(nullptr);
}

void BridgePeer::receive(const std::string& channel, const std::string& json)
{
    SentMessage message;
    message.channel = channel;
    message.raw = json;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(json.data(), json.data() + json.size(), &message.params, &errors))
        pf::log("BridgePeer: unreadable message on %s: %s", channel.c_str(), errors.c_str());
    if (message.params.isObject() && message.params["method"].isString())
        message.method = message.params["method"].asString();
    m_sent.push_back(message);

    for (const Responder& r : m_responders) {
        if (r.channel != channel || (!r.method.empty() && r.method != message.method)) continue;
        std::string name = r.fixedName;
        if (name.empty() && message.params.isObject() && message.params[r.nameKey].isString())
            name = message.params[r.nameKey].asString();
        if (name.empty()) {
            pf::log("BridgePeer: no \"%s\" in a %s message to answer", r.nameKey.c_str(), channel.c_str());
            continue;
        }
        reply(name, r.json.c_str());
    }
}

std::vector<SentMessage> BridgePeer::sent(const std::string& channel, const std::string& method) const
{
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
