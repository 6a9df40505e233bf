/*
 * Fills and paints a reusable ranking row, leaving the shared drawing rules to RankingRowUi and
 * the picture loading to FriendPicture. Each fill hides the three views, paints the style, and
 * then either stops at an invite or separator row or writes the user's figures and starts the
 * picture load. The picture slot ties these steps together: it holds the user, the target sprite
 * and the download, and the finished image comes back through pictureDownloaded. Leaving the scene
 * detaches the download from the slot.
 */
#include "MiniRankingCell.h"

#include "KZFormat.h"
#include "Scenes/Cells/RankingRowUi.h"
#include "Scenes/Cells/SocialUi.h"

#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/LayerGradient.h"

// Row kinds and styles are passed straight to RankingRowUi, which has its own constants. These
// checks stop the build if the numbers drift apart, where otherwise a row would silently show the
// wrong view or colours.
static_assert(MiniRankingCell::kMiniRankingCellUser == RankingRowUi::kUser &&
                  MiniRankingCell::kMiniRankingCellInviteFriends == RankingRowUi::kInviteFriends &&
                  MiniRankingCell::kMiniRankingCellSeparator == RankingRowUi::kSeparator,
              "row kinds as the shared helper numbers them");
static_assert(MiniRankingCell::kMiniRankingCellStyleLight == RankingRowUi::kStyleLight &&
                  MiniRankingCell::kMiniRankingCellStyleDark == RankingRowUi::kStyleDark &&
                  MiniRankingCell::kMiniRankingCellStyleOwn == RankingRowUi::kStyleOwn,
              "row styles as the shared helper numbers them");

MiniRankingCell* MiniRankingCell::create()
{
    // After autorelease the caller owns no reference. Whoever wants the row beyond the current
    // pool must add it to a parent or retain it.
    auto* cell = new MiniRankingCell();
    cell->autorelease();
    return cell;
}

MiniRankingCell::MiniRankingCell() = default;

// Gives back the reference held on each bound node. The delegate is left out because setDelegate
// takes no reference; a new retained field needs its own line here.
MiniRankingCell::~MiniRankingCell()
{
    pf::safeRelease(background);
    pf::safeRelease(bgFirst);
    pf::safeRelease(rankLbl);
    pf::safeRelease(nameLbl);
    pf::safeRelease(distLbl);
    pf::safeRelease(nbStar);
    pf::safeRelease(imgFriend);
    pf::safeRelease(viewFriends);
    pf::safeRelease(viewInviteFriends);
    pf::safeRelease(viewSeparator);
    pf::safeRelease(imgLogoRanking);
    pf::safeRelease(btInviteFriends);
    pf::safeRelease(inviteFriendsLbl);
    pf::safeRelease(backgroundInvite);
}

void MiniRankingCell::setImgLogoRanking(pf::Sprite* sprite)
{
    pf::assignRetained(imgLogoRanking, sprite);
}

void MiniRankingCell::setBtInviteFriends(pf::ControlButton* button)
{
    pf::assignRetained(btInviteFriends, button);
}

void MiniRankingCell::setInviteFriendsLbl(pf::LabelTTF* label)
{
    pf::assignRetained(inviteFriendsLbl, label);
}

void MiniRankingCell::setBackgroundInvite(pf::LayerColor* layer)
{
    pf::assignRetained(backgroundInvite, layer);
}

bool MiniRankingCell::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    // Each line handles one layout name, so a name must be spelled exactly as in the designer
    // file. A name that matches none falls through to false, which reports it as not taken by this
    // row.
    PF_BIND_MEMBER(this, "background", pf::LayerColor, background)
    PF_BIND_MEMBER(this, "rankLbl", pf::LabelTTF, rankLbl)
    PF_BIND_MEMBER(this, "nameLbl", pf::LabelTTF, nameLbl)
    PF_BIND_MEMBER(this, "distLbl", pf::LabelTTF, distLbl)
    PF_BIND_MEMBER(this, "imgFriend", pf::Sprite, imgFriend)
    PF_BIND_MEMBER(this, "imgLogoRanking", pf::Sprite, imgLogoRanking)
    PF_BIND_MEMBER(this, "nbStar", pf::LabelTTF, nbStar)
    PF_BIND_MEMBER(this, "bgFirst", pf::LayerGradient, bgFirst)
    PF_BIND_MEMBER(this, "viewFriends", pf::Node, viewFriends)
    PF_BIND_MEMBER(this, "viewInviteFriends", pf::Node, viewInviteFriends)
    PF_BIND_MEMBER(this, "viewSeparator", pf::Node, viewSeparator)
    PF_BIND_MEMBER(this, "btInviteFriends", pf::ControlButton, btInviteFriends)
    PF_BIND_MEMBER(this, "inviteFriendsLbl", pf::LabelTTF, inviteFriendsLbl)
    PF_BIND_MEMBER(this, "backgroundInvite", pf::LayerColor, backgroundInvite)
    return false;
}

