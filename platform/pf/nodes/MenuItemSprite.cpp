/*
 * Keeps up to three child nodes as the looks of a menu item and makes exactly one of them visible.
 * Each image setter goes through replaceImage, which swaps the child held in a slot, and each
 * change of image or state then ends in updateImagesVisibility, which picks the visible node from
 * the enabled and selected flags. The slots are plain pointers: the child list keeps the images
 * alive.
 */
#include "pf/nodes/MenuItemSprite.h"

#include "pf/base/Log.h"
#include "pf/scene/RGBAProtocol.h"

namespace pf {

namespace {

// Each state has its own z order, so the images keep a fixed stacking whatever order they are set
// in.
constexpr int kNormalZ = 0;
constexpr int kSelectedZ = 1;
constexpr int kDisabledZ = 2;

} // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled)
{
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector)
{
    return create(normal, selected, nullptr, target, selector);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector)
{
    return createAutoreleasedWith<MenuItemSprite>(
        [&](MenuItemSprite* item) { return item->initWithNormalSprite(normal, selected, disabled, target, selector); });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SEL_MenuHandler selector)
{
    if (!normal) {
        log("pf: menu item without a normal image");
        return false;
    }
    // The base is initialised before any image is set, because the setters add children and read
    // the enabled and selected flags.
    if (!initWithTarget(target, selector)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int z)
{
    // Setting the same image again must stop here: the code below would add it and then remove it
    // as the old one.
    if (image == slot) return;
    if (image) {
        // Leaving the old parent may drop the last reference to the image, so it is held until
        // addChild has taken it.
        image->retain();
        if (image->getParent()) image->removeFromParentAndCleanup(true);
        addChild(image, z);
        image->release();
        // With anchor and position at zero, the image's lower left corner lies on the item's
        // origin, so a normal image covers the item's box exactly.
        image->setAnchorPoint(Point(0.0f, 0.0f));
        image->setPosition(Point(0.0f, 0.0f));
    }
    // The old image leaves while the slot still points to it; the slot is overwritten only
    // afterwards.
    if (slot) removeChild(slot, true);
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image)
{
    if (!image) {
        log("pf: menu item normal image cannot be removed");
        return;
    }
    replaceImage(m_normal, image, kNormalZ);
    // Only the normal image sets the size, so the touch area stays the same when a larger selected
    // or disabled image is shown.
    setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    replaceImage(m_selectedImage, image, kSelectedZ);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    replaceImage(m_disabled, image, kDisabledZ);
    updateImagesVisibility();
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility()
{
    // Without an image for the state the normal one stands in.
    Node* shown = m_normal;
    // Disabled wins over selected: an item that is both shows its disabled image, or the normal
    // one if it has none, but not the selected one.
    if (!isEnabled() && m_disabled)
        shown = m_disabled;
    else if (isEnabled() && isSelected() && m_selectedImage)
        shown = m_selectedImage;
    for (Node* image : {m_normal, m_selectedImage, m_disabled})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::setColor(const Color3B& color)
{
    // The item stores the colour itself, then passes it on. The cast gives null for an empty slot
    // as well as for a node without colour, so both are skipped.
    MenuItem::setColor(color);
    for (Node* image : {m_normal, m_selectedImage, m_disabled})
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(image)) rgba->setColor(color);
}

void MenuItemSprite::setOpacity(unsigned char opacity)
{
    MenuItem::setOpacity(opacity);
    for (Node* image : {m_normal, m_selectedImage, m_disabled})
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(image)) rgba->setOpacity(opacity);
}

} // namespace pf
