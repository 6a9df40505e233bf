#pragma once
// The game's named keys for crash reports.

#include <string>

class BCrashlytics {
public:
    // Does nothing on this platform.
    static void setStringForKey(const std::string& value, const std::string& key);
};
