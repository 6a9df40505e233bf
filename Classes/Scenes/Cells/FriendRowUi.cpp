/*
 * Holds the shared behaviour of both friend rows as static templates that take the row as an
 * argument. The layout is bound by assignMember, enter makes the row the listener of its boxes,
 * and display then stores the friends in the slots, shows the matching containers and starts the
 * pictures. Presses go through button1 or button2 to toggle, which calls back into the row's own
 * KZCheckBoxDidChecked. All state lives in the row, so the bodies here depend on both row classes
 * using the same member names.
 */
#include "FriendRowUi.h"

#include "App/BSoundManager.h"
#include "Social/FriendPicture.h"
#include "KZCheckBox.h"
#include "Scenes/Cells/FriendCell.h"
#include "Scenes/Cells/FriendHelpCell.h"
#include "Scenes/Cells/SocialUi.h"

#include "pf/designer/MemberAssigner.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"

// Gives back the references held by the bound nodes. The list must match assignMember name for
// name: a node missing here would never be released.
template <class Row> void FriendRowUi<Row>::releaseMembers(Row& row)
{
    pf::safeRelease(row.containerFriendsCell1);
    pf::safeRelease(row.containerFriendsCell2);
    pf::safeRelease(row.bg1);
    pf::safeRelease(row.bg2);
    pf::safeRelease(row.check1);
    pf::safeRelease(row.check2);
    pf::safeRelease(row.firstName1);
    pf::safeRelease(row.firstName2);
    pf::safeRelease(row.picture1);
    pf::safeRelease(row.picture2);
    pf::safeRelease(row.button1);
    pf::safeRelease(row.button2);
    pf::safeRelease(row.containerInviteFriends);
    pf::safeRelease(row.checkAll);
    pf::safeRelease(row.globalInviteLbl);
}

template <class Row>
bool FriendRowUi<Row>::assignMember(Row& row, pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    // The binding macro is written for member functions and is given this there; in a static
    // function the row's address takes that place.
    Row* self = &row;
    PF_BIND_MEMBER(self, "containerFriendsCell1", pf::Node, row.containerFriendsCell1)
    PF_BIND_MEMBER(self, "containerFriendsCell2", pf::Node, row.containerFriendsCell2)
    PF_BIND_MEMBER(self, "bg1", pf::LayerColor, row.bg1)
    PF_BIND_MEMBER(self, "bg2", pf::LayerColor, row.bg2)
    PF_BIND_MEMBER(self, "check1", kz::KZCheckBox, row.check1)
    PF_BIND_MEMBER(self, "check2", kz::KZCheckBox, row.check2)
    PF_BIND_MEMBER(self, "firstName1", pf::LabelTTF, row.firstName1)
    PF_BIND_MEMBER(self, "firstName2", pf::LabelTTF, row.firstName2)
    PF_BIND_MEMBER(self, "picture1", pf::Sprite, row.picture1)
    PF_BIND_MEMBER(self, "picture2", pf::Sprite, row.picture2)
    PF_BIND_MEMBER(self, "button1", pf::ControlButton, row.button1)
    PF_BIND_MEMBER(self, "button2", pf::ControlButton, row.button2)
    PF_BIND_MEMBER(self, "containerInviteFriends", pf::Node, row.containerInviteFriends)
    PF_BIND_MEMBER(self, "checkAll", kz::KZCheckBox, row.checkAll)
    PF_BIND_MEMBER(self, "globalInviteLbl", pf::LabelTTF, row.globalInviteLbl)
    return false;
}

// The boxes get the row as their delegate here, so a tap on a box reaches the row only after it
// has entered. The buttons receive a different priority from the boxes.
template <class Row> void FriendRowUi<Row>::enter(Row& row)
{
    for (kz::KZCheckBox* box : {row.check1, row.check2, row.checkAll}) {
        if (!box) continue;
        box->setDelegate(&row);
        SocialUi::setTouchPriority(box, SocialUi::kControlPriority);
    }
    SocialUi::setTouchPriority(row.button1, SocialUi::kPopupPriority);
    SocialUi::setTouchPriority(row.button2, SocialUi::kPopupPriority);
}

template <class Row> void FriendRowUi<Row>::exit(Row& row)
{
    // Downloads go on and still land here while the row shows their friend.
    row.m_slot1.setDownload(nullptr);
    row.m_slot2.setDownload(nullptr);
}

