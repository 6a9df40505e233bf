#pragma once
// One session of the host as the phone: it checks the content, points the
// file utilities at the app tree and the writable folder, pins the clock and
// the random seed, attaches the scripted Java side, then enters the library
// through JNI_OnLoad and the renderer's entry points. From there it only
// steps frames and touches the screen: boot, loading, the trailer on a first
// launch, home, a tap on play, the run under the autopilot, results.

#include "HostLedger.h"
#include "HostPopupWatch.h"
#include "HostRunMonitor.h"
#include "HostStatusLine.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <memory>
#include <random>
#include <string>
#include <vector>

class HostAutopilot;
class HostHomeTour;
class HostOfferPopups;
class HostShopVisit;
class HostSocialVisit;
class HostJavaSide;
class HostNetwork;
class HostOptions;
class HostPickups;
class HostSaveWatch;
namespace pf {
class Node;
}

class HostSession {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;

    // Simulated seconds a phase may take before the session gives up on it.
    static constexpr double kBootLimit = 30.0;
    static constexpr double kLoadedLimit = 10.0;
    static constexpr double kTrailerLimit = 30.0;
    static constexpr double kHomeLimit = 10.0;
    static constexpr double kPlayLimit = 15.0;
    static constexpr double kRunEndLimit = 60.0;
    // A first run's tutorial and the 200 m after it, before its truck chases.
    static constexpr double kTutorialLimit = 600.0;
    static constexpr double kResultsSettle = 1.0;
    // Before play on the results screen, and before Share or Continue on an event.
    static constexpr double kResultsWait = 3.0;
    static constexpr double kEventWait = 4.0;
    static constexpr double kEventLimit = 20.0;
    static constexpr int kMaxEvents = 12;
    // The pause: drawn between these seconds of the run, held this long.
    static constexpr double kPauseEarliest = 8.0;
    static constexpr double kPauseHeld = 3.0;
    // Real seconds the loading worker or the network may hold a frame back.
    static constexpr double kWallLimit = 30.0;

    HostSession(const HostOptions& options, std::ostream& out, std::ostream& err, bool outIsTerminal);
    ~HostSession();

    // The whole session; returns the exit status. The library is taken down
    // at the end.
    int run();

    // For whoever steps the run itself (the frame benchmark): start() goes
    // from the entry points to the tap on play, runFrame() plays one frame
    // of the run and is false once it is over or failed (getExitStatus()).
    bool start();
    bool runFrame();
    int getExitStatus() const { return m_exitStatus; }
    HostAutopilot* getAutopilot() const { return m_autopilot.get(); }
    const HostPickups* getPickups() const { return m_pickups; }
    const HostJavaSide* getJavaSide() const { return m_javaSide.get(); }

    // The save's totals, as the document holds them.
    struct Totals {
        int coins = 0;
        int bones = 0;
        int bestDistance = 0;
        int plays = 0;
        int averageDistance = 0;
        int missionsDone = 0;
        int level = 0;
    };

private:
    enum class Screen { kNone, kTransition, kBoot, kLoading, kTrailer, kGame, kResults, kEvent };

    int play();
    bool prepare();
    // The writable folder, with the sample save written into it when it
    // holds none; false with the line given.
    bool prepareWritable(std::string& folder);
    bool bootToGame();
    // The save loader's lines about the save, on the error stream.
    void reportSaveLoad();
    // "frame 412 (6.9 s)": the session's moment, for the save watch's lines.
    std::string moment() const;
    bool home();
    // On home before the tap on play: the arrival popup, the first tour.
    bool homeTour();
    bool playRun();
    // From the results screen through the events back to home.
    bool leaveResults();
    // The event scenes on screen, each until it leads on, to the next screen.
    bool playEvents();
    // A level-up on home (the missions popup's view, a mission skipped in
    // the shop) opens its event in place of home: played through, then the
    // new home's arrival.
    bool eventsOverHome();
    void runSummary(double realSeconds);
    int finish();
    // The whole session's lines: runs, currencies, missions, friends, ticks.
    void sessionTotals(const Totals& after);
    // The balance's move this frame, booked to where it came from.
    void sampleLedger();

