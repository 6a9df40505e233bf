#pragma once
// Designer loader of the item offer popup (class name "ItemPushPopup").

#include "Scenes/Popup/ItemPush/ItemPushPopup.h"

#include "pf/designer/NodeLoader.h"

class ItemPushPopupLoader : public pf::NodeLoader {
public:
    PF_LOADER_FUNC(ItemPushPopupLoader)
    PF_LOADER_CREATE_NODE(ItemPushPopup)
};
