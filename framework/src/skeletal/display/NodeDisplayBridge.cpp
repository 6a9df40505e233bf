/*
 * Shows a slot's sprite in the scene and passes the slot's matrix, visibility and colour on to it.
 * The first sprite received is remembered with its frame and anchor point, because later switches
 * between childless sprites overwrite those on the sprite already shown. Other switches replace
 * the sprite itself under the same parent. The bridge holds its own references, so a display
 * outlives its removal from a container until dispose or a replacement.
 */
#include "skeletal/display/NodeDisplayBridge.h"

#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrame.h"

#include <algorithm>
#include <cmath>

namespace skeletal {

namespace {

// Colour bytes keep the low 8 bits of the value, negative values giving 0.
unsigned char lowByte(float value)
{
    // Written as a negated test so that NaN gives 0 too. Larger values wrap, they are not clamped:
    // 265 gives 9.
    if (!(value > 0.0f)) return 0;
    if (value >= 4294967296.0f) return static_cast<unsigned char>(std::fmod(std::floor(value), 256.0f));
    return static_cast<unsigned char>(static_cast<unsigned int>(value) & 0xFFu);
}

} // namespace

NodeDisplayBridge::~NodeDisplayBridge()
{
    NodeDisplayBridge::dispose();
}

bool NodeDisplayBridge::getVisible()
{
    return _display ? _display->isVisible() : false;
}

void NodeDisplayBridge::setVisible(bool visible)
{
    if (_display) _display->setVisible(visible);
}

pf::Node* NodeDisplayBridge::getDisplay()
{
    return _display;
}

void NodeDisplayBridge::setDisplay(pf::Ref* object)
{
    auto* sprite = dynamic_cast<pf::Sprite*>(object);

    // The sprite passed in only lends its frame and anchor point here; getDisplay keeps returning
    // the one already shown.
    if (_display && sprite && _display->getChildrenCount() == 0 && sprite->getChildrenCount() == 0) {
        pf::SpriteFrame* frame = sprite->displayFrame();
        if (_display->isFrameDisplayed(frame)) {
            // Handles the return to the first sprite. If A was shown and then took B's frame,
            // passing A again finds B's frame on it, which counts as already displayed, so A's own
            // look has to come from the saved copy.
            if (_display == _baseSprite) {
                _display->setDisplayFrame(_baseFrame);
                if (_baseAnchorPoint) _display->setAnchorPoint(*_baseAnchorPoint);
            }
        } else {
            _display->setDisplayFrame(frame);
            _display->setAnchorPoint(sprite->getAnchorPoint());
        }
        return;
    }
    if (sprite == _display) return;

    pf::Node* parent = nullptr;
    int index = 0;
    if (_display) {
        // Parent and index are read before removeDisplay detaches the old sprite. As the last of
        // three children it gives index 2, which still fits the two that remain.
        parent = _display->getParent();
        if (parent) {
            const auto& children = parent->getChildren();
            if (!children.empty() && children.back() == _display) index = static_cast<int>(children.size()) - 1;
        }
        removeDisplay();
    } else if (sprite && !_baseSprite) {
        _baseSprite = sprite;
        _baseSprite->retain();
        _baseFrame = sprite->displayFrame();
        if (_baseFrame) _baseFrame->retain();
        _baseAnchorPoint = sprite->getAnchorPoint();
    }

    // Retained before the old display is released, in case that one held the last reference to it,
    // as a parent might.
    if (sprite) sprite->retain();
    pf::safeRelease(_display);
    _display = sprite;
    // Without an old parent this does nothing, and the sprite stays out of the scene until
    // addDisplay is called with a container.
    addDisplay(parent, index);
}

void NodeDisplayBridge::dispose()
{
    pf::safeRelease(_display);
    pf::safeRelease(_baseSprite);
    pf::safeRelease(_baseFrame);
}

void NodeDisplayBridge::updateTransform(const pf::AffineTransform& matrix, const SkelTransform&)
{
    // Setting the additional transform marks the sprite's transform dirty.
    if (_display) _display->setAdditionalTransform(matrix);
}

void NodeDisplayBridge::updateColor(float alphaOffset, float redOffset, float greenOffset, float blueOffset,
                                    float alphaMultiplier, float redMultiplier, float greenMultiplier,
                                    float blueMultiplier)
{
    if (!_display) return;
    // Multipliers scale the full 255 and offsets are in byte units: 0.5 with an offset of 20 gives
    // 147.5, stored as 147.
    _display->setOpacity(lowByte(alphaMultiplier * 255.0f + alphaOffset));
    _display->setColor(pf::Color3B(lowByte(redMultiplier * 255.0f + redOffset),
                                   lowByte(greenMultiplier * 255.0f + greenOffset),
                                   lowByte(blueMultiplier * 255.0f + blueOffset)));
}

void NodeDisplayBridge::addDisplay(pf::Node* container, int index)
{
    if (!container || !_display) return;
    // A node has one parent: leave the old one (this container included) before joining.
    if (_display->getParent()) _display->removeFromParentAndCleanup(false);
    if (index < 0) {
        container->addChild(_display, _display->getZOrder());
    } else {
        // The display has already left its parent, so the count covers only the other children:
        // index 5 among two becomes 2. The result is passed where the branch above passes the z
        // order.
        container->addChild(_display, std::min(index, static_cast<int>(container->getChildrenCount())));
    }
}

void NodeDisplayBridge::removeDisplay()
{
    if (_display && _display->getParent()) _display->removeFromParentAndCleanup(false);
}

} // namespace skeletal
