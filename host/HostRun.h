#pragma once
// One run of the host from start to finish: checks the content, starts the
// library through its JNI entry points, loads the content on the worker
// thread, builds the run, lets the autopilot play it to the time limit or
// the end, and prints the summary.

#include "HostRunMonitor.h"
#include "HostStatusLine.h"

#include <chrono>
#include <iosfwd>
#include <memory>

class HostAutopilot;
class HostGameLayer;
class HostOptions;

class HostRun {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitContent = 1;
    // Stepped before play is pressed: the hero's waiting on the truck.
    static constexpr int kFramesBeforePlay = 30;

    HostRun(const HostOptions& options, std::ostream& out, std::ostream& err, bool outIsTerminal);
    ~HostRun();

    // start(), frames until the limit or the end, finish().
    int run();

    // The phases of run(), for whoever steps the frames itself (the frame
    // benchmark). start() is false, with the exit status in getExitStatus(),
    // when the content or the library did not come up.
    bool start();
    // One frame as the phone drives it: the autopilot's touches, the frame,
    // the status line. False once the limit is reached or the run has ended.
    bool frame();
    // The summary; ends the run. Returns the exit status.
    int finish();

    int getExitStatus() const { return m_exitStatus; }
    HostGameLayer* getLayer() const { return m_layer; }
    HostAutopilot* getAutopilot() const { return m_autopilot.get(); }

    // After run(): what the summary said.
    int getDistance() const { return m_distance; }
    long getTicks() const { return m_ticks; }
    long getSeed() const { return m_seed; }

private:
    void takeSnapshot();

    const HostOptions& m_options;
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_terminal;
    int m_distance = 0;
    long m_ticks = 0;
    long m_seed = 0;
    int m_exitStatus = kExitOk;

    std::unique_ptr<HostStatusLine> m_status;
    std::unique_ptr<HostAutopilot> m_autopilot;
    HostRunMonitor m_monitor;
    HostGameLayer* m_layer = nullptr;
    double m_interval = 0.0;
    long m_frameLimit = 0;
    long m_frame = 0;
    std::chrono::steady_clock::time_point m_runStart;
    HostStatusLine::Snapshot m_snapshot;
};
