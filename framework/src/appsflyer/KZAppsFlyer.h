#pragma once
// One-way bridge to the AppsFlyer attribution SDK on the Java side: named
// events with a value, on the channel "appsflyer".

#include <string>

namespace kz {

class KZAppsFlyer {
public:
    static constexpr const char* kChannel = "appsflyer";

    static void notify(const std::string& appId, const std::string& event, const std::string& value);
};

} // namespace kz
