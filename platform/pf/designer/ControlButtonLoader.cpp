/*
 * Builds buttons for the layout reader and turns named property values into setter calls on them.
 * Per-state names are split at the bar into a property and a control state, and the handler for
 * the value's type compares the property with the one it knows. A node that is not a
 * ControlButton, or a name that does not match, goes on to LayerLoader with its arguments
 * unchanged, so inherited layer and node properties still work on a button.
 */
#include "pf/designer/ControlButtonLoader.h"

#include "pf/nodes/ControlButton.h"
#include "pf/nodes/Scale9Sprite.h"

namespace pf {

namespace {

// Splits "title|highlighted" into "title" and its state; false when the
// name carries no known state.
bool splitState(const std::string& name, std::string& property, ControlState& state)
{
    // For "title|highlighted" the bar is at 5, so the property is characters 0 to 4 and the suffix
    // starts at 6. Only the first bar splits: "title|a|normal" leaves the suffix "a|normal", which
    // is no known state.
    const auto bar = name.find('|');
    if (bar == std::string::npos) return false;
    const std::string suffix = name.substr(bar + 1);
    // Written before the suffix is checked, so on a false return it may already have changed while
    // state has not; callers must use neither unless the result is true.
    property = name.substr(0, bar);
    if (suffix == "normal")
        state = kControlStateNormal;
    else if (suffix == "highlighted")
        state = kControlStateHighlighted;
    else if (suffix == "disabled")
        state = kControlStateDisabled;
    else if (suffix == "selected")
        state = kControlStateSelected;
    else
        return false;
    return true;
}

} // namespace

Node* ControlButtonLoader::createNode(Node*, LayoutReader*)
{
    return ControlButton::create();
}

void ControlButtonLoader::onHandlePropTypeString(Node* node, Node* parent, const std::string& name,
                                                 const std::string& value, LayoutReader* reader)
{
    auto* button = dynamic_cast<ControlButton*>(node);
    std::string property;
    ControlState state;
    // The order of the tests matters: state has no initial value and is set only when splitState
    // succeeds, so it must not be read before that.
    if (button && splitState(name, property, state) && property == "title")
        button->setTitleForState(value, state);
    else
        LayerLoader::onHandlePropTypeString(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name,
                                                  const std::string& value, LayoutReader* reader)
{
    auto* button = dynamic_cast<ControlButton*>(node);
    std::string property;
    ControlState state;
    if (button && splitState(name, property, state) && property == "titleFont")
        button->setTitleTTFForState(value, state);
    else
        LayerLoader::onHandlePropTypeFontTTF(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeFloatScale(Node* node, Node* parent, const std::string& name, float value,
                                                     LayoutReader* reader)
{
    auto* button = dynamic_cast<ControlButton*>(node);
    std::string property;
    ControlState state;
    if (button && splitState(name, property, state) && property == "titleSize")
        button->setTitleTTFSizeForState(value, state);
    else
        LayerLoader::onHandlePropTypeFloatScale(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeColor3(Node* node, Node* parent, const std::string& name,
                                                 const Color3B& value, LayoutReader* reader)
{
    auto* button = dynamic_cast<ControlButton*>(node);
    std::string property;
    ControlState state;
    if (button && splitState(name, property, state) && property == "titleColor")
        button->setTitleColorForState(value, state);
    else
        LayerLoader::onHandlePropTypeColor3(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name,
                                                      SpriteFrame* value, LayoutReader* reader)
{
    auto* button = dynamic_cast<ControlButton*>(node);
    std::string property;
    ControlState state;
    // Stays null when the name does not match or no sprite could be made from the frame; both
    // cases then take the base path below. A non-null background also means that state was set.
    Scale9Sprite* background = nullptr;
    if (button && splitState(name, property, state) && property == "background")
        background = Scale9Sprite::createWithSpriteFrame(value);
    if (background)
        button->setBackgroundSpriteForState(background, state);
    else
        LayerLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                                               LayoutReader* reader)
{
    auto* button = dynamic_cast<ControlButton*>(node);
    // A plain name without a state: the size belongs to the whole button, so splitState is not
    // used.
    if (button && name == "preferredSize")
        button->setPreferredSize(value);
    else
        LayerLoader::onHandlePropTypeSize(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                                                LayoutReader* reader)
{
    // Both switches are plain names too; touchEnabled and keypadEnabled fall through to
    // LayerLoader, which handles them.
    auto* button = dynamic_cast<ControlButton*>(node);
    if (button && name == "enabled")
        button->setEnabled(value);
    else if (button && name == "zoomOnTouchDown")
        button->setZoomOnTouchDown(value);
    else
        LayerLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

} // namespace pf
