#pragma once
// The framework's consistency checks: they guard programming errors (a
// connector made before the framework started, an out-of-range event index),
// never input. A failed check logs its message and stops the process; tests
// install a handler that throws instead, so they can see the check fire.

#include "KZFormat.h"

namespace kz {

struct ConsistencyFailure {
    const char* file;
    int line;
    const char* function;
    const char* condition;
};

using ConsistencyHandler = void (*)(const ConsistencyFailure& failure);

// Returns the handler it replaces; null restores the default (abort).
ConsistencyHandler setConsistencyHandler(ConsistencyHandler handler);

// Logs the message with "%s", then runs the handler; the default never returns.
void consistencyFailed(const char* message, const ConsistencyFailure& failure);

} // namespace kz

#define KZ_CONSISTENCY_CHECK(condition, ...)                                                                     \
    do {                                                                                                         \
        if (!(condition))                                                                                        \
            ::kz::consistencyFailed(::kz::createWithFormat(__VA_ARGS__).c_str(),                                 \
                                    ::kz::ConsistencyFailure{__FILE__, __LINE__, __func__, #condition});         \
    } while (0)
