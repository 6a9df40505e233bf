/*
 * Models an off-screen target by recording what is drawn into it. Calling begin makes a target the
 * active one, drawables find it through active and report to recordDraw, and end lets it go. The
 * records stay readable after end and pile up over several begin and end pairs until clear empties
 * them.
 */
#include "pf/nodes/RenderTexture.h"

#include "pf/base/Log.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/Texture2D.h"

namespace pf {

namespace {

// Like a bound framebuffer: at most one target takes draws at a time.
RenderTexture* s_active = nullptr;

} // namespace

RenderTexture* RenderTexture::create(int widthInPixels, int heightInPixels)
{
    return createAutoreleasedWith<RenderTexture>(
        [&](RenderTexture* target) { return target->initWithWidthAndHeight(widthInPixels, heightInPixels); });
}

RenderTexture::~RenderTexture()
{
    // A target destroyed while drawing must not stay active, or later draws would be reported to a
    // dead object.
    if (s_active == this) s_active = nullptr;
    safeRelease(m_sprite);
}

bool RenderTexture::initWithWidthAndHeight(int widthInPixels, int heightInPixels)
{
    if (widthInPixels <= 0 || heightInPixels <= 0) {
        log("pf: render target of %d x %d pixels refused", widthInPixels, heightInPixels);
        return false;
    }
    if (!Node::init()) return false;
    auto* texture = new Texture2D();
    if (!texture->initWithSize(widthInPixels, heightInPixels)) {
        texture->release();
        return false;
    }
    m_sprite = Sprite::createWithTexture(texture);
    // The sprite now holds the texture, so the reference from new is given up here, whether or not
    // the sprite was made.
    texture->release();
    if (!m_sprite) return false;
    // This reference is separate from the child list's, so m_sprite stays valid even if the sprite
    // is removed as a child; the destructor releases it.
    m_sprite->retain();
    // A render target's image is stored upside down.
    m_sprite->setFlipY(true);
    addChild(m_sprite);
    setContentSize(m_sprite->getContentSize());
    return true;
}

void RenderTexture::begin()
{
    if (s_active && s_active != this) {
        log("pf: render target begun while another one is drawing; the other one is ended");
    }
    // The newest begin wins. The earlier target is not remembered, so ending this one leaves no
    // target active.
    s_active = this;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    begin();
    clear(r, g, b, a);
}

void RenderTexture::clear(float r, float g, float b, float a)
{
    m_clearColor = Color4F(r, g, b, a);
    ++m_clearCount;
    // A clear wipes what was drawn before it, so the records hold only draws made since the last
    // clear.
    m_draws.clear();
}

void RenderTexture::end()
{
    // Only the active target can end the drawing. If A begins, then B, a late end on A leaves B
    // active.
    if (s_active == this) s_active = nullptr;
}

RenderTexture* RenderTexture::active()
{
    return s_active;
}

void RenderTexture::recordDraw(Node* node)
{
    // The target's own sprite shows the result; it does not draw into itself.
    if (!node || node == m_sprite) return;
    // A node that is not a sprite is recorded as well, with an empty key.
    std::string key;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) key = sprite->getTextureKey();
    const Size& size = node->getContentSize();
    // The box is worked out now, so later movement of the node does not change the record.
    m_draws.push_back(
        {key, rectApplyAffineTransform(Rect(0.0f, 0.0f, size.width, size.height), node->nodeToWorldTransform())});
}

} // namespace pf
