#pragma once
// A menu item made from image files (or sheet frames): a sprite per state.

#include "pf/nodes/MenuItemSprite.h"

#include <string>

namespace pf {

class SpriteFrame;

class MenuItemImage : public MenuItemSprite {
public:
    // Null, with a log line, when the normal image is missing; a missing
    // selected or disabled image is logged and left out.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile, Ref* target,
                                 SEL_MenuHandler selector);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, Ref* target, SEL_MenuHandler selector);

    bool initWithNormalImage(const std::string& normalFile, const std::string& selectedFile,
                             const std::string& disabledFile, Ref* target, SEL_MenuHandler selector);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
};

} // namespace pf
