/*
 * Builds the state images of a menu item from files or sprite frames and hands them to the
 * sprite-based item it derives from, which shows and switches them. The shorter create calls pass
 * an empty disabled name into the longest one, which runs initWithNormalImage. After creation, the
 * frame setters swap single images through the inherited image setters.
 */
#include "pf/nodes/MenuItemImage.h"

#include "pf/base/Log.h"
#include "pf/nodes/Sprite.h"

namespace pf {

namespace {

// "" means no image for that state.
Sprite* spriteForFile(const std::string& file)
{
    // An empty name returns before the load, so an image left out on purpose writes no log line;
    // only a name that fails to load does.
    if (file.empty()) return nullptr;
    Sprite* sprite = Sprite::create(file);
    if (!sprite) log("pf: menu item image '%s' not found", file.c_str());
    return sprite;
}

} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile)
{
    return create(normalFile, selectedFile, "", nullptr, nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile, Ref* target,
                                     SEL_MenuHandler selector)
{
    return create(normalFile, selectedFile, "", target, selector);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Ref* target, SEL_MenuHandler selector)
{
    return createAutoreleasedWith<MenuItemImage>([&](MenuItemImage* item) {
        return item->initWithNormalImage(normalFile, selectedFile, disabledFile, target, selector);
    });
}

bool MenuItemImage::initWithNormalImage(const std::string& normalFile, const std::string& selectedFile,
                                        const std::string& disabledFile, Ref* target, SEL_MenuHandler selector)
{
    Sprite* normal = spriteForFile(normalFile);
    // Only the normal image is required. The other two may be null here, and the item then shows
    // the normal image in those states.
    if (!normal) return false;
    return initWithNormalSprite(normal, spriteForFile(selectedFile), spriteForFile(disabledFile), target, selector);
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame)
{
    // When no sprite can be made from the frame, the setter does nothing and the current normal
    // image stays.
    if (Sprite* sprite = Sprite::createWithSpriteFrame(frame)) setNormalImage(sprite);
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame)
{
    if (Sprite* sprite = Sprite::createWithSpriteFrame(frame)) setSelectedImage(sprite);
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame)
{
    if (Sprite* sprite = Sprite::createWithSpriteFrame(frame)) setDisabledImage(sprite);
}

} // namespace pf
