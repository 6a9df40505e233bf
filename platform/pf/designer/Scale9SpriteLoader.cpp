/*
 * Creates an empty nine-slice sprite, then applies its image and preferred size as those
 * properties arrive. Other names, and nodes of another type, go on to NodeLoader.
 */
#include "pf/designer/Scale9SpriteLoader.h"

#include "pf/nodes/Scale9Sprite.h"

namespace pf {

Node* Scale9SpriteLoader::createNode(Node*, LayoutReader*)
{
    return Scale9Sprite::create();
}

void Scale9SpriteLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name,
                                                     SpriteFrame* value, LayoutReader* reader)
{
    auto* sprite = dynamic_cast<Scale9Sprite*>(node);
    // Both names carry a ready sprite frame, so they share one setter; if both occur, the later
    // one wins.
    if (sprite && (name == "frame" || name == "file"))
        sprite->setSpriteFrame(value);
    else
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
}

void Scale9SpriteLoader::onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                                              LayoutReader* reader)
{
    auto* sprite = dynamic_cast<Scale9Sprite*>(node);
    // A plain "contentSize" is not caught here and reaches the base setter.
    if (sprite && name == "preferredSize")
        sprite->setPreferredSize(value);
    else
        NodeLoader::onHandlePropTypeSize(node, parent, name, value, reader);
}

} // namespace pf
