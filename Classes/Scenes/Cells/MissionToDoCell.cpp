/*
 * Fills one banner row in two ways: setMission shows a mission's own texts, while setNotification
 * picks a set of pictures and texts from two flags. Both write to nodes that the designer file
 * binds through onAssignMember, and the destructor releases those nodes. The two file-local
 * helpers skip null nodes, so a designer file without one of the names still gives a working row.
 */
#include "MissionToDoCell.h"

#include "Progression/DailyChallengeManager.h"
#include "Scenes/Cells/MissionText.h"
#include "Scenes/HomeScene/HomeUi.h"
#include "core/GameManager.h"

#include "pf/base/String.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"

namespace {

void show(pf::Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}

void setText(pf::LabelTTF* label, const std::string& text)
{
    if (label) label->setString(text);
}

} // namespace

MissionToDoCell* MissionToDoCell::create()
{
    return pf::createAutoreleased<MissionToDoCell>();
}

MissionToDoCell::~MissionToDoCell()
{
    pf::safeRelease(bg);
    pf::safeRelease(nameLbl);
    pf::safeRelease(currentState);
    pf::safeRelease(starSucc);
    pf::safeRelease(cocheSucc);
    pf::safeRelease(starEmpty);
    pf::safeRelease(imgDaily);
}

bool MissionToDoCell::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "bg", pf::LayerColor, bg)
    PF_BIND_MEMBER(this, "nameLbl", pf::LabelTTF, nameLbl)
    PF_BIND_MEMBER(this, "currentState", pf::LabelTTF, currentState)
    PF_BIND_MEMBER(this, "starSucc", pf::Sprite, starSucc)
    PF_BIND_MEMBER(this, "cocheSucc", pf::Sprite, cocheSucc)
    PF_BIND_MEMBER(this, "starEmpty", pf::Sprite, starEmpty)
    PF_BIND_MEMBER(this, "imgDaily", pf::Sprite, imgDaily)
    return false;
}

// A null mission is accepted and gives two empty texts. Only the star and the tick are reset; the
// other pictures keep the visibility they had.
void MissionToDoCell::setMission(BimMission* mission)
{
    m_mission = mission;
    show(cocheSucc, false);
    show(starSucc, false);
    setText(nameLbl, MissionText::name(mission));
    setText(currentState, MissionText::progress(mission));
}

// success is tested first and returns early, so done and progress count only when it is false.
void MissionToDoCell::setNotification(bool success, bool done, const std::string& title, const std::string& progress)
{
    setText(nameLbl, title);
    if (success) {
        // Posted on each successful call, before the pictures change; calling this again for the
        // same mission posts again.
        pf::NotificationCenter::shared()->postNotification(vantelo_mzk::GameManager::kSuccessMissionInGameNotification);
        show(imgDaily, false);
        show(starEmpty, true);
        show(currentState, false);
        show(starSucc, true);
        show(cocheSucc, true);
        return;
    }
    show(starEmpty, false);
    if (imgDaily) {
        // Asked only when there is a sprite to fill. The icon just lends its texture to imgDaily
        // and is not added to the row.
        DailyChallengeManager* daily = DailyChallengeManager::sharedDailyChallengeManager();
        // The designer's icon stays when today's does not load.
        if (pf::Sprite* icon = daily->getChallengeIconWithType(daily->getType()))
            HomeUi::setPicture(imgDaily, icon->getTexture());
        imgDaily->setVisible(true);
    }
    // The tick and the progress text exclude each other, so a reused row has to set both in either
    // branch.
    if (done) {
        show(currentState, false);
        show(cocheSucc, true);
    } else {
        show(cocheSucc, false);
        show(currentState, true);
        setText(currentState, progress);
    }
}

void MissionToDoCell::setNotification(bool success, bool done, pf::String* title, pf::String* progress)
{
    setNotification(success, done, title ? title->getCString() : std::string(),
                    progress ? progress->getCString() : std::string());
}
