#include "FacebookConnectionCellMini.h"

#include "BGameManager.h"
#include "KZFormat.h"
#include "Scenes/Cells/SocialUi.h"

#include "pf/actions/Actions.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/Sprite.h"

FacebookConnectionCellMini* FacebookConnectionCellMini::create()
{
    auto* cell = new FacebookConnectionCellMini();
    cell->autorelease();
    return cell;
}

FacebookConnectionCellMini::FacebookConnectionCellMini() = default;

FacebookConnectionCellMini::~FacebookConnectionCellMini()
{
    pf::safeRelease(infoFbLbl);
    pf::safeRelease(nbCreditsLbl);
    pf::safeRelease(freeWordLbl);
    pf::safeRelease(titleconnectionWordLbl);
    pf::safeRelease(viewCredits);
    pf::safeRelease(backgroundNode);
    pf::safeRelease(background);
    pf::safeRelease(imgBones);
    pf::safeRelease(btFacebookConnection);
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
    PF_BIND_MEMBER(this, "infoFbLbl", pf::LabelTTF, infoFbLbl)
    PF_BIND_MEMBER(this, "freeWordLbl", pf::LabelTTF, freeWordLbl)
    PF_BIND_MEMBER(this, "nbCreditsLbl", pf::LabelTTF, nbCreditsLbl)
    PF_BIND_MEMBER(this, "imgBones", pf::Sprite, imgBones)
    PF_BIND_MEMBER(this, "titleconnectionWordLbl", pf::LabelTTF, titleconnectionWordLbl)
    PF_BIND_MEMBER(this, "backgroundNode", pf::Node, backgroundNode)
    PF_BIND_MEMBER(this, "viewCredits", pf::Node, viewCredits)
    PF_BIND_MEMBER(this, "background", pf::Sprite, background)
    PF_BIND_MEMBER(this, "btFacebookConnection", pf::Menu, btFacebookConnection)
    return false;
}

pf::SEL_MenuHandler FacebookConnectionCellMini::onResolveMenuSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_MENU_SELECTOR(this, "connectToFbAction", FacebookConnectionCellMini::connectToFbAction)
    return nullptr;
}

pf::SEL_ControlHandler FacebookConnectionCellMini::onResolveControlSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

void FacebookConnectionCellMini::onEnter()
{
    pf::TableViewCell::onEnter();
    SocialUi::setFont(nbCreditsLbl);
    if (nbCreditsLbl) nbCreditsLbl->setString(kz::createWithFormat(" %i", kGiftAmount));
    if (BGameManager::sharedBManager()->getIsFacebookConnectionGiftEarned()) {
        for (pf::Node* gift : {static_cast<pf::Node*>(imgBones), static_cast<pf::Node*>(freeWordLbl),
                               static_cast<pf::Node*>(nbCreditsLbl)})
            if (gift) gift->setVisible(false);
        if (infoFbLbl) infoFbLbl->setPosition(infoFbLbl->getPosition() + pf::Point(0.0f, 5.0f));
    }
    if (freeWordLbl) {
        SocialUi::setFont(freeWordLbl);
        freeWordLbl->setString(SocialUi::spaced("FBCONNECT_MONEYGIFT"));
    }
    if (infoFbLbl) infoFbLbl->setString(SocialUi::translation("FBCONNECT_DESCRIPTION"));
    if (titleconnectionWordLbl) {
        titleconnectionWordLbl->setString(SocialUi::spaced("FBCONNECT_BUTTON"));
        SocialUi::setFont(titleconnectionWordLbl);
    }
    SocialUi::setTouchPriority(btFacebookConnection, SocialUi::kControlPriority);
}

void FacebookConnectionCellMini::connectToFbAction(pf::Ref*)
{
    if (m_delegate) m_delegate->FacebookConnectionCellMini_connectToFb(this);
}

void FacebookConnectionCellMini::setHasLostConnection(bool lost)
{
    hasLostConnection = lost;
    if (lost) {
        if (infoFbLbl) infoFbLbl->setString(SocialUi::translation("FBCONNECT_LOST_DESCRIPTION1"));
        if (titleconnectionWordLbl) titleconnectionWordLbl->setString(" reconnexion");
        if (viewCredits) viewCredits->setVisible(false);
    } else {
        if (infoFbLbl) infoFbLbl->setString(SocialUi::translation("FBCONNECT_DESCRIPTION"));
        if (titleconnectionWordLbl) titleconnectionWordLbl->setString(SocialUi::spaced("FBCONNECT_BUTTON"));
    }
}