    // One frame as the phone drives it, then the Java side's answers and the
    // clock; a load in flight is waited for before the next frame.
    bool frame();
    // Frames until done() holds; false after `limit` simulated seconds.
    bool stepUntil(const std::function<bool()>& done, double limit);
    bool waitForLoads();
    bool fail(const std::string& line);
    void phase(const std::string& name);
    void readAudio();
    void tap(float x, float y);
    // Taps the middle of a node that is on screen; false when it is not.
    bool tapNode(pf::Node* node);
    static std::string eventName(int kind);
    // Once per run at a moment drawn from the host's own generator: the
    // pause button, a few seconds, then the pause menu's resume item.
    void pauseOnce();
    // At a revive offer, by the host's own draw: continue for bones, close
    // it, or let its countdown run out (always past the run's limit).
    void answerReviveOffer(bool beforeLimit);
    // Whether letting go now ends the run the game's way: on the ground in
    // an environment with a floor.
    static bool safeToLetGo();
    // A milestone's stop holds the truck back.
    static bool truckHeld();
    // The tutorial step the overlay shows, 0 when none does.
    int lessonOnScreen() const;
    // The tutorial holds the run's end back: while it runs, and after it until
    // the game lets its truck chase again.
    static bool tutorialHolds();
    // A tutorial run's lessons as they show, and when it is over.
    void noteTutorial(double elapsed);
    void tutorialSummary();

    Screen screen() const;
    void takeSnapshot();
    void traceFrame();
    // Names the popup on top of the running scene when it changes, on the
    // status line and in the trace.
    void watchTopPopup();
    // With a trace file: the cloud calls, social replies and invitations of
    // the frame, each with its frame number.
    void traceReplies();
    // The store's answers and the shops' purchases since the last frame.
    void traceShops();
    static Totals readTotals();

    const HostOptions& m_options;
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_terminal;
    int m_exitStatus = kExitOk;
    long m_seed = 0;
    int m_expectedUnits = 0;

    std::unique_ptr<HostStatusLine> m_status;
    std::unique_ptr<HostNetwork> m_network;
    std::unique_ptr<HostJavaSide> m_javaSide;
    std::unique_ptr<HostAutopilot> m_autopilot;
    std::unique_ptr<HostHomeTour> m_tour;
    std::unique_ptr<HostOfferPopups> m_offerPopups;
    std::unique_ptr<HostSocialVisit> m_social;
    std::unique_ptr<HostShopVisit> m_shops;
    HostPickups* m_pickups = nullptr;
    std::unique_ptr<HostRunMonitor> m_monitor;
    std::unique_ptr<HostSaveWatch> m_saveWatch;
    std::ofstream m_trace;

    double m_interval = 1.0 / 60.0;
    long m_frames = 0;
    HostPopupWatch m_popups;
    std::size_t m_tracedCloudCalls = 0;
    int m_tracedSocialReplies = 0;
    int m_tracedInvitations = 0;
    std::size_t m_tracedStoreLines = 0;
    std::size_t m_tracedPurchases = 0;
    std::size_t m_tracedStorePurchases = 0;
    double m_simulated = 0.0;
    bool m_sawTrailer = false;
    // A --new-player folder made for this session, removed at its end.
    std::string m_temporaryFolder;
    std::string m_phase;
    std::chrono::steady_clock::time_point m_start;
    HostLedger m_ledger;
    std::size_t m_ledgerStoreLines = 0;
    bool m_storeCreditFrame = false;
    // "405 m (truck catch)", one per run.
    std::vector<std::string> m_runResults;

    // The run.
    int m_run = 0;
    bool m_started = false;
    bool m_pastLimit = false;
    bool m_lettingGo = false;
    bool m_runOver = false;
    double m_tapAt = 0.0;
    // Run seconds of the last frame the tutorial held the run's end back.
    double m_heldUntil = 0.0;
    // The run began with the tutorial not done; its lessons in order, and
    // the run seconds at which it was over (-1 while not).
    bool m_tutorialRun = false;
    std::vector<int> m_lessons;
    double m_tutorialOverAt = -1.0;
    long m_runFrames = 0;
    std::string m_endReason;
    HostStatusLine::Snapshot m_snapshot;
    Totals m_before;
    // At the tap of each run, for what its settlement did.
    Totals m_runBefore;

    // The host's own choices, seeded with --seed, apart from the game's draws.
    std::mt19937 m_choices;
    double m_pauseAt = -1.0;
    double m_resumeAt = -1.0;
    int m_pauses = 0;
    const void* m_offerSeen = nullptr;
    double m_offerAnswerAt = -1.0;
    int m_offerChoice = 0;
    // Revive offers: shown, continued for bones, closed, left to run out.
    int m_offers[4] = {0, 0, 0, 0};
    std::vector<std::string> m_events;
    int m_shares = 0;
    std::vector<std::string> m_themes;
    int m_effects = 0;
};
