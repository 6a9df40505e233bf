/*
 * Connects one invitation row to the list, the designer reader and its check boxes. Nearly every
 * step is handed to FriendRowUi<FriendCell>, which works directly on this row's private members;
 * what stays here is the life cycle, the setters and the report of a changed box. That report goes
 * from a box, or from a button that toggles it, through KZCheckBoxDidChecked to the delegate,
 * together with the friend held in the matching slot.
 */
#include "FriendCell.h"

#include "KZCheckBox.h"

#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"

// The new row is autoreleased, so a caller that wants to keep it must retain it or add it to a
// parent.
FriendCell* FriendCell::create()
{
    auto* cell = new FriendCell();
    cell->autorelease();
    return cell;
}

FriendCell::FriendCell() = default;

FriendCell::~FriendCell()
{
    FriendRowUi<FriendCell>::releaseMembers(*this);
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

// Replaces only the slot's user. The name, picture and visible containers stay as they were until
// displayCell or loadPicture runs.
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

// Stored without a retain, unlike the nodes above, so the delegate must outlive the row or be
// reset to null first.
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
    return FriendRowUi<FriendCell>::assignMember(*this, target, memberName, node);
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
    FriendRowUi<FriendCell>::enter(*this);
}

// Mirrors onEnter in reverse: the row's own part is undone first, then the base class leaves.
void FriendCell::onExit()
{
    FriendRowUi<FriendCell>::exit(*this);
    pf::TableViewCell::onExit();
}

// The check-all state comes from the member, so setCheckAllState has to be called before this to
// have an effect on the row.
void FriendCell::displayCell(UserDataPtr friendOne, UserDataPtr friendTwo, bool checked1, bool checked2)
{
    FriendRowUi<FriendCell>::display(*this, std::move(friendOne), std::move(friendTwo), checked1, checked2,
                                     m_checkAllState);
}

void FriendCell::setBackgroundColor(int parity)
{
    FriendRowUi<FriendCell>::setBackgroundColor(*this, parity);
}

void FriendCell::loadPicture()
{
    FriendRowUi<FriendCell>::loadPicture(*this);
}

void FriendCell::pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image)
{
    FriendRowUi<FriendCell>::pictureDownloaded(*this, downloader, image);
}

void FriendCell::button1Action(pf::Ref*, pf::ControlEvent)
{
    FriendRowUi<FriendCell>::button1(*this);
}

void FriendCell::button2Action(pf::Ref*, pf::ControlEvent)
{
    FriendRowUi<FriendCell>::button2(*this);
}

void FriendCell::KZCheckBoxDidChecked(kz::KZCheckBox* checkBox)
{
    // With null turned away here, a box that was never bound, and so is null, cannot match in the
    // comparisons below.
    if (!m_delegate || !checkBox) return;
    if (checkBox == check1)
        m_delegate->FriendCell_cellChecked(checkBox, m_slot1.user);
    else if (checkBox == check2)
        m_delegate->FriendCell_cellChecked(checkBox, m_slot2.user);
    else if (checkBox == checkAll)
        m_delegate->FriendCell_cellChecked(checkBox, nullptr);
}
