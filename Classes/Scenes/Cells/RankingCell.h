/*
 * Makes one object serve as table row, as target of the designer's member and selector lookups,
 * and as receiver of its own picture download. A row is created, has its nodes bound by name
 * through onAssignMember, and is then filled by initRankingCell, which can run again whenever the
 * table reuses the row. The user and the download live together in m_picture, while the bound
 * nodes and the delegate are separate pointers.
 */
#pragma once
// One row of the ranking popup: a ranked user (picture, rank, name, best
// distance, level), an invite-friends row or the separator between the top
// ten and the entries around the player. Built from "RankingCell.ccbi".

#include "Social/FriendPicture.h"
#include "Social/UserData.h"

#include "imagedownloader/KZImageDownloaderDelegate.h"
#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/lists/TableViewCell.h"

namespace pf {
class ControlButton;
class LabelTTF;
class LayerColor;
class Sprite;
} // namespace pf

class RankingCell : public pf::TableViewCell,
                    public pf::MemberAssigner,
                    public pf::SelectorResolver,
                    public kz::KZImageDownloaderDelegate {
public:
    // Numbered as in RankingRowUi, which the source file checks at compile time. Zero is no kind
    // and shows nothing.
    enum RankingCellType {
        kRankingCellUser = 1,
        kRankingCellInviteFriends = 2,
        kRankingCellSeparator = 3,
    };
    // The gap at 2 is RankingRowUi's dark style, which this row does not offer.
    enum RankingCellStyle {
        kRankingCellStyleWhite = 0,
        kRankingCellStyleLight = 1,
        kRankingCellStyleOwn = 3,
    };

    // Implemented by whoever shows the rows. The protected destructor keeps anyone from deleting
    // an implementer through this interface, since the row never owns it.
    class Delegate {
    public:
        // Receives the tapped row, so one delegate can serve several rows.
        virtual void RankingCell_inviteFriends(RankingCell* cell) = 0;

    protected:
        ~Delegate() = default;
    };

    static constexpr const char* kDesignerFile = "RankingCell.ccbi";
    static constexpr const char* kDesignerClass = "RankingCell";
    static constexpr const char* kDefaultPicture = "picture-friend-world-green.png";

    static RankingCell* create();

    RankingCell();
    ~RankingCell() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    void pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image) override;
    // Both calls go to the one count in TableViewCell, so a reference taken through the
    // downloader's interface keeps the whole row alive.
    void retain() override { pf::TableViewCell::retain(); }
    void release() override { pf::TableViewCell::release(); }

    void onEnter() override;
    void onExit() override;

    // Stored as a raw pointer without a reference: it has to outlive the row or be set back to
    // null.
    void setDelegate(Delegate* delegate) { m_delegate = delegate; }
    Delegate* getDelegate() const { return m_delegate; }

    // user may be null for the invite and separator kinds. ranking selects which of the user's
    // ranks is printed and has no effect on the other labels.
    void initRankingCell(RankingCellType type, RankingCellStyle style, std::shared_ptr<UserData> user,
                         UserData::UserDataRankingType ranking);
    void clear();
    void setStyle(RankingCellStyle style);
    void loadPicture();
    void inviteFriendsAction(pf::Ref* sender, pf::ControlEvent event);

    // The last user shown; clear does not reset it, so check the row's kind before relying on it.
    UserDataPtr getUser() const { return m_picture.user; }
    // Null again once onExit has run, even if the download is still under way.
    kz::KZImageDownloader* getDownloader() const { return m_picture.getDownload(); }
    pf::LayerColor* getBackground() const { return background; }
    pf::Sprite* getImgFriend() const { return imgFriend; }
    pf::LabelTTF* getRankLbl() const { return rankLbl; }
    pf::LabelTTF* getNameLbl() const { return nameLbl; }
    pf::LabelTTF* getDistanceLbl() const { return distanceLbl; }
    pf::LabelTTF* getLevelLbl() const { return levelLbl; }
    pf::Node* getViewUser() const { return viewUser; }
    pf::Node* getViewInviteFriends() const { return viewInviteFriends; }
    pf::Node* getViewSeparator() const { return viewSeparator; }
    pf::ControlButton* getBtInviteFriends() const { return btInviteFriends; }

private:
    // Null until the designer file binds them by name, and for good if it lacks the name. Released
    // in the destructor.
    pf::LayerColor* background = nullptr;
    pf::Sprite* imgFriend = nullptr;
    pf::LabelTTF* rankLbl = nullptr;
    pf::LabelTTF* nameLbl = nullptr;
    pf::LabelTTF* distanceLbl = nullptr;
    pf::LabelTTF* levelLbl = nullptr;
    pf::Node* viewUser = nullptr;
    pf::Node* viewInviteFriends = nullptr;
    pf::Node* viewSeparator = nullptr;
    pf::ControlButton* btInviteFriends = nullptr;
    pf::LabelTTF* inviteFriendsLbl = nullptr;
    // The user shown and the row's last download.
    FriendPicture::Slot m_picture;
    Delegate* m_delegate = nullptr;
};
