#pragma once
// Loader of the MenuItemSprite kind: normal, selected and disabled images
// (each made a sprite) and the enabled switch.

#include "pf/designer/NodeLoader.h"

namespace pf {

class MenuItemSpriteLoader : public NodeLoader {
public:
    PF_LOADER_FUNC(MenuItemSpriteLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* value,
                                     LayoutReader* reader) override;
    void onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                               LayoutReader* reader) override;
};

} // namespace pf
