#include "KZConsistency.h"

#include <cstdio>
#include <cstdlib>

namespace kz {

namespace {

ConsistencyHandler s_handler = nullptr;

void stopProcess(const ConsistencyFailure& failure)
{
    std::fprintf(stderr, "%s:%d: %s: consistency check failed: %s\n", failure.file, failure.line, failure.function,
                 failure.condition);
    std::abort();
}

} // namespace

ConsistencyHandler setConsistencyHandler(ConsistencyHandler handler)
{
    ConsistencyHandler previous = s_handler;
    s_handler = handler;
    return previous;
}

void consistencyFailed(const char* message, const ConsistencyFailure& failure)
{
    log("%s", message);
    (s_handler ? s_handler : stopProcess)(failure);
    // A handler that returns must not let the caller go on past a broken invariant.
    stopProcess(failure);
}

} // namespace kz
