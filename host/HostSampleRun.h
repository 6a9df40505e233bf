#pragma once
// A host session that opens one of the framework's sample scenes instead of
// the game: the scripted cloud service runs in-process on loopback, the Java
// side is scripted, and the scene's buttons are pressed by touches at the
// positions found in the running scene. Each press prints one line of what
// came of it.

#include "support/server/ServerFault.h"

#include <iosfwd>
#include <string>
#include <vector>

class HostOptions;
class HostSampleJavaSide;

namespace pf {
class Node;
}

class HostSampleRun {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailed = 1;
    // Wall-clock seconds a frame may wait for a transfer in flight.
    static constexpr double kTransferWaitLimit = 30.0;

    HostSampleRun(const HostOptions& options, std::ostream& out, std::ostream& err);

    // Tests only: a shorter wait limit, and a fault the scripted server plays
    // from its start (a kind of none: no fault). Both stay until changed.
    static void setTransferWaitLimitForTesting(double seconds);
    static void setServerFaultForTesting(const bimtest::ServerFault& fault);

    int run();

private:
    int runCloud();
    int runBilling();
    // One frame: waits for transfers, renders, answers the Java side. False
    // (with the line printed) when a transfer outlived the limit.
    bool frame(HostSampleJavaSide& javaSide);
    // Frames until `done` holds or `seconds` of simulated time have passed.
    template <class Done> bool runFrames(HostSampleJavaSide& javaSide, float seconds, Done done);
    // A touch at the centre of the one button carrying the label.
    bool press(const std::string& label);
    // The log lines written since the last call, each on a line of its own.
    void printNewLogLines();

    const HostOptions& m_options;
    std::ostream& m_out;
    std::ostream& m_err;
    std::size_t m_logSeen = 0;
    long m_frames = 0;
};
