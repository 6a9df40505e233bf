#include "HostPopupWatch.h"

#include "KZPopup.h"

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

void HostPopupWatch::collect(pf::Node* node, bool visible)
{
    // Children are kept in drawing order: the last visible popup met is on top.
    for (pf::Node* child : node->getChildren()) {
        if (!dynamic_cast<pf::Layer*>(child)) continue;
        const bool shown = visible && child->isVisible();
        if (auto* popup = dynamic_cast<kz::KZPopup*>(child); popup && popup->isRunning()) {
            m_present.push_back(popup);
            if (shown) {
                m_topPopup = popup;
                if (std::find(m_counted.begin(), m_counted.end(), popup) == m_counted.end()) {
                    m_counted.push_back(popup);
                    ++m_seen[className(popup)];
                }
            }
        }
        collect(child, shown);
    }
}

bool HostPopupWatch::poll(pf::Node* scene)
{
    const kz::KZPopup* lastTop = m_topPopup;
    m_present.clear();
    m_topPopup = nullptr;
    if (scene) collect(scene, scene->isVisible());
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
