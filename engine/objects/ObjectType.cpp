#include "objects/ObjectType.h"

#include "pf/base/Dictionary.h"

namespace vantelo_mzk {

ObjectType::ObjectType(const std::string& name) : m_name(name), m_components(new pf::Dictionary()) {}

ObjectType::~ObjectType()
{
    pf::safeRelease(m_components);
}

void ObjectType::setComponents(pf::Dictionary* components)
{
    if (components == m_components) return;
    pf::assignRetained(m_components, components);
}

bool ObjectType::isExplodable() const
{
    // The way out of the clouds is spared too: a track cleared for a
    // milestone (whose distance the clouds freeze) or by a revive would
    // otherwise keep the hero up there for good.
    static const char* const kSpared[] = {
        "ground",    "water", "bonus_slot", "friend_sausage", "friend_star",     "friend_bone",    "friend_musketeer",
        "milestone", "stop",  "daily_car",  "daily_plane",    "daily_submarine", "daily_standard", "quit",
    };
    for (const char* name : kSpared) {
        if (m_name == name) return false;
    }
    return true;
}

} // namespace vantelo_mzk