template <class Row>
void FriendRowUi<Row>::display(Row& row, UserDataPtr friendOne, UserDataPtr friendTwo, bool checked1, bool checked2,
                               bool checkAllState)
{
    // The boxes are set whether or not their half has a friend, so a reused row does not keep an
    // old tick.
    if (row.check1) row.check1->setChecked(checked1);
    if (row.check2) row.check2->setChecked(checked2);
    // From here on the friends must be read from the slots, because the parameters have been moved
    // from.
    row.m_slot1.user = std::move(friendOne);
    row.m_slot2.user = std::move(friendTwo);
    // Everything is hidden first, since the row may have been showing another pair. With friendOne
    // set and friendTwo null, only containerFriendsCell1 comes back.
    for (pf::Node* part : {row.containerFriendsCell1, row.containerFriendsCell2, row.containerInviteFriends})
        if (part) part->setVisible(false);
    if (row.m_slot1.user) {
        if (row.containerFriendsCell1) row.containerFriendsCell1->setVisible(true);
        if (row.firstName1) row.firstName1->setString(row.m_slot1.user->getName());
    } else {
        // The check-all mode; the lists never fill a row this way.
        if (row.containerInviteFriends) row.containerInviteFriends->setVisible(true);
        if (row.checkAll) row.checkAll->setChecked(checkAllState);
    }
    if (row.m_slot2.user) {
        if (row.containerFriendsCell2) row.containerFriendsCell2->setVisible(true);
        if (row.firstName2) row.firstName2->setString(row.m_slot2.user->getName());
    }
    // Must follow the slot assignments above, as it picks what to load by the slots' users.
    loadPicture(row);
    if (row.globalInviteLbl) row.globalInviteLbl->setString(SocialUi::translation("INVITEFRIENDS_50FRIENDS"));
}

// Only parity 1 gives turquoise; any other value gives white.
template <class Row> void FriendRowUi<Row>::setBackgroundColor(Row& row, int parity)
{
    const pf::Color3B& colour = parity == 1 ? SocialUi::kTurquoise : SocialUi::kWhite;
    if (row.bg1) row.bg1->setColor(colour);
    if (row.bg2) row.bg2->setColor(colour);
}

template <class Row> void FriendRowUi<Row>::loadPicture(Row& row)
{
    const FriendPicture::Variant variant = {Row::kDefaultPicture, FriendPicture::kDefaultLate,
                                            FriendPicture::kGuardUser, true};
    // The sprites are handed to the slots on each call and before any load, so a load always has
    // the node bound at that moment. Slots without a user get a sprite but start nothing.
    row.m_slot1.sprite = row.picture1;
    row.m_slot2.sprite = row.picture2;
    if (row.m_slot1.user) FriendPicture::load(row.m_slot1, variant, &row);
    if (row.m_slot2.user) FriendPicture::load(row.m_slot2, variant, &row);
}

template <class Row>
void FriendRowUi<Row>::pictureDownloaded(Row& row, kz::KZImageDownloader* downloader, pf::Image* image)
{
    // The callback names only the downloader, so both slots are passed on together with their
    // count.
    FriendPicture::Slot* slots[] = {&row.m_slot1, &row.m_slot2};
    FriendPicture::completed(slots, 2, downloader, image);
}

// Setting the box comes before the report, so the delegate reads the new state: a cleared box is
// reported as checked. The report is called directly on the row and needs no delegate on the box.
template <class Row> void FriendRowUi<Row>::toggle(Row& row, kz::KZCheckBox* box)
{
    if (!box) return;
    BSoundManager::sharedSoundManager()->onClick();
    box->setChecked(!box->isChecked());
    row.KZCheckBoxDidChecked(box);
}

template <class Row> void FriendRowUi<Row>::button1(Row& row)
{
    // In the check-all look the first slot has no friend, and a press would otherwise toggle the
    // hidden check1 and report it with a null user.
    if (row.containerInviteFriends && row.containerInviteFriends->isVisible()) return;
    toggle(row, row.check1);
}

template <class Row> void FriendRowUi<Row>::button2(Row& row)
{
    toggle(row, row.check2);
}

// The bodies exist only in this file and the header declares both versions extern, so a further
// row class needs a line here and one in the header.
template class FriendRowUi<FriendCell>;
template class FriendRowUi<FriendHelpCell>;
