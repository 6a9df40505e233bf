#pragma once
// Thin front of the engine's notification centre for the runner's game
// events: posts with no object or a boxed integer, and reads boxed integers.

#include "pf/base/Ref.h"
#include "pf/events/NotificationCenter.h"

namespace vantelo_mzk {

class Notifier {
public:
    static void post(const char* name, pf::Ref* object = nullptr);
    static void postInt(const char* name, int value);
    // By a name resolved once: what is posted every frame.
    static void post(pf::NotificationCenter::Name name, pf::Ref* object = nullptr);
    static void postInt(pf::NotificationCenter::Name name, int value);
    // The integer in a boxed value, or `fallback` when the object is none or no integer.
    static int intValue(pf::Ref* object, int fallback = 0);
};

} // namespace vantelo_mzk
