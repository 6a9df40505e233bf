/*
 * Holds a texture's pixel size, alpha flag and sampling parameters, and converts the size to
 * points on request. Both initialisers end in initWithSize, which stores the numbers that the size
 * getters read.
 */
#include "pf/platform/Texture2D.h"

#include "pf/base/Log.h"
#include "pf/platform/Image.h"
#include "pf/scene/Director.h"

namespace pf {

float Texture2D::contentScaleFactor()
{
    // Asking for a size must not create the director.
    Director* director = Director::existing();
    float scale = director ? director->getContentScaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

bool Texture2D::initWithImage(Image* image)
{
    if (!image || !image->hasData()) {
        pf::log("Texture2D: no image data");
        return false;
    }
    return initWithSize(image->getWidth(), image->getHeight(), image->hasAlpha());
}

bool Texture2D::initWithSize(int pixelsWide, int pixelsHigh, bool hasAlpha)
{
    // Refuses before any member is written, so a failed call leaves the earlier size and alpha in
    // place.
    if (pixelsWide <= 0 || pixelsHigh <= 0) return false;
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    m_hasAlpha = hasAlpha;
    return true;
}

Size Texture2D::getContentSizeInPixels() const
{
    return Size(static_cast<float>(m_pixelsWide), static_cast<float>(m_pixelsHigh));
}

Size Texture2D::getContentSize() const
{
    float scale = contentScaleFactor();
    // The factor is read at each call, so a 960 by 640 texture measures 480 by 320 points at
    // factor 2, and its size follows later changes of the factor.
    return Size(m_pixelsWide / scale, m_pixelsHigh / scale);
}

void Texture2D::setAntiAliasTexParameters()
{
    m_params.minFilter = kTexLinear;
    m_params.magFilter = kTexLinear;
}

void Texture2D::setAliasTexParameters()
{
    m_params.minFilter = kTexNearest;
    m_params.magFilter = kTexNearest;
}

} // namespace pf
