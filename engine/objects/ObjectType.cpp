#include "objects/ObjectType.h"

#include "components/Component.h"
#include "components/ComponentKind.h"

#include "pf/base/Dictionary.h"
#include "pf/base/String.h"

namespace vantelo_mzk {

namespace {

bool spared(const std::string& name)
{
    // The way out of the clouds is spared too: a track cleared for a
    // milestone (whose distance the clouds freeze) or by a revive would
    // otherwise keep the hero up there for good.
    static const char* const kSpared[] = {
        "ground",    "water", "bonus_slot", "friend_sausage", "friend_star",     "friend_bone",    "friend_musketeer",
        "milestone", "stop",  "daily_car",  "daily_plane",    "daily_submarine", "daily_standard", "quit",
    };
    for (const char* spare : kSpared) {
        if (name == spare) return true;
    }
    return false;
}

} // namespace

ObjectType::ObjectType(const std::string& name)
    : m_name(name), m_components(new pf::Dictionary()), m_isExplodable(!spared(name)), m_isBox(name == "box")
{
}

ObjectType::~ObjectType()
{
    pf::safeRelease(m_components);
}

void ObjectType::setComponents(pf::Dictionary* components)
{
    if (components == m_components) return;
    pf::assignRetained(m_components, components);
    m_planValid = false;
}

void ObjectType::setComponent(int kind, pf::Dictionary* description)
{
    if (!m_components) m_components = new pf::Dictionary();
    m_components->setObject(description, kind);
    m_planValid = false;
}

const std::vector<ObjectType::ComponentStep>& ObjectType::getComponentPlan() const
{
    if (m_planValid) return m_plan;
    m_plan.clear();
    if (m_components) {
        // Ascending kind, so the build order does not depend on the file's order.
        for (int kind = kComponentKindCollide; kind < kComponentKindCount; ++kind) {
            auto* description = dynamic_cast<pf::Dictionary*>(m_components->objectForKey(kind));
            if (!description) continue;
            auto* className = dynamic_cast<pf::String*>(description->objectForKey("component"));
            auto* properties = dynamic_cast<pf::Dictionary*>(description->objectForKey("properties"));
            if (!className) continue;
            const int factory = Component::factoryIndex(kind, className->getCString());
            if (factory >= 0) m_plan.push_back(ComponentStep{kind, factory, properties});
        }
    }
    m_planValid = true;
    return m_plan;
}

} // namespace vantelo_mzk
