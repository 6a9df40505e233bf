/*
 * Reads the monotonic clock as wrapping milliseconds, turns a calendar date into a day number with
 * integer arithmetic, and formats a UTC time as a label. The functions share no state.
 */
#include "KZTime.h"

#include "KZFormat.h"
#include "pf/system/Clock.h"

namespace kz {

std::int32_t getTimeMillis()
{
    struct timespec now {};
    pf::sys::clockGettimeMonotonic(&now);
    // Unsigned arithmetic wraps without overflow; the cast gives the signed count.
    const std::uint32_t millis =
        static_cast<std::uint32_t>(now.tv_sec) * 1000u + static_cast<std::uint32_t>(now.tv_nsec / 1000000);
    return static_cast<std::int32_t>(millis);
}

int getJulianDay(unsigned int day, unsigned int month, unsigned int year)
{
    const long d = static_cast<long>(day);
    const long m = static_cast<long>(month);
    const long y = static_cast<long>(year);
    // Truncating division gives -1 for January and February and 0 for later months, which counts
    // those two with the previous year. The signed casts matter here, as m - 14 is negative below
    // month 14. 1 January 2000 gives 2483334 + 336 - 51 + 1 - 32075 = 2451545.
    const long a = (m - 14) / 12;
    return static_cast<int>((1461 * (y + 4800 + a)) / 4 + (367 * (m - 2 - 12 * a)) / 12 -
                            (3 * ((y + 4900 + a) / 100)) / 4 + d - 32075);
}

std::string getCohorteId(const std::time_t* time)
{
    if (!time) {
        log("getCohorteId: no time given");
        return std::string();
    }
    struct tm fields {};
    if (!gmtime_r(time, &fields)) {
        log("getCohorteId: time %lld cannot be converted", static_cast<long long>(*time));
        return std::string();
    }
    char buffer[100];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-M%m-W%U-D%j", &fields);
    return std::string(buffer, length);
}

} // namespace kz
