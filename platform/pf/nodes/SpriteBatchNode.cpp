#include "pf/nodes/SpriteBatchNode.h"

#include "pf/base/Log.h"
#include "pf/nodes/RenderTexture.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"

namespace pf {

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned int capacity)
{
    return createAutoreleasedWith<SpriteBatchNode>(
        [&](SpriteBatchNode* batch) { return batch->initWithTexture(texture, capacity); });
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned int capacity)
{
    return createAutoreleasedWith<SpriteBatchNode>(
        [&](SpriteBatchNode* batch) { return batch->initWithFile(file, capacity); });
}

SpriteBatchNode::~SpriteBatchNode()
{
    safeRelease(m_texture);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned int capacity)
{
    if (!texture) {
        log("pf: sprite batch node with a null texture");
        return false;
    }
    if (!Node::init()) return false;
    setTexture(texture);
    m_capacity = capacity;
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& file, unsigned int capacity)
{
    Texture2D* texture = TextureCache::shared()->addImage(file);
    return texture && initWithTexture(texture, capacity);
}

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    assignRetained(m_texture, texture);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag)
{
    // A real batch would draw such a sprite with the wrong texture; here it is only worth a warning.
    if (auto* sprite = dynamic_cast<Sprite*>(child)) {
        if (sprite->getTexture() != m_texture)
            log("pf: sprite batch node: child sprite '%s' uses another texture", sprite->getFrameName().c_str());
    }
    Node::addChild(child, zOrder, tag);
}

void SpriteBatchNode::visit()
{
    // Headless, a batch's draw is the only thing a walk of its sprites would
    // do, and it draws nothing unless a render texture is recording.
    if (!RenderTexture::active()) {
        if (isVisible()) draw();
        return;
    }
    Node::visit();
}

} // namespace pf
