#pragma once
// The maker's services for a session, in-process: the project's scripted
// server on 127.0.0.1 at a free port, with the cloud service and the
// analytics route, and every maker host and the picture host pointed at it
// through the run-time settings. Nothing leaves the machine.

#include "support/server/CloudService.h"
#include "support/server/InsightsRoutes.h"
#include "support/server/ScriptedServer.h"

#include <string>

class HostNetwork {
public:
    // The signing constant the session's cloud service and client share.
    static constexpr const char* kSigningConstant = "BimHostSessionSigningConstant0123456789";

    HostNetwork();
    ~HostNetwork();
    HostNetwork(const HostNetwork&) = delete;
    HostNetwork& operator=(const HostNetwork&) = delete;

    // Listens and points the hosts at the server; false with the reason.
    bool start(std::string& error);
    std::string baseUrl() const { return m_server.baseUrl(); }

    // What the configuration answers with.
    void setConfig(const Json::Value& results) { m_cloud.setResults("getConfig", results); }
    // Cloud calls by method, in arrival order; analytics batches taken.
    std::vector<std::string> cloudMethods() const { return m_cloud.methods(); }
    std::size_t analyticsBatches() const { return m_insights.batches().size(); }

private:
    bimtest::ScriptedServer m_server;
    bimtest::CloudService m_cloud;
    bimtest::InsightsService m_insights;
};
