/*
 * Builds the replies of the test server as plain values. Text and JSON replies go through bytes(),
 * which sets the Content-Type, while redirects and bare statuses fill in the struct directly.
 * Further header lines can be added afterwards by chaining header().
 */
#include "support/server/ServerReply.h"

namespace bimtest {

ServerReply ServerReply::text(const std::string& body, int status)
{
    return bytes(body, "text/plain", status);
}

ServerReply ServerReply::json(const Json::Value& value, int status)
{
    Json::StreamWriterBuilder builder;
    // An empty indentation makes JsonCpp write everything on one line, without line breaks.
    builder["indentation"] = "";
    return bytes(Json::writeString(builder, value), "application/json", status);
}

ServerReply ServerReply::bytes(const std::string& body, const std::string& contentType, int status)
{
    ServerReply reply;
    reply.status = status;
    reply.body = body;
    reply.headers.emplace_back("Content-Type", contentType);
    return reply;
}

ServerReply ServerReply::withStatus(int status)
{
    ServerReply reply;
    reply.status = status;
    return reply;
}

ServerReply ServerReply::redirect(int status, const std::string& location)
{
    ServerReply reply;
    reply.status = status;
    reply.headers.emplace_back("Location", location);
    return reply;
}

// Appends without looking for an existing name, so a second "Content-Type" on a text() reply
// yields two lines. The returned reference is to this same object: copy the result when chaining
// on a temporary.
ServerReply& ServerReply::header(const std::string& name, const std::string& value)
{
    headers.emplace_back(name, value);
    return *this;
}

const char* ServerReply::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    // Unlisted codes, such as 418, get this neutral word, so the result is never null.
    default:
        return "Status";
    }
}

} // namespace bimtest
