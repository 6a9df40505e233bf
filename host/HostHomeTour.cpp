/*
 * Acts out the visits on home using three callbacks: one steps frames until a condition holds, one
 * taps a node, one tells whether the session failed. An arrival first lets the scene settle, then
 * deals with whatever popup is up, then runs the tour if it is the first. Each visit notes which
 * popups are already listed, taps the opener, waits for a new one, does its work inside and closes
 * it. A tour visit that goes wrong while home is still up is recorded by name and the tour goes
 * on; only a failed session makes an arrival return false.
 */
#include "HostHomeTour.h"

#include "HostScreens.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/DailyChallengeManager.h"
#include "KZPopup.h"
#include "KZSecureJSONDocument.h"
#include "Scenes/Cells/SettingsCell.h"
#include "Scenes/HomeScene/DailyChallengeWidget.h"
#include "Scenes/HomeScene/HomeLayer.h"
#include "Scenes/SettingsScene/SettingsLayer.h"
#include "core/GameManager.h"

#include "pf/nodes/ControlButton.h"
#include "pf/nodes/MenuItem.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

#include <json/json.h>

#include <algorithm>

namespace {

// The popup's own close button, whichever handler its layout bound.
pf::Node* closeButton(kz::KZPopup* popup)
{
    if (pf::Node* item = HostScreens::findMenuItem(popup, popup, "closePopup")) return item;
    return HostScreens::findControl(popup, popup, "closePopupSuit");
}

pf::Node* dailyButton(HomeLayer* home)
{
    auto* widget = HostScreens::findNode<DailyChallengeWidget>(home);
    // Null without the widget, which visit() takes as a popup that can't be opened.
    return widget ? HostScreens::findMenuItem(widget, widget, "showDailyChalenge") : nullptr;
}

bool contains(const std::vector<kz::KZPopup*>& list, kz::KZPopup* popup)
{
    return std::find(list.begin(), list.end(), popup) != list.end();
}

} // namespace

HostHomeTour::HostHomeTour(StepUntil stepUntil, TapNode tap, std::function<bool()> failed)
    : m_stepUntil(std::move(stepUntil)), m_tap(std::move(tap)), m_failed(std::move(failed))
{
}

std::string HostHomeTour::statusLine(int bestDistance)
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    // Clamped to the five stars shown: a progression of 7 reads 5/5 and a negative one 0/5.
    const int stars = std::min(5, std::max(0, BGameManager::sharedBManager()->getLevelProgression()));
    return "home: level " + std::to_string(game ? game->getLevel() : 0) + ", stars " + std::to_string(stars) +
           "/5, best " + std::to_string(bestDistance) + " m";
}

bool HostHomeTour::arrive(bool first)
{
    // The entering transition, then the popup's own entrance.
    if (!settle()) return false;
    if (!dismissArrival()) return false;
    return !first || tour();
}

kz::KZPopup* HostHomeTour::waitForPopup(const std::vector<kz::KZPopup*>& before)
{
    kz::KZPopup* opened = nullptr;
    stepUntil(
        [&before, &opened] {
            // The popup must be running as well as listed. There is no break, so if several are
            // new the last in the list is taken.
            for (kz::KZPopup* popup : HostScreens::popups())
                if (!contains(before, popup) && popup->isRunning()) opened = popup;
            return opened != nullptr;
        },
        kOpenLimit);
    if (!opened) return nullptr;
    // Its entrance, as a player waits for it.
    opened->retain();
    if (!settle()) {
        opened->release();
        return nullptr;
    }
    // Asked while the reference is still held, since the popup may have closed itself during the
    // settling. The returned pointer carries no reference, so a caller that steps more frames must
    // retain it, as visit() does.
    const bool still = opened->isRunning();
    opened->release();
    return still ? opened : nullptr;
}

bool HostHomeTour::close(kz::KZPopup* popup)
{
    pf::Node* button = closeButton(popup);
    if (!button) return false;
    // Held across the tap: closing may free it from inside the touch.
    popup->retain();
    if (!tap(button)) {
        popup->release();
        return false;
    }
    // Leaving the running scene is what counts as closed. The retain keeps the popup valid for
    // this check on every frame until it goes or the limit runs out.
    const bool gone = stepUntil([popup] { return !popup->isRunning(); }, kOpenLimit);
    popup->release();
    return gone;
}

bool HostHomeTour::visit(pf::Node* opener, const std::function<void(kz::KZPopup*)>& inside)
{
    if (!opener) return false;
    // Taken before the tap; afterwards the new popup could be in the list itself and would never
    // be recognised as new.
    const std::vector<kz::KZPopup*> before = HostScreens::popups();
    if (!tap(opener)) return false;
    kz::KZPopup* popup = waitForPopup(before);
    if (!popup) return false;
    const std::string name = HostScreens::popupName(popup);
    // Counted as soon as it has opened, so a popup that then refuses to close is still in the
    // tally.
    noteVisit(name);
    popup->retain();
    if (inside) inside(popup);
    // The work inside may already have closed it, and then there is no button left to tap.
    const bool closed = !popup->isRunning() || close(popup);
    popup->release();
    return closed;
}

