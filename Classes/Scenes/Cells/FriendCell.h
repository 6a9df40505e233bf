/*
 * Declares a row that is at once a table cell, the target of its designer file and the listener of
 * its check boxes and picture downloads. Nodes bound from the layout are kept as retained
 * pointers, while each friend sits in a FriendPicture::Slot beside the picture and download that
 * belong to it. The list sets a delegate, then calls displayCell for each pair of friends it wants
 * shown. FriendRowUi does the shared work on these members, and the row itself only reports box
 * changes.
 */
#pragma once
// One row of the friend invitation list: two friends who do not play yet,
// each with a name, a picture and a check box. Built from "FriendsCell.ccbi".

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

class FriendCell : public pf::TableViewCell,
                   public pf::MemberAssigner,
                   public pf::SelectorResolver,
                   public kz::KZCheckBoxDelegate,
                   public kz::KZImageDownloaderDelegate {
public:
    // What a row tells its list: a friend's box changed (the check-all box
    // reports with no friend).
    class Delegate {
    public:
        // The box already has its new state when a button caused the report, so the receiver can
        // read it from checkBox. A null user means the check-all box, or a slot that has no
        // friend.
        virtual void FriendCell_cellChecked(kz::KZCheckBox* checkBox, UserDataPtr user) = 0;

    protected:
        // Protected and not virtual: a delegate cannot be deleted through this interface, which
        // fits a row that never owns it.
        ~Delegate() = default;
    };

    static constexpr const char* kDesignerFile = "FriendsCell.ccbi";
    // The designer's name for the row differs from the C++ class name, FriendCell; the string has
    // to follow the layout file, not the class.
    static constexpr const char* kDesignerClass = "FriendsCell";
    static constexpr const char* kDefaultPicture = "picture-friend.png";

    static FriendCell* create();

    FriendCell();
    ~FriendCell() override;

    virtual pf::Node* getContainerFriendsCell1() const { return containerFriendsCell1; }
    virtual void setContainerFriendsCell1(pf::Node* value);
    virtual pf::Node* getContainerFriendsCell2() const { return containerFriendsCell2; }
    virtual void setContainerFriendsCell2(pf::Node* value);
    virtual pf::LayerColor* getBackground1() const { return bg1; }
    virtual void setBackground1(pf::LayerColor* value);
    virtual pf::LayerColor* getBackground2() const { return bg2; }
    virtual void setBackground2(pf::LayerColor* value);
    virtual kz::KZCheckBox* getCheck1() const { return check1; }
    virtual void setCheck1(kz::KZCheckBox* value);
    virtual kz::KZCheckBox* getCheck2() const { return check2; }
    virtual void setCheck2(kz::KZCheckBox* value);
    virtual UserDataPtr getFriend1() const { return m_slot1.user; }
    virtual void setFriend1(UserDataPtr value);
    virtual UserDataPtr getFriend2() const { return m_slot2.user; }
    virtual void setFriend2(UserDataPtr value);
    virtual pf::LabelTTF* getFirstName1() const { return firstName1; }
    virtual void setFirstName1(pf::LabelTTF* value);
    virtual pf::LabelTTF* getFirstName2() const { return firstName2; }
    virtual void setFirstName2(pf::LabelTTF* value);
    virtual pf::Sprite* getPicture1() const { return picture1; }
    virtual void setPicture1(pf::Sprite* value);
    virtual pf::Sprite* getPicture2() const { return picture2; }
    virtual void setPicture2(pf::Sprite* value);
    virtual pf::ControlButton* getButton1() const { return button1; }
    virtual void setButton1(pf::ControlButton* value);
    virtual pf::ControlButton* getButton2() const { return button2; }
    virtual void setButton2(pf::ControlButton* value);
    virtual Delegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(Delegate* value);
    virtual pf::Node* getContainerInviteFriends() const { return containerInviteFriends; }
    virtual void setContainerInviteFriends(pf::Node* value);
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    void KZCheckBoxDidChecked(kz::KZCheckBox* checkBox) override;
    // Overrides the virtual retain of every base that declares one with this signature, so they
    // all end in the table cell's single reference count. release must stay paired with it.
    void retain() override { pf::TableViewCell::retain(); }
    void release() override { pf::TableViewCell::release(); }
    void pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image) override;

    void onEnter() override;
    void onExit() override;

    // A null friend1 switches the row to its check-all look; a null friend2 just leaves the second
    // half hidden.
    void displayCell(UserDataPtr friend1, UserDataPtr friend2, bool checked1, bool checked2);
    // The list's check-all state, shown by a row without a first friend.
    void setCheckAllState(bool checked) { m_checkAllState = checked; }
    // 1 for odd rows, 0 for even rows.
    void setBackgroundColor(int parity);
    // Uses the friends already in the slots, so it has to come after displayCell or the friend
    // setters.
    void loadPicture();
    void button1Action(pf::Ref* sender, pf::ControlEvent controlEvent);
    void button2Action(pf::Ref* sender, pf::ControlEvent controlEvent);

    // Borrowed pointers to the slots' current downloads; onExit sets both downloads to null.
    kz::KZImageDownloader* getDownloader1() const { return m_slot1.getDownload(); }
    kz::KZImageDownloader* getDownloader2() const { return m_slot2.getDownload(); }
    kz::KZCheckBox* getCheckAllBox() const { return checkAll; }

private:
    // FriendRowUi reaches the private members by name, and the same code is built for
    // FriendHelpCell. Renaming a member below means changing FriendRowUi and the other row as
    // well.
    friend class FriendRowUi<FriendCell>;

    // These pointers are null until the layout is bound, and the shared code tests most of them
    // before use. Each one is released in FriendRowUi::releaseMembers, so a new node member needs
    // a line there and one in assignMember.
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
    kz::KZCheckBox* checkAll = nullptr;
    pf::LabelTTF* globalInviteLbl = nullptr;
    // friend1 and friend2 with their pictures and downloads.
    FriendPicture::Slot m_slot1;
    FriendPicture::Slot m_slot2;
    // Not retained and not released by the row.
    Delegate* m_delegate = nullptr;
    bool m_checkAllState = false;
};
