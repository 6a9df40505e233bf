#pragma once
// A textured rectangle: a region of a texture, usually a sprite-sheet frame.
// Its content size is the frame's untrimmed size in points. Nothing is drawn;
// the texture, rect, frame, flips and colour are kept for readback.

#include "pf/scene/NodeRGBA.h"

#include <string>

namespace pf {

class SpriteFrame;
class Texture2D;

class Sprite : public NodeRGBA {
public:
    // An empty sprite: no texture, zero size.
    static Sprite* create();
    // Null when the image is missing or cannot be read.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    // rect in points; the whole texture without one.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null, with a log line, when the shared frame cache has no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    Sprite();
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);

    // --- Texture and region ---
    // Swaps the texture and keeps the rect.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    // The texture cache key of the texture (its path), "" when it is not cached.
    std::string getTextureKey() const;
    // rect in points; the content size becomes the rect's size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    const Point& getOffsetPosition() const { return m_offset; }

    // --- Frames ---
    virtual void setDisplayFrame(SpriteFrame* frame);
    // Looks the name up in the shared frame cache; false (and a log line) when missing.
    bool setDisplayFrameWithName(const std::string& frameName);
    // The frame shown now (autoreleased when made up from the texture and rect).
    SpriteFrame* displayFrame();
    // Same texture and rect as the frame.
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // Name of the frame shown now, "" when the region no longer matches a named frame.
    std::string getFrameName() const;

    // --- Appearance ---
    void setFlipX(bool flip) { m_flipX = flip; }
    bool isFlipX() const { return m_flipX; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipY() const { return m_flipY; }

    // Draws only into an active render target, which records it.
    void draw() override;
    std::string description() const override;

private:
    Texture2D* m_texture = nullptr;
    SpriteFrame* m_frame = nullptr; // the frame last displayed, retained
    Rect m_rect;
    bool m_rectRotated = false;
    Point m_offset;
    bool m_flipX = false;
    bool m_flipY = false;
};

} // namespace pf
