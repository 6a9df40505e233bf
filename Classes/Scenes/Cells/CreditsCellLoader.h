#pragma once
// Designer loader of the credits shop's pack row (class name "CreditsCell").

#include "Scenes/Cells/CreditsCell.h"

#include "pf/designer/NodeLoader.h"

class CreditsCellLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(CreditsCellLoader)
    PF_LOADER_CREATE_NODE(CreditsCell)
};
