#pragma once
// The frames in which the analytics connector works (an event queued, a
// batch sent and its answer taken, an empty or offline check) told apart
// from the quiet ones, with the connector's timer started at a fixed moment
// so that a stretch of frames meets the same attempts in every run.

namespace benchmark {
class State;
} // namespace benchmark

namespace benchgame {

// The active connector's next attempt `seconds` after this call, then one
// every 20 s as always: its attempt ended here as an answer would end it
// (an answer still out is taken first). An event is queued when there is
// none, so the attempt sends a batch.
void fixAnalyticsPhase(float seconds);

// Points the analytics at a loopback service that takes every batch, then
// steps frames until the active connector has sent one and taken its
// answer, so that the sends measured later are those of a connector that
// has sent before.
void sendFirstAnalyticsBatch();

// The allocations of building one request as the connector sends it (the
// request, its URL, body, header line and callback): what a sending frame
// may allocate at most.
long requestBuildAllocations();

// Around one frame: before() just ahead of it, after() just behind it.
// After a send, the transfer is waited for in real time, so its answer is
// taken in the next frames however loaded the machine is.
class AnalyticsWatch {
public:
    void before();
    void after();
    // Something of the analytics happened in the frame.
    bool active() const { return m_active; }
    // The frame sent a batch.
    bool sent() const { return m_sent; }

private:
    unsigned long m_size = 0;
    float m_timer = 0;
    bool m_busy = false;
    bool m_active = false;
    bool m_sent = false;
};

// The analytics frames of a stretch, their allocations, and the sending
// frames' largest count against one request's build.
struct AnalyticsTally {
    long frames = 0;
    long allocations = 0;
    long sends = 0;
    long mostInASend = 0;

    void add(const AnalyticsWatch& watch, long made) { add(watch.active(), watch.sent(), made); }
    void add(bool active, bool sent, long made);
    // No sending frame allocated more than a request's build (true when
    // none was seen: "send_frames" tells).
    bool sendMet() const;
    // Counters "analytics_frames", "allocs_analytics_frames", "send_frames",
    // "allocs_max_send_frame" and "request_build_allocs".
    void report(benchmark::State& state) const;
};

} // namespace benchgame
