/*
 * Tells a class-wide list of listeners about each touched musketeer, then has the object taken.
 * The list is shared by all instances and holds plain pointers, so a listener must remove itself
 * before it is destroyed.
 */
#include "components/MusketeerCollideComponent.h"

#include <algorithm>

namespace vantelo_mzk {

std::vector<MusketeerCollideComponent::Listener*> MusketeerCollideComponent::s_listeners;

void MusketeerCollideComponent::addListener(Listener* listener)
{
    // Duplicates are kept: a listener added twice is called twice per touch.
    s_listeners.push_back(listener);
}

void MusketeerCollideComponent::removeListener(Listener* listener)
{
    s_listeners.erase(std::remove(s_listeners.begin(), s_listeners.end(), listener), s_listeners.end());
}

MusketeerCollideComponent::MusketeerCollideComponent(Object* owner, pf::Dictionary* properties)
    : CollideComponent(owner, properties)
{
}

void MusketeerCollideComponent::collide(Player* /*player*/, int /*side*/, pf::Point /*penetration*/)
{
    // Walking a copy lets a listener add or remove entries during its call without invalidating
    // the loop.
    const std::vector<Listener*> listeners = s_listeners;
    for (Listener* listener : listeners)
        listener->MusketeerCollideComponent_collid(this);
    takeObject();
}

} // namespace vantelo_mzk
