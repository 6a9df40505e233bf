#pragma once
// An object's own instance of a registered skin: one element per element
// description, by name, so objects never share sprites or actions.

#include "pf/base/Ref.h"

#include <string>
#include <utility>
#include <vector>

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

    // A new element (+1) built from the model, or none for an unknown type.
    static SkinElement* parseModel(SkinElementModel* model);

private:
    // Retained, in the model's order; a skin has a handful, so a walk finds one.
    std::vector<std::pair<std::string, SkinElement*>> m_elements;
};

} // namespace vantelo_mzk
