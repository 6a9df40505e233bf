#pragma once
// One-way bridge to the Adjust attribution SDK on the Java side: events and
// revenue events named by their event tokens, on the channel "adjustio".

#include <json/json.h>

namespace kz {

class KZAdjustIo {
public:
    static constexpr const char* kChannel = "adjustio";

    // A null parameters value sends no "parameters"; otherwise each member of
    // the object travels as a text entry.
    static void trackEvent(const char* event, const Json::Value& parameters = Json::Value());
    // The amount goes out as "%f" text; a null event or parameters is left out.
    static void trackRevenue(double amount, const char* event = nullptr, const Json::Value& parameters = Json::Value());
};

} // namespace kz