bool HostHomeTour::dismissArrival()
{
    HomeLayer* home = HostScreens::homeLayer();
    kz::KZPopup* popup = home ? home->getArrivalPopup() : nullptr;
    // The rating prompt shows on its own, outside the chain's slot.
    if (!popup || !popup->isRunning()) {
        const std::vector<kz::KZPopup*> shown = HostScreens::popups();
        // Falls back to the last popup listed; an empty list gives null and the arrival is noted
        // as "none".
        popup = shown.empty() ? nullptr : shown.back();
    }
    if (!popup || !popup->isRunning()) {
        m_arrivals.push_back("none");
        return true;
    }
    const std::string name = HostScreens::popupName(popup);
    m_arrivals.push_back(name);
    noteVisit(name);
    // A reward is taken; anything else is closed.
    pf::Node* button = HostScreens::findControl(popup, popup, "acceptReward");
    if (!button) button = closeButton(popup);
    popup->retain();
    if (!button || !tap(button)) {
        popup->release();
        // Adds to the entry pushed above. The result is still true, because a popup left open is
        // not a failed session.
        m_arrivals.back() += " (no button to dismiss it)";
        return true;
    }
    // The result is dropped on purpose of the return below: running out of time is tolerated, a
    // failed session is not.
    stepUntil([popup] { return !popup->isRunning(); }, kOpenLimit);
    popup->release();
    return !failed();
}

bool HostHomeTour::switchMusicOff(kz::KZPopup* settings)
{
    // The music row's switch, when it reads on.
    std::vector<pf::Node*> stack{settings};
    while (!stack.empty()) {
        pf::Node* node = stack.back();
        stack.pop_back();
        auto* cell = dynamic_cast<SettingsCell*>(node);
        if (cell && cell->getSettingType() == kSettingsMusic) {
            // Already off counts as done and is not tapped, since a tap would switch it on;
            // m_musicSwitched then stays as it was.
            if (!cell->getState()) return true;
            if (!tap(cell->getBtActivation())) return false;
            ++m_musicSwitched;
            return settle();
        }
        for (pf::Node* child : node->getChildren())
            stack.push_back(child);
    }
    return false;
}

bool HostHomeTour::leftHome()
{
    return HostScreens::homeLayer() == nullptr;
}

bool HostHomeTour::tour()
{
    // Home is looked up again after each visit: the missions popup's view
    // may level up, and its event then takes the scene and home with it.
    HomeLayer* home = HostScreens::homeLayer();
    // Home being gone is not a failure here or below: the tour just ends early and returns true.
    if (!home) return true;
    // A visit can also return false because home went away under it, so the note is written only
    // while home is still there.
    if (!visit(HostScreens::findMenuItem(home, home, "showMissionsAction")) && !leftHome())
        noteVisit("missions popup (did not open)");
    if (failed()) return false;
    if (!(home = HostScreens::homeLayer())) return true;

    DailyChallengeManager* daily = DailyChallengeManager::sharedDailyChallengeManager();
    // A challenge completed but not yet rewarded is left alone: the daily popup is visited only
    // when there is a challenge and no reward is waiting.
    const bool awaitingReward = daily->hasDailyChallenge() && daily->isCompleted() && !daily->hasBeenRewarded();
    if (daily->hasDailyChallenge() && !awaitingReward) {
        if (!visit(dailyButton(home)) && !leftHome()) noteVisit("daily popup (did not open)");
        if (failed()) return false;
        if (!(home = HostScreens::homeLayer())) return true;
    }

    // What switchMusicOff returns is ignored, so the settings are closed the same way whether or
    // not the switch was found.
    if (!visit(HostScreens::findMenuItem(home, home, "displaySettings"),
               [this](kz::KZPopup* settings) { switchMusicOff(settings); }) &&
        !leftHome())
        noteVisit("settings (did not open)");
    return !failed();
}

void HostHomeTour::summary(std::ostream& out) const
{
    std::string arrivals;
    for (const std::string& name : m_arrivals)
        arrivals += (arrivals.empty() ? "" : ", ") + name;
    out << "arrival popups: " << (arrivals.empty() ? "none" : arrivals) << '\n';
    std::string visited;
    // The map keeps names sorted, so the line is in alphabetical order, not in the order of the
    // visits.
    for (const auto& entry : m_visited)
        visited += (visited.empty() ? "" : ", ") + entry.first + " × " + std::to_string(entry.second);
    out << "screens visited: " << (visited.empty() ? "none" : visited) << '\n';

    // Read back from the file, not from memory: what the next launch gets.
    BGameSaveDocument* live = BGameSaveDocument::sharedDocument();
    kz::KZSecureJSONDocument disk(live->getFilePath(), "", BGameSaveDocument::kDataDocumentHashkey);
    if (!disk.load()) {
        out << "settings on disk: the save file cannot be read\n";
        return;
    }
    const Json::Value& root = disk.getDocument();
    auto onOff = [&root](const char* key) {
        // Only an object may be looked up by key, so any other root reads as null. A missing or
        // non-numeric value gives "unset", 0 gives "off" and 0.5 gives "on".
        const Json::Value& value = root.isObject() ? root[key] : Json::Value::nullSingleton();
        if (!value.isNumeric()) return std::string("unset");
        return std::string(value.asDouble() != 0.0 ? "on" : "off");
    };
    out << "settings on disk: effects " << onOff("effectsVolume") << ", music " << onOff("backgroundMusicVolume")
        << (m_musicSwitched ? " (switched off on the tour)" : "") << '\n';
}
