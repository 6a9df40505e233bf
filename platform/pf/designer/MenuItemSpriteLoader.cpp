/*
 * Builds a sprite menu item without images, then wraps each image property in a sprite of its own
 * for the state it names. A property whose name or node type does not fit goes on to NodeLoader,
 * which applies it or logs it.
 */
#include "pf/designer/MenuItemSpriteLoader.h"

#include "pf/nodes/MenuItemSprite.h"
#include "pf/nodes/Sprite.h"

namespace pf {

Node* MenuItemSpriteLoader::createNode(Node*, LayoutReader*)
{
    // Images are properties, so the item starts without them.
    auto* item = new MenuItemSprite();
    item->init();
    item->autorelease();
    return item;
}

void MenuItemSpriteLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name,
                                                       SpriteFrame* value, LayoutReader* reader)
{
    auto* item = dynamic_cast<MenuItemSprite*>(node);
    // A failed cast leaves the image null as well, so testing the image below also guards the
    // item.
    Sprite* image = item ? Sprite::createWithSpriteFrame(value) : nullptr;
    if (image && name == "normal")
        item->setNormalImage(image);
    else if (image && name == "selected")
        item->setSelectedImage(image);
    else if (image && name == "disabled")
        item->setDisabledImage(image);
    else
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
}

void MenuItemSpriteLoader::onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                                                 LayoutReader* reader)
{
    // The switch needs only the MenuItem base, not the sprite kind.
    auto* item = dynamic_cast<MenuItem*>(node);
    if (item && name == "enabled")
        item->setEnabled(value);
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

} // namespace pf
