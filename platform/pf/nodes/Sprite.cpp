/*
 * Builds sprites and keeps the texture, region and frame that other code reads back. The create
 * functions with arguments run one of the inits, and these all meet in the longer initWithTexture,
 * which sets the texture first and the region second. A sprite made from a frame then passes
 * through setDisplayFrame, which adds the offset and the untrimmed size. The stored frame is only
 * a memory of what was last displayed: texture and rect can change without it, so readers compare
 * it with them before relying on it.
 */
#include "pf/nodes/Sprite.h"

#include "pf/base/Log.h"
#include "pf/nodes/RenderTexture.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace pf {

Sprite* Sprite::create()
{
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file)
{
    return createAutoreleasedWith<Sprite>([&](Sprite* sprite) { return sprite->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect)
{
    return createAutoreleasedWith<Sprite>([&](Sprite* sprite) { return sprite->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return createAutoreleasedWith<Sprite>([&](Sprite* sprite) { return sprite->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return createAutoreleasedWith<Sprite>([&](Sprite* sprite) { return sprite->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return createAutoreleasedWith<Sprite>([&](Sprite* sprite) { return sprite->initWithSpriteFrame(frame); });
}

// A name that is not found ends here, so the line logged gives the name and not just a null frame.
Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::shared()->spriteFrameByName(frameName);
    if (!frame) {
        log("pf: sprite frame '%s' not found", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::Sprite()
{
    setAnchorPoint(Point(0.5f, 0.5f));
}

Sprite::~Sprite()
{
    safeRelease(m_frame);
    safeRelease(m_texture);
}

// Uses the longer form because the one-argument initWithTexture refuses a null texture, while an
// empty sprite needs one.
bool Sprite::init()
{
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    if (!texture) {
        log("pf: sprite with a null texture");
        return false;
    }
    return initWithTexture(texture, Rect(Point(), texture->getContentSize()));
}

// Sets the content size to the size of the rect, which is right for an untrimmed region;
// initWithSpriteFrame corrects it afterwards. Running it again clears the flips but leaves m_frame
// and m_offset as they were.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    if (!NodeRGBA::init()) return false;
    m_flipX = m_flipY = false;
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        log("pf: sprite with a null sprite frame");
        return false;
    }
    // The content size is the trimmed size after this call and the original size after the next. A
    // 20x10 region cut from a 32x32 picture gives 20x10 first, then 32x32.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithFile(const std::string& file)
{
    Texture2D* texture = TextureCache::shared()->addImage(file);
    if (!texture) return false;
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect)
{
    Texture2D* texture = TextureCache::shared()->addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, rect);
}

void Sprite::setTexture(Texture2D* texture)
{
    assignRetained(m_texture, texture);
}

std::string Sprite::getTextureKey() const
{
    // existing() can give null, so a sprite without a cache around it reports an empty key.
    TextureCache* cache = TextureCache::existing();
    return m_texture && cache ? cache->keyForTexture(m_texture) : std::string();
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

// Keeps the trimmed region in m_rect and the untrimmed size as the content size, so the two may
// differ. The offset is not touched; setDisplayFrame sets it before calling this.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    m_rect = rect;
    m_rectRotated = rotated;
    setContentSize(untrimmedSize);
}

namespace {
// Equal to the bit (so -0 and NaN count as changes), without a call to memcmp.
template <class T> bool sameBits(const T& a, const T& b)
{
    static_assert(std::is_trivially_copyable<T>::value && sizeof(T) % sizeof(std::uint32_t) == 0, "plain floats");
    constexpr std::size_t kWords = sizeof(T) / sizeof(std::uint32_t);
    std::uint32_t x[kWords];
    std::uint32_t y[kWords];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    // Collects the differing bits of all words and stays 0 only when every word matches. 0.0f
    // against -0.0f leaves 0x80000000, so they differ although == calls them equal.
    std::uint32_t differ = 0;
    for (std::size_t i = 0; i < kWords; ++i)
        differ |= x[i] ^ y[i];
    return differ == 0;
}
} // namespace

void Sprite::setDisplayFrame(SpriteFrame* frame)
{
    if (!frame) {
        log("pf: setDisplayFrame with a null frame ignored");
        return;
    }
    const Point offset = frame->getOffset();
    const Rect rect = frame->getRect();
    const Size size = frame->getOriginalSize();
    // The frame shown already, with nothing changed since to the bit: nothing to set.
    if (frame == m_frame && frame->getTexture() == m_texture && frame->isRotated() == m_rectRotated &&
        sameBits(offset, m_offset) && sameBits(rect, m_rect) && sameBits(size, getContentSize()))
        return;
    assignRetained(m_frame, frame);
    m_offset = offset;
    // setTexture is virtual, so an override is called from here only when the texture really
    // changes, not for each frame of the same sheet.
    if (frame->getTexture() != m_texture) setTexture(frame->getTexture());
    setTextureRect(rect, frame->isRotated(), size);
}

bool Sprite::setDisplayFrameWithName(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::shared()->spriteFrameByName(frameName);
    if (!frame) {
        log("pf: sprite frame '%s' not found", frameName.c_str());
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

// Prefers the stored frame and otherwise makes one up from the current region. SpriteFrame::create
// is given pixels while the sprite keeps points, hence the scaling: at a factor of 2, a rect at
// (10, 5) of size 20x15 becomes (20, 10) and 40x30.
SpriteFrame* Sprite::displayFrame()
{
    if (m_frame && isFrameDisplayed(m_frame)) return m_frame;
    const float scale = Texture2D::contentScaleFactor();
    const Rect pixels(m_rect.origin.x * scale, m_rect.origin.y * scale, m_rect.size.width * scale,
                      m_rect.size.height * scale);
    return SpriteFrame::create(m_texture, pixels, m_rectRotated, m_offset * scale, getContentSize() * scale);
}

// Rotation, offset and untrimmed size are not compared, so a frame differing only in those still
// counts as displayed.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    return frame && frame->getTexture() == m_texture && frame->getRect() == m_rect;
}

std::string Sprite::getFrameName() const
{
    return m_frame && isFrameDisplayed(m_frame) ? m_frame->getName() : std::string();
}

void Sprite::draw()
{
    if (RenderTexture* target = RenderTexture::active()) target->recordDraw(this);
}

std::string Sprite::description() const
{
    // The buffer holds only the fixed text and the tag, 37 characters at the longest; the frame
    // name is appended as a string and may have any length.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "<Sprite | tag = %d, frame = ", getTag());
    return buffer + getFrameName() + ">";
}

} // namespace pf
