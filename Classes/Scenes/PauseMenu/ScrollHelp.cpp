#include "Scenes/PauseMenu/ScrollHelp.h"

#include "KZFormat.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "core/GameManager.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"

ScrollHelp* ScrollHelp::create()
{
    return pf::createAutoreleased<ScrollHelp>();
}

ScrollHelp::~ScrollHelp()
{
    pf::safeRelease(textCar);
    pf::safeRelease(textPlane);
    pf::safeRelease(textSubmarine);
    pf::safeRelease(textSingleJump);
    pf::safeRelease(textSlide);
    pf::safeRelease(textDoubleJump);
}

bool ScrollHelp::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "textCar", pf::LabelTTF, textCar)
    PF_BIND_MEMBER(this, "textPlane", pf::LabelTTF, textPlane)
    PF_BIND_MEMBER(this, "textSubmarine", pf::LabelTTF, textSubmarine)
    PF_BIND_MEMBER(this, "textSingleJump", pf::LabelTTF, textSingleJump)
    PF_BIND_MEMBER(this, "textSlide", pf::LabelTTF, textSlide)
    PF_BIND_MEMBER(this, "textDoubleJump", pf::LabelTTF, textDoubleJump)
    return false;
}

void ScrollHelp::onEnter()
{
    pf::Node::onEnter();
    const vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    const float s = game ? game->getScale() : 1.0f;
    const struct {
        pf::LabelTTF* label;
        const char* key;
    } texts[] = {{textCar, "FTU_CAR_1_MOB"},         {textPlane, "FTU_PLANE_MOB"},
                 {textSubmarine, "FTU_SUBMARINE_MOB"}, {textSlide, "FTU_SLIDE_MOB_LIGHT"},
                 {textSingleJump, "FTU_JUMP_MOB_LIGHT"}, {textDoubleJump, "FTU_2JUMP_MOB_LIGHT"}};
    for (const auto& text : texts)
        if (text.label) text.label->setFontName(shopui::kFont);
    // The strip enters each time its tab's menu does: the pictures go in once.
    if (!pictures) {
        pictures = true;
        const struct {
            const char* frame;
            float scale;
            pf::Point at;
        } vehicles[] = {{"car-chassis.png", 1.3f, pf::Point(1400, 162)},
                        {"plane-chassis.png", 1.3f, pf::Point(1800, 166)},
                        {"submarine-chassis.png", 1.1f, pf::Point(2193, 170)}};
        for (const auto& vehicle : vehicles) {
            if (!pf::SpriteFrameCache::shared()->spriteFrameByName(vehicle.frame)) {
                kz::log("ScrollHelp: frame %s missing, left out", vehicle.frame);
                continue;
            }
            pf::Sprite* picture = pf::Sprite::createWithSpriteFrameName(vehicle.frame);
            picture->setScale(vehicle.scale * s);
            picture->setPosition(pf::Point(vehicle.at.x * s, vehicle.at.y * s));
            addChild(picture);
        }
    }
    for (const auto& text : texts)
        if (text.label) text.label->setString(kz::createWithFormat(" %s", shopui::translate(text.key).c_str()));
}
