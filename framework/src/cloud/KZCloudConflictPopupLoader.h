#pragma once
// Designer loader of the conflict popup's content (class name
// "CloudConflictPopup").

#include "cloud/KZCloudConflictPopupCCBContainer.h"

#include "pf/designer/LayerLoader.h"

namespace kz {

class KZCloudConflictPopupLoader : public pf::LayerLoader {
public:
    PF_LOADER_FUNC(KZCloudConflictPopupLoader)
    PF_LOADER_CREATE_NODE(KZCloudConflictPopupCCBContainer)
};

} // namespace kz
