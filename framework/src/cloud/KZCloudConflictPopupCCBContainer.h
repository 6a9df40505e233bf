#pragma once
// The empty layer the conflict popup's designer file builds its content in;
// the popup itself owns the bound members.

#include "pf/scene/Layer.h"

namespace kz {

class KZCloudConflictPopupCCBContainer : public pf::Layer {
public:
    PF_CREATE_FUNC(KZCloudConflictPopupCCBContainer)
};

} // namespace kz
