#pragma once
// A text label in a named font. No font is opened or rasterised: the content
// size follows fixed metrics so layouts are deterministic (see metrics below).

#include "pf/nodes/TextAlignment.h"
#include "pf/scene/NodeRGBA.h"

#include <string>

namespace pf {

class LabelTTF : public NodeRGBA {
public:
    // Width of one code point and height of one line, times the font size.
    static constexpr float kCodePointWidthFactor = 0.5f;
    static constexpr float kLineHeightFactor = 1.25f;

    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment hAlignment);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment hAlignment, VerticalTextAlignment vAlignment);

    LabelTTF();

    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size(), TextAlignment hAlignment = kTextAlignmentCenter,
                        VerticalTextAlignment vAlignment = kVerticalTextAlignmentTop);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return m_string; }

    // A font file path or a system font name; recorded only.
    void setFontName(const std::string& fontName) { m_fontName = fontName; }
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fontSize; }
    // A non-zero width or height fixes that side of the content size.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextAlignment alignment) { m_hAlignment = alignment; }
    TextAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(VerticalTextAlignment alignment) { m_vAlignment = alignment; }
    VerticalTextAlignment getVerticalAlignment() const { return m_vAlignment; }

    void enableShadow(const Size& offset, float opacity, float blur, bool updateTexture = true);
    void disableShadow(bool updateTexture = true);
    bool isShadowEnabled() const { return m_shadowEnabled; }
    const Size& getShadowOffset() const { return m_shadowOffset; }
    float getShadowOpacity() const { return m_shadowOpacity; }
    float getShadowBlur() const { return m_shadowBlur; }

    void enableStroke(const Color3B& color, float size, bool updateTexture = true);
    void disableStroke(bool updateTexture = true);
    bool isStrokeEnabled() const { return m_strokeEnabled; }
    const Color3B& getStrokeColor() const { return m_strokeColor; }
    float getStrokeSize() const { return m_strokeSize; }

    // The size the metrics give for a text, font size and dimensions.
    static Size measure(const std::string& text, float fontSize, const Size& dimensions);

    std::string description() const override;

private:
    void updateContentSize();

    std::string m_string;
    std::string m_fontName;
    float m_fontSize = 0.0f;
    Size m_dimensions;
    TextAlignment m_hAlignment = kTextAlignmentCenter;
    VerticalTextAlignment m_vAlignment = kVerticalTextAlignmentTop;
    bool m_shadowEnabled = false;
    Size m_shadowOffset;
    float m_shadowOpacity = 0.0f;
    float m_shadowBlur = 0.0f;
    bool m_strokeEnabled = false;
    Color3B m_strokeColor;
    float m_strokeSize = 0.0f;
};

} // namespace pf
