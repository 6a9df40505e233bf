/*
 * Creates a sprite with no image, then sets its frame and its two flips from the properties that
 * follow. Names it does not know go on to NodeLoader, so "visible" or "cascadeColor" still work on
 * a sprite.
 */
#include "pf/designer/SpriteLoader.h"

#include "pf/nodes/Sprite.h"

namespace pf {

Node* SpriteLoader::createNode(Node*, LayoutReader*)
{
    return Sprite::create();
}

void SpriteLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* value,
                                               LayoutReader* reader)
{
    auto* sprite = dynamic_cast<Sprite*>(node);
    // Either name arrives as a sprite frame, so one setter serves both and the later one wins.
    if (sprite && (name == "frame" || name == "file"))
        sprite->setDisplayFrame(value);
    else
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
}

void SpriteLoader::onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                                         LayoutReader* reader)
{
    // A node of another type gives null and skips both flips.
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite && name == "flipX")
        sprite->setFlipX(value);
    else if (sprite && name == "flipY")
        sprite->setFlipY(value);
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

} // namespace pf
