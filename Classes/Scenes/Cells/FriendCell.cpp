#include "FriendCell.h"

#include "BSoundManager.h"
#include "KZCheckBox.h"
#include "Scenes/Cells/SocialUi.h"

#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"

namespace {

const FriendPicture::Variant kPictureVariant = {FriendCell::kDefaultPicture, FriendPicture::kDefaultLate,
                                                FriendPicture::kGuardUser, true};

} // namespace

FriendCell* FriendCell::create()
{
    auto* cell = new FriendCell();
    cell->autorelease();
    return cell;
}

FriendCell::FriendCell() = default;

FriendCell::~FriendCell()
{
    pf::safeRelease(containerFriendsCell1);
    pf::safeRelease(containerFriendsCell2);
    pf::safeRelease(bg1);
    pf::safeRelease(bg2);
    pf::safeRelease(check1);
    pf::safeRelease(check2);
    pf::safeRelease(firstName1);
    pf::safeRelease(firstName2);
    pf::safeRelease(picture1);
    pf::safeRelease(picture2);
    pf::safeRelease(button1);
    pf::safeRelease(button2);
    pf::safeRelease(containerInviteFriends);
    pf::safeRelease(checkAll);
    pf::safeRelease(globalInviteLbl);
}

void FriendCell::setContainerFriendsCell1(pf::Node* value)
{
    pf::assignRetained(containerFriendsCell1, value);
}

void FriendCell::setContainerFriendsCell2(pf::Node* value)
{
    pf::assignRetained(containerFriendsCell2, value);
}

void FriendCell::setBackground1(pf::LayerColor* value)
{
    pf::assignRetained(bg1, value);
}

void FriendCell::setBackground2(pf::LayerColor* value)
{
    pf::assignRetained(bg2, value);
}

void FriendCell::setCheck1(kz::KZCheckBox* value)
{
    pf::assignRetained(check1, value);
}

void FriendCell::setCheck2(kz::KZCheckBox* value)
{
    pf::assignRetained(check2, value);
}

void FriendCell::setFriend1(UserDataPtr value)
{
    m_slot1.user = std::move(value);
}

void FriendCell::setFriend2(UserDataPtr value)
{
    m_slot2.user = std::move(value);
}

void FriendCell::setFirstName1(pf::LabelTTF* value)
{
    pf::assignRetained(firstName1, value);
}

void FriendCell::setFirstName2(pf::LabelTTF* value)
{
    pf::assignRetained(firstName2, value);
}

void FriendCell::setPicture1(pf::Sprite* value)
{
    pf::assignRetained(picture1, value);
}

void FriendCell::setPicture2(pf::Sprite* value)
{
    pf::assignRetained(picture2, value);
}

void FriendCell::setButton1(pf::ControlButton* value)
{
    pf::assignRetained(button1, value);
}

void FriendCell::setButton2(pf::ControlButton* value)
{
    pf::assignRetained(button2, value);
}

void FriendCell::setDelegate(Delegate* value)
{
    m_delegate = value;
}

void FriendCell::setContainerInviteFriends(pf::Node* value)
{
    pf::assignRetained(containerInviteFriends, value);
}

bool FriendCell::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "containerFriendsCell1", pf::Node, containerFriendsCell1)
    PF_BIND_MEMBER(this, "containerFriendsCell2", pf::Node, containerFriendsCell2)
    PF_BIND_MEMBER(this, "bg1", pf::LayerColor, bg1)
    PF_BIND_MEMBER(this, "bg2", pf::LayerColor, bg2)
    PF_BIND_MEMBER(this, "check1", kz::KZCheckBox, check1)
    PF_BIND_MEMBER(this, "check2", kz::KZCheckBox, check2)
    PF_BIND_MEMBER(this, "firstName1", pf::LabelTTF, firstName1)
    PF_BIND_MEMBER(this, "firstName2", pf::LabelTTF, firstName2)
    PF_BIND_MEMBER(this, "picture1", pf::Sprite, picture1)
    PF_BIND_MEMBER(this, "picture2", pf::Sprite, picture2)
    PF_BIND_MEMBER(this, "button1", pf::ControlButton, button1)
    PF_BIND_MEMBER(this, "button2", pf::ControlButton, button2)
    PF_BIND_MEMBER(this, "containerInviteFriends", pf::Node, containerInviteFriends)
    PF_BIND_MEMBER(this, "checkAll", kz::KZCheckBox, checkAll)
    PF_BIND_MEMBER(this, "globalInviteLbl", pf::LabelTTF, globalInviteLbl)
    return false;
}

