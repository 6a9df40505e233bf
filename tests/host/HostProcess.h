#pragma once
// The host binary run as its own process by the session tests: its exit
// status and what it printed, and the summary lines they look at.

#include <string>
#include <vector>

namespace hosttest {

struct Session {
    int exit = -1;
    std::string out;
    std::string err;
};

std::string readAll(const std::string& path);
// Runs bimhost with the arguments and waits for it.
Session runSession(const std::vector<std::string>& args);
// The lines as printed.
std::vector<std::string> printedLines(const std::string& text);
// The lines with each folded line joined back into one.
std::vector<std::string> lines(const std::string& text);
// The summary line that starts with the label, without it; empty when none.
std::string line(const std::string& out, const std::string& label);
// The session's summary from "session over" on, without the lines that
// measure real time.
std::string sessionSummary(const std::string& out);
// The arguments of a seeded session of the given runs, each limited to the
// given simulated seconds, on the given writable folder.
std::vector<std::string> seededRuns(const std::string& folder, long seed, int seconds, int runs);

} // namespace hosttest
