#pragma once
// The maker's cloud-save service as the scripted server plays it: form POSTs
// to "<app path>/cloud/auth" and "<app path>/cloud/call", signed with the
// request stamp and the shared constant, a session token per player, one save
// per player (unique id, version, data) and the save status rule. Tests
// script error codes and statuses, and read what each player holds.
//
//   bimtest::CloudService cloud("signing constant", "api key");
//   cloud.addRoutes(server);
//   cloud.scriptError("getConfig", 9);      // the next getConfig answers code 9
//
// Handlers run on the server's thread; every accessor takes the service's lock.

#include <json/json.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace bimtest {

class ScriptedServer;
struct ServerReply;
struct ServerRequest;

class CloudService {
public:
    struct Save {
        bool exists = false;
        int uniqueID = 0;
        int version = 0;
        Json::Value data;
    };

    CloudService(const std::string& signingConstant, const std::string& apiKey,
                 const std::string& appPath = "framework-vantelo-v2.1");

    void addRoutes(ScriptedServer& server);

    // The next `times` calls of the method answer {"error":{"code":code}}.
    void scriptError(const std::string& method, int code, int times = 1);
    // The next status checks answer this text whatever the saves say.
    void scriptStatus(const std::string& status, int times = 1);
    // "results" of a method the service has no rule for (getConfig, rates...).
    void setResults(const std::string& method, const Json::Value& results);
    // "results" made per call from the caller's account id and the call's
    // parameters (form values arrive as text, batch values as sent); it
    // runs under the service's lock, so it must not call the service.
    using Responder = std::function<Json::Value(const std::string& auid, const Json::Value& params)>;
    void setResponder(const std::string& method, Responder responder);
    // With a shaper set, each result of a batch carries its call's "id" and
    // the shaper may then reorder, double, drop or change the results.
    using BatchShaper = std::function<void(Json::Value& results)>;
    void setBatchShaper(BatchShaper shaper);
    // Drops every session token, as an expired session would.
    void expireSessions();
    // The auth reply leaves out the token.
    void setAuthWithoutToken(bool without);

    void setSave(const std::string& nid, const Save& save);
    Save save(const std::string& nid) const;
    std::string auidOf(const std::string& nid) const;
    int score(const std::string& nid) const;
    // Method names as the service received them, batches unpacked; "auth"
    // for a session request.
    std::vector<std::string> methods() const;
    // Requests refused for a bad signature, key or app id.
    int refusedCount() const;
    void clearLog();

private:
    struct Player {
        std::string auid;
        std::string token;
        Save save;
        int score = 0;
    };

    ServerReply auth(const ServerRequest& request);
    ServerReply call(const ServerRequest& request);
    // The reply of one call for the player: {"type":"call","results":...} or an error.
    Json::Value answer(const std::string& nid, const std::string& method, const Json::Value& params);
    bool signatureIsValid(const ServerRequest& request) const;
    Player& player(const std::string& nid);

    mutable std::mutex m_mutex;
    std::string m_signingConstant;
    std::string m_apiKey;
    std::string m_appPath;
    std::map<std::string, Player> m_players;
    std::map<std::string, std::vector<int>> m_scriptedErrors;
    std::vector<std::string> m_scriptedStatuses;
    std::map<std::string, Json::Value> m_results;
    std::map<std::string, Responder> m_responders;
    BatchShaper m_batchShaper;
    std::vector<std::string> m_methods;
    bool m_authWithoutToken = false;
    int m_refused = 0;
    int m_nextToken = 1;
    int m_nextPlayer = 1;
};

} // namespace bimtest
