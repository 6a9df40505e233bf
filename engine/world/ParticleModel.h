#pragma once
// A named particle effect: its emitters in drawing order.

#include "pf/base/Ref.h"

#include <string>

namespace pf {
class Array;
}

namespace vantelo_mzk {

class ParticleElement;

class ParticleModel : public pf::Ref {
public:
    explicit ParticleModel(const std::string& name);
    ~ParticleModel() override;

    virtual const std::string& getName() const { return m_name; }
    virtual pf::Array* getElements() const { return m_elements; }
    void addElement(ParticleElement* element);

private:
    std::string m_name;
    pf::Array* m_elements = nullptr;
};

} // namespace vantelo_mzk
