#include "HostPopupWatch.h"

#include "KZPopup.h"

#include "pf/base/CachedCast.h"
#include "pf/scene/Layer.h"
#include "pf/scene/Node.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

std::string HostPopupWatch::className(const kz::KZPopup* popup)
{
    if (!popup) return std::string();
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*popup).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*popup).name();
    std::free(demangled);
    return name;
}

namespace {

// The popup's ancestors up to the scene, the popup first; 0 when it is not
// reached from the scene through layers only, as a player's popups sit.
int pathToScene(const kz::KZPopup* popup, const pf::Node* scene, const pf::Node** path, int capacity, bool& shown)
{
    int depth = 0;
    shown = scene->isVisible();
    for (const pf::Node* node = popup; node; node = node->getParent()) {
        if (node == scene) return depth;
        if (depth == capacity) return 0;
        if (node != popup && !pf::cachedCast<const pf::Layer>(node)) return 0;
        shown = shown && node->isVisible();
        path[depth++] = node;
    }
    return 0;
}

std::ptrdiff_t indexInParent(const pf::Node* node)
{
    const std::vector<pf::Node*>& siblings = node->getParent()->getChildren();
    return std::find(siblings.begin(), siblings.end(), node) - siblings.begin();
}

// Whether a comes after b in the scene's drawing order (children in order,
// each parent before its children).
bool drawnAfter(const pf::Node* const* a, int aDepth, const pf::Node* const* b, int bDepth)
{
    int i = aDepth - 1;
    int j = bDepth - 1;
    for (; i >= 0 && j >= 0; --i, --j)
        if (a[i] != b[j]) return indexInParent(a[i]) > indexInParent(b[j]);
    // One holds the other: the one inside is drawn after.
    return i >= 0;
}

} // namespace

bool HostPopupWatch::poll(pf::Node* scene)
{
    const kz::KZPopup* lastTop = m_topPopup;
    m_present.clear();
    m_topPopup = nullptr;
    // The popups alive are few: each is placed in the scene on its own.
    constexpr int kDepth = 64;
    const pf::Node* path[kDepth];
    const pf::Node* topPath[kDepth];
    int topDepth = 0;
    if (scene) {
        for (const kz::KZPopup* popup : kz::KZPopup::livePopups()) {
            if (!popup->isRunning()) continue;
            bool shown = false;
            const int depth = pathToScene(popup, scene, path, kDepth, shown);
            if (depth == 0) continue;
            m_present.push_back(popup);
            if (!shown) continue;
            if (std::find(m_counted.begin(), m_counted.end(), popup) == m_counted.end()) {
                m_counted.push_back(popup);
                ++m_seen[className(popup)];
            }
            if (m_topPopup && !drawnAfter(path, depth, topPath, topDepth)) continue;
            m_topPopup = popup;
            std::copy(path, path + depth, topPath);
            topDepth = depth;
        }
    }
    // Counted once while it stays: hidden under a popup of its own and shown
    // again is the same popup.
    m_counted.erase(std::remove_if(m_counted.begin(), m_counted.end(),
                                   [this](const kz::KZPopup* popup) {
                                       return std::find(m_present.begin(), m_present.end(), popup) == m_present.end();
                                   }),
                    m_counted.end());
    // The same popup on top as on the last frame: nothing to name.
    if (m_topPopup == lastTop && m_topPopup) return false;
    const std::string top = className(m_topPopup);
    if (top == m_top) return false;
    m_top = top;
    return true;
}

void HostPopupWatch::summary(std::ostream& out) const
{
    out << "popups seen: ";
    if (m_seen.empty()) out << "none";
    bool first = true;
    for (const auto& entry : m_seen) {
        out << (first ? "" : ", ") << entry.first << " × " << entry.second;
        first = false;
    }
    out << '\n';
}
