#pragma once
// Breadcrumbs and named keys for the platform crash reporter, sent over the
// bridge channel "crashlytics", so a crash report tells where the run was.

#include "pf/scene/Node.h"

namespace kz {

class KZCrashlytics : public pf::Node {
public:
    static constexpr const char* kChannel = "crashlytics";

    static KZCrashlytics* sharedManager();

    // A null text (or key, or value) is left out of the message.
    static void log(const char* text);
    static void key(const char* key, const char* value);
};

} // namespace kz
