/*
 * Assembles a stack of layer sprites when it is shown: getSprite restarts the base sprite's
 * actions, then asks each layer for its sprite, which restarts that layer too, and attaches it if
 * needed.
 */
#include "world/SkinElementComplex.h"

#include "pf/base/Array.h"
#include "pf/nodes/Sprite.h"

namespace vantelo_mzk {

SkinElementComplex::SkinElementComplex(pf::Sprite* sprite, pf::Array* actions, pf::Array* layers)
    : SkinElement(kSkinTypeComplex, sprite, actions), m_layers(layers)
{
    if (m_layers) m_layers->retain();
}

SkinElementComplex::~SkinElementComplex()
{
    pf::safeRelease(m_layers);
}

pf::Sprite* SkinElementComplex::getSprite()
{
    pf::Sprite* sprite = SkinElement::getSprite();
    if (!m_layers) return sprite;
    for (pf::Ref* entry : *m_layers) {
        auto* layer = dynamic_cast<SkinElement*>(entry);
        if (!layer) continue;
        pf::Sprite* layerSprite = layer->getSprite();
        // Shown again, the stack keeps its children rather than adding them twice.
        if (!layerSprite || layerSprite->getParent() == sprite) continue;
        // A node has one parent at a time. Passing false keeps the actions that the layer's
        // getSprite has just started.
        if (layerSprite->getParent()) layerSprite->removeFromParentAndCleanup(false);
        sprite->addChild(layerSprite);
    }
    return sprite;
}

} // namespace vantelo_mzk
