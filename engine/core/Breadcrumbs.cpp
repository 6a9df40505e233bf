#include "core/Breadcrumbs.h"

#include <cstdio>

namespace vantelo_mzk {

// The crash-report bridge of the framework is not linked into the engine yet;
// until it is, breadcrumbs are formatted and dropped here, in one place.
void Breadcrumbs::leave(const char* /*text*/) {}

void Breadcrumbs::leaveFormat(const char* format, const char* argument)
{
    char text[256];
    std::snprintf(text, sizeof text, format, argument ? argument : "");
    leave(text);
}

} // namespace vantelo_mzk
