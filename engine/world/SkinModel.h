#pragma once
// The element descriptions of one registered skin, by element name.

#include "pf/base/Ref.h"

#include <string>

namespace pf {
class Dictionary;
}

namespace vantelo_mzk {

class SkinElementModel;

class SkinModel : public pf::Ref {
public:
    SkinModel();
    ~SkinModel() override;

    virtual pf::Dictionary* getSkinElements() const { return m_elements; }
    void setElement(const std::string& name, SkinElementModel* element);

private:
    pf::Dictionary* m_elements = nullptr;
};

} // namespace vantelo_mzk
