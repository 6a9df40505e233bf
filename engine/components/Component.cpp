/*
 * Builds components from a kind and a class name and attaches them to their owning object. A name
 * is resolved once by factoryIndex, after which createWithFactory needs only the index;
 * createComponent does both steps in one call. Construction is also registration: the base
 * constructor puts the component into the owner's slot for its kind and gives up its own
 * reference, so the pointers returned here are borrowed from the owner. The other helpers let a
 * component reach its siblings through the owner, read its properties as text, and take or explode
 * the owner.
 */
#include "components/Component.h"

#include "components/BlockCollideComponent.h"
#include "components/BoneCollideComponent.h"
#include "components/BoxCollideComponent.h"
#include "components/BoxReplaceComponent.h"
#include "components/BumperBehaviourComponent.h"
#include "components/BumperCollideComponent.h"
#include "components/BirdMonitorComponent.h"
#include "components/CoinCollideComponent.h"
#include "components/ComponentKind.h"
#include "components/DailyCollideComponent.h"
#include "components/DisapearBehaviourComponent.h"
#include "components/EnnemyCollideBehaviourComponent.h"
#include "components/ExplodeBehaviourComponent.h"
#include "components/GroundCollideComponent.h"
#include "components/HedgehogMonitorComponent.h"
#include "components/HedgehogMoveComponent.h"
#include "components/ItemCollideComponent.h"
#include "components/MagnetBehaviourComponent.h"
#include "components/MusketeerCollideComponent.h"
#include "components/PikesBehaviourComponent.h"
#include "components/QuitEnvironmentBehaviourComponent.h"
#include "components/QuitEnvironmentCollideComponent.h"
#include "components/SausageCollideComponent.h"
#include "components/SkyBumperBehaviourComponent.h"
#include "components/SoapBehaviourComponent.h"
#include "components/StandardSkinComponent.h"
#include "components/StarCollideComponent.h"
#include "components/UberCollideParticleComponent.h"
#include "components/X2BehaviourComponent.h"
#include "objects/Object.h"

#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"

#include <cstring>

