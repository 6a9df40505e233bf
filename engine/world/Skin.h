#pragma once
// An object's own instance of a registered skin: one element per element
// description, by name, so objects never share sprites.

#include "pf/base/Ref.h"

#include <string>

namespace pf {
class Dictionary;
}

namespace vantelo_mzk {

class SkinElement;
class SkinModel;

class Skin : public pf::Ref {
public:
    explicit Skin(SkinModel* model);
    ~Skin() override;

    SkinElement* getElement(const std::string& name) const;

private:
    pf::Dictionary* m_elements = nullptr;
};

} // namespace vantelo_mzk
