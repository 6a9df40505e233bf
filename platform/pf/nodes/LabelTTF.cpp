/*
 * Keeps a label's text, font and style settings and derives its content size by arithmetic on the
 * text. The factory overloads funnel into one initialiser, which stores the settings and measures
 * once. Changing the string, font size or dimensions measures again, whereas shadow and stroke
 * settings are just stored and leave the size alone.
 */
#include "pf/nodes/LabelTTF.h"

#include "pf/nodes/Utf8.h"

#include <algorithm>
#include <cstdio>

namespace pf {

LabelTTF* LabelTTF::create()
{
    return createAutoreleased<LabelTTF>();
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize)
{
    return create(text, fontName, fontSize, Size(), kTextAlignmentCenter, kVerticalTextAlignmentTop);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextAlignment hAlignment)
{
    return create(text, fontName, fontSize, dimensions, hAlignment, kVerticalTextAlignmentTop);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextAlignment hAlignment, VerticalTextAlignment vAlignment)
{
    return createAutoreleasedWith<LabelTTF>([&](LabelTTF* label) {
        return label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

LabelTTF::LabelTTF()
{
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool LabelTTF::init()
{
    return initWithString("", "Helvetica", 12.0f);
}

// The fields are assigned directly instead of through the setters, so the size is computed once,
// after all its inputs are known.
bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextAlignment hAlignment, VerticalTextAlignment vAlignment)
{
    if (!Node::init()) return false;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_string = text;
    updateContentSize();
    return true;
}

void LabelTTF::setString(const std::string& text)
{
    m_string = text;
    updateContentSize();
}

void LabelTTF::setFontSize(float fontSize)
{
    m_fontSize = fontSize;
    updateContentSize();
}

void LabelTTF::setDimensions(const Size& dimensions)
{
    m_dimensions = dimensions;
    updateContentSize();
}

// The unnamed flag is ignored here and in the three methods below.
void LabelTTF::enableShadow(const Size& offset, float opacity, float blur, bool)
{
    m_shadowEnabled = true;
    m_shadowOffset = offset;
    m_shadowOpacity = opacity;
    m_shadowBlur = blur;
}

void LabelTTF::disableShadow(bool)
{
    // Offset, opacity and blur keep their last values; just the flag is dropped.
    m_shadowEnabled = false;
}

void LabelTTF::enableStroke(const Color3B& color, float size, bool)
{
    m_strokeEnabled = true;
    m_strokeColor = color;
    m_strokeSize = size;
}

void LabelTTF::disableStroke(bool)
{
    m_strokeEnabled = false;
}

// Width follows the line with the most code points, so a multi-byte character counts once.
// "Hello\nyou" at size 20 has a longest line of 5 and two lines: 0.5 * 20 * 5 = 50 wide and 1.25 *
// 20 * 2 = 50 high.
Size LabelTTF::measure(const std::string& text, float fontSize, const Size& dimensions)
{
    const std::vector<std::string> lines = Utf8::splitLines(text);
    std::size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, Utf8::countCodePoints(line));
    Size size(kCodePointWidthFactor * fontSize * static_cast<float>(longest),
              kLineHeightFactor * fontSize * static_cast<float>(lines.size()));
    // Each side is overridden on its own, so dimensions of 80 by 0 turn 50 by 50 into 80 by 50.
    // Text wider than a fixed width is not wrapped and adds no height.
    if (dimensions.width > 0.0f) size.width = dimensions.width;
    if (dimensions.height > 0.0f) size.height = dimensions.height;
    return size;
}

void LabelTTF::updateContentSize()
{
    setContentSize(measure(m_string, m_fontSize, m_dimensions));
}

std::string LabelTTF::description() const
{
    char buffer[64];
    // Just the tag goes through the fixed buffer, which has room for any int; font name and text
    // are appended as strings, so their length does not matter.
    std::snprintf(buffer, sizeof buffer, "<LabelTTF | tag = %d, font = ", getTag());
    return buffer + m_fontName + ", text = " + m_string + ">";
}

} // namespace pf
