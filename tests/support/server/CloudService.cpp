/*
 * Plays a cloud-save service in memory, with players keyed by nid. A request is first checked for
 * its signature; auth then hands out a token, and call uses that token to find the player and
 * passes each method, single or batched, to answer. There, scripted errors come first, then the
 * built-in save and score rules, then the responders and results set by the test. The maps, logs
 * and counters share one non-recursive mutex: public methods and the two handlers take it, while
 * the private helpers expect it to be held already.
 */
#include "support/server/CloudService.h"

#include "support/server/ScriptedServer.h"
#include "support/server/ServerReply.h"
#include "support/server/ServerRequest.h"

#include <openssl/sha.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace bimtest {

namespace {

// Gives lowercase hex with two digits per byte, so a byte of 10 becomes "0a". The comparison in
// signatureIsValid is exact, so the case matters.
std::string sha1Hex(const std::string& text)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::string hex;
    char byte[3];
    for (unsigned char d : digest) {
        std::snprintf(byte, sizeof byte, "%02x", d);
        hex += byte;
    }
    return hex;
}

bool parse(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
}

Json::Value error(int code)
{
    Json::Value reply(Json::objectValue);
    reply["error"]["code"] = code;
    return reply;
}

Json::Value results(const Json::Value& value)
{
    Json::Value reply(Json::objectValue);
    reply["type"] = "call";
    reply["results"] = value;
    return reply;
}

// Form values arrive as text; the protocol's integers are decimal.
int intParam(const Json::Value& params, const char* name, int fallback)
{
    // A missing name yields a null value, which is neither integer nor string and so ends in the
    // fallback.
    const Json::Value& value = params[name];
    if (value.isInt()) return value.asInt();
    if (!value.isString()) return fallback;
    const std::string text = value.asString();
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, "12a" gives the fallback. Empty text needs
    // its own test, because strtol stops at its terminator and would otherwise pass as 0.
    return text.empty() || *end != '\0' ? fallback : static_cast<int>(parsed);
}

} // namespace

CloudService::CloudService(const std::string& signingConstant, const std::string& apiKey, const std::string& appPath)
    : m_signingConstant(signingConstant), m_apiKey(apiKey), m_appPath(appPath)
{
}

void CloudService::addRoutes(ScriptedServer& server)
{
    // Both handlers capture this object, so it must outlive the server's use of the routes.
    server.route("POST", "/" + m_appPath + "/cloud/auth", [this](const ServerRequest& r) { return auth(r); });
    server.route("POST", "/" + m_appPath + "/cloud/call", [this](const ServerRequest& r) { return call(r); });
}

bool CloudService::signatureIsValid(const ServerRequest& request) const
{
    const std::string stamp = request.form("t");
    // The hash covers the stamp followed directly by the constant: for stamp "5" and constant "K",
    // h must be the SHA-1 hex of "5K".
    return !stamp.empty() && request.form("h") == sha1Hex(stamp + m_signingConstant) && !request.form("appid").empty();
}

// Creates the player on first use, so callers that only read look in the map instead. The counter
// is shared with the unique ids of saves: the first player gets 1001, a first push then gets 102,
// and the next player 1003.
CloudService::Player& CloudService::player(const std::string& nid)
{
    Player& p = m_players[nid];
    // The service's account ids are decimal numbers; the game reads them so.
    if (p.auid.empty()) p.auid = std::to_string(1000 + m_nextPlayer++);
    return p;
}

ServerReply CloudService::auth(const ServerRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Logged before the checks, so a refused session request still appears in methods(); call logs
    // only after its signature check.
    m_methods.push_back("auth");
    if (!signatureIsValid(request) || request.form("key") != m_apiKey) {
        ++m_refused;
        return ServerReply::text("refused", 403);
    }
    const std::string nid = request.form("nid");
    if (nid.empty()) return ServerReply::json(error(8));
    Player& p = player(nid);
    // A new token replaces the player's previous one, so calls with the old token get code 9. It
    // is stored even when the reply leaves it out.
    p.token = "token-" + std::to_string(m_nextToken++);
    Json::Value reply(Json::objectValue);
    if (!m_authWithoutToken) reply["token"] = p.token;
    reply["auid"] = p.auid;
    return ServerReply::json(reply);
}

