#pragma once
// For tests of the services: steps frames until the HTTP client owes no
// response, waiting in real time (bounded) whenever a transfer is in flight,
// so replies are handed back without fixed sleeps. Header-only: include it
// from a binary that links the services library.

#include "network/KZHTTPClient.h"

#include "pf/test/Frame.h"

#include <chrono>

namespace bimtest {

// False when `seconds` of real time or `maxFrames` ran out first. Requests
// sent by the callbacks are waited for too.
inline bool settleHttp(double seconds = 5.0, int maxFrames = 600, float dt = 1.0f / 60.0f)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (int frame = 0; frame < maxFrames; ++frame) {
        kz::KZHTTPClient* client = kz::KZHTTPClient::existingInstance();
        if (!client || client->getPendingCount() == 0) return true;
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0 || !client->waitUntilNoTransferInFlight(left)) return false;
        pf::test::step(dt);
    }
    return false;
}

} // namespace bimtest