namespace vantelo_mzk {

namespace {

using Factory = Component* (*)(Object*, pf::Dictionary*);

// The row's position in the table is the number factoryIndex hands out, so an index kept outside
// the running program goes wrong when rows are moved.
struct FactoryEntry {
    int kind;
    const char* className;
    Factory make;
};

// One instantiation per class gives the table rows a common function signature. The caller has
// nothing to release, because the base constructor has already left the reference with the owner.
template <class T> Component* make(Object* owner, pf::Dictionary* properties)
{
    return new T(owner, properties);
}

// Tried in this order; a name counts only for its own kind.
const FactoryEntry kFactories[] = {
    {kComponentKindCollide, "BlockCollideComponent", &make<BlockCollideComponent>},
    {kComponentKindCollide, "BoxCollideComponent", &make<BoxCollideComponent>},
    {kComponentKindCollide, "QuitEnvironmentCollideComponent", &make<QuitEnvironmentCollideComponent>},
    {kComponentKindCollide, "CoinCollideComponent", &make<CoinCollideComponent>},
    {kComponentKindCollide, "SausageCollideComponent", &make<SausageCollideComponent>},
    {kComponentKindCollide, "StarCollideComponent", &make<StarCollideComponent>},
    {kComponentKindCollide, "MusketeerCollideComponent", &make<MusketeerCollideComponent>},
    {kComponentKindCollide, "BoneCollideComponent", &make<BoneCollideComponent>},
    {kComponentKindCollide, "BumperCollideComponent", &make<BumperCollideComponent>},
    {kComponentKindCollide, "GroundCollideComponent", &make<GroundCollideComponent>},
    {kComponentKindCollide, "ItemCollideComponent", &make<ItemCollideComponent>},
    {kComponentKindCollide, "DailyCollideComponent", &make<DailyCollideComponent>},
    {kComponentKindReplace, "BoxReplaceComponent", &make<BoxReplaceComponent>},
    {kComponentKindBehaviour, "BumperBehaviourComponent", &make<BumperBehaviourComponent>},
    {kComponentKindBehaviour, "DisapearBehaviourComponent", &make<DisapearBehaviourComponent>},
    {kComponentKindBehaviour, "QuitEnvironmentBehaviourComponent", &make<QuitEnvironmentBehaviourComponent>},
    {kComponentKindBehaviour, "SkyBumperBehaviourComponent", &make<SkyBumperBehaviourComponent>},
    {kComponentKindBehaviour, "ExplodeBehaviourComponent", &make<ExplodeBehaviourComponent>},
    {kComponentKindBehaviour, "PikesBehaviourComponent", &make<PikesBehaviourComponent>},
    {kComponentKindBehaviour, "EnnemyCollideBehaviourComponent", &make<EnnemyCollideBehaviourComponent>},
    {kComponentKindBehaviour, "SoapBehaviourComponent", &make<SoapBehaviourComponent>},
    {kComponentKindBehaviour, "MagnetBehaviourComponent", &make<MagnetBehaviourComponent>},
    {kComponentKindBehaviour, "X2BehaviourComponent", &make<X2BehaviourComponent>},
    {kComponentKindSkin, "StandardSkinComponent", &make<StandardSkinComponent>},
    {kComponentKindParticle, "UberCollideParticleComponent", &make<UberCollideParticleComponent>},
    {kComponentKindMonitor, "BirdMonitorComponent", &make<BirdMonitorComponent>},
    {kComponentKindMonitor, "HedgehogMonitorComponent", &make<HedgehogMonitorComponent>},
    {kComponentKindMove, "HedgehogMoveComponent", &make<HedgehogMoveComponent>},
};

} // namespace

// Linear search in which kind and name must both match: kind 1 with "BlockCollideComponent" gives
// 0, while kind 1 with "BoxReplaceComponent" gives -1, since that name is listed under kind 2.
int Component::factoryIndex(int kind, const char* className)
{
    // strcmp must not be given a null pointer, so a missing name is answered before the loop.
    if (!className) return -1;
    for (std::size_t i = 0; i < sizeof kFactories / sizeof kFactories[0]; ++i) {
        const FactoryEntry& entry = kFactories[i];
        if (entry.kind == kind && std::strcmp(entry.className, className) == 0) return static_cast<int>(i);
    }
    return -1;
}

Component* Component::createWithFactory(int factory, pf::Dictionary* properties, Object* owner)
{
    // The -1 of a failed lookup ends here as a null result, and so does an index past the table.
    // The owner is tested too because the constructor calls it without a check.
    if (factory < 0 || static_cast<std::size_t>(factory) >= sizeof kFactories / sizeof kFactories[0] || !owner)
        return nullptr;
    const FactoryEntry& entry = kFactories[factory];
    Component* component = entry.make(owner, properties);
    // These classes take the object's half size, or keep to the rule they chose.
    auto* collide = entry.kind == kComponentKindCollide ? static_cast<CollideComponent*>(component) : nullptr;
    // This runs after the whole constructor chain, so a class that picked another rule in its
    // constructor keeps it. The kind test stands in for a runtime type check: a row listed as
    // collide must build a CollideComponent, or the cast above is invalid.
    if (collide && collide->getHalfBoundsRule() == CollideComponent::HalfBoundsRule::Own)
        collide->setHalfBoundsRule(CollideComponent::HalfBoundsRule::Object);
    return component;
}

// An unknown name passes through as -1 and comes back as null, so callers have to test the result.
Component* Component::createComponent(int kind, const char* className, pf::Dictionary* properties, Object* owner)
{
    if (!className || !owner) return nullptr;
    return createWithFactory(factoryIndex(kind, className), properties, owner);
}

// The owner must not be null. The derived parts are not built yet while this runs, so a virtual
// call made on the component from setComponent would reach only the Component version.
Component::Component(Object* owner, pf::Dictionary* /*properties*/, int kind) : m_object(owner), m_type(kind)
{
    // The owner's slot becomes the owning reference.
    owner->setComponent(kind, this);
    // Must follow setComponent: the owner's reference has to exist before the creation reference
    // is dropped, or the component would be destroyed inside its own constructor.
    release();
}

// Returns a copy, so the text does not depend on the dictionary's lifetime. A missing entry and an
// empty one look the same to the caller.
std::string Component::propertyValue(pf::Dictionary* properties, const char* name)
{
    if (!properties) return std::string();
    const pf::String* value = properties->valueForKey(name);
    return value ? value->getString() : std::string();
}

// The downcast is unchecked here and in the two methods below. It relies on each slot holding a
// component of its kind's base class, which is decided by the kind passed to the constructor.
// Callers must expect null when the object has no such component.
SkinComponent* Component::skinComponent() const
{
    return m_object ? static_cast<SkinComponent*>(m_object->getComponent(kComponentKindSkin)) : nullptr;
}

ReplaceComponent* Component::replaceComponent() const
{
    return m_object ? static_cast<ReplaceComponent*>(m_object->getComponent(kComponentKindReplace)) : nullptr;
}

BehaviourComponent* Component::behaviourComponent() const
{
    return m_object ? static_cast<BehaviourComponent*>(m_object->getComponent(kComponentKindBehaviour)) : nullptr;
}

void Component::takeObject()
{
    // setObject can clear the owner, so a component may outlive its link to the object.
    if (!m_object) return;
    m_object->setIsAvailable(false);
    m_object->removeLinkedTiles();
}

void Component::explodeObject()
{
    // Passes true where the enemy behaviour passes false to let its sprite stay.
    if (m_object) m_object->explode(true);
}

} // namespace vantelo_mzk
