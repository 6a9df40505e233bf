/*
 * Drives the small social-login row, handing nearly all its work to FacebookConnectionUi, which
 * acts directly on this row's members. What remains here is the button's selector, the call to the
 * delegate and the description text on entering. It binds no nodes beyond the common ones and runs
 * no animation.
 */
#include "FacebookConnectionCellMini.h"

#include "Scenes/Cells/SocialUi.h"

#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/Sprite.h"

FacebookConnectionCellMini* FacebookConnectionCellMini::create()
{
    auto* cell = new FacebookConnectionCellMini();
    // The new row belongs to the autorelease pool until a parent or a caller retains it.
    cell->autorelease();
    return cell;
}

FacebookConnectionCellMini::FacebookConnectionCellMini() = default;

FacebookConnectionCellMini::~FacebookConnectionCellMini()
{
    // Covers the node members; the delegate is a bare pointer and needs no release.
    FacebookConnectionUi<FacebookConnectionCellMini>::releaseMembers(*this);
}

void FacebookConnectionCellMini::setInfoFbLbl(pf::LabelTTF* node)
{
    pf::assignRetained(infoFbLbl, node);
}

void FacebookConnectionCellMini::setNbCreditsLbl(pf::LabelTTF* node)
{
    pf::assignRetained(nbCreditsLbl, node);
}

void FacebookConnectionCellMini::setFreeWordLbl(pf::LabelTTF* node)
{
    pf::assignRetained(freeWordLbl, node);
}

void FacebookConnectionCellMini::setTitleconnectionWordLbl(pf::LabelTTF* node)
{
    pf::assignRetained(titleconnectionWordLbl, node);
}

void FacebookConnectionCellMini::setViewCredits(pf::Node* node)
{
    pf::assignRetained(viewCredits, node);
}

void FacebookConnectionCellMini::setBackgroundNode(pf::Node* node)
{
    pf::assignRetained(backgroundNode, node);
}

void FacebookConnectionCellMini::setBackground(pf::Sprite* node)
{
    pf::assignRetained(background, node);
}

bool FacebookConnectionCellMini::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    return FacebookConnectionUi<FacebookConnectionCellMini>::assignMember(*this, target, memberName, node);
}

pf::SEL_MenuHandler FacebookConnectionCellMini::onResolveMenuSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_MENU_SELECTOR(this, "connectToFbAction", FacebookConnectionCellMini::connectToFbAction)
    return nullptr;
}

pf::SEL_ControlHandler FacebookConnectionCellMini::onResolveControlSelector(pf::Ref*, const std::string&)
{
    // The connect button is a menu, so its action is resolved by onResolveMenuSelector and there
    // is no control to answer for.
    return nullptr;
}

void FacebookConnectionCellMini::onEnter()
{
    pf::TableViewCell::onEnter();
    FacebookConnectionUi<FacebookConnectionCellMini>::enter(*this);
    // The shared enter leaves the description alone, so it is written here. This happens on each
    // entry and replaces a lost-connection text, so setHasLostConnection(true) has to come after
    // the row has entered.
    if (infoFbLbl) infoFbLbl->setString(SocialUi::translation("FBCONNECT_DESCRIPTION"));
}

void FacebookConnectionCellMini::connectToFbAction(pf::Ref*)
{
    // The delegate gets the row itself, not the menu item that sent the tap, and may be null.
    if (m_delegate) m_delegate->FacebookConnectionCellMini_connectToFb(this);
}

void FacebookConnectionCellMini::setHasLostConnection(bool lost)
{
    FacebookConnectionUi<FacebookConnectionCellMini>::showConnection(*this, lost);
}
