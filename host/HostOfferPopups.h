#pragma once
// The offers a player meets around the runs, reached the game's way and
// closed through their own close buttons: the item offer that a mushroom
// button with none of that mushroom left opens before GO, the super-state
// info popup from the "+" at the end of the sausage row, and the coins
// doubler offer from the results screen's x2 button. The first two are
// reached once a session, in the run the host's own generator draws or the
// first one after it where the button shows; the third in half the sessions
// of more than one run, on a results screen drawn the same way. The home
// offer needs nothing of the host: the arrival chain opens it and the tour
// closes it.

#include <functional>
#include <ostream>
#include <random>
#include <string>

namespace kz {
class KZPopup;
}
namespace pf {
class Node;
}
class HostHomeTour;
class ResultsLayer;

class HostOfferPopups {
public:
    using Tap = std::function<bool(pf::Node* node)>;
    // Lifts the autopilot's fingers before a tap pauses the run.
    using Release = std::function<void()>;

    // Seconds of the run before the info button may be touched (the
    // countdown and the row sliding in), and kept free before the limit.
    static constexpr double kInfoEarliest = 6.0;
    static constexpr double kInfoLatest = 5.0;
    // Seconds an offer stays open before its close button is touched.
    static constexpr double kReadMin = 1.0;
    static constexpr double kReadMax = 2.5;
    // Seconds a tapped close button may take to close its popup.
    static constexpr double kCloseLimit = 3.0;

    // `seed` is the session's; its own stream, apart from the session's other
    // choices. `runs` and `runSeconds` are the session's options.
    HostOfferPopups(long seed, int runs, double runSeconds, Tap tap, Release release);
    ~HostOfferPopups();
    HostOfferPopups(const HostOfferPopups&) = delete;
    HostOfferPopups& operator=(const HostOfferPopups&) = delete;

    // At the tap on play of run `run` (1 for the first).
    void beginRun(int run);
    // Before each frame of the run, `seconds` after the tap on play. True
    // while an offer is open: the run is paused under it, the autopilot keeps
    // its fingers up and the pause button waits.
    bool step(double seconds, bool beforeLimit);
    // On the results screen of run `run`, before play; false only when the
    // session failed.
    bool atResults(HostHomeTour& tour, ResultsLayer* layer, int run);
    // At the end of the session: a run that ended with an offer still open.
    void endRun();

    // "offers: item offer (mushroom2) in run 1, closed; ..."
    void summary(std::ostream& out) const;

private:
    // One popup opened by a tap in the run and closed after a while.
    struct Moment {
        int run = 0;       // the run drawn; from it on the tap is looked for
        bool done = false; // reached (or given up) for the session
        double at = -1.0;  // when to tap, -1 while not chosen
        double closeAt = -1.0;
        double closedBy = -1.0;
        kz::KZPopup* popup = nullptr; // retained while open
        std::string what;
        std::string note;
    };

    bool stepItem(double seconds);
    bool stepInfo(double seconds, bool beforeLimit);
    // Open popup: its close button at closeAt, then wait for it to go.
    bool holdOpen(Moment& moment, double seconds);
    void forget(Moment& moment);
    double readingTime();

    std::mt19937 m_random;
    int m_runs;
    double m_runSeconds;
    Tap m_tap;
    Release m_release;
    int m_run = 0;

    Moment m_item;
    int m_mushroom = 0; // the button chosen, 1 to 3
    Moment m_info;

    bool m_doublerWanted = false;
    int m_doublerRun = 0;
    std::string m_doublerNote;
};
