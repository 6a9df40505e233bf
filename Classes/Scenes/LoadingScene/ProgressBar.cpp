/*
 * Draws a frame with a fill over it and moves the fill by scaling it horizontally. initWithSize
 * builds both layers and must run before setProgress has an effect; until then the fill scale
 * reads 0.
 */
#include "Scenes/LoadingScene/ProgressBar.h"

#include "pf/scene/LayerColor.h"

ProgressBar* ProgressBar::create()
{
    ProgressBar* bar = new ProgressBar();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool ProgressBar::initWithSize(const pf::Size& size, float border)
{
    removeAllChildren();
    m_fill = pf::LayerColor::create(pf::Color4B(102, 38, 9, 255), size.width, size.height);
    m_fill->ignoreAnchorPointForPosition(false);
    m_fill->setAnchorPoint(pf::Point(0, 0));
    m_fill->setPosition(pf::Point(-size.width / 2, -size.height / 2));
    // Anchored at its left edge, the fill grows rightwards from nothing.
    m_fill->setScaleX(0.0f);
    pf::LayerColor* frame = pf::LayerColor::create(pf::Color4B(102, 38, 9, 64), size.width + 2 * border,
                                                   size.height + 2 * border);
    frame->ignoreAnchorPointForPosition(false);
    frame->setAnchorPoint(pf::Point(0, 0));
    frame->setPosition(pf::Point(-size.width / 2 - border, -size.height / 2 - border));
    addChild(frame);
    addChild(m_fill);
    return true;
}

void ProgressBar::setProgress(float fraction)
{
    if (!m_fill) return;
    const float current = m_fill->getScaleX();
    // Each call covers half the remaining distance: from 0.4 towards 0.8 it goes to 0.6, then 0.7.
    // A target below the current scale is ignored.
    if (current < fraction) m_fill->setScaleX((fraction + current) / 2);
}

float ProgressBar::getFillScale() const
{
    return m_fill ? m_fill->getScaleX() : 0.0f;
}
