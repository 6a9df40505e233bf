/*
 * Steers the analytics connector through its own queue, timer and busy flag, and sorts frames by
 * what it did in them. A benchmark fixes the phase, then brackets each frame with the watch, which
 * compares the connector's state on both sides, and feeds the verdicts to the tally. The tally
 * holds the costliest sending frame against a reference count taken from one request built by
 * hand.
 */
#include "AnalyticsFrames.h"

#include "AllocationCounter.h"
#include "GameStage.h"
#include "RunStage.h"

#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "network/KZHTTPClient.h"
#include "support/server/InsightsRoutes.h"
#include "support/server/ScriptedServer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace benchgame {

namespace {
using kz::KZInsightsConnector;
} // namespace

void fixAnalyticsPhase(float seconds)
{
    KZInsightsConnector* connector = KZInsightsConnector::getActiveConnector();
    // An answer still out would restart the timer later and undo the phase set here, so it is
    // taken first, in at most 10 rounds of waiting and stepping.
    for (int i = 0; i < 10 && connector->getIsBusy(); ++i) {
        waitForTransfers();
        frame();
    }
    if (connector->getQueue()->getSize() == 0)
        connector->addEvent(kz::KZInsightsEventFactory::createNavigationEvent(0));
    // The delay is swapped only around the call that ends the attempt: the timer restarts from
    // `seconds`, and later attempts find the usual delay again.
    const float delay = connector->getDispatchDelay();
    connector->setDispatchDelay(seconds);
    connector->dispatchDone(nullptr, nullptr);
    connector->setDispatchDelay(delay);
}

void sendFirstAnalyticsBatch()
{
    // The maker's service played by the loopback server, which takes every
    // batch: the queue stays as short as in a game that is online, rather
    // than growing with each unanswered send.
    static bimtest::ScriptedServer server;
    // Static, like the server, because the endpoint set here stays in use for sends long after
    // this function returns.
    static bimtest::InsightsService service;
    service.addRoutes(server);
    if (server.start()) KZInsightsConnector::setEndpoint(server.baseUrl());
    KZInsightsConnector* connector = KZInsightsConnector::getActiveConnector();
    fixAnalyticsPhase(0.0f);
    AnalyticsWatch watch;
    bool sent = false;
    // Two conditions end the loop: a send was seen and the connector is idle again, so the answer
    // has been taken. The limit of 60 frames ends it even if no batch goes out.
    for (int i = 0; i < 60 && !(sent && !connector->getIsBusy()); ++i) {
        watch.before();
        frame();
        watch.after();
        sent = sent || watch.sent();
    }
}

long requestBuildAllocations()
{
    // Counted once, on the first call, and kept. The strings are made before the first reading, so
    // only the request's own copies and objects count. Releasing it before the second reading
    // changes nothing, as the counter goes up in operator new and never down.
    static const long counted = [] {
        const std::string url = KZInsightsConnector::getEndpoint() + KZInsightsConnector::kPath;
        const std::vector<std::string> headers{"Content-type: application/json"};
        const std::string body(400, 'x');
        KZInsightsConnector* target = KZInsightsConnector::getActiveConnector();
        const long before = allocations();
        auto* request = new kz::KZHTTPRequest();
        request->setRequestType(kz::KZHTTPRequest::kHttpPost);
        request->setUrl(url);
        request->setRequestData(body.data(), body.size());
        request->setHeaders(headers);
        request->setResponseCallback(target, httpresponse_selector(KZInsightsConnector::dispatchDone));
        request->release();
        return allocations() - before;
    }();
    return counted;
}

void AnalyticsWatch::before()
{
    KZInsightsConnector* connector = KZInsightsConnector::getActiveConnector();
    m_size = connector->getQueue()->getSize();
    m_timer = connector->getTimer();
    m_busy = connector->getIsBusy();
}

void AnalyticsWatch::after()
{
    KZInsightsConnector* connector = KZInsightsConnector::getActiveConnector();
    const bool busy = connector->getIsBusy();
    // A busy connector has a batch out; a timer that went up ended an attempt
    // (an answer, an empty or an offline check) within the frame.
    m_sent = !m_busy && busy;
    // A batch out before or after the frame is enough, so the frame that takes the answer counts
    // too. A timer going from 0.01 to 20 marks an attempt that ended without a send; in a quiet
    // frame it doesn't rise.
    m_active = connector->getQueue()->getSize() != m_size || m_busy || busy || connector->getTimer() > m_timer;
    // The wait comes after the frame, so a caller that reads its clock and counter before after()
    // keeps it out of the measure.
    if (m_sent) waitForTransfers();
}

void AnalyticsTally::add(bool active, bool sent, long made)
{
    // No send is lost here: a frame that sent left the connector busy, which makes it active as
    // well.
    if (!active) return;
    ++frames;
    allocations += made;
    if (sent) {
        ++sends;
        if (made > mostInASend) mostInASend = made;
    }
}

bool AnalyticsTally::sendMet() const
{
    return mostInASend <= requestBuildAllocations();
}

void AnalyticsTally::report(benchmark::State& state) const
{
    state.counters["analytics_frames"] = static_cast<double>(frames);
    state.counters["allocs_analytics_frames"] = static_cast<double>(allocations);
    state.counters["send_frames"] = static_cast<double>(sends);
    state.counters["allocs_max_send_frame"] = static_cast<double>(mostInASend);
    state.counters["request_build_allocs"] = static_cast<double>(requestBuildAllocations());
}

} // namespace benchgame
