/*
 * Fills a ranking row according to its kind and keeps the friend picture's download tied to the
 * row's life. initRankingCell hides everything, paints the style, lets RankingRowUi handle the
 * invite and separator kinds, and fills the labels itself for a user. The picture may arrive later
 * through pictureDownloaded, which goes by the slot in m_picture. Taps on the invite button are
 * passed to the delegate.
 */
#include "RankingCell.h"

#include "KZFormat.h"
#include "Scenes/Cells/RankingRowUi.h"
#include "Scenes/Cells/SocialUi.h"

#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"

namespace {

// Tag by which onEnter finds the text inside viewInviteFriends, since that text is looked up as a
// child and not through a bound member.
constexpr int kInviteTextTag = 51;

const FriendPicture::Variant kPictureVariant = {RankingCell::kDefaultPicture, FriendPicture::kDefaultFirst,
                                                FriendPicture::kGuardAddressAndId, true};

} // namespace

// The enums reach RankingRowUi as plain ints, so a mismatch would compile and show the wrong view;
// these checks stop the build instead.
static_assert(RankingCell::kRankingCellUser == RankingRowUi::kUser &&
                  RankingCell::kRankingCellInviteFriends == RankingRowUi::kInviteFriends &&
                  RankingCell::kRankingCellSeparator == RankingRowUi::kSeparator,
              "row kinds as the shared helper numbers them");
static_assert(RankingCell::kRankingCellStyleLight == RankingRowUi::kStyleLight &&
                  RankingCell::kRankingCellStyleOwn == RankingRowUi::kStyleOwn,
              "row styles as the shared helper numbers them");

RankingCell* RankingCell::create()
{
    auto* cell = new RankingCell();
    cell->autorelease();
    return cell;
}

RankingCell::RankingCell() = default;

// Gives up the references on the bound nodes. The delegate is only borrowed, so it is left alone.
RankingCell::~RankingCell()
{
    pf::safeRelease(background);
    pf::safeRelease(imgFriend);
    pf::safeRelease(rankLbl);
    pf::safeRelease(nameLbl);
    pf::safeRelease(distanceLbl);
    pf::safeRelease(levelLbl);
    pf::safeRelease(viewUser);
    pf::safeRelease(viewInviteFriends);
    pf::safeRelease(viewSeparator);
    pf::safeRelease(btInviteFriends);
    pf::safeRelease(inviteFriendsLbl);
}

bool RankingCell::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "rankLbl", pf::LabelTTF, rankLbl)
    PF_BIND_MEMBER(this, "nameLbl", pf::LabelTTF, nameLbl)
    PF_BIND_MEMBER(this, "distanceLbl", pf::LabelTTF, distanceLbl)
    PF_BIND_MEMBER(this, "viewUser", pf::Node, viewUser)
    PF_BIND_MEMBER(this, "viewInviteFriends", pf::Node, viewInviteFriends)
    PF_BIND_MEMBER(this, "viewSeparator", pf::Node, viewSeparator)
    PF_BIND_MEMBER(this, "background", pf::LayerColor, background)
    PF_BIND_MEMBER(this, "btInviteFriends", pf::ControlButton, btInviteFriends)
    PF_BIND_MEMBER(this, "imgFriend", pf::Sprite, imgFriend)
    PF_BIND_MEMBER(this, "levelLbl", pf::LabelTTF, levelLbl)
    PF_BIND_MEMBER(this, "inviteFriendsLbl", pf::LabelTTF, inviteFriendsLbl)
    return false;
}

pf::SEL_MenuHandler RankingCell::onResolveMenuSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

pf::SEL_ControlHandler RankingCell::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "inviteFriendsAction", RankingCell::inviteFriendsAction)
    return nullptr;
}

void RankingCell::onEnter()
{
    pf::TableViewCell::onEnter();
    SocialUi::setFont(rankLbl);
    if (viewInviteFriends)
        SocialUi::setFont(dynamic_cast<pf::LabelTTF*>(viewInviteFriends->getChildByTag(kInviteTextTag)));
}

void RankingCell::onExit()
{
    // A download keeps running and still lands here if the row shows its
    // user; the row only stops keeping it, so nothing holds itself alive.
    m_picture.setDownload(nullptr);
    pf::TableViewCell::onExit();
}

// Hides the three views but leaves the label texts and m_picture as they were; the next user row
// overwrites them.
void RankingCell::clear()
{
    RankingRowUi::hide({viewInviteFriends, viewUser, viewSeparator});
}

// Passes false for the dark style because this row's enum has no value for it; a style of 2 would
// be painted like white.
void RankingCell::setStyle(RankingCellStyle style)
{
    RankingRowUi::paint(style, false, {background}, {nameLbl, rankLbl, distanceLbl});
}

void RankingCell::initRankingCell(RankingCellType type, RankingCellStyle style, std::shared_ptr<UserData> user,
                                  UserData::UserDataRankingType ranking)
{
    // Needed first because tables reuse rows and showKind only shows views: without it a former
    // user row would keep its user view under the separator.
    clear();
    setStyle(style);
    // False for invite and separator rows, which are complete by now, and for a user row without a
    // user, which stays blank. Past this line user is not null.
    if (!RankingRowUi::showKind(type, user != nullptr, viewInviteFriends, btInviteFriends, viewSeparator)) return;

    // Set before loadPicture, which hands this same slot to FriendPicture.
    m_picture.user = user;
    if (nameLbl) nameLbl->setString(user->getName());
    if (distanceLbl)
        distanceLbl->setString(
            kz::createWithFormat("%s : %d m", SocialUi::translation("HOME_BESTSCORE").c_str(), user->getMaxDistance()));
    // At size 24 ranks 7 and 42 are drawn at 24, rank 150 at 16 and rank 1000 at 12.
    RankingRowUi::showRank(rankLbl, user->getRank(ranking), 24);
    if (levelLbl) levelLbl->setString(kz::createWithFormat("%d", user->getCurrentLevel()));
    if (viewUser) viewUser->setVisible(true);
    loadPicture();
}

// The sprite is copied into the slot on each load because the designer binds imgFriend only after
// the row, and with it the slot, has been constructed.
void RankingCell::loadPicture()
{
    m_picture.sprite = imgFriend;
    FriendPicture::load(m_picture, kPictureVariant, this);
}

void RankingCell::pictureDownloaded(kz::KZImageDownloader* downloader, pf::Image* image)
{
    RankingRowUi::pictureDownloaded(m_picture, downloader, image);
}

// A row without a delegate ignores the tap.
void RankingCell::inviteFriendsAction(pf::Ref*, pf::ControlEvent)
{
    if (m_delegate) m_delegate->RankingCell_inviteFriends(this);
}
