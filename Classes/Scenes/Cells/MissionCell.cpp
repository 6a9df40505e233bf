/*
 * Shows a mission's name and progress and plays the star that marks it as completed. Entering the
 * scene hides the star at scale zero, animSuccess grows it from there, and animStarAppearDone
 * records the end and tells the delegate, which can then move on. That last call is made even when
 * the row has no star, so a waiting chain never stalls here.
 */
#include "MissionCell.h"

#include "Scenes/Cells/MissionText.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/MissionsScene/MissionsView.h"
#include "core/GameManager.h"

#include "pf/actions/Actions.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"

namespace {

float gameScale()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

} // namespace

MissionCell* MissionCell::create()
{
    return pf::createAutoreleased<MissionCell>();
}

// The mission is not released, because setMission stores it without a retain.
MissionCell::~MissionCell()
{
    pf::safeRelease(nameLbl);
    pf::safeRelease(imgStar);
    pf::safeRelease(imgSuccess);
    pf::safeRelease(bg);
    pf::safeRelease(currentState);
}

void MissionCell::setNameLbl(pf::LabelTTF* label)
{
    pf::assignRetained(nameLbl, label);
}

void MissionCell::setImgStar(pf::Sprite* sprite)
{
    pf::assignRetained(imgStar, sprite);
}

void MissionCell::setBg(pf::LayerColor* layer)
{
    pf::assignRetained(bg, layer);
}

void MissionCell::setCurrentState(pf::LabelTTF* label)
{
    pf::assignRetained(currentState, label);
}

bool MissionCell::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "bg", pf::LayerColor, bg)
    PF_BIND_MEMBER(this, "nameLbl", pf::LabelTTF, nameLbl)
    PF_BIND_MEMBER(this, "imgStar", pf::Sprite, imgStar)
    PF_BIND_MEMBER(this, "currentState", pf::LabelTTF, currentState)
    PF_BIND_MEMBER(this, "imgSuccess", pf::Sprite, imgSuccess)
    return false;
}

void MissionCell::onEnter()
{
    pf::TableViewCell::onEnter();
    SocialUi::setFont(currentState);
    if (imgSuccess) {
        // Scale zero is the starting point animSuccess grows from, as its actions set only the
        // target scales.
        imgSuccess->setVisible(false);
        imgSuccess->setScale(0.0f);
    }
}

void MissionCell::setMission(BimMission* shown)
{
    mission = shown;
    if (nameLbl) nameLbl->setString(MissionText::name(shown));
    if (currentState) currentState->setString(MissionText::progress(shown));
}

void MissionCell::setBackgroundColor(int parity)
{
    if (bg) bg->setColor(parity == 1 ? SocialUi::kWhite : SocialUi::kTurquoise);
}

void MissionCell::animSuccess()
{
    if (!imgSuccess) {
        // Without its star the row still counts as shown, so the chain goes on.
        animStarAppearDone();
        return;
    }
    // The star overshoots and settles: with a game scale of 2 it grows to 2.4 in 0.6 seconds,
    // slowly at first, then shrinks to 2 in 0.2. The closing nullptr ends the action list.
    const float scale = gameScale();
    imgSuccess->setVisible(true);
    imgSuccess->runAction(pf::Sequence::create(
        pf::EaseIn::create(pf::ScaleTo::create(0.6f, 1.2f * scale), 3.0f), pf::ScaleTo::create(0.2f, scale),
        pf::CallFunc::create(this, callfunc_selector(MissionCell::animStarAppearDone)), nullptr));
}

void MissionCell::animStarAppearDone()
{
    // The star stays visible only when a delegate reports the pause menu. The flag is set before
    // the delegate is called, so the delegate already sees this row as done.
    if (imgSuccess && !(delegate && delegate->getIsPauseMenu())) imgSuccess->setVisible(false);
    starIsAppear = true;
    if (delegate) delegate->animationStarAppearToMissionsDone();
}
