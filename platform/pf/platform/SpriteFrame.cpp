/*
 * Holds a texture region in pixels and works out its measures in points on demand. The pixel
 * values are the source; the point values are a cache tied to the scale factor they were made
 * with. Each point getter compares that factor with the current one and calls measureInPoints when
 * they differ, so a changed scale needs no notice to existing frames. The const getters therefore
 * write to mutable fields.
 */
#include "pf/platform/SpriteFrame.h"

#include "pf/platform/Texture2D.h"

namespace pf {

namespace {

float contentScaleFactor()
{
    return Texture2D::contentScaleFactor();
}

} // namespace

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                 const Point& offsetInPixels, const Size& originalSizeInPixels)
{
    auto* frame = new SpriteFrame();
    frame->initWithTexture(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels)
{
    // Describes an untrimmed picture: no offset, and an original size equal to the rect's.
    return create(texture, rectInPixels, false, Point(), rectInPixels.size);
}

SpriteFrame::~SpriteFrame()
{
    safeRelease(m_texture);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                  const Point& offsetInPixels, const Size& originalSizeInPixels)
{
    assignRetained(m_texture, texture);
    m_rectInPixels = rectInPixels;
    m_rotated = rotated;
    m_offsetInPixels = offsetInPixels;
    m_originalSizeInPixels = originalSizeInPixels;
    // Zero marks the point values as not made yet, so a frame initialised again doesn't keep
    // measures of its former rect.
    m_pointsScale = 0.0f;
    return true;
}

// The caller owns the result, which isn't autoreleased. Both frames use the same texture object,
// and the copy makes its own point values when first asked.
Ref* SpriteFrame::copy()
{
    auto* frame = new SpriteFrame();
    frame->initWithTexture(m_texture, m_rectInPixels, m_rotated, m_offsetInPixels, m_originalSizeInPixels);
    frame->m_name = m_name;
    return frame;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    assignRetained(m_texture, texture);
}

// At scale 2 a pixel rect at (10, 20) of 100 by 50 becomes (5, 10) of 50 by 25. All three measures
// are made together under one m_pointsScale, so none can be left from an older scale.
void SpriteFrame::measureInPoints(float scale) const
{
    // A sprite takes a frame's measures each time it shows it: made once per scale factor.
    m_rect = Rect(m_rectInPixels.origin.x / scale, m_rectInPixels.origin.y / scale, m_rectInPixels.size.width / scale,
                  m_rectInPixels.size.height / scale);
    m_offset = m_offsetInPixels * (1.0f / scale);
    m_originalSize = m_originalSizeInPixels * (1.0f / scale);
    m_pointsScale = scale;
}

Rect SpriteFrame::getRect() const
{
    const float scale = contentScaleFactor();
    if (scale != m_pointsScale) measureInPoints(scale);
    return m_rect;
}

Point SpriteFrame::getOffset() const
{
    const float scale = contentScaleFactor();
    if (scale != m_pointsScale) measureInPoints(scale);
    return m_offset;
}

Size SpriteFrame::getOriginalSize() const
{
    const float scale = contentScaleFactor();
    if (scale != m_pointsScale) measureInPoints(scale);
    return m_originalSize;
}

} // namespace pf
