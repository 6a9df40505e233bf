/*
 * Answers ad requests from a queue of scripted replies and reports what arrived by filtering the
 * server's own request log. The setters run on the test's side and the route handlers on the
 * server's, and they meet in one State guarded by its mutex. The query methods keep no record of
 * their own, so queued replies and received requests are independent.
 */
#include "support/server/AdServerRoutes.h"

#include "support/server/ScriptedServer.h"

namespace bimtest {

AdServerRoutes::AdServerRoutes(ScriptedServer& server) : m_server(server), m_state(std::make_shared<State>())
{
    m_state->fallback = ServerReply::text("no ad", 404);
    // The handlers hold the shared state and not this object, so they stay valid even if this
    // object is destroyed before the server.
    std::shared_ptr<State> state = m_state;
    // Both fetch paths draw on one queue: with A and B queued, a production request gets A, a
    // development request after it gets B, and later ones get the fallback, which is never used
    // up.
    auto fetch = [state](const ServerRequest&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->queue.empty()) return state->fallback;
        ServerReply reply = state->queue.front();
        state->queue.pop_front();
        return reply;
    };
    server.route("POST", kFetchPath, fetch);
    server.route("POST", kDevelopmentFetchPath, fetch);
    auto ping = [](const ServerRequest&) { return ServerReply::text(""); };
    server.route("GET", kClickPath, ping);
    server.route("GET", std::string(kPixelPrefix) + "*", ping);
    server.route("GET", std::string(kClickCountPrefix) + "*", ping);
}

void AdServerRoutes::queueReply(const ServerReply& reply)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->queue.push_back(reply);
}

void AdServerRoutes::queueJson(const Json::Value& reply)
{
    queueReply(ServerReply::json(reply));
}

void AdServerRoutes::setDefaultReply(const ServerReply& reply)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->fallback = reply;
}

std::string AdServerRoutes::pixelUrl(const std::string& name) const
{
    return m_server.url(kPixelPrefix + name);
}

std::string AdServerRoutes::clickCountUrl(const std::string& name) const
{
    return m_server.url(kClickCountPrefix + name);
}

std::vector<ServerRequest> AdServerRoutes::requestsTo(const std::string& path, bool prefix) const
{
    std::vector<ServerRequest> out;
    for (const ServerRequest& request : m_server.requests()) {
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test.
        const bool match = prefix ? request.path.rfind(path, 0) == 0 : request.path == path;
        if (match) out.push_back(request);
    }
    return out;
}

std::vector<ServerRequest> AdServerRoutes::fetches() const
{
    std::vector<ServerRequest> out;
    // Whole paths are compared because the click path begins with the fetch path. One pass over
    // the log keeps the arrival order across both paths.
    for (const ServerRequest& request : m_server.requests())
        if (request.path == kFetchPath || request.path == kDevelopmentFetchPath) out.push_back(request);
    return out;
}

std::vector<ServerRequest> AdServerRoutes::clicks() const
{
    return requestsTo(kClickPath, false);
}

std::vector<ServerRequest> AdServerRoutes::pixels() const
{
    return requestsTo(kPixelPrefix, true);
}

std::vector<ServerRequest> AdServerRoutes::clickCounts() const
{
    return requestsTo(kClickCountPrefix, true);
}

} // namespace bimtest
