/*
 * Checks analytics batches posted to the scripted server and files them: a good one goes into
 * m_batches and is answered with its event count, while a refused one only raises m_rejected and
 * gets 400. Handling runs on the server's thread while a test may read, so one mutex guards both
 * stores and the readers return copies.
 */
#include "support/server/InsightsRoutes.h"

namespace bimtest {

namespace {

// The ids belong to the batch, so an event that carries one of them is refused; an empty events
// array passes. The object test comes first because a lookup by member name needs an object.
bool isBatch(const Json::Value& body)
{
    if (!body.isObject() || !body["uid"].isString() || !body["did"].isString() || !body["aid"].isInt() ||
        !body["events"].isArray())
        return false;
    for (const Json::Value& event : body["events"])
        if (!event.isObject() || !event["eid"].isInt() || event.isMember("uid") || event.isMember("did") ||
            event.isMember("aid"))
            return false;
    return true;
}

} // namespace

void InsightsService::addRoutes(ScriptedServer& server)
{
    server.route("POST", kPath, [this](const ServerRequest& request) { return handle(request); });
}

ServerReply InsightsService::handle(const ServerRequest& request)
{
    Json::Value body;
    // Compared whole, so a type with a charset parameter is refused too.
    const bool typed = request.header("Content-type") == "application/json";
    if (!typed || !request.json(body) || !isBatch(body)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_rejected;
        return ServerReply::text("bad batch", 400);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_batches.push_back(body);
    }
    Json::Value answer(Json::objectValue);
    answer["status"] = "ok";
    answer["received"] = body["events"].size();
    return ServerReply::json(answer);
}

std::vector<Json::Value> InsightsService::batches() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_batches;
}

std::vector<int> InsightsService::receivedEids() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int> eids;
    for (const Json::Value& batch : m_batches)
        for (const Json::Value& event : batch["events"])
            eids.push_back(event["eid"].asInt());
    return eids;
}

std::size_t InsightsService::rejectedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rejected;
}

} // namespace bimtest
