/*
 * Carries out the work common to the two social-login rows, as static templates that take the row
 * by reference and keep no state of their own. assignMember fills the row's nodes, enter writes
 * the gift and button texts, showConnection switches between the normal and the lost wording, and
 * releaseMembers gives the nodes back at the end.
 */
#include "FacebookConnectionUi.h"

#include "App/BGameManager.h"
#include "KZFormat.h"
#include "Scenes/Cells/FacebookConnectionCell.h"
#include "Scenes/Cells/FacebookConnectionCellMini.h"
#include "Scenes/Cells/SocialUi.h"

#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/Sprite.h"

// Has to match assignMember: a node bound there needs its release here.
template <class Cell> void FacebookConnectionUi<Cell>::releaseMembers(Cell& cell)
{
    pf::safeRelease(cell.infoFbLbl);
    pf::safeRelease(cell.nbCreditsLbl);
    pf::safeRelease(cell.freeWordLbl);
    pf::safeRelease(cell.titleconnectionWordLbl);
    pf::safeRelease(cell.viewCredits);
    pf::safeRelease(cell.backgroundNode);
    pf::safeRelease(cell.background);
    pf::safeRelease(cell.imgBones);
    pf::safeRelease(cell.btFacebookConnection);
}

template <class Cell>
bool FacebookConnectionUi<Cell>::assignMember(Cell& cell, pf::Ref* target, const std::string& memberName,
                                              pf::Node* node)
{
    // A static function has no this, so the row's address takes its place in the macros.
    Cell* self = &cell;
    PF_BIND_MEMBER(self, "infoFbLbl", pf::LabelTTF, cell.infoFbLbl)
    PF_BIND_MEMBER(self, "freeWordLbl", pf::LabelTTF, cell.freeWordLbl)
    PF_BIND_MEMBER(self, "nbCreditsLbl", pf::LabelTTF, cell.nbCreditsLbl)
    PF_BIND_MEMBER(self, "imgBones", pf::Sprite, cell.imgBones)
    PF_BIND_MEMBER(self, "titleconnectionWordLbl", pf::LabelTTF, cell.titleconnectionWordLbl)
    PF_BIND_MEMBER(self, "backgroundNode", pf::Node, cell.backgroundNode)
    PF_BIND_MEMBER(self, "viewCredits", pf::Node, cell.viewCredits)
    PF_BIND_MEMBER(self, "btFacebookConnection", pf::Menu, cell.btFacebookConnection)
    PF_BIND_MEMBER(self, "background", pf::Sprite, cell.background)
    return false;
}

template <class Cell> void FacebookConnectionUi<Cell>::enter(Cell& cell)
{
    SocialUi::setFont(cell.nbCreditsLbl);
    if (cell.nbCreditsLbl) cell.nbCreditsLbl->setString(kz::createWithFormat(" %i", Cell::kGiftAmount));
    // Once the gift has been earned, its picture, word and amount are hidden. The flag is read on
    // entering, so a gift earned while the row is on view shows at the next entry.
    if (BGameManager::sharedBManager()->getIsFacebookConnectionGiftEarned()) {
        // The casts give the braced list one element type; without them the mix of sprite and
        // labels would not compile.
        for (pf::Node* gift : {static_cast<pf::Node*>(cell.imgBones), static_cast<pf::Node*>(cell.freeWordLbl),
                               static_cast<pf::Node*>(cell.nbCreditsLbl)})
            if (gift) gift->setVisible(false);
        if (cell.infoFbLbl) cell.infoFbLbl->setPosition(cell.infoFbLbl->getPosition() + pf::Point(0.0f, 5.0f));
    }
    if (cell.freeWordLbl) {
        SocialUi::setFont(cell.freeWordLbl);
        cell.freeWordLbl->setString(SocialUi::spaced("FBCONNECT_MONEYGIFT"));
    }
    if (cell.titleconnectionWordLbl) {
        // Writes the normal title, so showConnection(true) must follow enter for its own title to
        // stay.
        cell.titleconnectionWordLbl->setString(SocialUi::spaced("FBCONNECT_BUTTON"));
        SocialUi::setFont(cell.titleconnectionWordLbl);
    }
    SocialUi::setTouchPriority(cell.btFacebookConnection, SocialUi::kControlPriority);
}

template <class Cell> void FacebookConnectionUi<Cell>::showConnection(Cell& cell, bool lost)
{
    // Stored before the label checks, so the flag is right even if the designer file lacks the
    // labels.
    cell.hasLostConnection = lost;
    if (lost) {
        if (cell.infoFbLbl) cell.infoFbLbl->setString(SocialUi::translation("FBCONNECT_LOST_DESCRIPTION1"));
        if (cell.titleconnectionWordLbl) cell.titleconnectionWordLbl->setString(" reconnexion");
        if (cell.viewCredits) cell.viewCredits->setVisible(false);
    } else {
        if (cell.infoFbLbl) cell.infoFbLbl->setString(SocialUi::translation("FBCONNECT_DESCRIPTION"));
        if (cell.titleconnectionWordLbl) cell.titleconnectionWordLbl->setString(SocialUi::spaced("FBCONNECT_BUTTON"));
    }
}

// The header declares these two as extern, so their code is generated here and other files link to
// it. A third row type would need a line here, one in the header and the friend declaration in its
// class.
template class FacebookConnectionUi<FacebookConnectionCell>;
template class FacebookConnectionUi<FacebookConnectionCellMini>;
