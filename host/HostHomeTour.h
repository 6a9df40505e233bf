#pragma once
// The player's moves on home before each run: the arrival popup dismissed
// through its own buttons (a reward accepted, anything else closed), and on
// the session's first arrival a tour of the missions popup, the daily popup
// and the settings, where the music goes off. All through touches at the
// controls found in the running scene.

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace kz {
class KZPopup;
}
namespace pf {
class Node;
}

class HostHomeTour {
public:
    // Steps frames until done() holds: false after `limit` simulated seconds
    // or when the session failed (failed() then says so).
    using StepUntil = std::function<bool(const std::function<bool()>& done, double limit)>;
    using TapNode = std::function<bool(pf::Node* node)>;

    static constexpr double kSettle = 1.0;
    static constexpr double kOpenLimit = 5.0;

    HostHomeTour(StepUntil stepUntil, TapNode tap, std::function<bool()> failed);

    // On each arrival home, before the tap on play; false only when the
    // session failed.
    bool arrive(bool first);

    // A popup opened by touching `opener`, then closed through its own close
    // button: counted among the screens visited. False when it did not open.
    bool visit(pf::Node* opener, const std::function<void(kz::KZPopup*)>& inside = nullptr);
    // Closes the popup through its bound close button; false when it stays.
    bool close(kz::KZPopup* popup);
    // Waits for a new popup on top; null when none came.
    kz::KZPopup* waitForPopup(const std::vector<kz::KZPopup*>& before);

    void noteVisit(const std::string& name) { ++m_visited[name]; }
    const std::map<std::string, int>& getVisited() const { return m_visited; }
    const std::vector<std::string>& getArrivalPopups() const { return m_arrivals; }
    // "home: level L, stars S/5, best D m"
    static std::string statusLine(int bestDistance);

    // The summary's lines; the volumes as the save file on disk holds them.
    void summary(std::ostream& out) const;

    bool failed() const { return m_failed(); }
    // Home is no longer on screen: an event (a level-up) took the scene.
    static bool leftHome();
    bool stepUntil(const std::function<bool()>& done, double limit) { return m_stepUntil(done, limit); }
    // Lets `seconds` of frames go by, as a player waits for a screen to
    // settle; false only when the session failed.
    bool settle(double seconds = kSettle)
    {
        return stepUntil([] { return false; }, seconds) || !failed();
    }
    bool tap(pf::Node* node) { return m_tap(node); }

private:
    bool dismissArrival();
    bool tour();
    bool switchMusicOff(kz::KZPopup* settings);

    StepUntil m_stepUntil;
    TapNode m_tap;
    std::function<bool()> m_failed;
    std::map<std::string, int> m_visited;
    std::vector<std::string> m_arrivals;
    int m_musicSwitched = 0;
};
