#pragma once
// Shows part of a sprite by a percentage: a radial sweep or a bar. Nothing
// is drawn; type, direction, percentage, midpoint and bar rate are kept.

#include "pf/scene/NodeRGBA.h"

namespace pf {

class Sprite;

enum ProgressTimerType {
    kProgressTimerTypeRadial,
    kProgressTimerTypeBar,
};

class ProgressTimer : public NodeRGBA {
public:
    // Null without a sprite.
    static ProgressTimer* create(Sprite* sprite);

    ProgressTimer();
    ~ProgressTimer() override;

    bool initWithSprite(Sprite* sprite);

    Sprite* getSprite() const { return m_sprite; }
    void setSprite(Sprite* sprite);

    void setType(ProgressTimerType type) { m_type = type; }
    ProgressTimerType getType() const { return m_type; }
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    // Where the sweep or bar starts, each coordinate clamped to 0..1.
    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return m_midpoint; }
    // How much each axis of a bar grows with the percentage (0 or 1 per axis usually).
    void setBarChangeRate(const Point& rate) { m_barChangeRate = rate; }
    const Point& getBarChangeRate() const { return m_barChangeRate; }

    void setColor(const Color3B& color) override;
    void setOpacity(unsigned char opacity) override;

private:
    Sprite* m_sprite = nullptr;
    ProgressTimerType m_type = kProgressTimerTypeRadial;
    bool m_reverse = false;
    float m_percentage = 0.0f;
    Point m_midpoint{0.5f, 0.5f};
    Point m_barChangeRate{1.0f, 1.0f};
};

} // namespace pf
