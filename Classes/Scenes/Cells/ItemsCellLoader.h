#pragma once
// Designer loader of the items shop's row (class name "ItemsCell").

#include "Scenes/Cells/ItemsCell.h"

#include "pf/designer/NodeLoader.h"

class ItemsCellLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(ItemsCellLoader)
    PF_LOADER_CREATE_NODE(ItemsCell)
};
