#pragma once
// A nine-slice sprite: an image whose corners keep their size while its
// middle stretches to any preferred size. Headless it keeps the image (file
// or frame), the cap insets and the size it was stretched to.

#include "pf/scene/NodeRGBA.h"

#include <string>

namespace pf {

class Sprite;
class SpriteFrame;

class Scale9Sprite : public NodeRGBA {
public:
    // No image yet; setSpriteFrame gives it one.
    static Scale9Sprite* create();
    // Null when the image is missing or cannot be read.
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null, with a log line, when the shared frame cache has no such frame.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName);

    Scale9Sprite();
    ~Scale9Sprite() override;

    bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame);
    // Swaps the image and keeps the preferred size.
    void setSpriteFrame(SpriteFrame* frame);

    // The content size the image is stretched to.
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setContentSize(const Size& size) override;
    void setCapInsets(const Rect& insets) { m_capInsets = insets; }
    const Rect& getCapInsets() const { return m_capInsets; }
    // The image's own size in points.
    const Size& getOriginalSize() const { return m_originalSize; }

    // The file it was made from ("" when made from a frame) and the frame name ("" from a file).
    const std::string& getFileName() const { return m_fileName; }
    const std::string& getFrameName() const { return m_frameName; }
    // The image as a sprite (not a child: nothing is drawn).
    Sprite* getSprite() const { return m_sprite; }

    void setColor(const Color3B& color) override;
    void setOpacity(unsigned char opacity) override;

private:
    bool initWithSprite(Sprite* sprite);

    Sprite* m_sprite = nullptr;
    std::string m_fileName;
    std::string m_frameName;
    Rect m_capInsets;
    Size m_originalSize;
    Size m_preferredSize;
};

} // namespace pf
