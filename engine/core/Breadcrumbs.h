#pragma once
// Short texts left in the crash-report log so a crash report shows what the
// run was doing (level generation, pickups, enemy hits, transitions).

namespace vantelo_mzk {

class Breadcrumbs {
public:
    static void leave(const char* text);
    static void leaveFormat(const char* format, const char* argument);
};

} // namespace vantelo_mzk
