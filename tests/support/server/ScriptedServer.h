#pragma once
// The project's scripted HTTP/1.1 server for loopback tests (and later the
// host): it stands in for the maker's services on 127.0.0.1.
//
//   bimtest::ScriptedServer server;
//   server.route("POST", "/api", [](const bimtest::ServerRequest& r) {
//       return bimtest::ServerReply::json(...);           // status, headers, bytes
//   });
//   server.route("GET", "/images/*", handler);            // trailing "*": a prefix
//   server.start();                                       // or startTls(certificates)
//   url = server.url("/api");                             // "http://127.0.0.1:<port>/api"
//   server.misbehave("POST", "/api", ServerFault::status500().onlyNext(1));
//   server.misbehaveAll(ServerFault::noAnswer());
//   server.requests();                                    // every request received, in order
//
// Routes: method "*" matches any method; an exact path wins over a prefix,
// a longer prefix over a shorter one, a route for the method over "*"; a later route for the same method and
// path replaces the earlier one; no route answers 404. Each engineer adds
// their routes from their own files through route(), e.g. a function
// `addCloudRoutes(ScriptedServer&)`. Routes and faults may change while the
// server runs. Handlers run on the server's one thread, one request at a
// time, so a handler's own state needs no lock against other handlers; the
// test reads that state after the client's response has arrived.
//
// Every connection carries one request ("Connection: close"); a body sent
// with "Expect: 100-continue" is asked for. The server is bounded: requests
// larger than 16 MB or slower than 5 s are dropped, and its thread stops by
// itself after `setIdleLimit` seconds (60 by default) without a connection,
// or at stop() / destruction.

#include "support/server/ServerFault.h"
#include "support/server/ServerReply.h"
#include "support/server/ServerRequest.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bimtest {

class TestCertificates;

class ScriptedServer {
public:
    using Handler = std::function<ServerReply(const ServerRequest&)>;

    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    void route(const std::string& method, const std::string& path, Handler handler);
    void misbehave(const std::string& method, const std::string& path, const ServerFault& fault);
    void misbehaveAll(const ServerFault& fault);
    void clearFaults();

    // Listens on 127.0.0.1 at a free port; false when it cannot.
    bool start();
    // The same behind TLS with the given server certificate and key.
    bool startTls(const TestCertificates& certificates);
    void stop();
    bool isRunning() const { return m_running; }
    void setIdleLimit(double seconds) { m_idleLimitMs = static_cast<long>(seconds * 1000); }

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" or "https://…".
    std::string baseUrl() const;
    std::string url(const std::string& pathAndQuery) const;

    std::vector<ServerRequest> requests() const;
    std::size_t requestCount() const;
    // The last request received (an empty one when there is none).
    ServerRequest lastRequest() const;
    void clearRequests();
    // Blocks (real time) until `count` requests have arrived.
    bool waitForRequests(std::size_t count, double seconds) const;

private:
    struct Route {
        std::string method;
        std::string path;
        bool prefix = false;
        Handler handler;
        ServerFault fault;
    };
    class Connection;

    bool startListening();
    void run();
    void serve(Connection& connection);
    bool readRequest(Connection& connection, ServerRequest& request);
    // The route for the request, or null; takes the fault that applies (and wears it down).
    Handler findHandler(const ServerRequest& request, ServerFault& fault);
    void answer(Connection& connection, const ServerRequest& request, ServerReply reply, const ServerFault& fault);
    bool pause(long ms);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Route> m_routes;
    ServerFault m_globalFault;
    std::vector<ServerRequest> m_requests;

    int m_listenFd = -1;
    int m_port = 0;
    bool m_tls = false;
    void* m_sslContext = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    long m_idleLimitMs = 60000;
    std::thread m_thread;
};

} // namespace bimtest
