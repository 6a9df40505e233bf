#pragma once
// One named region of a texture as a sprite sheet describes it: the rect in
// pixels, whether it is stored rotated, the trim offset and untrimmed size.

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

#include <string>

namespace pf {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // All measures in pixels; the getters without "InPixels" give points.
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Point& offsetInPixels,
                               const Size& originalSizeInPixels);
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels);

    SpriteFrame() = default;
    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Point& offsetInPixels,
                         const Size& originalSizeInPixels);

    Ref* copy() override;

    Texture2D* getTexture() const { return m_texture; }
    void setTexture(Texture2D* texture);

    const Rect& getRectInPixels() const { return m_rectInPixels; }
    Rect getRect() const;
    bool isRotated() const { return m_rotated; }
    const Point& getOffsetInPixels() const { return m_offsetInPixels; }
    Point getOffset() const;
    const Size& getOriginalSizeInPixels() const { return m_originalSizeInPixels; }
    Size getOriginalSize() const;

    // The name the frame cache knows it by, for tests and logs.
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

private:
    // The measures in points, kept for the scale factor they were made with.
    void measureInPoints(float scale) const;

    Texture2D* m_texture = nullptr;
    mutable float m_pointsScale = 0.0f;
    mutable Rect m_rect;
    mutable Point m_offset;
    mutable Size m_originalSize;
    Rect m_rectInPixels;
    bool m_rotated = false;
    Point m_offsetInPixels;
    Size m_originalSizeInPixels;
    std::string m_name;
};

} // namespace pf
