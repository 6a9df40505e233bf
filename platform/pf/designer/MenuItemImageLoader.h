#pragma once
// Loader of the MenuItemImage kind: a sprite menu item built from images.

#include "pf/designer/MenuItemSpriteLoader.h"

namespace pf {

class MenuItemImageLoader : public MenuItemSpriteLoader {
public:
    PF_LOADER_FUNC(MenuItemImageLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;
};

} // namespace pf