pf::SEL_MenuHandler FriendCell::onResolveMenuSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

pf::SEL_ControlHandler FriendCell::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "button1Action", FriendCell::button1Action)
    PF_BIND_CONTROL_SELECTOR(this, "button2Action", FriendCell::button2Action)
    return nullptr;
}

void FriendCell::onEnter()
{
    pf::TableViewCell::onEnter();
    for (kz::KZCheckBox* box : {check1, check2, checkAll}) {
        if (!box) continue;
        box->setDelegate(this);
        SocialUi::setTouchPriority(box, SocialUi::kControlPriority);
    }
    SocialUi::setTouchPriority(button1, SocialUi::kPopupPriority);
    SocialUi::setTouchPriority(button2, SocialUi::kPopupPriority);
}

void FriendCell::onExit()
{
    // Downloads go on and still land here while the row shows their friend.
    m_slot1.setDownload(nullptr);
    m_slot2.setDownload(nullptr);
    pf::TableViewCell::onExit();
}

void FriendCell::displayCell(UserDataPtr friendOne, UserDataPtr friendTwo, bool checked1, bool checked2)
{
    if (check1) check1->setChecked(checked1);
    if (check2) check2->setChecked(checked2);
    m_slot1.user = std::move(friendOne);
    m_slot2.user = std::move(friendTwo);
    for (pf::Node* part : {containerFriendsCell1, containerFriendsCell2, containerInviteFriends})
        if (part) part->setVisible(false);
    if (m_slot1.user) {
        if (containerFriendsCell1) containerFriendsCell1->setVisible(true);
        if (firstName1) firstName1->setString(m_slot1.user->getName());
    } else {
        // The check-all mode; the lists never fill a row this way.
        if (containerInviteFriends) containerInviteFriends->setVisible(true);
        if (checkAll) checkAll->setChecked(m_checkAllState);
    }
    if (m_slot2.user) {
        if (containerFriendsCell2) containerFriendsCell2->setVisible(true);
        if (firstName2) firstName2->setString(m_slot2.user->getName());
    }
    loadPicture();
    if (globalInviteLbl) globalInviteLbl->setString(SocialUi::translation("INVITEFRIENDS_50FRIENDS"));
}

void FriendCell::setBackgroundColor(int parity)
{
    const pf::Color3B& colour = parity == 1 ? SocialUi::kTurquoise : SocialUi::kWhite;
    if (bg1) bg1->setColor(colour);
    if (bg2) bg2->setColor(colour);
}

void FriendCell::loadPicture()
{
    m_slot1.sprite = picture1;
    m_slot2.sprite = picture2;
    if (m_slot1.user) FriendPicture::load(m_slot1, kPictureVariant, this);
    if (m_slot2.user) FriendPicture::load(m_slot2, kPictureVariant, this);
}

void FriendCell::pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image)
{
    FriendPicture::Slot* slots[] = {&m_slot1, &m_slot2};
    FriendPicture::completed(slots, 2, downloader, image);
}

void FriendCell::toggle(kz::KZCheckBox* box)
{
    if (!box) return;
    BSoundManager::sharedSoundManager()->onClick();
    box->setChecked(!box->isChecked());
    KZCheckBoxDidChecked(box);
}

void FriendCell::button1Action(pf::Ref*, pf::ControlEvent)
{
    if (containerInviteFriends && containerInviteFriends->isVisible()) return;
    toggle(check1);
}

void FriendCell::button2Action(pf::Ref*, pf::ControlEvent)
{
    toggle(check2);
}

void FriendCell::KZCheckBoxDidChecked(kz::KZCheckBox* checkBox)
{
    if (!m_delegate || !checkBox) return;
    if (checkBox == check1)
        m_delegate->FriendCell_cellChecked(checkBox, m_slot1.user);
    else if (checkBox == check2)
        m_delegate->FriendCell_cellChecked(checkBox, m_slot2.user);
    else if (checkBox == checkAll)
        m_delegate->FriendCell_cellChecked(checkBox, nullptr);
}
