/*
 * Holds a gradient's description on top of LayerColor, which supplies the size and the layer's own
 * colour and opacity. The start colour lives both here and in that base state, so it is set
 * through a method that updates both. The other values are plain stored fields.
 */
#pragma once
// A colour layer shaded between two colours along a direction. Only the
// colours are kept; nothing is drawn.

#include "pf/scene/LayerColor.h"

namespace pf {

class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Point& vector);

    bool init() override;
    // These overloads would hide LayerColor's versions of the same name, so the using-declaration
    // below brings those back.
    virtual bool initWithColor(const Color4B& start, const Color4B& end);
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Point& vector);
    using LayerColor::initWithColor;

    void setStartColor(const Color3B& color);
    const Color3B& getStartColor() const { return m_startColor; }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return m_endColor; }
    // Changes only the start end of the gradient; the layer's own opacity is left alone.
    void setStartOpacity(unsigned char opacity) { m_startOpacity = opacity; }
    unsigned char getStartOpacity() const { return m_startOpacity; }
    void setEndOpacity(unsigned char opacity) { m_endOpacity = opacity; }
    unsigned char getEndOpacity() const { return m_endOpacity; }
    // Stored as given, without being normalised.
    void setVector(const Point& vector) { m_vector = vector; }
    const Point& getVector() const { return m_vector; }
    void setCompressedInterpolation(bool value) { m_compressedInterpolation = value; }
    bool isCompressedInterpolation() const { return m_compressedInterpolation; }

private:
    Color3B m_startColor;
    Color3B m_endColor;
    unsigned char m_startOpacity = 255;
    unsigned char m_endOpacity = 255;
    Point m_vector{0.0f, -1.0f};
    bool m_compressedInterpolation = true;
};

} // namespace pf
