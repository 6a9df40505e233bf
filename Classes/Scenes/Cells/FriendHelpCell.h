/*
 * Declares the help list's counterpart of FriendCell, with the same node members so that
 * FriendRowUi can serve both. It differs in what it tells the list, since the check-all box has a
 * delegate call of its own, and in offering access by slot number instead of a getter and setter
 * for each node. The list sets the delegate, calls displayCell with a pair of friends, and hears
 * about changes while the row lives.
 */
#pragma once
// One row of the friends help list: two friends who do not play yet, each
// with a name, a picture and a check box. Built from "FriendsHelpCell.ccbi".

#include "Social/FriendPicture.h"
#include "Scenes/Cells/FriendRowUi.h"
#include "Social/UserData.h"

#include "KZCheckBoxDelegate.h"
#include "imagedownloader/KZImageDownloaderDelegate.h"
#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/lists/TableViewCell.h"

namespace kz {
class KZCheckBox;
}

namespace pf {
class ControlButton;
class LabelTTF;
class LayerColor;
class Sprite;
} // namespace pf

class FriendHelpCell : public pf::TableViewCell,
                       public pf::MemberAssigner,
                       public pf::SelectorResolver,
                       public kz::KZCheckBoxDelegate,
                       public kz::KZImageDownloaderDelegate {
public:
    // What a help row tells its list.
    class Delegate {
    public:
        // The user is the one in the slot beside the box and is null when that slot is empty.
        virtual void FriendHelpCell_cellChecked(kz::KZCheckBox* checkBox, UserDataPtr user) = 0;
        // Carries the check-all box's state at the time of the report; no box or friend is passed.
        virtual void FriendHelpCell_allCellChecked(bool checked) = 0;

    protected:
        ~Delegate() = default;
    };

    static constexpr const char* kDesignerFile = "FriendsHelpCell.ccbi";
    // Must match the class name used in the designer file, which is not the C++ name.
    static constexpr const char* kDesignerClass = "FriendsHelpCell";
    static constexpr const char* kDefaultPicture = "picture-friend.png";

    static FriendHelpCell* create();

    FriendHelpCell();
    ~FriendHelpCell() override;

    // A plain pointer that the row does not retain, so the list must outlive the row or set null
    // here.
    void setDelegate(Delegate* delegate) { m_delegate = delegate; }
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    void KZCheckBoxDidChecked(kz::KZCheckBox* checkBox) override;
    // One override serves every base with such a virtual method, so the object has a single
    // reference count, that of the table cell.
    void retain() override { pf::TableViewCell::retain(); }
    void release() override { pf::TableViewCell::release(); }
    void pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image) override;

    void onEnter() override;
    void onExit() override;

    void displayCell(UserDataPtr friend1, UserDataPtr friend2, bool checked1, bool checked2);
    // 1 for odd rows, 0 for even rows.
    void setBackgroundColor(int parity);
    void loadPicture();
    void button1Action(pf::Ref* sender, pf::ControlEvent controlEvent);
    void button2Action(pf::Ref* sender, pf::ControlEvent controlEvent);

    // Read-only views for the list and its checks.
    UserDataPtr friendAt(int slot) const { return slot == 1 ? m_slot1.user : m_slot2.user; }
    // Slots are numbered from 1, not 0. As in the other accessors of this group, any number but 1
    // gives the second half: checkAt(0) returns check2 just as checkAt(2) does.
    kz::KZCheckBox* checkAt(int slot) const { return slot == 1 ? check1 : check2; }
    pf::Sprite* pictureAt(int slot) const { return slot == 1 ? picture1 : picture2; }
    pf::LabelTTF* nameAt(int slot) const { return slot == 1 ? firstName1 : firstName2; }
    pf::LayerColor* backgroundAt(int slot) const { return slot == 1 ? bg1 : bg2; }
    pf::Node* containerAt(int slot) const { return slot == 1 ? containerFriendsCell1 : containerFriendsCell2; }
    pf::Node* inviteContainer() const { return containerInviteFriends; }
    kz::KZImageDownloader* getDownloader1() const { return m_slot1.getDownload(); }
    kz::KZImageDownloader* getDownloader2() const { return m_slot2.getDownload(); }
    kz::KZCheckBox* getCheckAllBox() const { return checkAll; }

private:
    // The shared code is a template that names these private members directly, so they must keep
    // the same names as those in FriendCell.
    friend class FriendRowUi<FriendHelpCell>;

    pf::Node* containerFriendsCell1 = nullptr;
    pf::Node* containerFriendsCell2 = nullptr;
    pf::LayerColor* bg1 = nullptr;
    pf::LayerColor* bg2 = nullptr;
    kz::KZCheckBox* check1 = nullptr;
    kz::KZCheckBox* check2 = nullptr;
    pf::LabelTTF* firstName1 = nullptr;
    pf::LabelTTF* firstName2 = nullptr;
    pf::Sprite* picture1 = nullptr;
    pf::Sprite* picture2 = nullptr;
    pf::ControlButton* button1 = nullptr;
    pf::ControlButton* button2 = nullptr;
    pf::Node* containerInviteFriends = nullptr;
    // Belongs to the look without a first friend, where FriendRowUi shows containerInviteFriends.
    kz::KZCheckBox* checkAll = nullptr;
    pf::LabelTTF* globalInviteLbl = nullptr;
    // friend1 and friend2 with their pictures and downloads.
    FriendPicture::Slot m_slot1;
    FriendPicture::Slot m_slot2;
    Delegate* m_delegate = nullptr;
};
