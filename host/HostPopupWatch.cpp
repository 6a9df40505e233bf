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
        if (auto* popup = dynamic_cast<kz::KZPopup*>(child); popup && shown && popup->isRunning()) {
            m_now.push_back(popup);
            m_topPopup = popup;
        }
        collect(child, shown);
    }
}

bool HostPopupWatch::poll(pf::Node* scene)
{
    const kz::KZPopup* lastTop = m_topPopup;
    m_now.clear();
    m_topPopup = nullptr;
    if (scene) collect(scene, scene->isVisible());
    for (const kz::KZPopup* popup : m_now)
        if (std::find(m_shown.begin(), m_shown.end(), popup) == m_shown.end()) ++m_seen[className(popup)];
    m_shown.swap(m_now);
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
