#pragma once
// An object's own instance of a registered skin: one element per element
// description, by name, so objects never share sprites or actions.

#include "pf/base/Ref.h"

#include <string>

namespace pf {
class Dictionary;
}

namespace vantelo_mzk {

class SkinElement;
class SkinElementModel;
class SkinModel;

class Skin : public pf::Ref {
public:
    explicit Skin(SkinModel* model);
    ~Skin() override;

    // None when the skin has no element of that name.
    SkinElement* getElement(const std::string& name) const;
    pf::Dictionary* getElements() const { return m_elements; }

    // A new element (+1) built from the model, or none for an unknown type.
    static SkinElement* parseModel(SkinElementModel* model);

private:
    pf::Dictionary* m_elements = nullptr;
};

} // namespace vantelo_mzk
