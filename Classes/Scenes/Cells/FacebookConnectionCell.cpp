/*
 * Drives the larger social-login row and leaves what it shares with the small one to
 * FacebookConnectionUi. Designer nodes are tried against this row's own member first and then go
 * to the shared helper. Entering sets fonts and texts, a tap goes on to the delegate, and
 * setHasLostConnection swaps the texts and sets the info label pulsing.
 */
#include "FacebookConnectionCell.h"

#include "Scenes/Cells/SocialUi.h"

#include "pf/actions/Actions.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/Sprite.h"

FacebookConnectionCell* FacebookConnectionCell::create()
{
    auto* cell = new FacebookConnectionCell();
    // The autorelease pool takes over the first reference, so a caller that wants to keep the row
    // must retain it or add it to a parent.
    cell->autorelease();
    return cell;
}

FacebookConnectionCell::FacebookConnectionCell() = default;

FacebookConnectionCell::~FacebookConnectionCell()
{
    // Just the members the small row lacks are released here; the common ones go through
    // releaseMembers.
    pf::safeRelease(facebookWordLbl);
    pf::safeRelease(imgBowl);
    FacebookConnectionUi<FacebookConnectionCell>::releaseMembers(*this);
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
    // No designer name leads to this label in onAssignMember or in the shared helper; this setter
    // is what fills it.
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
    PF_BIND_MEMBER(this, "imgBowl", pf::Sprite, imgBowl)
    return FacebookConnectionUi<FacebookConnectionCell>::assignMember(*this, target, memberName, node);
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
    // The shared enter does not set this label's font, so it is done here.
    SocialUi::setFont(infoFbLbl);
    FacebookConnectionUi<FacebookConnectionCell>::enter(*this);
}

void FacebookConnectionCell::connectToFbAction(pf::Ref*)
{
    // Without a delegate a tap has no effect.
    if (m_delegate) m_delegate->FacebookConnectionCell_connectToFbAction(this);
}

void FacebookConnectionCell::setHasLostConnection(bool lost)
{
    FacebookConnectionUi<FacebookConnectionCell>::showConnection(*this, lost);
    if (!infoFbLbl) return;
    // The current scale is the end point of the pulse, so the size does not drift from round to
    // round. From 1.0 the label shrinks to 0.95 in 0.5 s, rests 0.1 s and grows back in 0.5 s, a
    // loop of 1.1 s.
    const float scale = infoFbLbl->getScale();
    auto* pulse = pf::Sequence::create(std::vector<pf::FiniteTimeAction*>{
        pf::ScaleTo::create(0.5f, scale - 0.05f), pf::DelayTime::create(0.1f), pf::ScaleTo::create(0.5f, scale)});
    infoFbLbl->runAction(pf::RepeatForever::create(pulse));
}
