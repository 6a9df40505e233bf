/*
 * Holds one sprite as the source of a nine-slice image, together with the size it should be shown
 * at. The create calls load from a file, a frame or a frame name and, except for the empty one,
 * meet in initWithSprite, which takes the sprite's size as both original and preferred size. The
 * sprite is retained but not added as a child, so colour and opacity are passed to it explicitly.
 * Content size and preferred size are kept equal by the setters.
 */
#include "pf/nodes/Scale9Sprite.h"

#include "pf/base/Log.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/SpriteFrameCache.h"

namespace pf {

Scale9Sprite* Scale9Sprite::create()
{
    return createAutoreleased<Scale9Sprite>();
}

Scale9Sprite* Scale9Sprite::create(const std::string& file)
{
    // The empty rect stands for the whole image, and the empty insets are stored as given.
    return create(file, Rect(), Rect());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    return createAutoreleasedWith<Scale9Sprite>(
        [&](Scale9Sprite* sprite) { return sprite->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return createAutoreleasedWith<Scale9Sprite>(
        [&](Scale9Sprite* sprite) { return sprite->initWithSpriteFrame(frame); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::shared()->spriteFrameByName(frameName);
    // The name is looked up here so that the log line can say which frame is missing.
    if (!frame) {
        log("pf: sprite frame '%s' not found", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Scale9Sprite::Scale9Sprite()
{
    setAnchorPoint(Point(0.5f, 0.5f));
}

Scale9Sprite::~Scale9Sprite()
{
    safeRelease(m_sprite);
}

bool Scale9Sprite::init()
{
    return NodeRGBA::init();
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame)
{
    Sprite* sprite = frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
    // The current sprite, names and sizes all stay as they are when no new sprite can be made.
    if (!sprite) {
        log("pf: nine-slice sprite: null frame ignored");
        return;
    }
    assignRetained(m_sprite, sprite);
    m_originalSize = sprite->getContentSize();
    m_frameName = frame->getName();
    // The image no longer comes from a file, so the old file name must not be reported with the
    // new frame.
    m_fileName.clear();
    // Only an item without a size yet takes the frame's. After a first frame of 40 x 40 the
    // preferred size is 40 x 40, so a second one of 60 x 60 changes the original size but not the
    // shown one.
    if (m_preferredSize == Size()) setContentSize(m_originalSize);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    // Only the size of the rect is tested: a rect with an origin but no size also loads the whole
    // file.
    Sprite* sprite = rect.size == Size() ? Sprite::create(file) : Sprite::create(file, rect);
    if (!sprite || !initWithSprite(sprite)) return false;
    // File name and insets are stored only once the sprite is in place, so a failed load leaves
    // them untouched.
    m_fileName = file;
    m_capInsets = capInsets;
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    Sprite* sprite = frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
    if (!sprite) {
        log("pf: nine-slice sprite without a frame");
        return false;
    }
    if (!initWithSprite(sprite)) return false;
    m_frameName = frame->getName();
    return true;
}

bool Scale9Sprite::initWithSprite(Sprite* sprite)
{
    if (!NodeRGBA::init()) return false;
    assignRetained(m_sprite, sprite);
    // The original size records the image's own size; setContentSize changes the preferred size
    // but not this one.
    m_originalSize = sprite->getContentSize();
    m_preferredSize = m_originalSize;
    NodeRGBA::setContentSize(m_originalSize);
    return true;
}

void Scale9Sprite::setPreferredSize(const Size& size)
{
    // Goes through setContentSize, which stores both sizes, so the two setters have the same
    // effect.
    setContentSize(size);
}

void Scale9Sprite::setContentSize(const Size& size)
{
    m_preferredSize = size;
    NodeRGBA::setContentSize(size);
}

void Scale9Sprite::setColor(const Color3B& color)
{
    NodeRGBA::setColor(color);
    // An item made by the empty create has no sprite yet; the colour is then kept by the node
    // alone.
    if (m_sprite) m_sprite->setColor(color);
}

void Scale9Sprite::setOpacity(unsigned char opacity)
{
    NodeRGBA::setOpacity(opacity);
    if (m_sprite) m_sprite->setOpacity(opacity);
}

} // namespace pf
