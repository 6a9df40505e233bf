#pragma once
// Kind base of the components that watch the player every world tick.

#include "components/Component.h"

namespace vantelo_mzk {

class MonitorComponent : public Component {
public:
    using Component::update;
    virtual void update() = 0;

    void removeFromManager() override;
    void addToManager() override;

protected:
    MonitorComponent(Object* owner, pf::Dictionary* properties);
};

} // namespace vantelo_mzk
