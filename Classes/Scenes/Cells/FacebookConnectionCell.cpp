#include "FacebookConnectionCell.h"

#include "BGameManager.h"
#include "KZFormat.h"
#include "Scenes/Cells/SocialUi.h"

#include "pf/actions/Actions.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/Sprite.h"

FacebookConnectionCell* FacebookConnectionCell::create()
{
    auto* cell = new FacebookConnectionCell();
    cell->autorelease();
    return cell;
}

FacebookConnectionCell::FacebookConnectionCell() = default;

FacebookConnectionCell::~FacebookConnectionCell()
{
    pf::safeRelease(infoFbLbl);
    pf::safeRelease(nbCreditsLbl);
    pf::safeRelease(freeWordLbl);
    pf::safeRelease(facebookWordLbl);
    pf::safeRelease(titleconnectionWordLbl);
    pf::safeRelease(viewCredits);
    pf::safeRelease(backgroundNode);
    pf::safeRelease(background);
    pf::safeRelease(imgBowl);
    pf::safeRelease(imgBones);
    pf::safeRelease(btFacebookConnection);
}

void FacebookConnectionCell::setInfoFbLbl(pf::LabelTTF* node)
{
    pf::assignRetained(infoFbLbl, node);
}

void FacebookConnectionCell::setNbCreditsLbl(pf::LabelTTF* node)
{
    pf::assignRetained(nbCreditsLbl, node);
}

void FacebookConnectionCell::setFreeWordLbl(pf::LabelTTF* node)
{
    pf::assignRetained(freeWordLbl, node);
}

void FacebookConnectionCell::setFacebookWordLbl(pf::LabelTTF* node)
{
    pf::assignRetained(facebookWordLbl, node);
}

void FacebookConnectionCell::setTitleconnectionWordLbl(pf::LabelTTF* node)
{
    pf::assignRetained(titleconnectionWordLbl, node);
}

void FacebookConnectionCell::setViewCredits(pf::Node* node)
{
    pf::assignRetained(viewCredits, node);
}

void FacebookConnectionCell::setBackgroundNode(pf::Node* node)
{
    pf::assignRetained(backgroundNode, node);
}

void FacebookConnectionCell::setBackground(pf::Sprite* node)
{
    pf::assignRetained(background, node);
}

bool FacebookConnectionCell::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "infoFbLbl", pf::LabelTTF, infoFbLbl)
    PF_BIND_MEMBER(this, "freeWordLbl", pf::LabelTTF, freeWordLbl)
    PF_BIND_MEMBER(this, "nbCreditsLbl", pf::LabelTTF, nbCreditsLbl)
    PF_BIND_MEMBER(this, "titleconnectionWordLbl", pf::LabelTTF, titleconnectionWordLbl)
    PF_BIND_MEMBER(this, "backgroundNode", pf::Node, backgroundNode)
    PF_BIND_MEMBER(this, "viewCredits", pf::Node, viewCredits)
    PF_BIND_MEMBER(this, "btFacebookConnection", pf::Menu, btFacebookConnection)
    PF_BIND_MEMBER(this, "imgBowl", pf::Sprite, imgBowl)
    PF_BIND_MEMBER(this, "imgBones", pf::Sprite, imgBones)
    PF_BIND_MEMBER(this, "background", pf::Sprite, background)
    return false;
}

pf::SEL_MenuHandler FacebookConnectionCell::onResolveMenuSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_MENU_SELECTOR(this, "connectToFbAction", FacebookConnectionCell::connectToFbAction)
    return nullptr;
}

pf::SEL_ControlHandler FacebookConnectionCell::onResolveControlSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

void FacebookConnectionCell::onEnter()
{
    pf::Node::onEnter();
    SocialUi::setFont(infoFbLbl);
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
    if (titleconnectionWordLbl) {
        titleconnectionWordLbl->setString(SocialUi::spaced("FBCONNECT_BUTTON"));
        SocialUi::setFont(titleconnectionWordLbl);
    }
    SocialUi::setTouchPriority(btFacebookConnection, SocialUi::kControlPriority);
}

void FacebookConnectionCell::connectToFbAction(pf::Ref*)
{
    if (m_delegate) m_delegate->FacebookConnectionCell_connectToFbAction(this);
}

void FacebookConnectionCell::setHasLostConnection(bool lost)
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
    if (!infoFbLbl) return;
    const float scale = infoFbLbl->getScale();
    auto* pulse = pf::Sequence::create(std::vector<pf::FiniteTimeAction*>{
        pf::ScaleTo::create(0.5f, scale - 0.05f), pf::DelayTime::create(0.1f), pf::ScaleTo::create(0.5f, scale)});
    infoFbLbl->runAction(pf::RepeatForever::create(pulse));
}
