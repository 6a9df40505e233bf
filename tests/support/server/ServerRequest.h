#pragma once
// One request as the scripted server received it: request line, header lines
// in arrival order, the raw body and the decoded query and form fields.

#include <json/json.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bimtest {

struct ServerRequest {
    std::string method;
    // The request target as sent ("/path?query").
    std::string target;
    std::string path;
    // Without the "?", still encoded.
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool overTls = false;

    // Decoded "a=1&b=2" pairs, in order; the maps keep the last value of a name.
    std::vector<std::pair<std::string, std::string>> queryList;
    std::vector<std::pair<std::string, std::string>> formList;
    std::map<std::string, std::string> queryFields;
    // Filled for a form body (content type "application/x-www-form-urlencoded").
    std::map<std::string, std::string> formFields;

    // Case-insensitive; "" when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // The field's value, or "" when absent.
    std::string form(const std::string& name) const;
    std::string queryField(const std::string& name) const;
    // Parses the body as JSON; false (and `out` null) when it does not parse.
    bool json(Json::Value& out) const;

    // Decodes "a=1&b=%20" ('+' is a space).
    static std::vector<std::pair<std::string, std::string>> decodeFields(const std::string& text);
    static std::string percentDecode(const std::string& text);
};

} // namespace bimtest
