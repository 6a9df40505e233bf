/*
 * Passes short texts to the crash-report log, either as they are or formatted with one string.
 */
#include "core/Breadcrumbs.h"

#include "KZCrashlytics.h"

#include <cstdio>

namespace vantelo_mzk {

void Breadcrumbs::leave(const char* text)
{
    kz::KZCrashlytics::log(text);
}

void Breadcrumbs::leaveFormat(const char* format, const char* argument)
{
    char text[256];
    // Longer results are cut to 255 characters plus the terminator; a null argument prints as
    // empty text.
    std::snprintf(text, sizeof text, format, argument ? argument : "");
    leave(text);
}

} // namespace vantelo_mzk
