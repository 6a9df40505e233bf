/*
 * Runs the JsonCpp reader so that refusals and exceptions both come back as false with a reason.
 */
#include "KZJsonReader.h"

#include <json/reader.h>

#include <exception>
#include <memory>

namespace kz {

bool KZJsonReader::parse(const char* begin, const char* end, Json::Value& out, std::string* errors)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::string why;
    bool parsed = false;
    try {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        parsed = reader->parse(begin, end, &out, &why);
    } catch (const std::exception& error) {
        why = error.what();
    }
    // A failed parse may have filled part of the value, so it is reset to null.
    if (!parsed) out = Json::Value();
    // Written on success too, replacing any older text.
    if (errors) *errors = why;
    return parsed;
}

bool KZJsonReader::parse(const std::string& text, Json::Value& out, std::string* errors)
{
    return parse(text.data(), text.data() + text.size(), out, errors);
}

} // namespace kz
