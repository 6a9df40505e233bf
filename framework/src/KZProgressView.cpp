/*
 * Shows a value as a horizontal bar by scaling a filling node over a background node. The
 * initializers that take a maximum store the colours or sprites and call drawBar, which adds both
 * nodes with the filling at scale 0. The update methods then turn a value into a scale and apply
 * it at once or through an action that ends in animationFinished. m_colorMode decides which pair
 * of members, layers or sprites, is in use, and updates made before a bar is drawn are logged and
 * dropped.
 */
#include "KZProgressView.h"

#include "KZFormat.h"
#include "KZProgressViewProtocol.h"
#include "pf/actions/CallFunc.h"
#include "pf/actions/ScaleTo.h"
#include "pf/actions/Sequence.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"

#include <algorithm>

namespace kz {

KZProgressView::KZProgressView() = default;

KZProgressView::~KZProgressView()
{
    // The members hold references of their own, apart from those of the child list.
    pf::safeRelease(m_bgLayer);
    pf::safeRelease(m_fillingLayer);
    pf::safeRelease(m_bgSprite);
    pf::safeRelease(m_fillingSprite);
}

bool KZProgressView::init()
{
    if (!pf::Node::init()) return false;
    m_colorMode = true;
    m_bgColor = pf::Color4B(166, 166, 166, 255);
    m_fillingColor = pf::Color4B(255, 255, 255, 255);
    m_duration = kDefaultDuration;
    return true;
}

bool KZProgressView::initWithBackgroundAndFilling(float maximum, const pf::Color4B& background,
                                                  const pf::Color4B& filling)
{
    m_colorMode = true;
    m_maximum = maximum;
    m_bgColor = background;
    m_fillingColor = filling;
    drawBar();
    return true;
}

bool KZProgressView::initWithBackgroundAndFilling(float maximum, const std::string& backgroundFile,
                                                  const std::string& fillingFile)
{
    // Both sprites are made before the old bar is touched, so a missing image leaves the bar drawn
    // earlier in place.
    pf::Sprite* background = pf::Sprite::create(backgroundFile);
    pf::Sprite* filling = pf::Sprite::create(fillingFile);
    if (!background || !filling) {
        kz::log("KZProgressView: cannot read the images %s and %s", backgroundFile.c_str(), fillingFile.c_str());
        return false;
    }
    m_colorMode = false;
    m_maximum = maximum;
    // Has to come before the new sprites are assigned, as it releases whatever the sprite members
    // hold.
    clearDrawing();
    pf::assignRetained(m_bgSprite, background);
    pf::assignRetained(m_fillingSprite, filling);
    drawBar();
    return true;
}

void KZProgressView::clearDrawing()
{
    // A view drawn again drops the bar it drew before.
    for (pf::Node* node : {static_cast<pf::Node*>(m_bgLayer), static_cast<pf::Node*>(m_fillingLayer),
                           static_cast<pf::Node*>(m_bgSprite), static_cast<pf::Node*>(m_fillingSprite)})
        if (node && node->getParent() == this) removeChild(node, true);
    pf::safeRelease(m_bgLayer);
    pf::safeRelease(m_fillingLayer);
    pf::safeRelease(m_bgSprite);
    pf::safeRelease(m_fillingSprite);
}

void KZProgressView::drawBar()
{
    pf::Node* background = nullptr;
    pf::Node* filling = nullptr;
    if (m_colorMode) {
        // Done in colour mode alone: in image mode the members already hold the new sprites, and
        // clearing would drop them before they are added.
        clearDrawing();
        // The layers take the size the view has now, so the content size must be set before the
        // colours are given.
        const pf::Size size = getContentSize();
        pf::assignRetained(m_bgLayer, pf::LayerColor::create(m_bgColor, size.width, size.height));
        pf::assignRetained(m_fillingLayer, pf::LayerColor::create(m_fillingColor, size.width, size.height));
        background = m_bgLayer;
        filling = m_fillingLayer;
    } else {
        background = m_bgSprite;
        filling = m_fillingSprite;
    }
    if (!background || !filling) return;
    for (pf::Node* node : {background, filling}) {
        // With position and anchor in the lower left corner, scaling x makes the filling grow
        // rightwards from the left edge.
        node->setPosition(pf::Point(0.0f, 0.0f));
        node->setAnchorPoint(pf::Point(0.0f, 0.0f));
    }
    filling->setScaleX(0.0f);
    addChild(background, 0);
    addChild(filling, 1);
}

pf::Color4B KZProgressView::getBgColor()
{
    return m_bgColor;
}

void KZProgressView::setBgColor(const pf::Color4B& color)
{
    m_bgColor = color;
}

pf::Color4B KZProgressView::getFillingColor()
{
    return m_fillingColor;
}

void KZProgressView::setFillingColor(const pf::Color4B& color)
{
    m_fillingColor = color;
}

KZProgressViewProtocol* KZProgressView::getDelegate()
{
    return m_delegate;
}

void KZProgressView::setDelegate(KZProgressViewProtocol* delegate)
{
    m_delegate = delegate;
}

pf::Node* KZProgressView::getFillingNode() const
{
    return m_colorMode ? static_cast<pf::Node*>(m_fillingLayer) : static_cast<pf::Node*>(m_fillingSprite);
}

pf::Node* KZProgressView::getBackgroundNode() const
{
    return m_colorMode ? static_cast<pf::Node*>(m_bgLayer) : static_cast<pf::Node*>(m_bgSprite);
}

float KZProgressView::getScaleProgression(float value)
{
    // A maximum of 200 turns 50 into 0.25, 250 into 1 and -10 into 0; the zero test keeps the
    // division defined.
    if (m_maximum == 0.0f) return 0.0f;
    return std::min(1.0f, std::max(0.0f, value / m_maximum));
}

void KZProgressView::updateProgressionWitAnimation(float value, bool animated)
{
    m_animated = animated;
    const float scale = getScaleProgression(value);
    pf::Node* bar = getFillingNode();
    if (!bar) {
        kz::log("KZProgressView: progression updated before the bar is drawn");
        return;
    }
    if (!animated) {
        // This path does not tell the delegate, which hears of animated updates through
        // animationFinished().
        bar->setScaleX(scale);
        return;
    }
    bar->runAction(pf::Sequence::createWithTwoActions(
        pf::ScaleTo::create(m_duration, scale, 1.0f),
        pf::CallFunc::create(this, callfunc_selector(KZProgressView::animationFinished))));
}

void KZProgressView::updateProgressionWithDuration(float value, float duration)
{
    m_duration = duration;
    updateProgressionWitAnimation(value, true);
}

void KZProgressView::animationFinished()
{
    // Reset before the delegate runs, so that an update started from the callback can set a
    // duration of its own without losing it here.
    m_duration = kDefaultDuration;
    if (m_delegate) m_delegate->progressViewAnimationFinished(this, m_animated);
}

} // namespace kz
