#pragma once
// Shows the named element of the object's skin ("default" when no name).

#include "components/SkinComponent.h"

namespace vantelo_mzk {

class StandardSkinComponent : public SkinComponent {
public:
    StandardSkinComponent(Object* owner, pf::Dictionary* properties);
    bool setSkin(const char* name, pf::CallFunc* callback) override;
};

} // namespace vantelo_mzk
