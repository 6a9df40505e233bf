#pragma once
// What the player sees of the popups, frame by frame: the one on top of the
// running scene (the status line and the trace name it by class) and every
// popup that comes into view, counted by class for the summary. Popups sit
// on the scene, on its layers (home, HUD, results) or on other popups: one
// counts when it is reached from the scene through layers only. The popups
// alive are looked at, not the scene: no walk through the world's sprites.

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

class HostPopupWatch {
public:
    // Once per frame; true when the popup on top changed.
    bool poll(pf::Node* scene);
    // The class of the visible popup on top; empty when none shows.
    const std::string& getTop() const { return m_top; }
    // Popups come into view, by class; each counted once while it stays.
    const std::map<std::string, int>& getSeen() const { return m_seen; }

    static std::string className(const kz::KZPopup* popup);

    // "popups seen: A × 2, B × 1"
    void summary(std::ostream& out) const;

private:
    std::string m_top;
    std::map<std::string, int> m_seen;
    // Popups in the scene this frame, and those counted that are still there.
    std::vector<const kz::KZPopup*> m_present;
    std::vector<const kz::KZPopup*> m_counted;
    const kz::KZPopup* m_topPopup = nullptr;
};
