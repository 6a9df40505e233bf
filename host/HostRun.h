#pragma once
// One run of the host from start to finish: checks the content, starts the
// library through its JNI entry points, loads the content on the worker
// thread, builds the run, lets the autopilot play it to the time limit or
// the end, and prints the summary.

#include <iosfwd>

class HostOptions;

class HostRun {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitContent = 1;
    // Stepped before play is pressed: the hero's waiting on the truck.
    static constexpr int kFramesBeforePlay = 30;

    HostRun(const HostOptions& options, std::ostream& out, std::ostream& err, bool outIsTerminal);

    int run();

    // After run(): what the summary said.
    int getDistance() const { return m_distance; }
    long getTicks() const { return m_ticks; }
    long getSeed() const { return m_seed; }

private:
    const HostOptions& m_options;
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_terminal;
    int m_distance = 0;
    long m_ticks = 0;
    long m_seed = 0;
};
