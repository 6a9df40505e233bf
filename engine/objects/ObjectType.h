#pragma once
// A named kind of level object: for each component kind it uses, the
// component's class name and properties.

#include "pf/base/Ref.h"

#include <string>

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
    virtual pf::Dictionary* getComponents() const { return m_components; }
    // The type owns the new dictionary (retained).
    virtual void setComponents(pf::Dictionary* components);

    // False for the types a brick's explosion spares.
    bool isExplodable() const;

private:
    std::string m_name;
    pf::Dictionary* m_components = nullptr;
};

} // namespace vantelo_mzk