ServerReply CloudService::call(const ServerRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!signatureIsValid(request)) {
        ++m_refused;
        return ServerReply::text("refused", 403);
    }
    std::string nid;
    const std::string token = request.form("token");
    for (const auto& [id, p] : m_players)
        if (!token.empty() && p.token == token) nid = id;

    const std::string method = request.form("method");
    if (method != "batch") {
        // What remains after the envelope fields becomes the parameters, all as text, which is why
        // intParam reads strings too.
        Json::Value params(Json::objectValue);
        for (const auto& [name, value] : request.formList)
            if (name != "method" && name != "appid" && name != "token" && name != "t" && name != "h")
                params[name] = value;
        m_methods.push_back(method);
        return ServerReply::json(nid.empty() ? error(9) : answer(nid, method, params));
    }

    Json::Value batch;
    // An unreadable batch gets one error for the whole request; a bad entry inside a readable
    // batch gets its own error and the others still run.
    if (!parse(request.form("batch"), batch) || !batch.isArray()) return ServerReply::json(error(8));
    Json::Value reply(Json::objectValue);
    reply["type"] = "call";
    reply["method"] = "batch";
    reply["results"] = Json::Value(Json::arrayValue);
    for (const Json::Value& entry : batch) {
        const std::string name = entry.isObject() && entry["method"].isString() ? entry["method"].asString() : "";
        m_methods.push_back(name);
        const Json::Value params = entry.isObject() ? entry["params"] : Json::Value();
        Json::Value result = nid.empty() ? error(9) : answer(nid, name, params);
        // Without a shaper the results carry no id and stay in call order, so position is what
        // links them to their calls.
        if (m_batchShaper && entry.isObject() && result.isObject()) result["id"] = entry["id"];
        reply["results"].append(result);
    }
    // Runs under the lock, so a shaper that called a public method of this service would deadlock.
    if (m_batchShaper) m_batchShaper(reply["results"]);
    return ServerReply::json(reply);
}

