#pragma once
// A horizontal progress bar drawn from two colours or two images; the
// filling is scaled horizontally to the progress, at once or animated.

#include "pf/base/Geometry.h"
#include "pf/scene/Node.h"

#include <string>

namespace pf {
class LayerColor;
class Sprite;
} // namespace pf

namespace kz {

class KZProgressViewProtocol;

class KZProgressView : public pf::Node {
public:
    PF_CREATE_FUNC(KZProgressView)

    KZProgressView();
    ~KZProgressView() override;

    bool init() override;
    // Draw the bar, sized as the view's content size (colours) or from the
    // two images; false, with a log line, when an image cannot be read.
    bool initWithBackgroundAndFilling(float maximum, const pf::Color4B& background, const pf::Color4B& filling);
    bool initWithBackgroundAndFilling(float maximum, const std::string& backgroundFile, const std::string& fillingFile);

    virtual pf::Color4B getBgColor();
    virtual void setBgColor(const pf::Color4B& color);
    virtual pf::Color4B getFillingColor();
    virtual void setFillingColor(const pf::Color4B& color);
    virtual KZProgressViewProtocol* getDelegate();
    virtual void setDelegate(KZProgressViewProtocol* delegate);

    // value / maximum within 0..1; 0 when the maximum is 0.
    float getScaleProgression(float value);
    void updateProgressionWitAnimation(float value, bool animated);
    // The duration applies to this update only.
    void updateProgressionWithDuration(float value, float duration);

    bool isColorMode() const { return m_colorMode; }
    float getMaximum() const { return m_maximum; }
    float getDuration() const { return m_duration; }
    // The node whose scale shows the progress, null before drawing.
    pf::Node* getFillingNode() const;
    pf::Node* getBackgroundNode() const;

private:
    static constexpr float kDefaultDuration = 1.0f;

    void drawBar();
    void clearDrawing();
    void animationFinished();

    bool m_colorMode = true;
    bool m_animated = false;
    float m_maximum = 0.0f;
    float m_duration = kDefaultDuration;
    pf::LayerColor* m_bgLayer = nullptr;
    pf::LayerColor* m_fillingLayer = nullptr;
    pf::Sprite* m_bgSprite = nullptr;
    pf::Sprite* m_fillingSprite = nullptr;
    pf::Color4B m_bgColor;
    pf::Color4B m_fillingColor;
    KZProgressViewProtocol* m_delegate = nullptr;
};

} // namespace kz
