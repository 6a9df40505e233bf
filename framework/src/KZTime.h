#pragma once
// Time and calendar helpers: a wrapping monotonic millisecond count for
// measuring durations, Julian day numbers and the weekly cohort label.

#include <cstdint>
#include <ctime>
#include <string>

namespace kz {

// Monotonic milliseconds as a signed 32-bit count that wraps; only the
// difference of two readings means anything.
std::int32_t getTimeMillis();

// Julian day number of a Gregorian date (Fliegel and Van Flandern).
int getJulianDay(unsigned int day, unsigned int month, unsigned int year);

// "%Y-M%m-W%U-D%j" of the UTC date: 9 March 2014 gives "2014-M03-W10-D068".
// Empty for a null time.
std::string getCohorteId(const std::time_t* time);

} // namespace kz
