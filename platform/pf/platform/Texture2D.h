#pragma once
// A texture as the headless engine sees it: sizes and sampling parameters
// only. Pixels stay in the Image it was made from.

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

namespace pf {

class Image;

// Sampling values, numerically the GL ones so recorded parameters read the same.
enum : unsigned {
    kTexNearest = 0x2600,
    kTexLinear = 0x2601,
    kTexRepeat = 0x2901,
    kTexClampToEdge = 0x812F,
    kTexMirroredRepeat = 0x8370,
};

struct TexParams {
    unsigned minFilter = kTexLinear;
    unsigned magFilter = kTexLinear;
    unsigned wrapS = kTexClampToEdge;
    unsigned wrapT = kTexClampToEdge;
};

class Texture2D : public Ref {
public:
    Texture2D() = default;

    bool initWithImage(Image* image);
    // A texture known by its size alone, as the cache builds from an image header.
    bool initWithSize(int pixelsWide, int pixelsHigh, bool hasAlpha = true);

    int getPixelsWide() const { return m_pixelsWide; }
    int getPixelsHigh() const { return m_pixelsHigh; }
    Size getContentSizeInPixels() const;
    // Pixels divided by the director's content scale factor.
    Size getContentSize() const;
    bool hasAlpha() const { return m_hasAlpha; }
    // Pixels per point: the director's factor, 1 before a director exists.
    static float contentScaleFactor();

    void setTexParameters(const TexParams& params) { m_params = params; }
    void setTexParameters(const TexParams* params)
    {
        if (params) m_params = *params;
    }
    const TexParams& getTexParameters() const { return m_params; }
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

private:
    int m_pixelsWide = 0;
    int m_pixelsHigh = 0;
    bool m_hasAlpha = false;
    TexParams m_params;
};

} // namespace pf
