/*
 * Declares a compact row that is filled in one call, initRankingCell, and can be filled again with
 * another kind, style or user. Layout nodes arrive through onAssignMember, and the one button
 * reports to a Delegate that the row does not own. The row is also its own picture download
 * delegate, with the user and download kept together in a single slot. That slot backs getUser and
 * getDownloader, so there is no second copy of either to keep in step.
 */
#pragma once
// One compact row of the results screen's ranking strip: a ranked user, an
// invite-friends row or a separator. Built from "MiniRankingCell.ccbi"; the
// results screen decides which row shows what.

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
class LayerGradient;
class Sprite;
} // namespace pf

class MiniRankingCell : public pf::TableViewCell,
                        public pf::MemberAssigner,
                        public pf::SelectorResolver,
                        public kz::KZImageDownloaderDelegate {
public:
    // The values are checked at compile time against RankingRowUi's, so renumber both together.
    // Zero is not a kind.
    enum MiniRankingCellType {
        kMiniRankingCellUser = 1,
        kMiniRankingCellInviteFriends = 2,
        kMiniRankingCellSeparator = 3,
    };
    enum MiniRankingCellStyle {
        kMiniRankingCellStyleWhite = 0,
        kMiniRankingCellStyleLight = 1,
        kMiniRankingCellStyleDark = 2,
        kMiniRankingCellStyleOwn = 3,
    };

    // The destructor is protected and not virtual, so an implementer cannot be deleted through
    // this interface. The row only calls it and never owns it.
    class Delegate {
    public:
        virtual void MiniRankingCell_inviteFriends(MiniRankingCell* cell) = 0;

    protected:
        ~Delegate() = default;
    };

    static constexpr const char* kDesignerFile = "MiniRankingCell.ccbi";
    static constexpr const char* kDesignerClass = "MiniRankingCell";
    static constexpr const char* kDefaultPicture = "picture-friend-world-green.png";
    // Used in place of kDefaultPicture when the user holds rank 1 in the ranking being shown.
    static constexpr const char* kFirstDefaultPicture = "picture-friend-world-white.png";

    static MiniRankingCell* create();

    MiniRankingCell();
    ~MiniRankingCell() override;

    virtual pf::Sprite* getImgLogoRanking() const { return imgLogoRanking; }
    virtual void setImgLogoRanking(pf::Sprite* sprite);
    virtual pf::ControlButton* getBtInviteFriends() const { return btInviteFriends; }
    virtual void setBtInviteFriends(pf::ControlButton* button);
    virtual pf::LabelTTF* getInviteFriendsLbl() const { return inviteFriendsLbl; }
    virtual void setInviteFriendsLbl(pf::LabelTTF* label);
    virtual pf::LayerColor* getBackgroundInvite() const { return backgroundInvite; }
    virtual void setBackgroundInvite(pf::LayerColor* layer);
    void pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image) override;
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    // Both calls forward to the table cell, so a retain or release made through any base that
    // declares them reaches the same reference count. Without this, a holder that knows the row
    // only as a download delegate could not keep it alive correctly.
    void retain() override { pf::TableViewCell::retain(); }
    void release() override { pf::TableViewCell::release(); }

    void onEnter() override;
    void onExit() override;

    // Stored without a retain. The receiver must outlive the row or set this to null first.
    void setDelegate(Delegate* delegate) { m_delegate = delegate; }
    Delegate* getDelegate() const { return m_delegate; }

    // The user may be null for invite and separator rows, which use no user data. For a user row
    // the shared pointer is kept in the slot, so the data stays alive while the row refers to it.
    void initRankingCell(MiniRankingCellType type, MiniRankingCellStyle style, std::shared_ptr<UserData> user,
                         UserData::UserDataRankingType ranking);
    // Hides the three views; initRankingCell calls it first, so callers need not do so before a
    // refill.
    void clear();
    void setStyle(MiniRankingCellStyle style);
    // Needs the slot's user and rankingType to be current; initRankingCell sets both just before
    // calling it.
    void loadPicture();
    void inviteFriendsAction(pf::Ref* sender, pf::ControlEvent event);

    UserDataPtr getUser() const { return m_picture.user; }
    kz::KZImageDownloader* getDownloader() const { return m_picture.getDownload(); }
    pf::LayerColor* getBackground() const { return background; }
    pf::Sprite* getImgFriend() const { return imgFriend; }
    pf::LabelTTF* getRankLbl() const { return rankLbl; }
    pf::LabelTTF* getNameLbl() const { return nameLbl; }
    pf::LabelTTF* getDistLbl() const { return distLbl; }
    pf::LabelTTF* getNbStar() const { return nbStar; }
    pf::Node* getViewFriends() const { return viewFriends; }
    pf::Node* getViewInviteFriends() const { return viewInviteFriends; }
    pf::Node* getViewSeparator() const { return viewSeparator; }

private:
    pf::LayerColor* background = nullptr;
    pf::LayerGradient* bgFirst = nullptr;
    pf::LabelTTF* rankLbl = nullptr;
    pf::LabelTTF* nameLbl = nullptr;
    pf::LabelTTF* distLbl = nullptr;
    pf::LabelTTF* nbStar = nullptr;
    pf::Sprite* imgFriend = nullptr;
    pf::Node* viewFriends = nullptr;
    pf::Node* viewInviteFriends = nullptr;
    pf::Node* viewSeparator = nullptr;
    // Written only by a user row's fill and read by loadPicture to decide who counts as first.
    UserData::UserDataRankingType rankingType = UserData::kRankingFriends;
    pf::Sprite* imgLogoRanking = nullptr;
    pf::ControlButton* btInviteFriends = nullptr;
    pf::LabelTTF* inviteFriendsLbl = nullptr;
    pf::LayerColor* backgroundInvite = nullptr;
    // The user shown and the row's last download.
    FriendPicture::Slot m_picture;
    Delegate* m_delegate = nullptr;
};
