#pragma once
// Base of the level-object components. A component is built by the factory
// from its class name, registers itself in its owner (which then holds the
// owning reference) and, for the registered kinds, in its kind's registry.

#include "pf/base/Ref.h"

#include <string>

namespace pf {
class Dictionary;
}

namespace vantelo_mzk {

class BehaviourComponent;
class Object;
class ReplaceComponent;
class SkinComponent;

class Component : public pf::Ref {
public:
    // None for an unknown class name, a name of another kind or a kind outside 1 to 7.
    static Component* createComponent(int kind, const char* className, pf::Dictionary* properties, Object* owner);
    // The factory createComponent would use for the name, found once so
    // objects of one type can be built without the name; -1 for none.
    static int factoryIndex(int kind, const char* className);
    // createComponent with the factory found by factoryIndex (not -1).
    static Component* createWithFactory(int factory, pf::Dictionary* properties, Object* owner);

    virtual Object* getObject() const { return m_object; }
    virtual void setObject(Object* object) { m_object = object; }
    // The owner as stored, without the virtual call: a hint for prefetching only.
    Object* storedObject() const { return m_object; }
    virtual void removeFromManager() {}
    virtual void addToManager() {}

    int getType() const { return m_type; }

protected:
    Component(Object* owner, pf::Dictionary* properties, int kind);

    // The property's text, "" when there are no properties or no such entry.
    static std::string propertyValue(pf::Dictionary* properties, const char* name);

    // The other components of the same object, or none.
    SkinComponent* skinComponent() const;
    ReplaceComponent* replaceComponent() const;
    BehaviourComponent* behaviourComponent() const;
    // Picked up: unavailable, sprite hidden at once.
    void takeObject();
    // Particles, the "onExplode" element when there is one, unavailable.
    void explodeObject();

private:
    // Not retained: the object owns its components.
    Object* m_object = nullptr;
    int m_type = 0;
};

} // namespace vantelo_mzk
