#pragma once
// Test stand-in for the Java side of the bridge: records every message sent,
// injects replies (also from another thread), answers scripted calls, and
// reports registrations and reply dictionaries callees never released.

#include <json/json.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pf {
namespace test {

struct SentMessage {
    std::string channel;
    // The "method" parameter, "" when the message has none.
    std::string method;
    Json::Value params;
    std::string raw;
};

class BridgePeer {
public:
    // Attaches itself to the bridge; messages sent before that are handed over.
    static BridgePeer* shared();

    std::vector<SentMessage> sent() const
    {
        readRecords();
        return m_sent;
    }
    // With an empty method, every message of the channel.
    std::vector<SentMessage> sent(const std::string& channel, const std::string& method = std::string()) const;
    // Null when nothing was sent.
    const SentMessage* last() const
    {
        readRecords();
        return m_sent.empty() ? nullptr : &m_sent.back();
    }
    void clear();

    // Null json means a reply without parameters.
    void reply(const std::string& name, const char* json);
    void reply(const std::string& name, const std::string& json) { reply(name, json.c_str()); }
    // The same from a separate thread, joined before returning.
    void replyFromThread(const std::string& name, const char* json);

    // On (channel, method) reply with json to the name found under nameKey in
    // the message (e.g. "callback"); an empty method matches every message.
    void autoRespond(const std::string& channel, const std::string& method, const std::string& nameKey,
                     const std::string& json);
    // The same to a fixed callback name.
    void autoRespondTo(const std::string& channel, const std::string& method, const std::string& name,
                       const std::string& json);
    void clearAutoResponders() { m_responders.clear(); }

    std::size_t pendingCount() const;
    // (group, name) in registration order.
    std::vector<std::pair<std::string, std::string>> registered() const;
    std::vector<std::string> unreleasedDictionaries() const;

    ~BridgePeer();

private:
    struct Responder {
        std::string channel;
        std::string method;
        std::string nameKey;
        std::string fixedName;
        std::string json;
    };

    // Where one message's channel and text sit in m_texts.
    struct Record {
        std::size_t channelAt;
        std::size_t channelSize;
        std::size_t rawAt;
        std::size_t rawSize;
    };

    BridgePeer() = default;
    void receive(const std::string& channel, const std::string& json);
    SentMessage parse(const std::string& channel, const std::string& json) const;
    // Parses the records not read yet into m_sent.
    void readRecords() const;

    // The Java side's own work lands in the frames of whoever sends, so a
    // message is only copied into storage that grows by doubling, and parsed
    // when a test looks (or a scripted answer needs it).
    std::string m_texts;
    std::vector<Record> m_records;
    mutable std::vector<SentMessage> m_sent;
    std::vector<Responder> m_responders;
    mutable std::unique_ptr<Json::CharReader> m_reader;
};

} // namespace test
} // namespace pf
