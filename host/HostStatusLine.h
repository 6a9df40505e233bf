#pragma once
// The host's terminal output: the loading bar, the live status line of a run
// (rewritten in place on a terminal, a plain line every few simulated seconds
// otherwise) and the end-of-run summary.

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

class HostRunMonitor;

class HostStatusLine {
public:
    // What the status line and the summary show, read from the run.
    struct Snapshot {
        int distance = 0;
        int coins = 0;
        int bones = 0;
        int sausages = 0;
        std::string environment;
        std::string state;
        long ticks = 0;
        double simulatedSeconds = 0.0;
    };

    struct Summary {
        // 1 for the session's first run; 0 leaves the number out.
        int run = 0;
        Snapshot last;
        std::string endReason;
        int coinsPicked = 0;
        int bonesPicked = 0;
        int sausagesPicked = 0;
        int starsPicked = 0;
        int boxesPicked = 0;
        int itemsPicked = 0;
        int jumps = 0;
        int slides = 0;
        int swipes = 0;
        int pauses = 0;
        // Revive offers: shown, continued for bones, closed, run out.
        int offers[4] = {0, 0, 0, 0};
        double realSeconds = 0.0;
        long seed = 0;
    };

    static constexpr double kPlainLineEverySimulatedSeconds = 10.0;
    // The status line fits a terminal of this width, with the simulated
    // seconds in front of it when printed into a pipe.
    static constexpr std::size_t kLineColumns = 100;
    static constexpr std::size_t kPlainLinePrefixColumns = 7;
    static constexpr int kStateColumns = 15;

    HostStatusLine(std::ostream& out, bool terminal, bool quiet);

    // A phase of the session begins: "boot", "trailer", "home", "results".
    void phase(const std::string& name);
    // Ends a live line before an error line.
    void interrupt() { finishLiveLine(); }
    // The load's units so far against the container's real count: a bar on
    // a terminal, else a line at each quarter.
    void loadingProgress(int progress, int expected);
    void loadingFinished();
    // After the run's summary: what the session played and the save's totals.
    struct Session {
        int runs = 0;
        long seed = 0;
        bool trailer = false;
        std::vector<std::string> events;
        int shares = 0;
        std::vector<std::string> themes;
        int effects = 0;
        // Reminders scheduled: epoch seconds and campaign ids.
        std::vector<long long> reminderTimes;
        std::vector<std::string> reminderIds;
        // "channel.method" of the Java side's messages left unanswered.
        std::vector<std::string> unanswered;
    };
    void session(const Session& session);
    // "more" follows the totals on the same line (the host's save watch: failed writes).
    void totals(const char* label, int coins, int bones, int bestDistance, int plays, const std::string& more = "");
    // What the run's settlement changed in the save.
    void settlement(int coinsCredited, bool newBest, int playsAdded, int averageDistance);

    void loading(double fraction, int progress, int expected);
    void loadingDone(int progress, double realSeconds);
    // Once, as the run's frames begin: the rate is measured from here.
    void begin(long ticks);
    // Whether update() would print at this point of the run; the frame takes
    // its snapshot only then.
    bool due(double simulatedSeconds) const;
    // Prints when it is time to.
    void update(const Snapshot& snapshot);
    void summary(const Summary& summary, const HostRunMonitor& monitor);

    static std::string formatLine(const Snapshot& snapshot, double ticksPerSecond);
    // The names joined by the separator, a block repeated back to back shown
    // once with its count: "(into the clouds, out of the clouds) × 13".
    static std::string foldRepeats(const std::vector<std::string>& names, const std::string& separator);

private:
    void finishLiveLine();
    static std::string reminders(const Session& session);

    std::ostream& m_out;
    bool m_terminal;
    bool m_quiet;
    bool m_liveLineShown = false;
    int m_lastBarWidth = -1;
    int m_lastQuarter = -1;
    int m_lastPercent = -1;
    double m_nextPlainLine = kPlainLineEverySimulatedSeconds;
    std::chrono::steady_clock::time_point m_lastDraw;
    long m_ticksAtLastRate = 0;
    std::chrono::steady_clock::time_point m_lastRateTime;
    double m_ticksPerSecond = 0.0;
    bool m_rateStarted = false;
    bool m_rateMeasured = false;
};
