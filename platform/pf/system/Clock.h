#pragma once
// Wall-clock and monotonic time seams. Project code reads time through these
// instead of libc so tests can pin it; unless a test sets a clock they pass
// straight through to the real functions. Callable from any thread.

#include <cstdint>
#include <ctime>

#include <sys/time.h>

namespace pf {
namespace sys {

std::time_t time(std::time_t* out);
int gettimeofday(struct timeval* out);
// CLOCK_MONOTONIC.
int clockGettimeMonotonic(struct timespec* out);
std::int64_t monotonicMillis();

} // namespace sys

namespace test {

// Fakes the seams above; resetAll() returns them to the real clocks.
class Clock {
public:
    // Pins the wall clock (time, gettimeofday) at this epoch second.
    static void set(std::time_t epochSeconds);
    // Moves the wall clock (pinned first at the real time when it was not
    // yet) and the monotonic clock when it is pinned.
    static void advance(double seconds);
    // Pins the monotonic clock.
    static void setMonotonicMs(std::int64_t milliseconds);
    static void advanceMonotonicMs(std::int64_t milliseconds);
    static void reset();
};

} // namespace test
} // namespace pf