Json::Value CloudService::answer(const std::string& nid, const std::string& method, const Json::Value& params)
{
    // Each call uses up one scripted error. A call without a session gets code 9 before reaching
    // this point and leaves the script untouched.
    auto scripted = m_scriptedErrors.find(method);
    if (scripted != m_scriptedErrors.end() && !scripted->second.empty()) {
        const int code = scripted->second.front();
        scripted->second.erase(scripted->second.begin());
        return error(code);
    }
    if (method.empty()) return error(6);

    Player& p = player(nid);
    if (method == "checkSaveStatus") {
        // Scripted statuses form one queue for all players, used before any save is looked at.
        if (!m_scriptedStatuses.empty()) {
            const std::string status = m_scriptedStatuses.front();
            m_scriptedStatuses.erase(m_scriptedStatuses.begin());
            return results(status);
        }
        const int uniqueID = intParam(params, "UIl", 0);
        const int version = intParam(params, "Vl", 0);
        if (!p.save.exists) return results("PUSH");
        // Must come before the id comparison, which would call this pair a conflict. With a stored
        // id 102 at version 5, the pairs (-1, -1) and (102, 3) give PULL, (102, 7) PUSH, (102, 5)
        // SYNC and (101, 5) CONFLICT.
        if (uniqueID == -1 && version == -1) return results("PULL");
        if (uniqueID != p.save.uniqueID) return results("CONFLICT");
        if (version == p.save.version) return results("SYNC");
        return results(version > p.save.version ? "PUSH" : "PULL");
    }
    if (method == "pushData") {
        Json::Value data;
        // The save is JSON text inside a parameter. It is parsed before anything is stored, so a
        // bad push leaves the old save as it was.
        if (!params["data"].isString() || !parse(params["data"].asString(), data)) return error(8);
        // Only the first push assigns an id; later ones keep it, and keep the version too when
        // "Vl" is missing or not a number.
        if (!p.save.exists) p.save.uniqueID = 100 + m_nextPlayer++;
        p.save.exists = true;
        p.save.version = intParam(params, "Vl", p.save.version);
        p.save.data = data;
        Json::Value stored(Json::objectValue);
        stored["UI"] = p.save.uniqueID;
        stored["V"] = p.save.version;
        return results(stored);
    }
    if (method == "pullData") {
        Json::Value pulled(Json::objectValue);
        pulled["data"] = p.save.exists ? p.save.data : Json::Value(Json::objectValue);
        pulled["UI"] = p.save.uniqueID;
        pulled["V"] = p.save.version;
        return results(pulled);
    }
    if (method == "setMyScore") {
        // The latest score replaces the old one even when lower; a missing or unreadable one
        // changes nothing.
        p.score = intParam(params, "score", p.score);
        return results(true);
    }
    // A responder wins over a fixed result. Neither is reached for the four methods handled above,
    // since those have already returned.
    auto responder = m_responders.find(method);
    if (responder != m_responders.end()) return results(responder->second(p.auid, params));
    auto configured = m_results.find(method);
    if (configured != m_results.end()) return results(configured->second);
    static const char* const kKnown[] = {"getConfig",     "getFriends",       "setNotificationToken",
                                         "setAction",     "setInbox",         "getInbox",
                                         "deleteInbox",   "sendNotification", "sendFacebookNotification",
                                         "sendOpenGraph", "setCRM",           "resolveConflict",
                                         "resetVersion",  "getAppleRates",    "getEuroRates",
                                         "getHistory",    "getRanking"};
    // Known methods with nothing configured succeed with an empty object; an unknown name gets
    // code 7.
    for (const char* known : kKnown)
        if (method == known) return results(Json::Value(Json::objectValue));
    return error(7);
}

void CloudService::scriptError(const std::string& method, int code, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Repeated calls add to the method's queue, so different codes can be scripted one after
    // another.
    for (int i = 0; i < times; ++i)
        m_scriptedErrors[method].push_back(code);
}

void CloudService::scriptStatus(const std::string& status, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < times; ++i)
        m_scriptedStatuses.push_back(status);
}

void CloudService::setResults(const std::string& method, const Json::Value& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results[method] = value;
}

void CloudService::setResponder(const std::string& method, Responder responder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responders[method] = std::move(responder);
}

// An empty function turns shaping off again, and the ids with it.
void CloudService::setBatchShaper(BatchShaper shaper)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_batchShaper = std::move(shaper);
}

void CloudService::expireSessions()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only tokens go; account ids, saves and scores stay, so a new auth resumes the same player.
    for (auto& entry : m_players)
        entry.second.token.clear();
}

void CloudService::setAuthWithoutToken(bool without)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_authWithoutToken = without;
}

void CloudService::setSave(const std::string& nid, const Save& save)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Creates the player if needed, so a save can be in place before the first auth.
    player(nid).save = save;
}

CloudService::Save CloudService::save(const std::string& nid) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Looks up without creating, so asking about an unknown nid uses up no account number and
    // returns a save that does not exist.
    auto it = m_players.find(nid);
    return it == m_players.end() ? Save() : it->second.save;
}

std::string CloudService::auidOf(const std::string& nid) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_players.find(nid);
    return it == m_players.end() ? std::string() : it->second.auid;
}

int CloudService::score(const std::string& nid) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_players.find(nid);
    return it == m_players.end() ? 0 : it->second.score;
}

std::vector<std::string> CloudService::methods() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_methods;
}

int CloudService::refusedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refused;
}

void CloudService::clearLog()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The refused count is kept.
    m_methods.clear();
}

} // namespace bimtest
