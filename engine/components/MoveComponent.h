#pragma once
// Kind base of the components that move an object on their own.

#include "components/Component.h"

namespace vantelo_mzk {

class MoveComponent : public Component {
public:
    virtual void start() = 0;
    virtual void stop() = 0;

protected:
    MoveComponent(Object* owner, pf::Dictionary* properties);
};

} // namespace vantelo_mzk
