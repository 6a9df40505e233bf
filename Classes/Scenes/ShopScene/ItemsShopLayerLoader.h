#pragma once
// Designer loader of the items shop (class name "ItemsShopLayer").

#include "Scenes/ShopScene/ItemsShopLayer.h"

#include "pf/designer/NodeLoader.h"

class ItemsShopLayerLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(ItemsShopLayerLoader)
    PF_LOADER_CREATE_NODE(ItemsShopLayer)
};
