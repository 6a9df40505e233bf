#pragma once
// The maker's analytics service on the scripted server: "POST /api" takes one
// JSON batch {"uid","did","aid","events":[...]} and answers 200; a body that
// is no such batch, or one sent without the JSON content type, gets 400.
// The service keeps every batch it accepted, in arrival order.

#include "support/server/ScriptedServer.h"

#include <json/json.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace bimtest {

class InsightsService {
public:
    static constexpr const char* kPath = "/api";

    // Adds the route; the service must outlive the server's use of it.
    void addRoutes(ScriptedServer& server);

    std::vector<Json::Value> batches() const;
    // The "eid" of every accepted event, batch after batch.
    std::vector<int> receivedEids() const;
    std::size_t rejectedCount() const;

private:
    ServerReply handle(const ServerRequest& request);

    mutable std::mutex m_mutex;
    std::vector<Json::Value> m_batches;
    std::size_t m_rejected = 0;
};

} // namespace bimtest