pf::SEL_MenuHandler MiniRankingCell::onResolveMenuSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

// Only the invite button has a handler. Any other control name resolves to null.
pf::SEL_ControlHandler MiniRankingCell::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "inviteFriendsAction", MiniRankingCell::inviteFriendsAction)
    return nullptr;
}

void MiniRankingCell::onEnter()
{
    // Runs on each entry to the scene, so the invite text is looked up again whenever the row
    // returns.
    pf::TableViewCell::onEnter();
    SocialUi::setFont(rankLbl);
    if (inviteFriendsLbl) inviteFriendsLbl->setString(SocialUi::translation("HOME_INVITEFRIENDS"));
}

void MiniRankingCell::onExit()
{
    // The download goes on and still lands here while the row shows its user.
    m_picture.setDownload(nullptr);
    pf::TableViewCell::onExit();
}

void MiniRankingCell::clear()
{
    // Only visibility changes. The label texts and the slot's user stay as they were until the
    // next user row overwrites them.
    RankingRowUi::hide({viewInviteFriends, viewFriends, viewSeparator});
}

void MiniRankingCell::setStyle(MiniRankingCellStyle style)
{
    // The invite background is painted along with the normal one, so the style holds for either
    // kind of row. The level label and the invite label are not in the list and keep their own
    // colours.
    RankingRowUi::paint(style, true, {background, backgroundInvite}, {nameLbl, rankLbl, distLbl});
}

void MiniRankingCell::initRankingCell(MiniRankingCellType type, MiniRankingCellStyle style,
                                      std::shared_ptr<UserData> user, UserData::UserDataRankingType ranking)
{
    // Hiding comes first because a reused row may still show another kind of view. The style is
    // set before the early return, so invite and separator rows get their colours too.
    clear();
    setStyle(style);
    if (!RankingRowUi::showKind(type, user != nullptr, viewInviteFriends, btInviteFriends, viewSeparator)) return;

    // The user and the ranking must be stored before loadPicture, which reads both to choose the
    // default picture. A user with a best distance of 1250 reads "1250 m".
    m_picture.user = user;
    rankingType = ranking;
    if (nameLbl) nameLbl->setString(user->getName());
    if (distLbl) distLbl->setString(kz::createWithFormat("%d m", user->getMaxDistance()));
    RankingRowUi::showRank(rankLbl, user->getRank(ranking), 30);
    if (nbStar) nbStar->setString(kz::createWithFormat("%d", user->getCurrentLevel()));
    if (viewFriends) viewFriends->setVisible(true);
    loadPicture();
}

void MiniRankingCell::loadPicture()
{
    // Being first depends on the ranking shown: rank 1 gets the white default picture, rank 2 or a
    // slot without a user the green one. The same user can therefore have different defaults in
    // two rankings.
    const bool first = m_picture.user && m_picture.user->getRank(rankingType) == 1;
    const FriendPicture::Variant variant = {first ? kFirstDefaultPicture : kDefaultPicture,
                                            FriendPicture::kDefaultFirst, FriendPicture::kGuardAddressAndId, true};
    m_picture.sprite = imgFriend;
    FriendPicture::load(m_picture, variant, this);
}

void MiniRankingCell::pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image)
{
    // The slot goes along so the shared helper can compare the result with the row's current
    // state; the row may have been refilled since the request.
    RankingRowUi::pictureDownloaded(m_picture, downloader, image);
}

void MiniRankingCell::inviteFriendsAction(pf::Ref*, pf::ControlEvent)
{
    // The row passes itself so the receiver can tell which one was pressed. Without a delegate the
    // press does nothing.
    if (m_delegate) m_delegate->MiniRankingCell_inviteFriends(this);
}
