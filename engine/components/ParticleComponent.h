#pragma once
// Kind base of the components that burst particles over an object.

#include "components/Component.h"

namespace vantelo_mzk {

class ParticleComponent : public Component {
public:
    virtual void start() = 0;

protected:
    ParticleComponent(Object* owner, pf::Dictionary* properties);
};

} // namespace vantelo_mzk
