#pragma once
// What a route of the scripted server answers: status, header lines and the
// body bytes. The server adds Content-Length and "Connection: close".

#include <json/json.h>

#include <string>
#include <utility>
#include <vector>

namespace bimtest {

struct ServerReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    static ServerReply text(const std::string& body, int status = 200);
    // Compact JSON text with "Content-Type: application/json".
    static ServerReply json(const Json::Value& value, int status = 200);
    static ServerReply bytes(const std::string& body, const std::string& contentType, int status = 200);
    static ServerReply withStatus(int status);
    // A redirect to `location` (301, 302, 303, 307 or 308).
    static ServerReply redirect(int status, const std::string& location);

    ServerReply& header(const std::string& name, const std::string& value);

    static const char* reasonPhrase(int status);
};

} // namespace bimtest
