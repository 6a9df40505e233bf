#pragma once
// A text label in a bitmap font. The .fnt file is read for its metrics only
// (line height and per-character advance), once per file for all labels; the
// font's page image is not loaded.

#include "pf/nodes/TextAlignment.h"
#include "pf/scene/NodeRGBA.h"

#include <memory>
#include <string>

namespace pf {

class LabelBMFont : public NodeRGBA {
public:
    // Null, with a log line, when the font file is missing or has no line height.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    // width: the line width the text would wrap at; recorded, no wrapping is done.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width,
                               TextAlignment alignment = kTextAlignmentLeft);

    LabelBMFont();

    bool initWithString(const std::string& text, const std::string& fntFile, float width = 0.0f,
                        TextAlignment alignment = kTextAlignmentLeft);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return m_string; }
    void setAlignment(TextAlignment alignment) { m_alignment = alignment; }
    TextAlignment getAlignment() const { return m_alignment; }
    void setWidth(float width) { m_width = width; }
    float getWidth() const { return m_width; }

    // The name as given and the file it resolved to.
    const std::string& getFntFile() const { return m_fntFile; }
    const std::string& getFntFullPath() const { return m_fntFullPath; }
    // In points (the file's pixels divided by the content scale factor).
    float getLineHeight() const;

private:
    struct Metrics;
    // Parsed once per file and shared by every label in that font.
    static std::shared_ptr<const Metrics> metricsFor(const std::string& fullPath);
    static std::shared_ptr<const Metrics> loadMetrics(const std::string& fullPath);
    void updateContentSize();

    std::string m_string;
    std::string m_fntFile;
    std::string m_fntFullPath;
    float m_width = 0.0f;
    TextAlignment m_alignment = kTextAlignmentLeft;
    std::shared_ptr<const Metrics> m_metrics;
};

} // namespace pf
