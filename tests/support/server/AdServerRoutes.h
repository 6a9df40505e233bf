#pragma once
// The maker's ad server on the scripted server: ad requests answered from a
// queue of scripted replies (real JSON, or any bytes), the click reports and
// the impression and click-count pings that ads send, all recorded.
//
//   bimtest::AdServerRoutes ads(server);
//   ads.queueJson(reply);                       // the next ad request's answer
//   kz::KZAdServerSlot::setProductionBaseAddress(server.baseUrl());
//   ads.fetches();                              // the ad requests received

#include "support/server/ServerReply.h"
#include "support/server/ServerRequest.h"

#include <json/json.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bimtest {

class ScriptedServer;

class AdServerRoutes {
public:
    static constexpr const char* kFetchPath = "/adserver/mobileadservice";
    static constexpr const char* kDevelopmentFetchPath = "/vantelo-account/public/adserver/mobileadservice";
    static constexpr const char* kClickPath = "/adserver/mobileadservice/click";
    static constexpr const char* kPixelPrefix = "/ads/pixel/";
    static constexpr const char* kClickCountPrefix = "/ads/clickcount/";

    // Registers the routes; until a reply is queued an ad request gets a 404.
    explicit AdServerRoutes(ScriptedServer& server);

    void queueReply(const ServerReply& reply);
    void queueJson(const Json::Value& reply);
    // The answer once the queue has run out.
    void setDefaultReply(const ServerReply& reply);

    std::string pixelUrl(const std::string& name) const;
    std::string clickCountUrl(const std::string& name) const;

    // What each route received, in order.
    std::vector<ServerRequest> fetches() const;
    std::vector<ServerRequest> clicks() const;
    std::vector<ServerRequest> pixels() const;
    std::vector<ServerRequest> clickCounts() const;

private:
    struct State {
        std::mutex mutex;
        std::deque<ServerReply> queue;
        ServerReply fallback;
    };
    std::vector<ServerRequest> requestsTo(const std::string& path, bool prefix) const;

    ScriptedServer& m_server;
    std::shared_ptr<State> m_state;
};

} // namespace bimtest
