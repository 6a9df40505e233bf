/*
 * Serves wall and monotonic time from the system clocks until a test pins them, after which the
 * pinned microsecond counts are returned. The two clocks are pinned separately but share one
 * mutex-guarded state. Each test setter first registers a reset with the harness, then changes the
 * state that the sys functions read.
 */
#include "pf/system/Clock.h"

#include "pf/test/Harness.h"

#include <cmath>
#include <mutex>

namespace pf {

namespace {

struct FakeClock {
    // Guards all the fields below; a micros value means something only while its pinned flag is
    // set.
    std::mutex mutex;
    bool wallPinned = false;
    std::int64_t wallMicros = 0;
    bool monotonicPinned = false;
    std::int64_t monotonicMicros = 0;
};

FakeClock& fake()
{
    static FakeClock f;
    return f;
}

std::int64_t realWallMicros()
{
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    return static_cast<std::int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

// Rounds toward negative infinity, where plain division rounds toward zero. For -1500000 over
// 1000000, q is -1 with a remainder, so the result is -2; the divisor must be positive.
std::int64_t floorDiv(std::int64_t value, std::int64_t divisor)
{
    std::int64_t q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

// Pinned clocks go back to the real ones when the harness resets.
void registerReset()
{
    SingletonRegistry::add(&fake(), SingletonRegistry::kSeams, [] { test::Clock::reset(); });
}

} // namespace

namespace sys {

std::time_t time(std::time_t* out)
{
    std::time_t now;
    {
        FakeClock& f = fake();
        std::lock_guard<std::mutex> lock(f.mutex);
        now = f.wallPinned ? static_cast<std::time_t>(floorDiv(f.wallMicros, 1000000)) : ::time(nullptr);
    }
    if (out) *out = now;
    return now;
}

int gettimeofday(struct timeval* out)
{
    if (!out) return -1;
    FakeClock& f = fake();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (!f.wallPinned) return ::gettimeofday(out, nullptr);
    std::int64_t seconds = floorDiv(f.wallMicros, 1000000);
    out->tv_sec = static_cast<time_t>(seconds);
    // Flooring keeps this within 0 to 999999 even before the epoch: -1500000 gives -2 seconds and
    // 500000 microseconds.
    out->tv_usec = static_cast<suseconds_t>(f.wallMicros - seconds * 1000000);
    return 0;
}

int clockGettimeMonotonic(struct timespec* out)
{
    if (!out) return -1;
    FakeClock& f = fake();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (!f.monotonicPinned) return ::clock_gettime(CLOCK_MONOTONIC, out);
    std::int64_t seconds = floorDiv(f.monotonicMicros, 1000000);
    out->tv_sec = static_cast<time_t>(seconds);
    out->tv_nsec = static_cast<long>((f.monotonicMicros - seconds * 1000000) * 1000);
    return 0;
}

std::int64_t monotonicMillis()
{
    struct timespec ts;
    if (clockGettimeMonotonic(&ts) != 0) return 0;
    // Whole milliseconds, the rest truncated: 2 s and 345678901 ns give 2345.
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace sys

namespace test {

void Clock::set(std::time_t epochSeconds)
{
    registerReset();
    FakeClock& f = fake();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.wallPinned = true;
    f.wallMicros = static_cast<std::int64_t>(epochSeconds) * 1000000;
}

// Moves the wall clock, pinning it at the current real time if it was running. The monotonic clock
// moves along only if already pinned. An argument of 1.5 adds 1500000 microseconds to each.
void Clock::advance(double seconds)
{
    registerReset();
    auto micros = static_cast<std::int64_t>(std::llround(seconds * 1e6));
    FakeClock& f = fake();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (!f.wallPinned) {
        f.wallPinned = true;
        f.wallMicros = realWallMicros();
    }
    f.wallMicros += micros;
    if (f.monotonicPinned) f.monotonicMicros += micros;
}

void Clock::setMonotonicMs(std::int64_t milliseconds)
{
    registerReset();
    FakeClock& f = fake();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.monotonicPinned = true;
    f.monotonicMicros = milliseconds * 1000;
}

// Leaves the wall clock alone. The first call freezes the monotonic clock at its real reading
// before adding, so later reads change only through these setters.
void Clock::advanceMonotonicMs(std::int64_t milliseconds)
{
    registerReset();
    FakeClock& f = fake();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (!f.monotonicPinned) {
        struct timespec ts;
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        f.monotonicPinned = true;
        f.monotonicMicros = static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    }
    f.monotonicMicros += milliseconds * 1000;
}

void Clock::reset()
{
    FakeClock& f = fake();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.wallPinned = false;
    f.monotonicPinned = false;
    f.wallMicros = 0;
    f.monotonicMicros = 0;
}

} // namespace test
} // namespace pf
