/*
 * Gives tests a way to read a received request: header search, field lookup, JSON parsing and the
 * decoding of URL-encoded pairs. Header search walks the list in arrival order, whereas form and
 * query lookups use the maps. decodeFields() splits the text first and then passes names and
 * values through percentDecode().
 */
#include "support/server/ServerRequest.h"

#include <cctype>
#include <memory>
#include <sstream>

namespace bimtest {

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    // The casts matter because std::tolower is undefined for negative values, which a plain char
    // above 127 can have.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string lookup(const std::map<std::string, std::string>& fields, const std::string& name)
{
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

} // namespace

// With repeated headers the first one wins. An empty result can also mean a header sent without a
// value; hasHeader() tells the two apart.
std::string ServerRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (sameName(key, name)) return value;
    return {};
}

bool ServerRequest::hasHeader(const std::string& name) const
{
    for (const auto& entry : headers)
        if (sameName(entry.first, name)) return true;
    return false;
}

std::string ServerRequest::form(const std::string& name) const
{
    return lookup(formFields, name);
}

std::string ServerRequest::queryField(const std::string& name) const
{
    return lookup(queryFields, name);
}

bool ServerRequest::json(Json::Value& out) const
{
    out = Json::Value();
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // JsonCpp reports ordinary syntax errors through the return value but throws on nesting beyond
    // its stack limit; both end as false.
    try {
        if (reader->parse(body.data(), body.data() + body.size(), &out, &errors)) return true;
    } catch (const std::exception&) {
    }
    // A failed parse can leave part of a document in `out`, so it is reset again.
    out = Json::Value();
    return false;
}

std::string ServerRequest::percentDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // An encoded plus, "%2B", takes the next branch and stays a plus.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // For "%2F" this is 2 * 16 + 15 = 47, a slash. An incomplete or non-hex escape such as
            // "%4" or "%zz" is copied unchanged.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> ServerRequest::decodeFields(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    // At the last part `end` is the text's size, so `start` becomes size + 1 and the loop stops.
    // Empty parts are dropped: "a=1&&b" gives ("a", "1") and ("b", "").
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        if (!part.empty()) {
            // Only the first '=' separates, so "x=1=2" gives "x" and "1=2". Decoding after the
            // split keeps "%26" and "%3D" as data.
            const std::size_t eq = part.find('=');
            if (eq == std::string::npos)
                fields.emplace_back(percentDecode(part), std::string());
            else
                fields.emplace_back(percentDecode(part.substr(0, eq)), percentDecode(part.substr(eq + 1)));
        }
        start = end + 1;
    }
    return fields;
}

} // namespace bimtest
