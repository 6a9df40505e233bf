#pragma once
// Test harness: every singleton of the stand-in registers how to tear itself
// down, and resetAll() runs those in order between tests.

#include <functional>

namespace pf {

class SingletonRegistry {
public:
    // Lower order runs first: scenes go before the services they use.
    enum Order {
        kDirector = 100,
        kScheduling = 200,
        kServices = 300,
        kCaches = 400,
        kSeams = 500,
    };

    // Registers a teardown once per key; a later registration with the same
    // key replaces the earlier one.
    static void add(const void* key, int order, std::function<void()> teardown);

    // The usual teardown of a singleton made with new: delete it, then null the
    // slot (so it stays reachable while its destructor runs).
    template <class T> static void addDeleting(T*& slot, int order)
    {
        T** at = &slot;
        add(at, order, [at] {
            delete *at;
            *at = nullptr;
        });
    }
};

namespace test {

// Tears down every registered singleton, drains the pool, clears captured
// logs and dangling warnings, and makes the calling thread the main thread.
void resetAll();

} // namespace test
} // namespace pf
