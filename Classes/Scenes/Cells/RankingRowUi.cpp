/*
 * Holds the row logic that needs no state of its own: callers pass in their nodes, and the views,
 * backgrounds and labels among them may be null.
 */
#include "RankingRowUi.h"

#include "KZFormat.h"
#include "Scenes/Cells/SocialUi.h"

#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/scene/LayerColor.h"

void RankingRowUi::hide(std::initializer_list<pf::Node*> views)
{
    for (pf::Node* view : views)
        if (view) view->setVisible(false);
}

// Only ever shows a view, so the caller hides the previous ones first. The result tells the caller
// whether to go on filling in a user.
bool RankingRowUi::showKind(int type, bool hasUser, pf::Node* inviteView, pf::ControlButton* inviteButton,
                            pf::Node* separatorView)
{
    if (type == kInviteFriends) {
        if (inviteView) inviteView->setVisible(true);
        SocialUi::setTouchPriority(inviteButton, SocialUi::kControlPriority);
        return false;
    }
    if (type == kSeparator) {
        if (separatorView) separatorView->setVisible(true);
        return false;
    }
    // Unknown kinds end here as well and give false, leaving the row empty.
    return type == kUser && hasUser;
}

void RankingRowUi::paint(int style, bool withDark, std::initializer_list<pf::LayerColor*> backgrounds,
                         std::initializer_list<pf::LabelTTF*> labels)
{
    pf::Color3B back = SocialUi::kWhite;
    pf::Color3B text = SocialUi::kDarkTurquoise;
    // Light changes only the background and keeps the dark turquoise text. Style 2 without
    // withDark matches no branch and gets the white defaults.
    if (style == kStyleLight) {
        back = SocialUi::kTurquoise;
    } else if (withDark && style == kStyleDark) {
        back = SocialUi::kDarkTurquoise;
        text = SocialUi::kWhite;
    } else if (style == kStyleOwn) {
        back = SocialUi::kOrange;
        text = SocialUi::kWhite;
    }
    for (pf::LayerColor* background : backgrounds)
        if (background) background->setColor(back);
    for (pf::LabelTTF* label : labels)
        if (label) label->setColor(text);
}

void RankingRowUi::showRank(pf::LabelTTF* label, int rank, int size)
{
    if (!label) return;
    const std::string text = kz::createWithFormat("%d", rank);
    label->setString(text);
    const int length = static_cast<int>(text.size());
    // Shrinks longer ranks to about the width of two digits. The division is on ints: size 24
    // gives 48 / 3 = 16 for three digits and 48 / 5 = 9 for five.
    label->setFontSize(length <= 2 ? static_cast<float>(size) : static_cast<float>(2 * size / length));
}

void RankingRowUi::pictureDownloaded(FriendPicture::Slot& slot, kz::KZImageDownloader* downloader, pf::Image* image)
{
    // completed takes an array of slots; a row has just one, hence the count of 1.
    FriendPicture::Slot* slots[] = {&slot};
    FriendPicture::completed(slots, 1, downloader, image);
}
