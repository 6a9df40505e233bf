/*
 * Shows a title and a stretchable background that follow the control's state. The style setters
 * store a value for one state in a map and call needsLayout, which looks up the current state's
 * values, falls back to the normal state's, and then sizes and centres the parts. Touches change
 * the highlight, which lays the button out again, and then send the matching control event.
 * Initialisation must fill the normal styles first, so needsLayout does nothing until
 * m_initialised is set.
 */
#include "pf/nodes/ControlButton.h"

#include "pf/base/Log.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Scale9Sprite.h"

#include <algorithm>

namespace pf {

namespace {

// Negative for the background and positive for the title, so the title draws on top whatever order
// they are added in.
constexpr int kBackgroundZ = -1;
constexpr int kTitleZ = 1;
// Room around the title when the background fits it.
constexpr float kMarginH = 24.0f;
constexpr float kMarginV = 12.0f;

} // namespace

ControlButton* ControlButton::create()
{
    return createAutoreleased<ControlButton>();
}

ControlButton* ControlButton::create(LabelTTF* titleLabel, Scale9Sprite* backgroundSprite)
{
    return createAutoreleasedWith<ControlButton>(
        [&](ControlButton* button) { return button->initWithLabelAndBackgroundSprite(titleLabel, backgroundSprite); });
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize)
{
    return create(LabelTTF::create(title, fontName, fontSize), nullptr);
}

ControlButton* ControlButton::create(Scale9Sprite* backgroundSprite)
{
    return create(nullptr, backgroundSprite);
}

ControlButton::ControlButton() = default;

ControlButton::~ControlButton()
{
    // A sprite set for two states was retained twice, so one release for each entry is right.
    for (auto& entry : m_backgrounds)
        entry.second->release();
    safeRelease(m_titleLabel);
}

bool ControlButton::init()
{
    return initWithLabelAndBackgroundSprite(nullptr, nullptr);
}

bool ControlButton::initWithLabelAndBackgroundSprite(LabelTTF* titleLabel, Scale9Sprite* backgroundSprite)
{
    if (!Control::init()) return false;
    if (!titleLabel) titleLabel = LabelTTF::create("", "Helvetica", 12.0f);
    if (!titleLabel) return false;

    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    // Retained before it leaves any old parent, whose reference may be the last one.
    assignRetained(m_titleLabel, titleLabel);
    if (titleLabel->getParent()) titleLabel->removeFromParentAndCleanup(true);
    addChild(titleLabel, kTitleZ);

    // The label's own look becomes the normal style, which states without a style of their own
    // use.
    m_titles[kControlStateNormal] = titleLabel->getString();
    m_titleFonts[kControlStateNormal] = titleLabel->getFontName();
    m_titleSizes[kControlStateNormal] = titleLabel->getFontSize();
    m_titleColors[kControlStateNormal] = titleLabel->getColor();
    m_initialised = true;
    // Either branch lays the button out once, as setting the background ends in needsLayout.
    if (backgroundSprite)
        setBackgroundSpriteForState(backgroundSprite, kControlStateNormal);
    else
        needsLayout();
    return true;
}

template <class T> T ControlButton::styleFor(const std::map<ControlState, T>& styles, ControlState state, T fallback)
{
    auto found = styles.find(state);
    // With styles for normal and highlighted only, a disabled button gets the normal one; the
    // fallback serves when normal is missing too.
    if (found == styles.end()) found = styles.find(kControlStateNormal);
    return found == styles.end() ? fallback : found->second;
}

void ControlButton::setTitleForState(const std::string& title, ControlState state)
{
    m_titles[state] = title;
    needsLayout();
}

std::string ControlButton::getTitleForState(ControlState state) const
{
    return styleFor(m_titles, state, std::string());
}

void ControlButton::setTitleColorForState(const Color3B& color, ControlState state)
{
    m_titleColors[state] = color;
    needsLayout();
}

Color3B ControlButton::getTitleColorForState(ControlState state) const
{
    return styleFor(m_titleColors, state, Color3B());
}

void ControlButton::setTitleTTFForState(const std::string& fontName, ControlState state)
{
    m_titleFonts[state] = fontName;
    needsLayout();
}

std::string ControlButton::getTitleTTFForState(ControlState state) const
{
    return styleFor(m_titleFonts, state, std::string());
}

void ControlButton::setTitleTTFSizeForState(float size, ControlState state)
{
    m_titleSizes[state] = size;
    needsLayout();
}

float ControlButton::getTitleTTFSizeForState(ControlState state) const
{
    return styleFor(m_titleSizes, state, 0.0f);
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, ControlState state)
{
    auto found = m_backgrounds.find(state);
    Scale9Sprite* old = found == m_backgrounds.end() ? nullptr : found->second;
    if (old == sprite) return;
    if (sprite) {
        // Retained before the sprite is taken from another parent, which could otherwise destroy
        // it.
        sprite->retain();
        m_backgrounds[state] = sprite;
        // A sprite already shown for another state is a child by now and must not be added twice.
        if (sprite->getParent() != this) {
            if (sprite->getParent()) sprite->removeFromParentAndCleanup(true);
            addChild(sprite, kBackgroundZ);
        }
    } else {
        m_backgrounds.erase(state);
    }
    if (old) {
        // The map already holds the new entry here, so a match means that another state still
        // needs the old sprite as a child.
        const bool stillUsed = std::any_of(m_backgrounds.begin(), m_backgrounds.end(),
                                           [old](const auto& entry) { return entry.second == old; });
        if (!stillUsed) {
            if (old == m_currentBackground) m_currentBackground = nullptr;
            removeChild(old, true);
        }
        // Drops the reference of the replaced entry, after the last use of the pointer.
        old->release();
    }
    needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* frame, ControlState state)
{
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame);
    // When no sprite could be made, the state keeps its present background.
    if (sprite) setBackgroundSpriteForState(sprite, state);
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(ControlState state) const
{
    return styleFor<Scale9Sprite*>(m_backgrounds, state, nullptr);
}

void ControlButton::setPreferredSize(const Size& size)
{
    m_preferredSize = size;
    needsLayout();
}

void ControlButton::setAdjustBackgroundImage(bool adjust)
{
    m_adjustBackgroundImage = adjust;
    needsLayout();
}

void ControlButton::needsLayout()
{
    if (!m_initialised || !m_titleLabel) return;
    const ControlState state = getState();
    m_titleLabel->setString(getTitleForState(state));
    m_titleLabel->setFontName(getTitleTTFForState(state));
    m_titleLabel->setFontSize(getTitleTTFSizeForState(state));
    m_titleLabel->setColor(getTitleColorForState(state));

    m_currentBackground = getBackgroundSpriteForState(state);
    // Compared by sprite and not by state, so a sprite shared by several states stays visible in
    // each of them.
    for (auto& entry : m_backgrounds)
        entry.second->setVisible(entry.second == m_currentBackground);

    Size size = m_preferredSize;
    // A zero preferred size means fit the content; any other size is used as it is, even if the
    // title is larger.
    if (size == Size()) {
        const Size& title = m_titleLabel->getContentSize();
        if (m_adjustBackgroundImage || !m_currentBackground)
            size = Size(title.width + 2.0f * kMarginH, title.height + 2.0f * kMarginV);
        if (m_currentBackground) {
            const Size& image = m_currentBackground->getOriginalSize();
            // A title of 100 by 20 asks for 148 by 44 with its margins; an image of 160 by 40 then
            // makes the button 160 by 44. Without background adjustment the image size alone
            // counts.
            size = Size(std::max(size.width, image.width), std::max(size.height, image.height));
        }
        // With neither text nor image, the margins alone would leave an invisible area that takes
        // touches.
        if (m_titleLabel->getString().empty() && !m_currentBackground) size = Size();
    }
    setContentSize(size);
    const Point centre(size.width / 2.0f, size.height / 2.0f);
    m_titleLabel->setPosition(centre);
    for (auto& entry : m_backgrounds) {
        entry.second->setPreferredSize(size);
        entry.second->setPosition(centre);
    }
}

bool ControlButton::touchBegan(Touch* touch)
{
    if (!isTouchInside(touch) || !isEnabled() || !hasVisibleParents()) return false;
    m_pushed = true;
    // Highlighted before the event goes out, so handlers see the pressed state.
    setHighlighted(true);
    sendActionsForControlEvents(kControlEventTouchDown);
    return true;
}

void ControlButton::touchMoved(Touch* touch)
{
    // A handler may disable or select the button during a touch; the highlight then goes and no
    // drag events are sent.
    if (!isEnabled() || !m_pushed || isSelected()) {
        if (isHighlighted()) setHighlighted(false);
        return;
    }
    const bool inside = isTouchInside(touch);
    // The highlight doubles as a record of whether the last move was inside. Going out and coming
    // back gives one exit, then outside events, then one enter.
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(kControlEventTouchDragEnter);
    } else if (inside) {
        sendActionsForControlEvents(kControlEventTouchDragInside);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(kControlEventTouchDragExit);
    } else {
        sendActionsForControlEvents(kControlEventTouchDragOutside);
    }
}

void ControlButton::touchEnded(Touch* touch)
{
    m_pushed = false;
    setHighlighted(false);
    // Sent last, after the state is reset, because a handler may remove the button and nothing
    // here may use it afterwards.
    sendActionsForControlEvents(isTouchInside(touch) ? kControlEventTouchUpInside : kControlEventTouchUpOutside);
}

void ControlButton::touchCancelled(Touch*)
{
    m_pushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(kControlEventTouchCancel);
}

void ControlButton::setOpacity(unsigned char opacity)
{
    Control::setOpacity(opacity);
    // The label exists only after initialisation, so an earlier call must skip it.
    if (m_titleLabel) m_titleLabel->setOpacity(opacity);
    for (auto& entry : m_backgrounds)
        entry.second->setOpacity(opacity);
}

void ControlButton::setColor(const Color3B& color)
{
    Control::setColor(color);
    // The title is left out because needsLayout gives it the colour stored for the state.
    for (auto& entry : m_backgrounds)
        entry.second->setColor(color);
}

} // namespace pf
