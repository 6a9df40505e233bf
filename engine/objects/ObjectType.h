#pragma once
// A named kind of level object: for each component kind it uses, the
// component's class name and properties.

#include "pf/base/Ref.h"

#include <string>
#include <vector>

namespace pf {
class Dictionary;
}

namespace vantelo_mzk {

class ObjectType : public pf::Ref {
public:
    explicit ObjectType(const std::string& name);
    ~ObjectType() override;

    virtual const std::string& getName() const { return m_name; }
    // Kind number -> {"component": class name, "properties": name -> value}.
    // Read only: changes go through setComponent(s), which the objects'
    // build plan follows.
    virtual const pf::Dictionary* getComponents() const { return m_components; }
    // The type owns the new dictionary (retained).
    virtual void setComponents(pf::Dictionary* components);
    // Stores (retains) the description of the kind's component.
    void setComponent(int kind, pf::Dictionary* description);

    // One component an object of this type is built with.
    struct ComponentStep {
        int kind;
        int factory; // Component::factoryIndex
        pf::Dictionary* properties; // the description's, or none
    };
    // The components whose class the factory knows, by ascending kind; worked
    // out from the descriptions once, again after they change.
    const std::vector<ComponentStep>& getComponentPlan() const;

    // False for the types a brick's explosion spares.
    bool isExplodable() const { return m_isExplodable; }
    bool isBox() const { return m_isBox; }

private:
    const std::string m_name;
    pf::Dictionary* m_components = nullptr;
    mutable std::vector<ComponentStep> m_plan;
    mutable bool m_planValid = false;
    // Of the name, which never changes.
    bool m_isExplodable = true;
    bool m_isBox = false;
};

} // namespace vantelo_mzk
